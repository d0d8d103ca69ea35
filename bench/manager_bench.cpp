// The manager's dispatch cost per record through AlertEventProc, against the raw comparison kernel,
// its latency percentiles over several passes, and the memory a loaded alert list holds per
// condition, counted by what malloc hands out.
#include "host/HVProxy.h"
#include "host/lmStock.h"
#include "host/lmSymbol.h"
#include "manager/CVuRedodMgr.h"
#include "records/FieldAccess.h"

#include "bench/support/DispatchSession.h"
#include "bench/support/GeneratedSymbols.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<long long> g_liveBytes { 0 };
std::atomic<long> g_allocations { 0 };

void* Counted(void* block)
{
    if (block == nullptr)
        throw std::bad_alloc();
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    g_liveBytes.fetch_add(static_cast<long long>(malloc_usable_size(block)), std::memory_order_relaxed);
    return block;
}

void Uncounted(void* block) noexcept
{
    if (block == nullptr)
        return;
    g_liveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(block)), std::memory_order_relaxed);
    std::free(block);
}

// The bytes malloc has handed out and not had back, its block headers and rounding included: from
// its arenas, and the large blocks it maps on their own.
long long MallocInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
}

} // namespace

// Every block is counted by the bytes malloc gave it (malloc_usable_size), so the count needs no
// header of its own in front of the block and leaves malloc's own figures as they would be without
// it. Kept out of line: inlined next to the matching delete, the compiler would take malloc and
// free for a mismatched pair.
__attribute__((noinline)) void* operator new(std::size_t size) { return Counted(std::malloc(size == 0 ? 1 : size)); }
__attribute__((noinline)) void operator delete(void* p) noexcept { Uncounted(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { Uncounted(p); }
// Over-aligned blocks (the dispatch index's entries).
__attribute__((noinline)) void* operator new(std::size_t size, std::align_val_t alignment)
{
    const auto align = static_cast<std::size_t>(alignment);
    return Counted(std::aligned_alloc(align, (std::max<std::size_t>(size, 1) + align - 1) / align * align));
}
__attribute__((noinline)) void operator delete(void* p, std::align_val_t) noexcept { Uncounted(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Uncounted(p); }

namespace {

constexpr int kDirectorySymbols = 20001;

using bench_support::DispatchSession;
using bench_support::Header;
using bench_support::QuietRecords;
using bench_support::TradeRecord;

// Every timed delivery goes through here, so that an instruction profile can tell them from the
// warm-up: valgrind --tool=callgrind --toggle-collect='*TimedDelivery*'.
__attribute__((noinline)) void TimedDelivery(AlertDataNotify::AlertData* record) { AlertEventProc(record); }

double PerRecord(long count, benchmark::IterationCount records)
{
    return static_cast<double>(count) / static_cast<double>(std::max<benchmark::IterationCount>(records, 1));
}

// Records of symbols whose conditions prices near 100.00 never meet: none may fire.
void BM_DispatchQuiet(benchmark::State& state)
{
    const int symbols = static_cast<int>(state.range(0));
    DispatchSession session(symbols, static_cast<int>(state.range(1)));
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
    state.counters["allocs_per_record"] = PerRecord(g_allocations.load() - before, state.iterations());
    if (DispatchSession::Fired() != 0)
        state.SkipWithError("a quiet condition fired");
}
BENCHMARK(BM_DispatchQuiet)->Args({ 1000, 3 })->Args({ 10000, 5 });

// Records of a symbol that no map holds: they end before the lock.
void BM_DispatchNoAlerts(benchmark::State& state)
{
    DispatchSession session(1000, 3);
    if (!session.ok()) {
        state.SkipWithError("Init failed");
        return;
    }
    std::vector<unsigned char> record = TradeRecord(bench_support::GeneratedSymbolId(kDirectorySymbols - 1), 10000, 1);
    const long before = g_allocations.load();
    for (auto _ : state)
        TimedDelivery(Header(record));
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs_per_record"] = PerRecord(g_allocations.load() - before, state.iterations());
    if (DispatchSession::Fired() != 0)
        state.SkipWithError("a record of a symbol without alerts fired");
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

double DeliveryNs(AlertDataNotify::AlertData* record)
{
    const auto start = std::chrono::steady_clock::now();
    TimedDelivery(record);
    const auto stop = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(stop - start).count();
}

constexpr std::size_t kTimedRecords = 200000;
// Each pass is a repetition of its own (a session of its own, loaded afresh); the aggregates give
// the percentiles' median over the passes and their spread: the standard deviation, and the
// least and greatest pass.
constexpr int kPasses = 5;

void Passes(benchmark::internal::Benchmark* b)
{
    b->Iterations(1)->Repetitions(kPasses)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
    b->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

// The first record of each symbol after the load makes its conditions' plans and reads its
// symbol's facts: those are timed apart from the steady state that the records after them meet.
void BM_LatencyQuiet(benchmark::State& state)
{
    constexpr int kSymbols = 10000;
    DispatchSession session(kSymbols, 5);
    if (!session.ok()) {
        state.SkipWithError("Init failed");
        return;
    }
    std::vector<std::vector<unsigned char>> records = QuietRecords(kSymbols);
    std::vector<double> first(kSymbols);
    std::vector<double> ns(kTimedRecords);
    for (auto _ : state) {
        for (std::size_t i = 0; i < first.size(); ++i)
            first[i] = DeliveryNs(Header(records[i]));
        for (std::size_t i = 0; i < kTimedRecords; ++i)
            ns[i] = DeliveryNs(Header(records[(first.size() + i) % records.size()]));
    }
    const Percentiles p = Of(ns);
    const Percentiles f = Of(first);
    state.counters["p50_ns"] = p.p50;
    state.counters["p99_ns"] = p.p99;
    state.counters["first_p50_ns"] = f.p50;
    state.counters["first_p99_ns"] = f.p99;
    if (DispatchSession::Fired() != 0)
        state.SkipWithError("a quiet condition fired");
}
BENCHMARK(BM_LatencyQuiet)->Apply(Passes);

// Every record meets one condition: its history entry, texts and alert-center arrival included.
// The history and arrivals are emptied, outside the timings, so that they do not grow without bound.
void BM_LatencyOneFires(benchmark::State& state)
{
    const std::string firing = bench_support::GeneratedSymbolId(kDirectorySymbols - 1);
    DispatchSession session(1000, 3, { firing });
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
            ns[i] = DeliveryNs(Header(records[i % records.size()]));
            if (i % 4096 == 4095) {
                fired += DispatchSession::Fired();
                CVuRedodMgr::HistMap().RemoveAllItems();
                bundled::ClearAlertCenterArrivals();
            }
        }
    }
    fired += DispatchSession::Fired();
    const Percentiles p = Of(ns);
    state.counters["p50_ns"] = p.p50;
    state.counters["p99_ns"] = p.p99;
    if (fired != kTimedRecords)
        state.SkipWithError("not every record fired its condition once");
}
BENCHMARK(BM_LatencyOneFires)->Apply(Passes);

// The three quiet comparisons on the raw members with thresholds parsed beforehand: the floor
// that any evaluation of these conditions stands on.
void BM_RawKernelThreeQuiet(benchmark::State& state)
{
    std::vector<unsigned char> bytes = TradeRecord(bench_support::GeneratedSymbolId(0), 10000, 1);
    const std::int32_t lastAbove = 100000000;
    const std::int32_t bidBelow = 50;
    const std::int32_t askFrom = 500000;
    const std::int32_t askTo = 600000;
    long fired = 0;
    for (auto _ : state) {
        const AlertDataNotify::AlertData* p = Header(bytes);
        benchmark::DoNotOptimize(p);
        const std::int32_t last = GetTickInt(p, 48);
        const std::int32_t bid = GetTickInt(p, 49);
        const std::int32_t ask = GetTickInt(p, 50);
        fired += last > lastAbove || bid < bidBelow || (ask > askFrom && ask < askTo) ? 1 : 0;
        benchmark::DoNotOptimize(fired);
    }
    state.SetItemsProcessed(state.iterations());
    if (fired != 0)
        state.SkipWithError("a quiet condition held");
}
BENCHMARK(BM_RawKernelThreeQuiet);

// The heap that Init leaves behind for the loaded list (items, conditions, keys, read-ID entries
// and subscriptions) divided by the number of conditions, and the same once every symbol has had a
// record evaluated (the thresholds kept with the conditions included): as the bytes of the blocks
// (malloc_usable_size), and as malloc counts them, its block headers included (mallinfo2). The
// bundled host keeps an entry of its own for every symbol ever asked for, as a client's quote
// service holds its symbols whether or not they have alerts; those are made before the count, so
// that they are not put on the conditions (at five conditions a symbol they would add about a
// hundred bytes to each).
void BM_MemoryPerCondition(benchmark::State& state)
{
    const int conditions = static_cast<int>(state.range(0));
    const int symbols = conditions / 5;
    long long bytes = 0;
    long long evaluatedBytes = 0;
    long long mallocBytes = 0;
    long long mallocEvaluatedBytes = 0;
    for (int n = 0; n < symbols; ++n)
        HVReleaseSymbol(HVGetSymbol(bench_support::GeneratedSymbolId(n).c_str()));
    for (auto _ : state) {
        std::vector<std::vector<unsigned char>> records = QuietRecords(symbols, 1);
        DispatchSession session(symbols, 5, {}, false);
        const long long liveBefore = g_liveBytes.load();
        const long long mallocBefore = MallocInUse();
        if (!session.Start()) {
            state.SkipWithError("Init failed");
            return;
        }
        bytes = g_liveBytes.load() - liveBefore;
        mallocBytes = MallocInUse() - mallocBefore;
        if (DispatchSession::LoadedConditions() != conditions) {
            state.SkipWithError("the list did not load whole");
            return;
        }
        for (auto& r : records)
            AlertEventProc(Header(r));
        evaluatedBytes = g_liveBytes.load() - liveBefore;
        mallocEvaluatedBytes = MallocInUse() - mallocBefore;
    }
    state.counters["bytes_per_condition"] = static_cast<double>(bytes) / conditions;
    state.counters["evaluated_bytes_per_condition"] = static_cast<double>(evaluatedBytes) / conditions;
    state.counters["malloc_bytes_per_condition"] = static_cast<double>(mallocBytes) / conditions;
    state.counters["malloc_evaluated_bytes_per_condition"] = static_cast<double>(mallocEvaluatedBytes) / conditions;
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
