// What the bundled host keeps of the windows the library hands it: its message filter's windows.
#pragma once

#include "platform/ui/WinMessages.h"

#include <vector>

namespace bundled {

// TRUE while hwnd was handed over with lmSetFilterHwnd and its window lives.
bool IsFilterWindow(HWND hwnd);
// The live windows handed over, in the order they came.
std::vector<HWND> FilterWindows();

} // namespace bundled
