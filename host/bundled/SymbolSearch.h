// The seam of the bundled symbol search: tests of dialogs that open the search answer it here
// instead of having the search dialog shown.
#pragma once

#include "host/lmSymbol.h"

#include <functional>

namespace bundled {

// Called with DoSearchUI's text and info (never null); its result is DoSearchUI's.
using SymbolSearchHandler = std::function<int(const char* text, SymbolInfo* info)>;

// Installs handler (an empty one shows the dialog again) and returns the previous one.
SymbolSearchHandler SetSymbolSearchHandler(SymbolSearchHandler handler);

} // namespace bundled
