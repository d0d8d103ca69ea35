// The clipboard through Qt's, with the text converted from the process code page.
#include "platform/ui/Clipboard.h"

#include "platform/core/CodePage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QThread>

namespace detail {

BOOL SetClipboardText(const CString& text)
{
    auto* const application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (application == nullptr || QThread::currentThread() != application->thread())
        return FALSE;
    QGuiApplication::clipboard()->setText(QString::fromStdString(ToUtf8(text.view())));
    return TRUE;
}

} // namespace detail
