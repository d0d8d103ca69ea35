// The history window's row menu, rendered from inside the menu's own loop.
#include "apps/vuredod-host/MenuScreenshot.h"

#include "apps/vuredod-host/HistoryGrid.h"
#include "dialogs/HistRowStore.h"
#include "platform/ui/WidgetBridge.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace detail {

bool SaveHistoryMenuShot(CWnd& history, const std::string& path)
{
    QWidget* const window = WidgetOf(history.GetSafeHwnd());
    CXTPReportControl* const grid = HistoryGrid(history);
    if (window == nullptr || grid == nullptr || grid->GetSafeHwnd() == nullptr)
        return false;
    const CRect cell = grid->GetCellRect(0, grid->GetColumns()->GetAt(HistRowStore::kSymbol));
    if (cell.IsRectEmpty())
        return false;

    bool saved = false;
    // The menu runs a loop of its own until it is dismissed: the timer fires inside it.
    QTimer::singleShot(0, [&] {
        QWidget* const menu = QApplication::activePopupWidget();
        if (menu == nullptr)
            return;
        QPixmap shot = window->grab();
        {
            QPainter painter(&shot);
            painter.drawPixmap(window->mapFromGlobal(menu->pos()), menu->grab());
        }
        saved = shot.save(QString::fromStdString(path), "PNG");
        menu->close();
    });
    const LPARAM at = MAKELPARAM(static_cast<UINT>(cell.left + 8), static_cast<UINT>(cell.CenterPoint().y));
    grid->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, at);
    grid->SendMessage(WM_RBUTTONUP, 0, at);
    // A menu that never opened leaves the timer to fire here, where it finds no menu.
    QCoreApplication::processEvents();
    return saved;
}

} // namespace detail
