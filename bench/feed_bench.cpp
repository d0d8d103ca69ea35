// Reading feeds: the line parser's throughput on a text in memory, and a feed file read, parsed and
// built record by record as the player reads it.
#include "host/bundled/FeedFileSource.h"
#include "host/bundled/FeedLine.h"
#include "tests/support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

// A trading day's mix: trades with their tick fields, quote updates with the order book's best
// prices and volumes, now and then a comment, over a few hundred symbols.
std::string FeedText(int lines)
{
    std::string text;
    text.reserve(static_cast<std::size_t>(lines) * 110);
    char line[256];
    for (int i = 0; i < lines; ++i) {
        const int second = 9 * 3600 + i / 200;
        const int symbol = i * 7919 % 400;
        const int last = 10000 + i * 31 % 400;
        int size = 0;
        if (i % 3 != 2)
            size = std::snprintf(line, sizeof line,
                                 "%02d:%02d:%02d S%04d.TW 2 2 1 %d 3=1704427200 6=%d 52=%d t47=%d t48=%d t49=%d t50=%d t51=%d t52=%d\n",
                                 second / 3600, second / 60 % 60, second % 60, symbol, i, last, i, second % 86400, last,
                                 last - 5, last + 5, 1 + i % 9, i);
        else
            size = std::snprintf(line, sizeof line,
                                 "%02d:%02d:%02d S%04d.TW 1 2 0 0 6=%d 10=%d 11=%d 14=%d 15=%d 22=%d 32=%d   # book\n",
                                 second / 3600, second / 60 % 60, second % 60, symbol, last, last + 20, last - 20,
                                 100 + i % 50, 120 + i % 70, last - 5, last + 5);
        text.append(line, static_cast<std::size_t>(size));
    }
    return text;
}

constexpr int kLines = 200000;

void BM_ParseFeedLines(benchmark::State& state)
{
    const std::string text = FeedText(kLines);
    bundled::FeedLineParser parser;
    bundled::FeedEvent event;
    for (auto _ : state) {
        int events = 0;
        std::string_view rest = text;
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            if (parser.Parse(rest.substr(0, end), event))
                ++events;
            rest.remove_prefix(end + 1);
        }
        benchmark::DoNotOptimize(event);
        if (events != kLines) {
            state.SkipWithError("a line was lost");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ParseFeedLines)->Unit(benchmark::kMillisecond);

// What the host does with a feed file: read from the file, parse, build each record.
void BM_FeedFileSource(benchmark::State& state)
{
    const std::string text = FeedText(kLines);
    const testing_support::TempFolder folder("feed-bench");
    const fs::path path = folder / "session.feed";
    std::ofstream(path, std::ios::binary) << text;
    {
        bundled::FeedFileSource source(path.string());
        for (auto _ : state) {
            source.Rewind();
            int records = 0;
            std::size_t bytes = 0;
            for (const bundled::TimedRecord* record = source.Next(); record != nullptr; record = source.Next()) {
                ++records;
                bytes += record->bytes.size();
            }
            benchmark::DoNotOptimize(bytes);
            if (records != kLines) {
                state.SkipWithError("a record was lost");
                break;
            }
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_FeedFileSource)->Unit(benchmark::kMillisecond);

} // namespace
