// Cost of the history grid's rows: a drain of 1,000 alert-center items turned into rows at the
// places the current order wants, and a re-sort of 10,000 rows on a header click.
#include "dialogs/HistRowStore.h"
#include "dialogs/HistRowTexts.h"

#include "host/bundled/SymbolDirectory.h"
#include "host/lmStock.h"
#include "host/lmSymbol.h"
#include "manager/CVuRedodMgr.h"
#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A host's manager with the bundled symbol services, as the history window finds it.
class HostedManager : public CVuRedodMgr {
public:
    HostedManager() : CVuRedodMgr(false) {}
    CSymbolTableMgr* GetSymbolTable() override { return &m_table; }
    CLMSymbolListMgr* GetLMSymbolListMgr() override { return &m_list; }

private:
    CSymbolTableMgr m_table;
    CLMSymbolListMgr m_list;
};

// Items over the bundled symbols with prices, times and directions that vary, so that every
// sort column sees many distinct keys and runs of equal ones.
std::vector<KTSymbolAlertCenterDataItem> Items(int count)
{
    const std::vector<bundled::SymbolRecord>& symbols = bundled::CurrentDirectory().Symbols();
    const std::string condition = Utf8ToCodePage("成交大於600", GetACP());
    std::vector<KTSymbolAlertCenterDataItem> items(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        KTSymbolAlertCenterDataItem& item = items[static_cast<std::size_t>(i)];
        item.m_sSymbolID = symbols[static_cast<std::size_t>(i * 7) % symbols.size()].id;
        item.m_nTriggerTime = 90000 + (i / 60 % 60) * 100 + i % 60;
        item.m_sCondition = condition;
        item.m_nValueType = 1 + i % 7;
        item.m_dLastPrice = 500 + (i * 37 % 1000) / 4.0;
        item.m_dBid = i % 5 == 0 ? 999999999.0 : 480 + i % 40;
        item.m_dAsk = 510 + i % 30;
        item.m_sDirection = i % 3 == 0 ? "2" : "1";
        item.m_sSource = "bench";
    }
    return items;
}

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
        store.reset();
        state.ResumeTiming();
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
}
BENCHMARK(BM_ResortTenThousandRows)->Arg(2)->Arg(1)->Arg(5)->Arg(7)->Unit(benchmark::kMillisecond);

} // namespace
