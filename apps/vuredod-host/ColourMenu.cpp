// The colour convention's menu item.
#include "apps/vuredod-host/ColourMenu.h"

#include "apps/vuredod-host/HistoryGrid.h"
#include "apps/vuredod-host/HostManager.h"
#include "dialogs/AlertHistDlg.h"
#include "dialogs/HistColours.h"
#include "host/KTApp.h"
#include "host/bundled/AlertCenter.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace detail {
namespace {

// Ties a checkable menu item to the stored colour option. The item starts from the stored value;
// each toggle writes the new one first and then repaints the history window, if it has been
// created. The option service is looked up afresh on each use, and both callers allow for null.
IKTAppOptionService* Options()
{
    return static_cast<IKTAppOptionService*>(bundled::App().GetAppService(IKTApp::kOptionService));
}

} // namespace

QAction* AddColourMenu(QMenuBar& bar, bool traditional, HostManager& manager)
{
    QMenu* const view = bar.addMenu(traditional ? QStringLiteral("顯示") : QStringLiteral("显示"));
    QAction* const upGreen = view->addAction(traditional ? QStringLiteral("綠漲紅跌") : QStringLiteral("绿涨红跌"));
    upGreen->setCheckable(true);
    IKTAppOptionService* const options = Options();
    // Set before the signal is connected, so that showing the stored state doesn't run the handler
    // and write it back.
    upGreen->setChecked(options != nullptr && options->GetAppOption(kUpGreenOption, 0) != 0);
    // manager is captured by reference and must outlive the connection, which ends with view.
    QObject::connect(upGreen, &QAction::toggled, view, [&manager](bool checked) {
        // A value the store cannot save is still kept for this run, so the windows follow it.
        if (IKTAppOptionService* const store = Options())
            store->SetAppOption(kUpGreenOption, checked ? 1 : 0);
        CWnd* const history = manager.AlertHistDlg();
        if (history == nullptr || history->GetSafeHwnd() == nullptr)
            return;
        history->Invalidate(TRUE);
        if (CXTPReportControl* const grid = HistoryGrid(*history))
            grid->RedrawControl();
    });
    return upGreen;
}

} // namespace detail
