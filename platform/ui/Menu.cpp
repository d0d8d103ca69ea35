// Popup menus: the items kept in the code page, then answered by the test seam or shown as a
// QMenu.
#include "platform/ui/Menu.h"

#include "platform/core/CodePage.h"
#include "platform/ui/WinMessages.h"
#include "platform/ui/WndConstants.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QThread>

#include <algorithm>
#include <mutex>
#include <utility>

namespace detail {
namespace {

// Collects menu items, shows them at a point and turns the pick into a returned ID or a WM_COMMAND
// to the owner. TrackPopupMenu copies the items into a request, which the installed handler or
// else ShowQtMenu answers with an ID, and that ID counts only if it belongs to an item. The mutex
// guards g_handler, which is swapped and copied under it but called outside it.
std::mutex g_handlerMutex;
PopupMenuHandler g_handler;

UINT_PTR ShowQtMenu(const PopupMenuRequest& request)
{
    // The null test must come first, since the thread test dereferences the application instance.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr
        || QThread::currentThread() != QCoreApplication::instance()->thread())
        return 0;
    QMenu menu;
    std::vector<std::pair<QAction*, UINT_PTR>> actions;
    for (std::size_t i = 0; i < request.ids.size(); ++i) {
        // Both must hold: an ID of 0 with a text is still shown as an item, though picking it
        // counts as a dismissal.
        if (request.ids[i] == 0 && request.textsUtf8[i].empty()) {
            menu.addSeparator();
            continue;
        }
        actions.emplace_back(menu.addAction(QString::fromStdString(request.textsUtf8[i])), request.ids[i]);
    }
    // Blocks until the menu closes; a dismissal gives null, which matches no stored action and so
    // ends in 0.
    const QAction* const chosen = menu.exec(QPoint(request.x, request.y));
    for (const auto& [action, id] : actions)
        if (action == chosen)
            return id;
    return 0;
}

} // namespace

PopupMenuHandler SetPopupMenuHandler(PopupMenuHandler handler)
{
    const std::lock_guard lock(g_handlerMutex);
    return std::exchange(g_handler, std::move(handler));
}

} // namespace detail

BOOL CMenu::CreatePopupMenu()
{
    m_items.clear();
    m_created = true;
    return TRUE;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCTSTR text)
{
    if (!m_created)
        return FALSE;
    // A separator drops the caller's ID and text, leaving the pair ShowQtMenu recognises.
    if ((flags & MF_SEPARATOR) != 0)
        m_items.push_back({ flags, 0, CString() });
    else
        m_items.push_back({ flags, id, CString(text != nullptr ? text : "") });
    return TRUE;
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner)
{
    if (!m_created)
        return FALSE;
    detail::PopupMenuRequest request;
    request.owner = owner != nullptr ? owner->GetSafeHwnd() : nullptr;
    request.x = x;
    request.y = y;
    for (const Item& item : m_items) {
        request.ids.push_back(item.id);
        request.textsUtf8.push_back(ToUtf8(item.text.view()));
    }
    detail::PopupMenuHandler handler;
    {
        // Calling a copy after the lock is released lets a handler replace itself without
        // deadlock.
        const std::lock_guard lock(detail::g_handlerMutex);
        handler = detail::g_handler;
    }
    UINT_PTR chosen = handler ? handler(request) : detail::ShowQtMenu(request);
    const bool isItem = chosen != 0
        && std::any_of(m_items.begin(), m_items.end(),
                       [chosen](const Item& item) { return (item.flags & MF_SEPARATOR) == 0 && item.id == chosen; });
    if (!isItem)
        chosen = 0;
    if ((flags & TPM_RETURNCMD) != 0)
        return static_cast<BOOL>(chosen);
    if (chosen != 0 && owner != nullptr)
        owner->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<UINT>(chosen), 0), 0);
    return chosen != 0 ? TRUE : FALSE;
}
