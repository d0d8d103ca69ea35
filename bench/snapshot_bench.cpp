// A day of the exchange's snapshot records played as the headless host plays them: a generated
// file of a million records, checked through once and then played from the file through a manager
// watching 3,000 conditions. The play must reach a million records a second, and its peak resident
// size must not grow with the file. A program of its own, since the peak it reports is the
// process's.
#include "alerts/AlertItem.h"
#include "host/bundled/AlertCenter.h"
#include "host/bundled/FeedFileSource.h"
#include "host/bundled/FeedPlayer.h"
#include "host/bundled/PrefetchSource.h"
#include "manager/CVuRedodMgr.h"
#include "persistence/AlertMap.h"

#include "bench/support/GeneratedSymbols.h"
#include "bench/support/RunFigures.h"
#include "tests/support/HostedManager.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kSymbols = 1000;
constexpr long kRecords = 1000000;
// One record in ten is of a security that the directory does not know.
constexpr long kUnknownEvery = 10;
// Of a known security's records, one in five shows the book without a trade; the trades go round
// 100.00, 100.50 and 101.00, and every four hundredth is at 101.50, above the alert's 101.48.
constexpr int kBookEvery = 5;
constexpr int kTradePrices[] = { 10000, 10050, 10100 };
constexpr int kHighPrice = 10150;
constexpr long kHighEvery = 400;
constexpr double kTargetRate = 1e6;
// The play may hold the day's history and the per-security state; a copy of the file would be
// 190 MB.
constexpr double kAllowedGrowthMb = 48;

void WriteAlertList(const fs::path& file)
{
    std::ofstream out(file, std::ios::binary);
    out << "<?xml version='1.0' encoding='big5' ?>\n<Result>\n<AlertList>\n";
    const char* const conditions[] = {
        "Type='3' Field='48' TickID ='1' Value1='101.48' Value2=''",
        "Type='4' Field='49' TickID ='1' Value1='0.5' Value2=''",
        "Type='3' Field='72' TickID ='8' Value1='100000000' Value2=''",
    };
    for (int n = 0; n < kSymbols; ++n)
        for (const char* condition : conditions)
            out << "\t<List ID='" << bench_support::GeneratedSymbolId(n) << "' " << condition << " Check='1' Note='' />\n";
    out << "</AlertList>\n<AlertSound>\n\t<List Enable='0' Path=''/>\n</AlertSound>\n</Result>\n";
}

struct Generated {
    std::size_t bytes = 0;
    long known = 0;    // records of securities in the directory
    long unknown = 0;
    long fires = 0;    // trades at 101.50: each comes after a trade below the threshold
};

// 190-byte records over the session's four and a half hours, in time order, dated 2024-01-02 (a
// day before today, so that the day never changes).
Generated WriteSnapshotFile(const fs::path& file)
{
    Generated result;
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr)
        return result;
    std::vector<long> seen(kSymbols, 0);
    std::vector<int> volume(kSymbols, 0);
    char line[256];
    for (long i = 0; i < kRecords; ++i) {
        const int second = static_cast<int>(i * 16200 / kRecords);
        const int clock = (9 + second / 3600) * 10000 + second / 60 % 60 * 100 + second % 60;
        const int symbol = static_cast<int>(i % kSymbols);
        std::string code = bench_support::GeneratedSymbolId(symbol).substr(0, 6);
        int price = 0;
        bool trade = false;
        if (i % kUnknownEvery == kUnknownEvery - 1) {
            code[0] = 'U';
            ++result.unknown;
        } else {
            const long n = seen[static_cast<std::size_t>(symbol)]++;
            trade = n % kBookEvery != kBookEvery - 1;
            if (trade) {
                const long trades = n - n / kBookEvery;
                price = trades % kHighEvery == kHighEvery - 1 ? kHighPrice : kTradePrices[trades % 3];
                volume[static_cast<std::size_t>(symbol)] += 1 + static_cast<int>(i % 10);
                result.fires += price == kHighPrice ? 1 : 0;
            }
            ++result.known;
        }
        const int bid = price == 0 ? 9950 : price - 50;
        const int length = std::snprintf(
            line, sizeof line,
            "%-6s%06d%06ld %c%c %06d%08d5 %06d%08d%06d%08d%06d%08d%06d%08d%06d%08d"
            "5 %06d%08d%06d%08d%06d%08d%06d%08d%06d%08d2024010201\n",
            code.c_str(), clock, i % 1000000, trade ? 'R' : ' ', trade ? 'Y' : ' ', price, volume[static_cast<std::size_t>(symbol)],
            bid, 10, bid - 50, 20, bid - 100, 30, bid - 150, 40, bid - 200, 50,
            bid + 50, 11, bid + 100, 21, bid + 150, 31, bid + 200, 41, bid + 250, 51);
        result.bytes += static_cast<std::size_t>(length);
        std::fputs(line, out);
    }
    if (std::fclose(out) != 0)
        result.bytes = 0;
    return result;
}

