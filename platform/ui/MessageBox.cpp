// Message boxes: the type's flags read once, then answered by the test seam or shown as a
// QMessageBox.
#include "platform/ui/MessageBox.h"

#include "platform/core/CodePage.h"
#include "platform/core/StringResources.h"
#include "platform/core/WinApp.h"
#include "platform/ui/WidgetBridge.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <algorithm>
#include <mutex>
#include <utility>

namespace detail {

namespace {

// Turns MB_ flags into a request that names the buttons, default, icon and close result, then gets
// a button ID for it. MessageBox fills in the owner, texts and captions, and passes the finished
// request to the installed handler or, without one, to ShowQtBox. The AfxMessageBox overloads only
// supply a caption or load the text before calling on. The mutex guards g_handler, which is copied
// under it and called after its release.
std::mutex g_handlerMutex;
MessageBoxHandler g_handler;

// Used in both directions: ShowQtBox adds buttons through it and later compares its results with
// the pressed button to get back to an ID.
QMessageBox::StandardButton ToStandardButton(int id)
{
    switch (id) {
    case IDOK:
        return QMessageBox::Ok;
    case IDCANCEL:
        return QMessageBox::Cancel;
    case IDABORT:
        return QMessageBox::Abort;
    case IDRETRY:
        return QMessageBox::Retry;
    case IDIGNORE:
        return QMessageBox::Ignore;
    case IDYES:
        return QMessageBox::Yes;
    case IDNO:
        return QMessageBox::No;
    default:
        return QMessageBox::NoButton;
    }
}

QMessageBox::Icon ToQtIcon(MessageBoxIcon icon)
{
    switch (icon) {
    case MessageBoxIcon::Error:
        return QMessageBox::Critical;
    case MessageBoxIcon::Question:
        return QMessageBox::Question;
    case MessageBoxIcon::Warning:
        return QMessageBox::Warning;
    case MessageBoxIcon::Information:
        return QMessageBox::Information;
    case MessageBoxIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// 0 means no caption resource, so Abort, Retry and Ignore keep Qt's own text.
UINT CaptionResource(int id)
{
    switch (id) {
    case IDOK:
        return IDS_MESSAGE_BOX_OK;
    case IDCANCEL:
        return IDS_MESSAGE_BOX_CANCEL;
    case IDYES:
        return IDS_MESSAGE_BOX_YES;
    case IDNO:
        return IDS_MESSAGE_BOX_NO;
    default:
        return 0;
    }
}

std::vector<std::string> ButtonCaptions(const std::vector<int>& buttons)
{
    std::vector<std::string> captions;
    for (const int id : buttons) {
        std::string text;
        const UINT resource = CaptionResource(id);
        // A missing caption still adds an empty entry, so that index i names the same button in
        // both lists.
        captions.push_back(resource != 0 && AfxLoadString(resource, text) ? ToUtf8(text) : std::string());
    }
    return captions;
}

int ShowQtBox(const MessageBoxRequest& request)
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr || QThread::currentThread() != QCoreApplication::instance()->thread())
        return 0;
    // The parent may still be null after the fallback, when no window of the application is
    // active; the box then has no parent.
    QWidget* parent = WidgetOf(request.owner);
    if (parent == nullptr)
        parent = QApplication::activeWindow();
    QMessageBox box(ToQtIcon(request.icon), QString::fromStdString(request.captionUtf8), QString::fromStdString(request.textUtf8),
                    QMessageBox::NoButton, parent);
    for (std::size_t i = 0; i < request.buttons.size(); ++i) {
        const int id = request.buttons[i];
        QPushButton* const button = box.addButton(ToStandardButton(id));
        // Changing the text leaves the standard button's identity alone, so the lookup after exec
        // works in any language.
        if (i < request.buttonCaptionsUtf8.size() && !request.buttonCaptionsUtf8[i].empty())
            button->setText(QString::fromStdString(request.buttonCaptionsUtf8[i]));
        if (id == request.defaultButton)
            box.setDefaultButton(button);
        // Names the button that Escape or closing the box stands for, such as No in a Yes/No box,
        // which has no Cancel.
        if (id == request.closeResult)
            box.setEscapeButton(button);
    }
    box.exec();
    // When no button was clicked this is NoButton, which matches none of the IDs, and the close
    // result is returned.
    const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
    for (const int id : request.buttons) {
        if (ToStandardButton(id) == pressed)
            return id;
    }
    return request.closeResult;
}

} // namespace

// Works from the flags alone and leaves owner, texts and captions for the caller. Type 0x124, for
// example, splits into 0x4 for Yes/No, 0x20 for the question icon and 0x100 for the second button,
// so the default is IDNO.
MessageBoxRequest DescribeMessageBox(UINT type)
{
    MessageBoxRequest request;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        request.buttons = { IDOK, IDCANCEL };
        request.closeResult = IDCANCEL;
        break;
    case MB_ABORTRETRYIGNORE:
        request.buttons = { IDABORT, IDRETRY, IDIGNORE };
        request.closeResult = IDABORT;
        break;
    case MB_YESNOCANCEL:
        request.buttons = { IDYES, IDNO, IDCANCEL };
        request.closeResult = IDCANCEL;
        break;
    case MB_YESNO:
        request.buttons = { IDYES, IDNO };
        request.closeResult = IDNO;
        break;
    case MB_RETRYCANCEL:
        request.buttons = { IDRETRY, IDCANCEL };
        request.closeResult = IDCANCEL;
        break;
    default:
        request.buttons = { IDOK };
        request.closeResult = IDOK;
        break;
    }
    // The shift turns the flag into an index: 0x200 gives 2, which is past the end of a Yes/No box
    // and so falls back to index 0, Yes.
    const std::size_t defaultIndex = (type & MB_DEFMASK) >> 8;
    request.defaultButton = request.buttons[defaultIndex < request.buttons.size() ? defaultIndex : 0];
    // The icon bits are compared as one value, not tested singly, because 0x30 (warning) contains
    // the bits of both 0x10 and 0x20.
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        request.icon = MessageBoxIcon::Error;
        break;
    case MB_ICONQUESTION:
        request.icon = MessageBoxIcon::Question;
        break;
    case MB_ICONEXCLAMATION:
        request.icon = MessageBoxIcon::Warning;
        break;
    case MB_ICONASTERISK:
        request.icon = MessageBoxIcon::Information;
        break;
    default:
        request.icon = MessageBoxIcon::None;
        break;
    }
    return request;
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    const std::lock_guard lock(g_handlerMutex);
    return std::exchange(g_handler, std::move(handler));
}

} // namespace detail

