// The screenshot of the history window with a row's menu open.
#pragma once

#include <string>

class CWnd;

namespace detail {

// Right-clicks the first row of history's grid and, while its menu is open, renders the window
// with the menu over it to path (PNG), then dismisses the menu. False when the grid has no row in
// view or the image cannot be written.
bool SaveHistoryMenuShot(CWnd& history, const std::string& path);

} // namespace detail
