// The evaluation's cost per record: CheckData with three enabled conditions that do not fire and
// with one that fires, against a raw kernel that compares the same three members with thresholds
// parsed beforehand; and the heap allocations of the path that does not fire. The same with a
// cooldown on the conditions: quiet, firing past it, and suppressed by it.
#include "alerts/AlertItem.h"
#include "alerts/ConditionOptions.h"
#include "host/bundled/RecordBuilder.h"
#include "host/lmStock.h"
#include "host/lmSymbol.h"
#include "manager/CVuRedodMgr.h"
#include "persistence/AlertMap.h"
#include "records/FieldAccess.h"
#include "tests/support/Conditions.h"
#include "tests/support/HostedManager.h"
#include "tests/support/ProcessState.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

std::atomic<long> g_allocations { 0 };

} // namespace

// Every allocation of the process is counted, so that a benchmark can report those of its loop.
// Kept out of line: inlined next to the matching delete, the compiler would take malloc and free
// for a mismatched pair.
__attribute__((noinline)) void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using testing_support::NewCondition;

// A traded tick of 2330.TW at 1045.50, bid 1045.00, ask 1046.00, volume 5 lots, at 09:05:07 and
// the seconds given after it.
std::vector<unsigned char> TradeRecord(std::int32_t later = 0)
{
    bundled::FeedEvent event;
    event.time = 90507;
    event.symbolId = "2330.TW";
    event.kind = 2;
    event.quoteType = 1;
    event.tickType = 1;
    event.tickNo = 7;
    event.quoteFields = { { 3, 1704427200 }, { 6, 104500 } };
    event.tickFields = { { 47, 32707 + later }, { 48, 104550 }, { 49, 104500 }, { 50, 104600 }, { 51, 5 } };
    return bundled::BuildRecord(event);
}

// Gives every condition of the item a cooldown.
void AddCooldowns(CAlertItem& item, std::int32_t seconds)
{
    detail::ConditionOptions options;
    options.cooldown = seconds;
    for (int i = 0; i < item.GetInfoCount(); ++i)
        item.Options().Set(item.GetAlertInfo(i), options);
}

// Last price above 1100, bid below 900, ask between 1200 and 1300: none holds for the record, and
// each has been outside before, so they stay quiet at every record.
void AddQuietConditions(CAlertItem& item)
{
    item.AddAlertInfo(NewCondition(3, 48, 1, "1100"));
    item.AddAlertInfo(NewCondition(4, 49, 1, "900.5"));
    item.AddAlertInfo(NewCondition(1, 50, 1, "1200", "1300"));
}

struct Environment {
    Environment() { CStockKey::SetExchInfo(); }
    const testing_support::CleanProcessState state;
    testing_support::HostedManager manager;
    std::vector<unsigned char> bytes = TradeRecord();
    AlertDataNotify::AlertData* record() { return reinterpret_cast<AlertDataNotify::AlertData*>(bytes.data()); }
};

