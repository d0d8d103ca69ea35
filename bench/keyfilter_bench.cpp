// How many records of symbols without alerts still take the manager's lock: the key filter sends a
// record on to the lock when its key may be held, so a key that no map holds gets there by chance
// only. 100,000 symbols with alerts, records of 100,000 others; the target is at most one in a
// hundred. The locks are counted where the dispatch takes them: this program is linked with
// --wrap for CRWLock::WriteLock, so that every call of it from the library comes here first.
#include "host/lmStock.h"
#include "host/lmSymbol.h"
#include "manager/CRWLock.h"
#include "manager/CVuRedodMgr.h"

#include "bench/support/DispatchSession.h"
#include "bench/support/GeneratedSymbols.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

std::atomic<long> g_writeLocks { 0 };

} // namespace

// The member function's own symbol, which the linker hands to calls of __real_ under --wrap; a
// member function takes its object as its first argument.
extern "C" void __real__ZN7CRWLock9WriteLockEv(CRWLock* lock);
extern "C" void __wrap__ZN7CRWLock9WriteLockEv(CRWLock* lock)
{
    g_writeLocks.fetch_add(1, std::memory_order_relaxed);
    __real__ZN7CRWLock9WriteLockEv(lock);
}

namespace {

constexpr int kSymbolsWithAlerts = 100000;
constexpr int kSymbolsWithout = 100000;
// The target share of records without alerts that take the lock.
constexpr double kTargetShare = 0.01;

using bench_support::GeneratedSymbolId;
using bench_support::Header;
using bench_support::TradeRecord;

std::vector<std::vector<unsigned char>> RecordsOf(int first, int count)
{
    std::vector<std::vector<unsigned char>> records;
    records.reserve(static_cast<std::size_t>(count));
    for (int n = first; n < first + count; ++n)
        records.push_back(TradeRecord(GeneratedSymbolId(n), 10000, 1));
    return records;
}

// Counts the write locks that delivering records takes.
long LocksTakenBy(std::vector<std::vector<unsigned char>>& records)
{
    const long before = g_writeLocks.load();
    for (auto& record : records)
        AlertEventProc(Header(record));
    return g_writeLocks.load() - before;
}

void BM_LockShareOfRecordsWithoutAlerts(benchmark::State& state)
{
    bench_support::DispatchSession session(kSymbolsWithAlerts, 1);
    if (!session.ok()) {
        state.SkipWithError("Init failed");
        return;
    }
    // Every record of a symbol with alerts takes the lock: the count must see each of them, or a
    // share of 0 below would only say that nothing was counted.
    std::vector<std::vector<unsigned char>> held = RecordsOf(0, 1000);
    if (LocksTakenBy(held) != static_cast<long>(held.size())) {
        state.SkipWithError("the write locks of records with alerts were not all counted");
        return;
    }
    std::vector<std::vector<unsigned char>> others = RecordsOf(kSymbolsWithAlerts, kSymbolsWithout);
    long locks = 0;
    for (auto _ : state)
        locks += LocksTakenBy(others);
    const double records = static_cast<double>(state.iterations()) * kSymbolsWithout;
    const double share = static_cast<double>(locks) / records;
    state.counters["lock_share_pct"] = share * 100;
    state.SetItemsProcessed(state.iterations() * kSymbolsWithout);
    if (bench_support::DispatchSession::Fired() != 0)
        state.SkipWithError("a record fired");
    else if (share > kTargetShare)
        state.SkipWithError((std::to_string(share * 100) + " % of the records without alerts took the lock, more than 1 %").c_str());
}
BENCHMARK(BM_LockShareOfRecordsWithoutAlerts)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench_support::InstallGeneratedDirectory(kSymbolsWithAlerts + kSymbolsWithout);
    CStockKey::SetExchInfo();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
