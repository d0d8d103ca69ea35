// The history window's grid as the host reaches it.
#pragma once

#include "platform/ui/Wnd.h"
#include "platform/xtp/ReportControl.h"
#include "resources/Resource.h"

namespace detail {

// The history window's class is the library's own: its type information is not exported, so the
// host may not call its members (a sanitized build checks each call against that type). The grid
// is reached as the platform's report control, by its control ID; null when the window has none.
inline CXTPReportControl* HistoryGrid(CWnd& history)
{
    return static_cast<CXTPReportControl*>(history.GetDlgItem(IDC_HIST_GRID));
}

} // namespace detail
