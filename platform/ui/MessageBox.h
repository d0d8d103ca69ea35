// Message boxes in the framework's shape: MB_ flags in, the pressed button's ID out, shown with
// Qt; a test seam answers in place of the user.
#pragma once

#include "platform/ui/WinMessages.h"
#include "platform/ui/WndConstants.h"

#include <functional>
#include <string>
#include <vector>

// Button sets (the low four bits of the type).
inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_OKCANCEL = 0x1;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
inline constexpr UINT MB_YESNOCANCEL = 0x3;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_RETRYCANCEL = 0x5;
inline constexpr UINT MB_TYPEMASK = 0xF;
// Icons.
inline constexpr UINT MB_ICONHAND = 0x10;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONEXCLAMATION = 0x30;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONASTERISK = 0x40;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr UINT MB_ICONMASK = 0xF0;
// Default button.
inline constexpr UINT MB_DEFBUTTON1 = 0x000;
inline constexpr UINT MB_DEFBUTTON2 = 0x100;
inline constexpr UINT MB_DEFBUTTON3 = 0x200;
inline constexpr UINT MB_DEFMASK = 0xF00;

// The buttons' IDs beyond IDOK and IDCANCEL.
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// String resources with the captions of the buttons in the process's language, as a module's
// string tables supply them; a button whose caption no module has shows Qt's own text.
inline constexpr UINT IDS_MESSAGE_BOX_OK = 61700;
inline constexpr UINT IDS_MESSAGE_BOX_CANCEL = 61701;
inline constexpr UINT IDS_MESSAGE_BOX_YES = 61702;
inline constexpr UINT IDS_MESSAGE_BOX_NO = 61703;

// text and caption in the process code page; a null caption shows "Error", as Win32 does. The ID
// of the button pressed; closing the box answers IDCANCEL where the box has Cancel, IDOK for a
// lone OK, IDNO for Yes/No and IDABORT for Abort/Retry/Ignore (the answers that go no further).
// 0 when no box can be shown: off the GUI thread, or without a Qt widget application. Without an
// owner with a widget, the box is modal to the active window.
int MessageBox(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type);
// With the current module's application name as caption.
int AfxMessageBox(LPCTSTR text, UINT type = MB_OK, UINT helpId = 0);
// The text is string resource promptId; 0 when no module has it.
int AfxMessageBox(UINT promptId, UINT type = MB_OK, UINT helpId = static_cast<UINT>(-1));

namespace detail {

enum class MessageBoxIcon { None, Error, Question, Warning, Information };

// A message box as the user would see it.
struct MessageBoxRequest {
    HWND owner {};
    std::string textUtf8;
    std::string captionUtf8;
    // The buttons' IDs in the order they are shown.
    std::vector<int> buttons;
    // Their captions, one for each button; empty where no module has one.
    std::vector<std::string> buttonCaptionsUtf8;
    int defaultButton {};
    // What closing the box answers.
    int closeResult {};
    MessageBoxIcon icon { MessageBoxIcon::None };
};

// Reads a type's flags: the buttons, the default (the first button when the flags name one past
// the end), the icon and the close result. An unknown button set shows OK.
MessageBoxRequest DescribeMessageBox(UINT type);

// Answers in place of the user with a button's ID, or 0 to close the box; an ID that is not one
// of the box's buttons also closes it. An empty handler restores the real boxes. Returns the
// handler it replaces.
using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

} // namespace detail
