// The host's common library, its window calls: the message filter that learns the library's
// windows, and message boxes.
#pragma once

#include "platform/core/PtrList.h"
#include "platform/ui/WinMessages.h"

// Hands the host's message filter the window handles (HWNDs) that handles holds; the second
// argument is unused. The number of handles it did not know yet; handles of windows already
// destroyed are forgotten.
int lmSetFilterHwnd(CPtrList* handles, int);

// Shows text (process code page) in a message box owned by owner (none: the active window), with
// the current module's application name as caption; the button pressed, 0 when no box can be
// shown (see MessageBox).
int lmShowMessageStr(HWND owner, const char* text, UINT type);
