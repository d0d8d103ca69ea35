// The Win32 window and message types of the framework-shaped window layer: handles, MSG, the
// creation record and the message numbers that the library's message maps use.
#pragma once

#include "platform/core/WinTypes.h"

#include <cstdint>

// Handles are opaque: an HWND names a slot of the process's window table, never an address.
struct HWND__;
using HWND = HWND__*;
struct HMENU__;
using HMENU = HMENU__*;

struct POINT {
    LONG x {};
    LONG y {};
};

struct MSG {
    HWND hwnd {};
    UINT message {};
    WPARAM wParam {};
    LPARAM lParam {};
    // Milliseconds of the steady clock when the message was queued.
    DWORD time {};
    POINT pt {};
};

// What WM_CREATE's lParam points at.
struct CREATESTRUCT {
    LPVOID lpCreateParams {};
    HMENU hMenu {};
    HWND hwndParent {};
    int cy {};
    int cx {};
    int y {};
    int x {};
    LONG style {};
    LPCTSTR lpszName {};
    LPCTSTR lpszClass {};
    DWORD dwExStyle {};
};

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_NOTIFY = 0x004E;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_USER = 0x0400;

// The parent that makes a message-only window: it has no widget and is never shown. As in Win32
// it is the handle value -3, which no slot of the window table encodes to.
#define HWND_MESSAGE (reinterpret_cast<HWND>(static_cast<std::intptr_t>(-3)))
