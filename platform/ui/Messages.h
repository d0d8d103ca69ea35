// The Win32 message calls on handles of the window table: IsWindow, SendMessage, PostMessage.
#pragma once

#include "platform/ui/WinMessages.h"

// TRUE while the handle names a window that has not been destroyed; safe from any thread.
BOOL IsWindow(HWND hwnd);
// On the window's thread a direct call of its WindowProc. From another thread the message is
// carried to the window's thread, which must run a Qt event loop, and the caller waits for the
// result. 0 for a stale handle, or when the window's thread ends before it runs the message.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Queues the message for the window's thread, whose Qt event loop delivers the thread's messages
// in the order they were posted; dropped at delivery when the window is gone by then. FALSE for
// a stale handle or a window whose thread has ended.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