using bench_support::HistoryEntries;
using bench_support::StatusMegabytes;

void BM_PlaySnapshotFile(benchmark::State& state)
{
    const testing_support::CleanProcessState clean;
    const testing_support::TempFolder temp("snapshot-bench");
    const fs::path folder = temp.Path();
    bench_support::InstallGeneratedDirectory(kSymbols);
    WriteAlertList(folder / "AlertList.xml");
    const fs::path file = folder / "dsp20240102";
    const Generated generated = WriteSnapshotFile(file);
    // Each record is 190 bytes and its line end.
    if (generated.bytes != static_cast<std::size_t>(kRecords) * 191) {
        state.SkipWithError("the snapshot file cannot be written");
        return;
    }

    std::size_t delivered = 0;
    std::size_t unknown = 0;
    long fired = 0;
    double playSeconds = 0;
    double growth = 0;
    std::string error;
    for (auto _ : state) {
        testing_support::HostedManager manager;
        const std::string path = folder.string();
        if (manager.Init(path.c_str(), "u", nullptr, (path + "/").c_str()) != 1) {
            state.SkipWithError("Init failed");
            break;
        }
        bundled::AttachAlertManager(&manager);
        try {
            // As the host does: the file checked through by one source, played by another that
            // is read ahead on a thread of its own.
            const auto checkStart = std::chrono::steady_clock::now();
            {
                bundled::FeedFileSource check(file.string(), bundled::FeedFormat::Detect);
                bundled::CheckRecords(check);
            }
            state.counters["check_seconds"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - checkStart).count();
            malloc_trim(0);
            const double before = StatusMegabytes("VmRSS");
            std::ofstream("/proc/self/clear_refs") << "5";
            auto source = std::make_unique<bundled::FeedFileSource>(file.string(), bundled::FeedFormat::Detect);
            const auto counts = source->Counts();
            bundled::FeedPlayer player(std::make_unique<bundled::PrefetchSource>(std::move(source)));
            const auto start = std::chrono::steady_clock::now();
            player.Start(0);
            player.Wait();
            playSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            growth = StatusMegabytes("VmHWM") - before;
            delivered = player.Delivered();
            unknown = counts->unknownSecurities.load();
            error = player.Error();
        } catch (const std::exception& e) {
            error = e.what();
        }
        fired = HistoryEntries();
        bundled::DetachAlertManager(&manager);
        manager.Fini();
    }
    // The file's records, those of unknown securities read and skipped among them.
    const double rate = playSeconds > 0 ? static_cast<double>(delivered + unknown) / playSeconds : 0;
    state.counters["delivered"] = static_cast<double>(delivered);
    state.counters["unknown"] = static_cast<double>(unknown);
    state.counters["alerts"] = static_cast<double>(fired);
    state.counters["records_per_second"] = rate;
    state.counters["play_rss_growth_mb"] = growth;
    state.counters["file_mb"] = static_cast<double>(generated.bytes) / (1024.0 * 1024.0);
    if (!error.empty())
        state.SkipWithError(error.c_str());
    else if (delivered != static_cast<std::size_t>(generated.known) || unknown != static_cast<std::size_t>(generated.unknown))
        state.SkipWithError("not every record of a known security was delivered, or not every other one counted");
    else if (fired != generated.fires)
        state.SkipWithError("the alerts fired are not the trades that rose above the threshold");
    else if (growth > kAllowedGrowthMb)
        state.SkipWithError("the play's memory grew with the file");
    else if (rate < kTargetRate)
        state.SkipWithError("the file played at fewer than a million records a second");
}
BENCHMARK(BM_PlaySnapshotFile)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The reading alone: the same file read, each record read and built, no manager.
void BM_ReadSnapshotFile(benchmark::State& state)
{
    const testing_support::TempFolder temp("snapshot-read");
    const fs::path folder = temp.Path();
    bench_support::InstallGeneratedDirectory(kSymbols);
    const fs::path file = folder / "dsp20240102";
    const Generated generated = WriteSnapshotFile(file);
    {
        bundled::FeedFileSource source(file.string(), bundled::FeedFormat::TwseDsp);
        for (auto _ : state) {
            source.Rewind();
            long records = 0;
            for (const bundled::TimedRecord* record = source.Next(); record != nullptr; record = source.Next())
                ++records;
            if (records != generated.known) {
                state.SkipWithError("a record was lost");
                break;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ReadSnapshotFile)->Unit(benchmark::kMillisecond);

} // namespace
