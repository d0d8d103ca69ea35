// The main window's choice of how rises and falls are coloured, kept in the host's option store
// for the library's windows and the host's own.
#pragma once

class QAction;
class QMenuBar;

namespace detail {

class HostManager;

// Adds a "顯示" (显示) menu to bar with the checkable "綠漲紅跌" (绿涨红跌) item, green rises and
// red falls, checked as the option store's m_bUpGreen is. A toggle stores the option and repaints
// manager's history window. Returns the item.
QAction* AddColourMenu(QMenuBar& bar, bool traditional, HostManager& manager);

} // namespace detail
