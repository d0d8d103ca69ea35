// Writing the process-wide alert map back to a data folder's alert list when a condition changes
// outside the settings dialog: a condition that fired once and unchecked itself, a snooze.
#pragma once

#include "alerts/AlertInfo.h"
#include "alerts/WallClock.h"
#include "platform/core/CString.h"

namespace detail {

// Saves the alert map to the folder's "AlertList.xml" under the write lock; false for an empty
// folder or a failed save, which is logged and recorded as every save failure is.
bool SaveAlertList(const CString& folder);
// Snoozes the condition of symbolID that is the same condition as definition (SameCondition) in
// the alert map until the moment given, then saves the list to folder. False when the map has no
// such condition; the snooze stays in the map when only the save fails.
bool SnoozeCondition(const CString& folder, const CString& symbolID, const AlertInfo& definition, WallSeconds until);

} // namespace detail
