// The memory a long feed file needs: three million records played from the file, as the host
// plays them, through a manager watching 50,000 conditions; the peak resident size while playing
// holds the loaded list and the day's history, and nothing that grows with the feed. A program of
// its own, since the peak it reports is the process's.
#include "alerts/AlertItem.h"
#include "host/bundled/AlertCenter.h"
#include "host/bundled/FeedFileSource.h"
#include "host/bundled/FeedPlayer.h"
#include "host/bundled/SymbolDirectory.h"
#include "host/lmStock.h"
#include "host/lmSymbol.h"
#include "manager/CVuRedodMgr.h"
#include "persistence/AlertMap.h"
#include "platform/core/MapWalk.h"

#include "bench/support/GeneratedSymbols.h"
#include "bench/support/RunFigures.h"
#include "tests/support/HostedManager.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kSymbols = 10000;
constexpr int kConditionsPerSymbol = 5;
constexpr long kRecords = 3000000;

// Per symbol four conditions that prices around 100.00 never meet and one that a last price of
// 101.49 meets, which about one trade in three hundred has.
void WriteAlertList(const fs::path& file)
{
    std::ofstream out(file, std::ios::binary);
    out << "<?xml version='1.0' encoding='big5' ?>\n<Result>\n<AlertList>\n";
    const char* const conditions[kConditionsPerSymbol] = {
        "Type='3' Field='48' TickID ='1' Value1='1000000' Value2=''",
        "Type='4' Field='49' TickID ='1' Value1='0.5' Value2=''",
        "Type='1' Field='50' TickID ='1' Value1='5000' Value2='6000'",
        "Type='3' Field='51' TickID ='1' Value1='1000000000' Value2=''",
        "Type='3' Field='48' TickID ='1' Value1='101.48' Value2=''",
    };
    for (int n = 0; n < kSymbols; ++n)
        for (const char* condition : conditions)
            out << "\t<List ID='" << bench_support::GeneratedSymbolId(n) << "' " << condition << " Check='1' Note='' />\n";
    out << "</AlertList>\n<AlertSound>\n\t<List Enable='0' Path=''/>\n</AlertSound>\n</Result>\n";
}

// Trades over the session's four and a half hours, the symbols taking turns, last prices from
// 98.50 to 101.49. Field 3 dates them on a day before today, so the day never changes.
std::size_t WriteFeed(const fs::path& file)
{
    std::tm opening {};
    opening.tm_year = 2024 - 1900;
    opening.tm_mon = 0;
    opening.tm_mday = 2;
    opening.tm_hour = 9;
    opening.tm_isdst = -1;
    const long long epoch = static_cast<long long>(std::mktime(&opening));
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr)
        return 0;
    std::uint64_t random = 88172645463325252ull;
    std::size_t bytes = 0;
    for (long i = 0; i < kRecords; ++i) {
        const int second = static_cast<int>(i * 16200 / kRecords);
        const int clock = 9 * 3600 + second;
        random ^= random << 13;
        random ^= random >> 7;
        random ^= random << 17;
        const int last = 9850 + static_cast<int>(random % 300);
        const int written = std::fprintf(out, "%02d:%02d:%02d %s 2 1 1 %ld 3=%lld 6=10000 t47=%d t48=%d t49=%d t50=%d t51=5\n",
                                         clock / 3600, clock / 60 % 60, clock % 60, bench_support::GeneratedSymbolId(static_cast<int>(i % kSymbols)).c_str(),
                                         i / kSymbols + 1, epoch + second, clock, last, last - 5, last + 5);
        bytes += static_cast<std::size_t>(written);
    }
    return std::fclose(out) == 0 ? bytes : 0;
}

using bench_support::HistoryEntries;
using bench_support::StatusMegabytes;

void BM_PlayLongFeedFile(benchmark::State& state)
{
    const testing_support::CleanProcessState clean;
    const testing_support::TempFolder folder("feed-memory");
    bench_support::InstallGeneratedDirectory(kSymbols);
    WriteAlertList(folder / "AlertList.xml");
    const fs::path feed = folder / "session.feed";
    const std::size_t feedBytes = WriteFeed(feed);
    if (feedBytes == 0) {
        state.SkipWithError("the feed file cannot be written");
        return;
    }

    // The peaks are taken from here on: what was freed is handed back and the high-water mark reset.
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const double before = StatusMegabytes("VmRSS");

    std::size_t delivered = 0;
    int historyEntries = 0;
    std::string error;
    for (auto _ : state) {
        testing_support::HostedManager manager;
        const std::string path = folder.String();
        if (manager.Init(path.c_str(), "u", nullptr, (path + "/").c_str()) != 1) {
            state.SkipWithError("Init failed");
            break;
        }
        bundled::AttachAlertManager(&manager);
        // Loading the alert list has a peak of its own; the play's is taken apart from it.
        state.counters["init_peak_rss_mb"] = StatusMegabytes("VmHWM");
        malloc_trim(0);
        state.counters["after_init_rss_mb"] = StatusMegabytes("VmRSS");
        std::ofstream("/proc/self/clear_refs") << "5";
        try {
            // As the host does: the whole file checked first, then played as it is read.
            auto source = std::make_unique<bundled::FeedFileSource>(feed.string());
            bundled::CheckRecords(*source);
            bundled::FeedPlayer player(std::move(source));
            player.Start(0);
            player.Wait();
            delivered = player.Delivered();
            error = player.Error();
        } catch (const std::exception& e) {
            error = e.what();
        }
        historyEntries = HistoryEntries();
        state.counters["history_entries"] = historyEntries;
        bundled::DetachAlertManager(&manager);
        manager.Fini();
    }
    state.counters["play_peak_rss_mb"] = StatusMegabytes("VmHWM");
    state.counters["rss_before_mb"] = before;
    state.counters["feed_mb"] = static_cast<double>(feedBytes) / (1024.0 * 1024.0);
    state.counters["records"] = static_cast<double>(delivered);
    if (!error.empty())
        state.SkipWithError(error.c_str());
    else if (delivered != static_cast<std::size_t>(kRecords))
        state.SkipWithError("not every record of the feed was delivered");
    else if (historyEntries == 0)
        state.SkipWithError("no alert fired, though one trade in three hundred meets a condition");
}
BENCHMARK(BM_PlayLongFeedFile)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
