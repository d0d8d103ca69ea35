// A child program for the history window's size tests: it opens the window on the Qt platform its
// environment names (the offscreen one with a screen of a given size and device pixel ratio),
// delivers a morning of alerts, and prints what the rendered widgets show, one "name=value" a line.
#include "HistDlgFixture.h"

#include "platform/core/Mbcs.h"

#include <QApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Print(const char* name, long long value) { std::printf("%s=%lld\n", name, value); }

void PrintRect(const char* name, const QRect& r)
{
    std::printf("%s=%d,%d,%d,%d\n", name, r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

} // namespace

int main(int argc, char** argv)
{
    const unsigned codePage = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : CP_BIG5;
    // The platform is the environment's; the application is never destroyed, as in the window
    // tests: Qt's input devices are torn down at exit before it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
    if (!SetProcessCodePage(codePage))
        return 2;
    testing_support::ResetProcessState();
    const testing_support::TempFolder folder("histsize");
    testing_support::TradingManager manager;
    testing_support::RecordingApp app;
    auto* const dlg = new CAlertHistDlg(folder.Path().c_str(), &manager, nullptr);
    if (!dlg->Create(IDD_ALERT_HISTORY, nullptr))
        return 3;
    dlg->SetKTApp(&app);
    // Thirty alerts whose texts are as long as a trading day's: symbols with names, conditions
    // with their values and a note.
    const char* const symbols[] = { "2330.TW", "0050.TW", "6488.TE", "TXF.TF", "600519.SH", "AAPL.US" };
    for (int i = 0; i < 30; ++i) {
        auto item = testing_support::MakeItem(symbols[i % 6], 90000 + i, "last price >= 1045.50 and volume >= 2500", 1045.5);
        item.m_sNote = detail::HostString("breakout above the morning high");
        dlg->OnAlertCenterItem(boost::make_shared<KTSymbolAlertCenterDataItem>(item));
    }
    dlg->OnAlertSinkNotify(4);
    dlg->ShowWindow(SW_SHOW);
    QApplication::processEvents();

    QWidget* const window = detail::WidgetOf(dlg->GetSafeHwnd());
    QTableView* const view = detail::WidgetOf(dlg->GetReport()->GetSafeHwnd())->findChild<QTableView*>();
    if (window == nullptr || view == nullptr)
        return 4;
    Print("dpr100", std::lround(window->devicePixelRatioF() * 100));
    PrintRect("work", window->screen()->availableGeometry());
    PrintRect("frame", window->frameGeometry());
    Print("rows", dlg->GetRowCount());
    Print("rowHeight", view->verticalHeader()->defaultSectionSize());
    Print("visibleRows", view->viewport()->height() / std::max(1, view->verticalHeader()->defaultSectionSize()));
    Print("hscrollMax", view->horizontalScrollBar()->maximum());
    Print("hscrollShown", view->horizontalScrollBar()->isVisible() ? 1 : 0);
    Print("columnsWidth", view->horizontalHeader()->length());
    Print("viewportWidth", view->viewport()->width());
    std::fflush(stdout);
    dlg->DestroyWindow();
    return 0;
}
