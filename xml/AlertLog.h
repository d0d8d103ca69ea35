// The process-wide log manager that the evaluation writes its lines to, with its log in the folder
// "Log" beside this library's module file.
#pragma once

#include "host/LMLog.h"

// Initialised at the first call, on whichever thread makes it; later calls return the same object.
CLmLogMgr* GetAlertLogMgr();

namespace detail {
// The log behind GetAlertLogMgr (set up by its first call), for the file it writes to.
const CLMLog& AlertLog();
} // namespace detail
