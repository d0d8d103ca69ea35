// Benchmarks of the string map on the market-data path: lookups of symbol IDs that hit and miss,
// and the memory that each association costs, counted by a replaced operator new.
#include "platform/core/MapStringToOb.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

namespace {

std::atomic<long long> g_liveBytes { 0 };
std::atomic<long long> g_allocations { 0 };

// Each block carries its size in front, so that delete can subtract what new added.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* CountedAlloc(std::size_t size)
{
    void* const block = std::malloc(size + kHeader);
    if (!block)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    g_liveBytes.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return static_cast<char*>(block) + kHeader;
}

void CountedFree(void* p) noexcept
{
    if (!p)
        return;
    void* const block = static_cast<char*>(p) - kHeader;
    const std::size_t size = *static_cast<std::size_t*>(block);
    g_liveBytes.fetch_sub(static_cast<long long>(size), std::memory_order_relaxed);
    std::free(block);
}

struct Item : CObject {};
Item g_item;

// Codes as the Taiwan market writes them ("2330.TW"), four to five digits and a suffix.
std::vector<CString> SymbolIDs(int count, const char* suffix)
{
    std::vector<CString> ids;
    for (int i = 0; i < count; ++i)
        ids.emplace_back((std::to_string(1101 + i) + suffix).c_str());
    return ids;
}

void Fill(CMapStringToOb& map, const std::vector<CString>& ids)
{
    for (const CString& id : ids)
        map.SetAt(id, &g_item);
}

// probes: looked up in a shuffled order so that successive lookups do not share a chain; every one
// must find the item when hit, none when not.
void RunLookups(benchmark::State& state, const CMapStringToOb& map, std::vector<CString> probes, bool hit)
{
    std::shuffle(probes.begin(), probes.end(), std::mt19937(42));
    std::size_t i = 0;
    CObject* value = nullptr;
    long long found = 0;
    const long long allocationsBefore = g_allocations.load();
    for (auto _ : state) {
        const BOOL held = map.Lookup(probes[i], value);
        benchmark::DoNotOptimize(held);
        found += held && value == &g_item ? 1 : 0;
        if (++i == probes.size())
            i = 0;
    }
    state.counters["allocs_per_lookup"] = benchmark::Counter(
        static_cast<double>(g_allocations.load() - allocationsBefore), benchmark::Counter::kAvgIterations);
    if (found != (hit ? static_cast<long long>(state.iterations()) : 0))
        state.SkipWithError(hit ? "a held key was not found" : "a key the map does not hold was found");
}

void BM_LookupHit(benchmark::State& state)
{
    const std::vector<CString> ids = SymbolIDs(static_cast<int>(state.range(0)), ".TW");
    CMapStringToOb map(10);
    Fill(map, ids);
    RunLookups(state, map, ids, true);
}
BENCHMARK(BM_LookupHit)->Arg(1000)->Arg(10000);

void BM_LookupMiss(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    CMapStringToOb map(10);
    Fill(map, SymbolIDs(count, ".TW"));
    RunLookups(state, map, SymbolIDs(count, ".HK"), false);
}
BENCHMARK(BM_LookupMiss)->Arg(1000)->Arg(10000);

// Builds a map of the alert map's block size and reports what it holds on the heap per key: the
// associations, their blocks' bookkeeping and the bucket table (malloc's own headers excluded).
void BM_MemoryPerEntry(benchmark::State& state)
{
    const std::vector<CString> ids = SymbolIDs(static_cast<int>(state.range(0)), ".TW");
    long long bytes = 0;
    long long allocations = 0;
    for (auto _ : state) {
        const long long bytesBefore = g_liveBytes.load();
        const long long allocationsBefore = g_allocations.load();
        CMapStringToOb map(10);
        Fill(map, ids);
        bytes = g_liveBytes.load() - bytesBefore;
        allocations = g_allocations.load() - allocationsBefore;
        if (map.GetCount() != static_cast<INT_PTR>(ids.size())) {
            state.SkipWithError("the map does not hold every key");
            return;
        }
    }
    const double n = static_cast<double>(ids.size());
    state.counters["bytes_per_entry"] = static_cast<double>(bytes) / n;
    state.counters["allocs_per_entry"] = static_cast<double>(allocations) / n;
}
BENCHMARK(BM_MemoryPerEntry)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

void* operator new(std::size_t size) { return CountedAlloc(size); }
void* operator new[](std::size_t size) { return CountedAlloc(size); }
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete[](void* p) noexcept { CountedFree(p); }
void operator delete(void* p, std::size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { CountedFree(p); }
