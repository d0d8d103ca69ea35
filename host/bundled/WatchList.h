// The bundled host's watch list: the symbols the user sent from the history window, in the order
// they came, each once. It lasts for the run.
#pragma once

#include "platform/ui/WinMessages.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bundled {

// The symbol IDs on the list, oldest first, in the process code page.
std::vector<std::string> WatchList();
void ClearWatchList();

// Told of every change with the window that asked and the symbols newly added (none when every
// symbol was on the list already); called on the thread that added them. An empty function stops
// the calls. Returns the observer it replaces.
using WatchListObserver = std::function<void(HWND owner, const std::vector<std::string>& added)>;
WatchListObserver SetWatchListObserver(WatchListObserver observer);

namespace detail {

// Adds the comma-separated symbol IDs (blanks around each are dropped, empty ones skipped) that
// are not on the list yet; the number added.
int AddWatchListSymbols(HWND owner, std::string_view symbols);

} // namespace detail
} // namespace bundled
