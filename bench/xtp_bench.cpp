// The report control's cost of painting a virtual grid of 10,000 rows: one render of the control
// offscreen, with the cells asked of the record counted.
#include "platform/xtp/ReportControl.h"
#include "platform/ui/WidgetBridge.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

void EnsureApp()
{
    static int argc = 1;
    static char name[] = "xtp-bench";
    static char* argv[] = { name, nullptr };
    static const bool platform = qputenv("QT_QPA_PLATFORM", "offscreen");
    static const QApplication* const app = new QApplication(argc, argv);
    (void)platform;
    (void)app;
}

class CountingRecord : public CXTPReportRecord {
public:
    long long asked {};
    void GetItemMetrics(XTP_REPORTRECORDITEM_DRAWARGS* args, XTP_REPORTRECORDITEM_METRICS* metrics) override
    {
        ++asked;
        metrics->strText.Format("%d:%d", args->pRow->GetIndex(), args->pColumn->GetItemIndex());
    }
};

void BM_PaintVirtualGrid(benchmark::State& state)
{
    EnsureApp();
    constexpr int kRows = 10000;
    CWnd parent;
    parent.CreateEx(0, "BenchParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 900, 500, nullptr, nullptr);
    CXTPReportControl grid;
    grid.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 900, 500), &parent, 911);
    for (int i = 0; i < 9; ++i)
        grid.AddColumn(new CXTPReportColumn(i, "column", 100, FALSE));
    auto* record = new CountingRecord;
    for (int i = 0; i < 9; ++i)
        record->AddItem(new CXTPReportRecordItem);
    grid.SetVirtualMode(record, kRows);
    grid.Populate();
    QWidget* widget = detail::WidgetOf(grid.GetSafeHwnd());
    QImage image(widget->size(), QImage::Format_ARGB32);
    int top = 0;
    for (auto _ : state) {
        grid.SetTopRow(top);
        top = (top + 997) % kRows;
        widget->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["cells_per_paint"] = benchmark::Counter(static_cast<double>(record->asked) / static_cast<double>(state.iterations()));
    // Each paint shows a page of rows, every one of them asking for the cells of its nine columns.
    if (record->asked < state.iterations() * 9)
        state.SkipWithError("a paint asked for no row's cells");
    grid.DestroyWindow();
    parent.DestroyWindow();
}
BENCHMARK(BM_PaintVirtualGrid)->Unit(benchmark::kMicrosecond);

} // namespace
