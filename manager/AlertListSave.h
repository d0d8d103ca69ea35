// Writing the process-wide alert map back to a data folder's alert list when a condition changes
// outside the settings dialog: a condition that fired once and unchecked itself, a snooze.
#pragma once

#include "alerts/AlertInfo.h"
#include "alerts/WallClock.h"
#include "platform/core/CString.h"

#include <functional>

namespace detail {

// Saves the alert map to the folder's "AlertList.xml" under the write lock; false for an empty
// folder or a failed save, which is logged and recorded as every save failure is.
bool SaveAlertList(const CString& folder);
// Snoozes the first condition of symbolID in the alert map that isTheCondition picks until the
// moment given, then saves the list to folder. False when the map has no such condition; the
// snooze stays in the map when only the save fails. isTheCondition runs under the write lock.
bool SnoozeCondition(const CString& folder, const CString& symbolID,
                     const std::function<bool(const AlertInfo&)>& isTheCondition, WallSeconds until);

} // namespace detail
