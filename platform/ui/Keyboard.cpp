// Virtual-key codes from Qt keys, key messages, and the module's pre-translation entry.
#include "platform/ui/Keyboard.h"

#include "platform/ui/Wnd.h"

#include <QCursor>
#include <QGuiApplication>
#include <Qt>

#include <chrono>

// Carries keyboard input from Qt into the framework's message model: KeyMessage turns the facts of
// a Qt key event into a MSG, with VirtualKeyFromQt supplying its wParam, and
// AfxPreTranslateMessage offers a message to the windows. A ScopedKeyModifiers alive on the thread
// fixes the modifiers that GetKeyState reports; without one, GetKeyState asks Qt for the present
// state. That override is held per thread in t_heldModifiers, so scopes must end in the reverse
// order of their start, on the thread that made them.
BOOL AfxPreTranslateMessage(MSG* msg)
{
    if (msg == nullptr || !IsWindow(msg->hwnd))
        return FALSE;
    return CWnd::WalkPreTranslateTree(nullptr, msg);
}

namespace detail {
namespace {
thread_local const KeyModifiers* t_heldModifiers {};
} // namespace
} // namespace detail

short GetKeyState(int virtualKey)
{
    detail::KeyModifiers held;
    if (detail::t_heldModifiers != nullptr) {
        held = *detail::t_heldModifiers;
    } else if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        const Qt::KeyboardModifiers now = QGuiApplication::keyboardModifiers();
        held = { (now & Qt::ShiftModifier) != 0, (now & Qt::ControlModifier) != 0, (now & Qt::AltModifier) != 0 };
    }
    // As a short this is -32768, so both a test for < 0 and a test of bit 15 see a held key.
    constexpr short kDown = static_cast<short>(0x8000);
    switch (static_cast<UINT>(virtualKey)) {
    case VK_SHIFT: return held.shift ? kDown : 0;
    case VK_CONTROL: return held.control ? kDown : 0;
    case VK_MENU: return held.alt ? kDown : 0;
    default: return 0;
    }
}

namespace detail {

// The thread's pointer leads to this object's own m_held, so the object must stay where it is;
// m_previous is read first so that scopes can nest.
ScopedKeyModifiers::ScopedKeyModifiers(KeyModifiers held) : m_held(held), m_previous(t_heldModifiers)
{
    t_heldModifiers = &m_held;
}

ScopedKeyModifiers::~ScopedKeyModifiers() { t_heldModifiers = m_previous; }

UINT VirtualKeyFromQt(int qtKey)
{
    // Qt gives letters and digits their upper-case ASCII codes, as the virtual keys are.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return static_cast<UINT>(qtKey);
    // Both ranges run without gaps: F5 is 4 past F1, giving 0x70 + 4 = 0x74.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return VK_F1 + static_cast<UINT>(qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Menu: return VK_APPS;
    default: return 0;
    }
}

MSG KeyMessage(HWND hwnd, bool press, int qtKey, bool alt, bool autoRepeat)
{
    UINT message = press ? WM_KEYDOWN : WM_KEYUP;
    if (alt)
        message = press ? WM_SYSKEYDOWN : WM_SYSKEYUP;
    // The low bits are the repeat count: a first press without Alt gives 1, its auto-repeat
    // 0x40000001 and its release 0xC0000001.
    LPARAM lParam = 1;
    if (alt)
        lParam |= KF_ALTDOWN_LPARAM;
    // Bit 30: the key was down before this message, true of a repeat and of every release.
    if (autoRepeat || !press)
        lParam |= LPARAM { 1 } << 30;
    if (!press)
        lParam |= LPARAM { 1 } << 31;
    const QPoint cursor = QCursor::pos();
    // Milliseconds cut to a DWORD wrap after about 49.7 days, so only differences between times
    // mean anything.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return MSG {
        .hwnd = hwnd,
        .message = message,
        .wParam = VirtualKeyFromQt(qtKey),
        .lParam = lParam,
        .time = static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()),
        .pt = POINT { cursor.x(), cursor.y() },
    };
}

} // namespace detail
