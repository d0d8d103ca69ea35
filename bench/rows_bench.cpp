// Cost of the history grid's rows: a drain of 1,000 alert-center items turned into rows at the
// places the current order wants, and a re-sort of 10,000 rows on a header click.
#include "dialogs/HistRowStore.h"
#include "dialogs/HistRowTexts.h"

#include "bench/support/CenterItems.h"
#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"
#include "tests/support/HostedManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::HostedManager;
using bench_support::Items;


struct Setup {
    Setup()
    {
        SetProcessCodePage(CP_BIG5);
        CStockKey::SetExchInfo();
    }
    HostedManager manager;
};

Setup& Shared()
{
    static Setup setup;
    return setup;
}

// Args: the sort column (2 time, newest first; 1 symbol; 5 trigger value) and the number of rows
// present before the drain. The drain builds every item's row and adds the batch.
void BM_DrainThousandItems(benchmark::State& state)
{
    Setup& setup = Shared();
    const int column = static_cast<int>(state.range(0));
    const std::vector<KTSymbolAlertCenterDataItem> present = Items(static_cast<int>(state.range(1)));
    const std::vector<KTSymbolAlertCenterDataItem> items = Items(1000);
    const detail::HistRowTexts texts(&setup.manager, setup.manager.GetSymbolTable());
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<HistRowStore>();
        store->SetActionCaption("action");
        if (column != HistRowStore::kTime)
            store->SetSortColumn(column);
        std::vector<CVirtualListData> before;
        for (const KTSymbolAlertCenterDataItem& item : present)
            before.push_back(texts.BuildRow(item));
        store->AddRows(std::move(before));
        state.ResumeTiming();

        std::vector<CVirtualListData> rows;
        rows.reserve(items.size());
        for (const KTSymbolAlertCenterDataItem& item : items)
            rows.push_back(texts.BuildRow(item));
        store->AddRows(std::move(rows));
        benchmark::DoNotOptimize(store->GetRowCount());

        state.PauseTiming();
        const bool whole = store->GetRowCount() == static_cast<int>(present.size() + items.size());
        store.reset();
        state.ResumeTiming();
        if (!whole) {
            state.SkipWithError("rows were lost or duplicated");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(items.size()));
}
BENCHMARK(BM_DrainThousandItems)
    ->Args({ 2, 0 })
    ->Args({ 1, 0 })
    ->Args({ 5, 0 })
    ->Args({ 2, 10000 })
    ->Args({ 1, 10000 })
    ->Unit(benchmark::kMillisecond);

// Arg: the clicked column. Every iteration clicks it again, which reverses the direction, so
// each sort starts from the other direction's order.
void BM_ResortTenThousandRows(benchmark::State& state)
{
    Setup& setup = Shared();
    const int column = static_cast<int>(state.range(0));
    const detail::HistRowTexts texts(&setup.manager, setup.manager.GetSymbolTable());
    HistRowStore store;
    for (const KTSymbolAlertCenterDataItem& item : Items(10000))
        store.AddRow(texts.BuildRow(item));
    for (auto _ : state) {
        store.SetSortColumn(column);
        store.ResortRows();
        benchmark::DoNotOptimize(store.GetSortKey(0));
    }
    state.SetItemsProcessed(state.iterations() * store.GetRowCount());
    if (store.GetRowCount() != 10000)
        state.SkipWithError("rows were lost or duplicated");
}
BENCHMARK(BM_ResortTenThousandRows)->Arg(2)->Arg(1)->Arg(5)->Arg(7)->Unit(benchmark::kMillisecond);

} // namespace
