// The manager's dispatch cost per record through AlertEventProc, against the raw comparison kernel,
// its latency percentiles, and the memory a loaded alert list holds per condition.
#include "alerts/AlertItem.h"
#include "host/bundled/AlertDataCenterControl.h"
#include "host/bundled/RecordBuilder.h"
#include "host/bundled/SymbolDirectory.h"
#include "host/lmStock.h"
#include "host/lmSymbol.h"
#include "manager/CVuRedodMgr.h"
#include "persistence/AlertMap.h"
#include "records/FieldAccess.h"

#include "bench/support/GeneratedSymbols.h"
#include "tests/support/AlertList.h"
#include "tests/support/Conditions.h"
#include "tests/support/HostedManager.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<long long> g_liveBytes { 0 };
std::atomic<long> g_allocations { 0 };

// Each block carries its size in front so that delete can take it off the live count.
constexpr std::size_t kHeader = alignof(std::max_align_t);

} // namespace

__attribute__((noinline)) void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (block == nullptr)
        throw std::bad_alloc();
    std::memcpy(block, &size, sizeof size);
    g_liveBytes.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
    return block + kHeader;
}
__attribute__((noinline)) void operator delete(void* p) noexcept
{
    if (p == nullptr)
        return;
    unsigned char* block = static_cast<unsigned char*>(p) - kHeader;
    std::size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    g_liveBytes.fetch_sub(static_cast<long long>(size), std::memory_order_relaxed);
    std::free(block);
}
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

// Over-aligned blocks (the dispatch index's entries) carry their size in a header as wide as their
// alignment.
__attribute__((noinline)) void* operator new(std::size_t size, std::align_val_t alignment)
{
    const auto align = static_cast<std::size_t>(alignment);
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t total = (size + align + align - 1) / align * align;
    auto* block = static_cast<unsigned char*>(std::aligned_alloc(align, total));
    if (block == nullptr)
        throw std::bad_alloc();
    std::memcpy(block, &size, sizeof size);
    g_liveBytes.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
    return block + align;
}
__attribute__((noinline)) void operator delete(void* p, std::align_val_t alignment) noexcept
{
    if (p == nullptr)
        return;
    unsigned char* block = static_cast<unsigned char*>(p) - static_cast<std::size_t>(alignment);
    std::size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    g_liveBytes.fetch_sub(static_cast<long long>(size), std::memory_order_relaxed);
    std::free(block);
}
__attribute__((noinline)) void operator delete(void* p, std::size_t, std::align_val_t alignment) noexcept
{
    operator delete(p, alignment);
}

