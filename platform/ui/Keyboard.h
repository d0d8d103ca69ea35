// Keys as the framework sees them: virtual-key codes, key messages made from the widgets' key
// events, and the module's pre-translation entry that a host's message filter calls.
#pragma once

#include "platform/ui/WinMessages.h"

// Virtual-key codes; letters and digits are their upper-case ASCII codes ('A', '0').
inline constexpr UINT VK_BACK = 0x08;
inline constexpr UINT VK_TAB = 0x09;
inline constexpr UINT VK_RETURN = 0x0D;
inline constexpr UINT VK_SHIFT = 0x10;
inline constexpr UINT VK_CONTROL = 0x11;
inline constexpr UINT VK_MENU = 0x12;
inline constexpr UINT VK_ESCAPE = 0x1B;
inline constexpr UINT VK_SPACE = 0x20;
inline constexpr UINT VK_PRIOR = 0x21;
inline constexpr UINT VK_NEXT = 0x22;
inline constexpr UINT VK_END = 0x23;
inline constexpr UINT VK_HOME = 0x24;
inline constexpr UINT VK_LEFT = 0x25;
inline constexpr UINT VK_UP = 0x26;
inline constexpr UINT VK_RIGHT = 0x27;
inline constexpr UINT VK_DOWN = 0x28;
inline constexpr UINT VK_INSERT = 0x2D;
inline constexpr UINT VK_DELETE = 0x2E;
// The menu key (context menu).
inline constexpr UINT VK_APPS = 0x5D;
inline constexpr UINT VK_F1 = 0x70;
inline constexpr UINT VK_F10 = 0x79;
inline constexpr UINT VK_F12 = 0x7B;

// Runs the pre-translation chain for a message of the calling thread's windows: the
// PreTranslateMessage of the message's window, then of each of its parents. TRUE when one of them
// ate the message; FALSE for a message without a live window.
BOOL AfxPreTranslateMessage(MSG* msg);

// Negative while the key is held, else 0; known for Shift, Control and Alt (VK_SHIFT, VK_CONTROL,
// VK_MENU), 0 for every other key. While a key message is handled it is the state that came with
// that key, as the framework's is, not the state of the moment.
short GetKeyState(int virtualKey);

namespace detail {

// The virtual-key code of a Qt key (Qt::Key); 0 for a key without one.
UINT VirtualKeyFromQt(int qtKey);
// The key message of a key event for hwnd: WM_KEYDOWN or WM_KEYUP, WM_SYSKEYDOWN or WM_SYSKEYUP
// while Alt is held; wParam the virtual-key code (0 for a key without one), lParam a repeat count
// of 1 with the Alt bit and the previous-state bit of a repeated press.
MSG KeyMessage(HWND hwnd, bool press, int qtKey, bool alt, bool autoRepeat);

// The modifiers held with a key.
struct KeyModifiers {
    bool shift {};
    bool control {};
    bool alt {};
};

// While one lives on a thread, GetKeyState answers there from held: the key event being offered
// to the windows.
class ScopedKeyModifiers {
public:
    explicit ScopedKeyModifiers(KeyModifiers held);
    ~ScopedKeyModifiers();
    ScopedKeyModifiers(const ScopedKeyModifiers&) = delete;
    ScopedKeyModifiers& operator=(const ScopedKeyModifiers&) = delete;

private:
    KeyModifiers m_held;
    const KeyModifiers* m_previous;
};

} // namespace detail