int MessageBox(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type)
{
    detail::MessageBoxRequest request = detail::DescribeMessageBox(type);
    request.owner = owner;
    request.textUtf8 = ToUtf8(text != nullptr ? text : "");
    request.captionUtf8 = caption != nullptr ? ToUtf8(caption) : std::string("Error");
    // Filled in before the handler is chosen, so a test handler sees the same captions as the real
    // box.
    request.buttonCaptionsUtf8 = detail::ButtonCaptions(request.buttons);

    detail::MessageBoxHandler handler;
    {
        // The handler runs from a copy, outside the lock, and may itself call SetMessageBoxHandler
        // or open another box.
        const std::lock_guard lock(detail::g_handlerMutex);
        handler = detail::g_handler;
    }
    if (!handler)
        return detail::ShowQtBox(request);
    const int answer = handler(request);
    // 0 is no button's ID, so a handler's 0 becomes the close result, IDNO for a Yes/No box.
    const bool isButton = std::find(request.buttons.begin(), request.buttons.end(), answer) != request.buttons.end();
    return isButton ? answer : request.closeResult;
}

int AfxMessageBox(LPCTSTR text, UINT type, UINT)
{
    const CWinApp* const app = AfxGetApp();
    // Without an application the caption is empty rather than null, because null would show
    // "Error".
    return MessageBox(nullptr, text, app != nullptr ? app->m_pszAppName.GetString() : "", type);
}

int AfxMessageBox(UINT promptId, UINT type, UINT)
{
    std::string text;
    // No box appears when the string is missing, and 0 differs from every button ID.
    if (!AfxLoadString(promptId, text))
        return 0;
    return AfxMessageBox(text.c_str(), type, promptId);
}
