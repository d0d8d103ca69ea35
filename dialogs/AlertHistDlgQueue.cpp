// The history window's two arrival queues, filled from any thread, and their drain into the grid
// on the window's own thread when the host's alert-data service calls back.
#include "dialogs/AlertHistDlg.h"

#include "dialogs/AlertReportControl.h"
#include "host/KTApp.h"

#include <algorithm>
#include <iterator>

namespace {

// The queues grow in one step for a burst of this many alerts.
constexpr std::size_t kQueueReserve = 1000;

} // namespace

IKTAlertDataService* CAlertHistDlg::AlertService() const
{
    return m_pKTApp != nullptr ? static_cast<IKTAlertDataService*>(m_pKTApp->GetAppService(IKTApp::kAlertDataService))
                               : nullptr;
}

int CAlertHistDlg::OnAlertCenterItem(boost::shared_ptr<KTSymbolAlertCenterDataItem> item)
{
    IKTAlertDataService* const service = AlertService();
    if (service == nullptr)
        return 1;
    {
        const CSingleLock lock(&m_csArrivals, TRUE);
        if (m_vecArrivals.empty())
            m_vecArrivals.reserve(kQueueReserve);
        m_vecArrivals.push_back(std::move(item));
    }
    service->RequestAlertNotify(4);
    return 0;
}

int CAlertHistDlg::QueueAlertCenterItem(const KTSymbolAlertCenterDataItem& item)
{
    {
        const CSingleLock lock(&m_csItems, TRUE);
        if (m_vecItems.empty())
            m_vecItems.reserve(kQueueReserve);
        m_vecItems.push_back(item);
    }
    if (IKTAlertDataService* const service = AlertService())
        service->RequestAlertNotify(4);
    return 0;
}

void CAlertHistDlg::OnAlertSinkNotify(int code)
{
    if (code != 4)
        return;
    // Each queue is moved out whole under its own lock; no queue lock is held while rows are added.
    std::vector<boost::shared_ptr<KTSymbolAlertCenterDataItem>> arrivals;
    {
        const CSingleLock lock(&m_csArrivals, TRUE);
        arrivals.swap(m_vecArrivals);
    }
    std::vector<KTSymbolAlertCenterDataItem> queued;
    {
        const CSingleLock lock(&m_csItems, TRUE);
        queued.swap(m_vecItems);
    }
    if (m_pKTApp == nullptr)
        return;

    // Arrivals first, then the item queue, each in its order.
    std::vector<KTSymbolAlertCenterDataItem> items;
    items.reserve(arrivals.size() + queued.size());
    for (const auto& arrival : arrivals)
        if (arrival)
            items.push_back(*arrival);
    std::move(queued.begin(), queued.end(), std::back_inserter(items));
    if (!AddRows(items))
        return;

    m_pReport->Populate();
    m_pReport->RestoreSelection();
    FitColumns();
    if (!m_bShowOnTrigger || GetSafeHwnd() == nullptr)
        return;
    // As AlertHistory brings the window forward: while one of its own popups (the settings
    // dialog, a message box) has the input, raising the window would cover the popup that waits
    // for the user, so the window only flashes.
    if (GetLastActivePopup() != this) {
        FlashWindow(TRUE);
        return;
    }
    SetForegroundWindow();
    BringWindowToTop();
    SetActiveWindow();
    ShowWindow(SW_SHOWNORMAL);
}

int CAlertHistDlg::OnAlertCenterReset()
{
    ClearRows();
    return 1;
}
