// The smallest host of the VuRedod alert library: the bundled host's services stand in for the
// trading client's, a feed file stands in for the market, and every alert that fires is printed.
//
//   minimal-host DATA_FOLDER FEED_FILE
//
// DATA_FOLDER holds the alert conditions ("AlertList.xml") and receives the day's history;
// FEED_FILE is a recorded session (see the README's "Feed files"), played as fast as it is read.
#include "host/IKTSymbolAlertDataEvent.h"
#include "host/KTApp.h"
#include "host/bundled/AlertCenter.h"
#include "host/bundled/FeedFileSource.h"
#include "host/bundled/FeedPlayer.h"
#include "host/bundled/HostSettings.h"
#include "host/bundled/ProxyControl.h"
#include "host/lmSymbol.h"
#include "manager/CVuRedodMgr.h"
#include "platform/core/CodePage.h"

#include <QApplication>
#include <QMetaObject>

#include <atomic>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

namespace {

// The manager is the library's one exported class; a host derives from it to hand it the symbol
// services (here the bundled ones). No orders are placed, so DoTrade stays as it is.
class MinimalManager final : public CVuRedodMgr {
public:
    MinimalManager() : CVuRedodMgr(false) {}

    CSymbolTableMgr* GetSymbolTable() override { return &m_table; }
    CLMSymbolListMgr* GetLMSymbolListMgr() override { return &m_list; }

private:
    CSymbolTableMgr m_table;
    CLMSymbolListMgr m_list;
};

// The alert-data service (service 18) hands each fired alert to its sinks, on the thread that
// delivered the record: the proxy's, here the feed player's. Texts are in the process code page.
class AlertPrinter final : public IKTSymbolAlertDataEvent {
public:
    int OnAlertCenterItem(boost::shared_ptr<KTSymbolAlertCenterDataItem> item) override
    {
        const int time = item->m_nTriggerTime;
        std::printf("%02d:%02d:%02d  %s  %s\n", time / 10000, time / 100 % 100, time % 100, item->m_sSymbolID.c_str(),
                    ToUtf8(item->m_sDetail.view()).c_str());
        m_count.fetch_add(1, std::memory_order_relaxed);
        return 0;
    }
    void OnAlertSinkNotify(int) override {}
    int OnAlertCenterReset() override { return 0; }
    int OnAlertCenterEvent(int, int, int) override { return 0; }
    int OnAlertCenterEvent(int, int) override { return 0; }
    int OnAlertCenterEvent(int) override { return 0; }

    int Count() const { return m_count.load(std::memory_order_relaxed); }

private:
    std::atomic<int> m_count { 0 };
};

IKTAlertDataService& AlertDataService()
{
    return *static_cast<IKTAlertDataService*>(bundled::App().GetAppService(IKTApp::kAlertDataService));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: minimal-host DATA_FOLDER FEED_FILE\n");
        return 2;
    }
    const std::string folder = argv[1];

    // The language decides the code page of every text; it is set before the library reads any.
    bundled::ApplyLanguage();
    // The user-interface thread: the manager's window and the history window live on it, and its
    // event loop delivers their messages. Nothing is shown: Qt draws offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    // A bad line is refused before anything plays: the feed is read through once here.
    std::unique_ptr<bundled::FeedFileSource> feed;
    try {
        feed = std::make_unique<bundled::FeedFileSource>(argv[2]);
        bundled::CheckRecords(*feed);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "minimal-host: %s\n", e.what());
        return 2;
    }

    // The manager's own window (message-only) receives the proxy's quote notifications.
    MinimalManager manager;
    if (!manager.CreateEx(0, nullptr, "MinimalHost", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr)) {
        std::fprintf(stderr, "minimal-host: the manager's window cannot be created\n");
        return 1;
    }
    if (manager.Init(folder.c_str(), "minimal", nullptr, (folder + "/").c_str()) == 0) {
        CString path;
        CString reason;
        CVuRedodMgr::GetLastLoadError(path, reason);
        std::fprintf(stderr, "minimal-host: cannot load %s: %s\n", path.GetString(), ToUtf8(reason.view()).c_str());
        manager.Fini();
        manager.DestroyWindow();
        return 1;
    }
    // The history window stays down as alerts fire; it still keeps the day's alerts.
    manager.SetAlertHistSys(1);
    bundled::AddQuoteNotifyWindow(manager.GetSafeHwnd());
    bundled::AttachAlertManager(&manager);
    AlertPrinter printer;
    AlertDataService().AdviseAlertSink(&printer);

    // The player is the proxy's delivery thread; the event loop runs until it has played the feed.
    bundled::FeedPlayer player(std::move(feed));
    player.SetFinishCallback([] {
        QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    });
    player.Start(0);
    QCoreApplication::exec();
    player.Wait();

    // In reverse order; Fini saves the day's history into the data folder.
    AlertDataService().UnadviseAlertSink(&printer);
    bundled::DetachAlertManager(&manager);
    bundled::RemoveQuoteNotifyWindow(manager.GetSafeHwnd());
    manager.Fini();
    manager.DestroyWindow();

    std::printf("%zu records, %d alerts\n", player.Delivered(), printer.Count());
    if (!player.Error().empty()) {
        std::fprintf(stderr, "minimal-host: %s\n", player.Error().c_str());
        return 1;
    }
    return 0;
}
