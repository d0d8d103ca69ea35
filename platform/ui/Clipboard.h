// The desktop's clipboard for the windows' copy commands: plain text in, from the process code
// page.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

namespace detail {

// Replaces the clipboard's content with text (in the process code page) as plain text. FALSE
// without a Qt GUI application or off its thread, where there is no clipboard to reach.
BOOL SetClipboardText(const CString& text);

} // namespace detail
