// How many records per second the feed player hands to an empty callback, as fast as it can.
#include "host/HVProxy.h"
#include "host/bundled/FeedPlayer.h"
#include "host/bundled/RecordBuilder.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Called on the player's thread only.
long g_received = 0;

void EmptyProc(AlertDataNotify::AlertData*) { ++g_received; }

// A session of ticks and quotes alternating over a few symbols, as a trading day interleaves them.
std::vector<bundled::TimedRecord> Session(int count)
{
    const char* const symbols[] = {"2330.TW", "2317.TW", "0050.TW", "TXF.TF"};
    std::vector<bundled::TimedRecord> records;
    for (int i = 0; i < count; ++i) {
        bundled::FeedEvent event;
        event.time = 90000 + i % 60;
        event.symbolId = symbols[i % 4];
        if (i % 2 == 0) {
            event.kind = 2;
            event.tickType = 1;
            event.tickNo = i;
            event.tickFields = {{47, 32400 + i % 60}, {48, 10000 + i % 100}, {49, 9990}, {50, 10010}, {51, 3}, {52, 1000 + i}};
        } else {
            event.kind = 1;
            event.quoteType = 2;
            event.quoteFields = {{6, 10000}, {10, 10100}, {11, 9900}, {14, 500}, {15, 700}, {52, 1000.0 + i}};
        }
        records.push_back({event.time, bundled::BuildRecord(event)});
    }
    return records;
}

// The work happens on the player thread, so the rate is by wall-clock time.
void BM_PlayerToEmptyCallback(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    bundled::FeedPlayer player(Session(count));
    HVAddAlertEvent(EmptyProc);
    for (auto _ : state) {
        g_received = 0;
        player.Start(0);
        player.Wait();
        if (g_received != count || player.Delivered() != static_cast<std::size_t>(count)) {
            state.SkipWithError("not every record reached the callback");
            break;
        }
    }
    HVRemoveAlertEvent(EmptyProc);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PlayerToEmptyCallback)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