namespace {

constexpr int kDirectorySymbols = 20001;

using testing_support::MakeCondition;

// Conditions the traded records around 100.00 never meet: last above 1e6, bid below 0.5, ask
// between 5000 and 6000, volume above 1e9 lots, last below 0.01.
void AddQuietConditions(CAlertItem& item, int count)
{
    const AlertInfo all[] = { MakeCondition(3, 48, 1, "1000000"), MakeCondition(4, 49, 1, "0.5"),
                              MakeCondition(1, 50, 1, "5000", "6000"), MakeCondition(3, 51, 1, "1000000000"),
                              MakeCondition(4, 48, 1, "0.01") };
    for (int i = 0; i < count && i < 5; ++i)
        item.AddAlertInfo(new AlertInfo(all[i]));
}

// A traded tick of the symbol at last, bid a tick below, ask a tick above, volume 5 lots.
std::vector<unsigned char> TradeRecord(const std::string& symbol, std::int32_t last, std::int32_t tickNo)
{
    bundled::FeedEvent event;
    event.time = 90507;
    event.symbolId = symbol;
    event.kind = 2;
    event.quoteType = 1;
    event.tickType = 1;
    event.tickNo = tickNo;
    event.quoteFields = { { 3, 1704427200 }, { 6, 10000 } };
    event.tickFields = { { 47, 32707 }, { 48, last }, { 49, last - 5 }, { 50, last + 5 }, { 51, 5 } };
    return bundled::BuildRecord(event);
}

AlertDataNotify::AlertData* Header(std::vector<unsigned char>& bytes)
{
    return reinterpret_cast<AlertDataNotify::AlertData*>(bytes.data());
}

// Every timed delivery goes through here, so that an instruction profile can tell them from the
// warm-up: valgrind --tool=callgrind --toggle-collect='*TimedDelivery*'.
__attribute__((noinline)) void TimedDelivery(AlertDataNotify::AlertData* record) { AlertEventProc(record); }

// A manager initialised from a data folder whose alert list holds `symbols` items of `conditions`
// quiet conditions, plus the items of `firing` with one condition met by every record.
class Session {
public:
    Session(int symbols, int conditions, const std::vector<std::string>& firing = {})
    {
        {
            CAlertMap<CAlertItem> map;
            for (int n = 0; n < symbols; ++n) {
                const std::string id = bench_support::GeneratedSymbolId(n);
                auto* item = new CAlertItem(id.c_str());
                AddQuietConditions(*item, conditions);
                map.SetAt(id.c_str(), item);
            }
            for (const std::string& id : firing)
                map.SetAt(id.c_str(), testing_support::NewItem(id.c_str(), { MakeCondition(3, 51, 1, "1") }));
            m_ok = testing_support::SaveAlertList(m_folder.Path(), map);
        }
        const CString folder = m_folder.String().c_str();
        m_liveBefore = g_liveBytes.load();
        m_ok = m_manager.Init(folder, "u", nullptr, folder + "/") == 1 && m_ok;
        m_liveAfter = g_liveBytes.load();
    }
    ~Session()
    {
        m_manager.Fini();
        bundled::ClearAlertCenterArrivals();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool ok() const { return m_ok; }
    long long loadedBytes() const { return m_liveAfter - m_liveBefore; }
    long long liveBytes() const { return g_liveBytes.load() - m_liveBefore; }

private:
    const testing_support::CleanProcessState m_state;
    // The firings are counted from the alert center's record of them.
    const bundled::ScopedArrivalRecording m_recording;
    const testing_support::TempFolder m_folder { "mbench" };
    testing_support::HostedManager m_manager;
    bool m_ok = false;
    long long m_liveBefore = 0;
    long long m_liveAfter = 0;
};

// Eight records per symbol at prices wandering around 100.00 with rising tick numbers, so that
// consecutive records of one symbol differ as in a session.
std::vector<std::vector<unsigned char>> QuietRecords(int symbols)
{
    std::vector<std::vector<unsigned char>> records;
    records.reserve(static_cast<std::size_t>(symbols) * 8);
    for (int round = 0; round < 8; ++round)
        for (int n = 0; n < symbols; ++n)
            records.push_back(TradeRecord(bench_support::GeneratedSymbolId(n), 10000 + ((n + round * 7) % 40) * 5 - 100, round + 1));
    return records;
}

void BM_DispatchQuiet(benchmark::State& state)
{
    const int symbols = static_cast<int>(state.range(0));
    Session session(symbols, static_cast<int>(state.range(1)));
    if (!session.ok()) {
        state.SkipWithError("Init failed");
        return;
    }
    std::vector<std::vector<unsigned char>> records = QuietRecords(symbols);
    for (auto& r : records)
        AlertEventProc(Header(r));
    const long before = g_allocations.load();
    std::size_t i = 0;
    for (auto _ : state) {
        TimedDelivery(Header(records[i]));
        if (++i == records.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs_per_record"] = static_cast<double>(g_allocations.load() - before)
        / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["fired"] = static_cast<double>(bundled::AlertCenterArrivals().size());
}
BENCHMARK(BM_DispatchQuiet)->Args({ 1000, 3 })->Args({ 10000, 5 });

void BM_DispatchNoAlerts(benchmark::State& state)
{
    Session session(1000, 3);
    if (!session.ok()) {
        state.SkipWithError("Init failed");
        return;
    }
    std::vector<unsigned char> record = TradeRecord(bench_support::GeneratedSymbolId(kDirectorySymbols - 1), 10000, 1);
    for (auto _ : state)
        TimedDelivery(Header(record));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DispatchNoAlerts);

struct Percentiles {
    double p50 = 0;
    double p99 = 0;
};

Percentiles Of(std::vector<double>& ns)
{
    std::sort(ns.begin(), ns.end());
    return { ns[ns.size() / 2], ns[ns.size() * 99 / 100] };
}

constexpr std::size_t kTimedRecords = 200000;

// The first record of each symbol after the load makes its conditions' plans and reads its
// symbol's facts: those are timed apart from the steady state that the records after them meet.
void BM_LatencyQuiet(benchmark::State& state)
{
    constexpr int kSymbols = 10000;
    Session session(kSymbols, 5);
    if (!session.ok()) {
        state.SkipWithError("Init failed");
        return;
    }
    std::vector<std::vector<unsigned char>> records = QuietRecords(kSymbols);
    std::vector<double> first(kSymbols);
    std::vector<double> ns(kTimedRecords);
    const auto timed = [](AlertDataNotify::AlertData* record) {
        const auto start = std::chrono::steady_clock::now();
        TimedDelivery(record);
        const auto stop = std::chrono::steady_clock::now();
        return std::chrono::duration<double, std::nano>(stop - start).count();
    };
    for (auto _ : state) {
        for (std::size_t i = 0; i < first.size(); ++i)
            first[i] = timed(Header(records[i]));
        for (std::size_t i = 0; i < kTimedRecords; ++i)
            ns[i] = timed(Header(records[(first.size() + i) % records.size()]));
    }
    const Percentiles p = Of(ns);
    const Percentiles f = Of(first);
    state.counters["p50_ns"] = p.p50;
    state.counters["p99_ns"] = p.p99;
    state.counters["first_p50_ns"] = f.p50;
    state.counters["first_p99_ns"] = f.p99;
}
BENCHMARK(BM_LatencyQuiet)->Iterations(1)->Unit(benchmark::kMillisecond);

// Every record meets one condition: its history entry, texts and alert-center arrival included.
// The history and arrivals are emptied, outside the timings, so that they do not grow without bound.
void BM_LatencyOneFires(benchmark::State& state)
{
    const std::string firing = bench_support::GeneratedSymbolId(kDirectorySymbols - 1);
    Session session(1000, 3, { firing });
    if (!session.ok()) {
        state.SkipWithError("Init failed");
        return;
    }
    std::vector<std::vector<unsigned char>> records;
    for (std::int32_t tick = 1; tick <= 64; ++tick)
        records.push_back(TradeRecord(firing, 10000 + tick * 5, tick));
    std::vector<double> ns(kTimedRecords);
    std::size_t fired = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < kTimedRecords; ++i) {
            AlertDataNotify::AlertData* const record = Header(records[i % records.size()]);
            const auto start = std::chrono::steady_clock::now();
            TimedDelivery(record);
            const auto stop = std::chrono::steady_clock::now();
            ns[i] = std::chrono::duration<double, std::nano>(stop - start).count();
            if (i % 4096 == 4095) {
                fired += bundled::AlertCenterArrivals().size();
                CVuRedodMgr::HistMap().RemoveAllItems();
                bundled::ClearAlertCenterArrivals();
            }
        }
    }
    fired += bundled::AlertCenterArrivals().size();
    const Percentiles p = Of(ns);
    state.counters["p50_ns"] = p.p50;
    state.counters["p99_ns"] = p.p99;
    state.counters["fired"] = static_cast<double>(fired);
}
BENCHMARK(BM_LatencyOneFires)->Iterations(1)->Unit(benchmark::kMillisecond);

// The three quiet comparisons on the raw members with thresholds parsed beforehand: the floor
// that any evaluation of these conditions stands on.
void BM_RawKernelThreeQuiet(benchmark::State& state)
{
    std::vector<unsigned char> bytes = TradeRecord(bench_support::GeneratedSymbolId(0), 10000, 1);
    const std::int32_t lastAbove = 100000000;
    const std::int32_t bidBelow = 50;
    const std::int32_t askFrom = 500000;
    const std::int32_t askTo = 600000;
    for (auto _ : state) {
        const AlertDataNotify::AlertData* p = Header(bytes);
        benchmark::DoNotOptimize(p);
        const std::int32_t last = GetTickInt(p, 48);
        const std::int32_t bid = GetTickInt(p, 49);
        const std::int32_t ask = GetTickInt(p, 50);
        const bool fired = last > lastAbove || bid < bidBelow || (ask > askFrom && ask < askTo);
        benchmark::DoNotOptimize(fired);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawKernelThreeQuiet);

// Live heap bytes that Init leaves behind for the loaded list: items, conditions, keys, read-ID
// entries and subscriptions, divided by the number of conditions; and the same once every symbol
// has had a record evaluated (the thresholds kept with the conditions included).
void BM_MemoryPerCondition(benchmark::State& state)
{
    const int conditions = static_cast<int>(state.range(0));
    long long bytes = 0;
    long long evaluatedBytes = 0;
    for (auto _ : state) {
        std::vector<std::vector<unsigned char>> records = QuietRecords(conditions / 5);
        records.resize(static_cast<std::size_t>(conditions / 5));
        Session session(conditions / 5, 5);
        if (!session.ok()) {
            state.SkipWithError("Init failed");
            return;
        }
        bytes = session.loadedBytes();
        for (auto& r : records)
            AlertEventProc(Header(r));
        evaluatedBytes = session.liveBytes();
    }
    state.counters["bytes_per_condition"] = static_cast<double>(bytes) / conditions;
    state.counters["evaluated_bytes_per_condition"] = static_cast<double>(evaluatedBytes) / conditions;
}
BENCHMARK(BM_MemoryPerCondition)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench_support::InstallGeneratedDirectory(kDirectorySymbols);
    CStockKey::SetExchInfo();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
