// The bundled CLMSymbolListMgr::DoSearchUI: the search dialog run modally, or the test seam.
#include "host/bundled/SymbolSearch.h"

#include "host/bundled/SymbolSearchDialog.h"
#include "host/lmStock.h"
#include "platform/core/CodePage.h"
#include "platform/ui/WidgetBridge.h"
#include "platform/ui/Wnd.h"

#include <QApplication>
#include <QPointer>
#include <QThread>

#include <mutex>
#include <string>
#include <utility>

namespace bundled {
namespace {

std::mutex g_handlerMutex;
SymbolSearchHandler g_handler;

SymbolSearchHandler CurrentHandler()
{
    const std::lock_guard lock(g_handlerMutex);
    return g_handler;
}

// Widgets exist only under a QApplication and only on its thread.
bool CanShowWidgets()
{
    const QCoreApplication* const app = QCoreApplication::instance();
    return qobject_cast<const QApplication*>(app) != nullptr && QThread::currentThread() == app->thread();
}

// The symbol ID the user chose; empty when they cancelled.
std::string RunDialog(CWnd* parent, const char* text)
{
    QWidget* const owner = parent != nullptr ? ::detail::WidgetOf(parent->GetSafeHwnd()) : nullptr;
    // Parented to the owner's widget, so the dialog may be destroyed with it while its loop runs;
    // the guard tells whether it is still ours to delete.
    const QPointer<detail::SymbolSearchDialog> dialog
        = new detail::SymbolSearchDialog(owner, QString::fromStdString(ToUtf8(text != nullptr ? text : "")));
    dialog->setWindowModality(owner != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (dialog.isNull())
        return {};
    std::string chosen = accepted ? dialog->ChosenId() : std::string();
    delete dialog.data();
    return chosen;
}

} // namespace

SymbolSearchHandler SetSymbolSearchHandler(SymbolSearchHandler handler)
{
    const std::lock_guard lock(g_handlerMutex);
    return std::exchange(g_handler, std::move(handler));
}

} // namespace bundled

int CLMSymbolListMgr::DoSearchUI(CLMSymbolListMgr* list, CSymbolTableMgr*, CWnd* parent, const char* text, SymbolInfo* info,
                                 int, void*)
{
    if (info == nullptr)
        return IDCANCEL;
    if (const bundled::SymbolSearchHandler handler = bundled::CurrentHandler())
        return handler(text, info);
    if (!bundled::CanShowWidgets())
        return IDCANCEL;
    const std::string chosen = bundled::RunDialog(parent, text);
    if (chosen.empty())
        return IDCANCEL;
    const ExchInfo* exchanges = nullptr;
    const int count = CStockKey::GetExchInfo(&exchanges);
    const CLMSymbolListMgr fallback;
    SymbolInfo filled;
    if (!(list != nullptr ? *list : fallback).GetSymbolInfo(chosen.c_str(), exchanges, count, &filled))
        return IDCANCEL;
    *info = filled;
    return IDOK;
}