void BM_CheckDataThreeQuiet(benchmark::State& state)
{
    Environment env;
    CAlertItem item("2330.TW");
    AddQuietConditions(item);
    item.CheckData(&env.manager, env.record());
    const long before = g_allocations.load();
    long iterations = 0;
    long fired = 0;
    for (auto _ : state) {
        const BOOL any = item.CheckData(&env.manager, env.record());
        benchmark::DoNotOptimize(any);
        fired += any ? 1 : 0;
        ++iterations;
    }
    state.counters["allocs_per_record"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(iterations ? iterations : 1);
    if (fired != 0)
        state.SkipWithError("a quiet condition fired");
}
BENCHMARK(BM_CheckDataThreeQuiet);

// The three quiet conditions with a cooldown each: the options are asked only when a comparison
// fires, so they cost a quiet record nothing.
void BM_CheckDataThreeQuietCooldown(benchmark::State& state)
{
    Environment env;
    CAlertItem item("2330.TW");
    AddQuietConditions(item);
    AddCooldowns(item, 60);
    item.CheckData(&env.manager, env.record());
    long fired = 0;
    for (auto _ : state)
        fired += item.CheckData(&env.manager, env.record());
    if (fired != 0)
        state.SkipWithError("a quiet condition fired");
}
BENCHMARK(BM_CheckDataThreeQuietCooldown);

// A level-triggered tick volume that fires at every record, over records a second apart each: 0,
// without options; 1, with a cooldown of one second, which each firing passes. The difference is
// the gate's cost on a firing. The history is emptied now and then.
void BM_CheckDataFiresPastCooldown(benchmark::State& state)
{
    Environment env;
    std::vector<std::vector<unsigned char>> records;
    for (std::int32_t i = 0; i < 64; ++i)
        records.push_back(TradeRecord(i));
    CAlertItem item("2330.TW");
    item.AddAlertInfo(NewCondition(3, 51, 1, "1"));
    if (state.range(0) != 0)
        AddCooldowns(item, 1);
    long count = 0;
    long fired = 0;
    for (auto _ : state) {
        // Back at the first record the records' clock goes back, which no cooldown holds up.
        auto* record = reinterpret_cast<AlertDataNotify::AlertData*>(records[static_cast<std::size_t>(count % 64)].data());
        fired += item.CheckData(&env.manager, record);
        if (++count % 4096 == 0) {
            state.PauseTiming();
            CVuRedodMgr::HistMap().RemoveAllItems();
            state.ResumeTiming();
        }
    }
    if (fired != count)
        state.SkipWithError("a firing past the cooldown was suppressed");
}
BENCHMARK(BM_CheckDataFiresPastCooldown)->Arg(0)->Arg(1);

// The same condition with an hour's cooldown at one moment: after the first record every firing
// is suppressed, which reports nothing.
void BM_CheckDataSuppressedByCooldown(benchmark::State& state)
{
    Environment env;
    CAlertItem item("2330.TW");
    item.AddAlertInfo(NewCondition(3, 51, 1, "1"));
    AddCooldowns(item, 3600);
    long fired = item.CheckData(&env.manager, env.record());
    for (auto _ : state)
        fired += item.CheckData(&env.manager, env.record());
    if (fired != 1)
        state.SkipWithError("the cooldown let a firing through");
}
BENCHMARK(BM_CheckDataSuppressedByCooldown);

// The cooldown's gate alone, as a firing meets it: the condition's options found among three and
// the records' moment compared with the last firing, a second later each time.
void BM_CooldownGate(benchmark::State& state)
{
    CAlertItem item("2330.TW");
    AddQuietConditions(item);
    AddCooldowns(item, 1);
    const AlertInfo* const last = item.GetAlertInfo(2);
    long time = 0;
    long calls = 0;
    long admitted = 0;
    for (auto _ : state) {
        admitted += item.Options().Admit(last, 20240105, time) ? 1 : 0;
        ++calls;
        // Back at midnight the records' clock goes back, which no cooldown holds up either.
        if (++time == 86400)
            time = 0;
    }
    if (admitted != calls)
        state.SkipWithError("a firing a second after the last was held up");
}
BENCHMARK(BM_CooldownGate);

// One condition that fires at every record (a level-triggered tick volume), with the history
// entry and alert-center texts it reports; the history is emptied now and then so that it does not
// grow without bound.
void BM_CheckDataOneFires(benchmark::State& state)
{
    Environment env;
    CAlertItem item("2330.TW");
    item.AddAlertInfo(NewCondition(3, 51, 1, "1"));
    long count = 0;
    long fired = 0;
    for (auto _ : state) {
        const BOOL any = item.CheckData(&env.manager, env.record());
        benchmark::DoNotOptimize(any);
        fired += any ? 1 : 0;
        if (++count % 4096 == 0) {
            state.PauseTiming();
            CVuRedodMgr::HistMap().RemoveAllItems();
            state.ResumeTiming();
        }
    }
    if (fired != count)
        state.SkipWithError("the condition did not fire at every record");
}
BENCHMARK(BM_CheckDataOneFires);

// The same three comparisons on the raw members with thresholds parsed beforehand: the floor that
// any evaluation of these conditions stands on.
void BM_RawKernelThreeQuiet(benchmark::State& state)
{
    Environment env;
    const std::int32_t lastAbove = 110000;
    const std::int32_t bidBelow = 90050;
    const std::int32_t askFrom = 120000;
    const std::int32_t askTo = 130000;
    long fired = 0;
    for (auto _ : state) {
        const AlertDataNotify::AlertData* p = env.record();
        benchmark::DoNotOptimize(p);
        const std::int32_t last = GetTickInt(p, 48);
        const std::int32_t bid = GetTickInt(p, 49);
        const std::int32_t ask = GetTickInt(p, 50);
        fired += last > lastAbove || bid < bidBelow || (ask > askFrom && ask < askTo) ? 1 : 0;
        benchmark::DoNotOptimize(fired);
    }
    if (fired != 0)
        state.SkipWithError("a quiet condition held");
}
BENCHMARK(BM_RawKernelThreeQuiet);

} // namespace
