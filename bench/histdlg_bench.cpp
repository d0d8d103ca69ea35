// The history window under a burst: 1,000 alert-center items queued from a second thread and
// drained into the grid on the window's thread (rows added, one populate, one fit), and the cost
// of painting the grid over 10,000 rows. Qt runs on the offscreen platform.
#include "bench/support/CenterItems.h"
#include "dialogs/AlertHistDlg.h"
#include "dialogs/AlertReportControl.h"
#include "host/KTApp.h"
#include "persistence/AlertMap.h"
#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"
#include "platform/ui/WidgetBridge.h"
#include "resources/DialogTemplates.h"
#include "tests/support/HostedManager.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <boost/make_shared.hpp>
#include <benchmark/benchmark.h>

#include <thread>

namespace {

// The services the window asks for, doing nothing: the drain is the window's own work.
class QuietService final : public IKTAlertDataService {
public:
    int AdviseAlertSink(IKTSymbolAlertDataEvent*) override { return 1; }
    int UnadviseAlertSink(IKTSymbolAlertDataEvent*) override { return 1; }
    void RequestAlertNotify(int) override {}
};

class QuietApp final : public IKTApp {
public:
    void* GetAppService(int service) override
    {
        return service == kAlertDataService ? static_cast<IKTAlertDataService*>(&m_alerts) : nullptr;
    }
    int AddWatchListSymbols(HWND, const char*, int) override { return 0; }

private:
    QuietService m_alerts;
};

void EnsureApp()
{
    static int argc = 1;
    static char name[] = "histdlg-bench";
    static char* argv[] = { name, nullptr };
    static const bool platform = qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform remarks on every raise of the window; the figures are what we read.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static const QApplication* const app = new QApplication(argc, argv);
    (void)platform;
    (void)app;
}

// One shown history window over a folder of its own.
class Window {
public:
    Window()
    {
        EnsureApp();
        SetProcessCodePage(CP_BIG5);
        CStockKey::SetExchInfo();
        m_dlg = new CAlertHistDlg(m_folder.Path().c_str(), &m_manager, nullptr);
        m_dlg->Create(IDD_ALERT_HISTORY, nullptr);
        m_dlg->SetKTApp(&m_app);
        m_dlg->ShowWindow(SW_SHOW);
    }
    ~Window()
    {
        m_dlg->DestroyWindow();
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    CAlertHistDlg& Dialog() { return *m_dlg; }

private:
    const testing_support::CleanProcessState m_state;
    const testing_support::TempFolder m_folder { "histdlg-bench" };
    testing_support::HostedManager m_manager;
    QuietApp m_app;
    CAlertHistDlg* m_dlg {};
};

// Queues items on a thread of their own, as the alert-data service's delivery thread does.
void QueueFromSecondThread(CAlertHistDlg& dlg, const std::vector<KTSymbolAlertCenterDataItem>& items)
{
    std::thread proxy([&] {
        for (const KTSymbolAlertCenterDataItem& item : items)
            dlg.OnAlertCenterItem(boost::make_shared<KTSymbolAlertCenterDataItem>(item));
    });
    proxy.join();
}

// Arg: rows in the grid before the burst. Timed: the drain on the window's thread only.
void BM_DrainBurstIntoGrid(benchmark::State& state)
{
    Window window;
    CAlertHistDlg& dlg = window.Dialog();
    const std::vector<KTSymbolAlertCenterDataItem> present = bench_support::Items(static_cast<int>(state.range(0)));
    const std::vector<KTSymbolAlertCenterDataItem> burst = bench_support::Items(1000);
    for (auto _ : state) {
        state.PauseTiming();
        dlg.ClearRows();
        if (!present.empty()) {
            QueueFromSecondThread(dlg, present);
            dlg.OnAlertSinkNotify(4);
        }
        QueueFromSecondThread(dlg, burst);
        state.ResumeTiming();

        dlg.OnAlertSinkNotify(4);
        benchmark::DoNotOptimize(dlg.GetRowCount());
    }
    if (dlg.GetRowCount() != static_cast<int>(present.size() + burst.size()))
        state.SkipWithError("rows were lost or duplicated");
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(burst.size()));
}
BENCHMARK(BM_DrainBurstIntoGrid)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond);

// One render of the grid over 10,000 rows, scrolled to a new place each time, so that every
// paint asks the rows of another page for their cells.
void BM_PaintTenThousandRows(benchmark::State& state)
{
    Window window;
    CAlertHistDlg& dlg = window.Dialog();
    QueueFromSecondThread(dlg, bench_support::Items(10000));
    dlg.OnAlertSinkNotify(4);
    CAlertReportControl* grid = dlg.GetReport();
    QWidget* widget = detail::WidgetOf(grid->GetSafeHwnd());
    QImage image(widget->size(), QImage::Format_ARGB32);
    int top = 0;
    for (auto _ : state) {
        grid->SetTopRow(top);
        top = (top + 997) % 10000;
        widget->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["rows"] = dlg.GetRowCount();
    if (dlg.GetRowCount() != 10000)
        state.SkipWithError("rows were lost or duplicated");
}
BENCHMARK(BM_PaintTenThousandRows)->Unit(benchmark::kMicrosecond);

} // namespace
