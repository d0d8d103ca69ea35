// Window classes beyond the built-in statics and buttons: a control registers its class name with
// a factory that puts its Qt control into the window's widget and gives the class's default
// processing of the messages its wrapper sends (EM_, CB_, LVM_ ...), so that a control made from a
// dialog template behaves before any wrapper object takes its window over.
#pragma once

#include "platform/ui/MessageMap.h"
#include "platform/ui/WinMessages.h"

#include <memory>
#include <string>

class QMouseEvent;
class QWidget;

namespace detail {

class ClassBehaviour {
public:
    ClassBehaviour() = default;
    virtual ~ClassBehaviour() = default;
    ClassBehaviour(const ClassBehaviour&) = delete;
    ClassBehaviour& operator=(const ClassBehaviour&) = delete;

    // The class's default processing of message; false leaves it to the common handling (window
    // text kept by the window, fonts, WM_CLOSE). A class whose text is its control's content (an
    // edit) handles WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH itself.
    virtual bool WindowProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;
};

// host is the window's own widget, sized as the window: the factory makes its controls inside it
// (filling it) and may keep pointers to them; they are deleted with host, after the behaviour.
// text is the window's initial text in the process code page.
using ClassBehaviourFactory = std::unique_ptr<ClassBehaviour> (*)(HWND hwnd, QWidget& host, DWORD style,
                                                                  const std::string& text);

// Registers a class for the whole process; names compare without regard to ASCII case, as
// window class names do. A later registration of a name replaces the earlier one. Controls
// register from a static initialiser of their own source file.
void RegisterWindowClass(const char* name, ClassBehaviourFactory factory);

// Gives the key events of an inner widget of hwnd's control the path its window's own keys take:
// the pre-translation chain, then WM_KEYDOWN/WM_SYSKEYDOWN to the window, then the widget itself.
void RouteKeys(HWND hwnd, QWidget& widget);

// The MK_ flags of a mouse event: the buttons held and Shift and Ctrl.
UINT MouseKeyFlags(const QMouseEvent& e);

// The notifications a control sends its parent: WM_COMMAND with (control ID, code), and
// WM_NOTIFY with header's hwndFrom and idFrom filled in. 0 without a parent.
void NotifyParentCommand(HWND hwnd, UINT code);
LRESULT NotifyParentNotify(HWND hwnd, NMHDR& header);

} // namespace detail
