// The main window's quote feed: the bounded price line, and what the proxy's records leave in the
// feed, from the proxy's thread as well.
#include "host/bundled/QuoteFeed.h"

#include "host/bundled/ProxyControl.h"
#include "host/bundled/RecordBuilder.h"
#include "host/bundled/SymbolDirectory.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace {

// The tick part is filled in each time; the quote part is added only when quote fields are given,
// so one record can bring a price together with the previous close.
std::vector<unsigned char> Record(const char* symbolId, std::int32_t time,
                                  std::vector<std::pair<std::int32_t, std::int32_t>> tickFields,
                                  std::vector<std::pair<std::int32_t, double>> quoteFields = {})
{
    bundled::FeedEvent event;
    event.time = time;
    event.symbolId = symbolId;
    event.kind = 2;
    event.tickType = 1;
    event.tickNo = 1;
    event.tickFields = std::move(tickFields);
    if (!quoteFields.empty()) {
        event.quoteType = 2; // holds the previous close (6)
        event.quoteFields = std::move(quoteFields);
    }
    return bundled::BuildRecord(event);
}

// ASSERT_TRUE returns from this helper only, so the calling test carries on after a refused
// record; the failure is still recorded.
void Deliver(const std::vector<unsigned char>& record)
{
    ASSERT_TRUE(bundled::DeliverRecord(reinterpret_cast<const AlertDataNotify::AlertData*>(record.data()), record.size()));
}

TEST(PriceSeries, StaysWithinItsCapacityOverADayAtAnEvenResolution)
{
    constexpr std::size_t kCapacity = 100;
    bundled::PriceSeries series(kCapacity);
    constexpr std::int32_t kOpen = 9 * 3600;
    constexpr std::int32_t kClose = 13 * 3600 + 30 * 60;
    // The session is 16201 seconds long, both ends included, and has to fit into 100 points, so a
    // bucket must end up more than 160 seconds wide.
    for (std::int32_t second = kOpen; second <= kClose; ++second) {
        // Several records a second: the last one of a second is the one kept.
        series.Add(second, second - kOpen);
        series.Add(second, second - kOpen + 1);
    }
    const auto& points = series.Points();
    ASSERT_LE(points.size(), kCapacity);
    EXPECT_GT(points.size(), kCapacity / 2) << "merging halves the line at most";
    EXPECT_EQ(points.back().seconds, kClose);
    EXPECT_EQ(points.back().raw, kClose - kOpen + 1);
    const std::int32_t width = series.BucketSeconds();
    for (std::size_t i = 1; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        // Seconds divided by the width give the bucket's number. Strictly rising numbers mean that
        // no two points share a bucket and that the line stays in time order.
        EXPECT_LT(points[i - 1].seconds / width, points[i].seconds / width) << "one point per bucket";
        EXPECT_EQ(points[i].raw, points[i].seconds - kOpen + 1) << "each bucket keeps its latest price";
    }
}

TEST(PriceSeries, AnOlderPointMovesTheLastPriceOnly)
{
    bundled::PriceSeries series(8);
    series.Add(100, 5);
    series.Add(200, 6);
    // Older than the last point: no third point is added, and the point at 200 keeps its time but
    // takes the price 7.
    series.Add(150, 7);
    ASSERT_EQ(series.Points().size(), 2u);
    EXPECT_EQ(series.Points().back().seconds, 200);
    EXPECT_EQ(series.Points().back().raw, 7);
}

class QuoteFeedTest : public testing::Test {
protected:
    // The directory is shared by the process; installing the bundled one gives each test the same
    // symbols.
    void SetUp() override { bundled::InstallDirectory(bundled::SymbolDirectory::Bundled()); }
};

TEST_F(QuoteFeedTest, KeepsTheLatestPriceAndTellsEachChangeOnce)
{
    bundled::QuoteFeed feed;
    // Only this record carries the previous close; the later ones must leave it standing.
    Deliver(Record("2330.TW", 90000, { { 48, 105000 } }, { { 6, 104500 } }));
    Deliver(Record("2330.TW", 90001, { { 48, 105500 } }));
    Deliver(Record("2454.TW", 90001, { { 48, 0 } }));

    EXPECT_EQ(feed.TakeChanged(), std::vector<std::string> { "2330.TW" }) << "a price of 0 is no trade";
    EXPECT_TRUE(feed.TakeChanged().empty());
    const auto quote = feed.Latest("2330.TW");
    ASSERT_TRUE(quote);
    EXPECT_EQ(quote->last, 105500);
    EXPECT_EQ(quote->previousClose, 104500);
    EXPECT_EQ(quote->time, 90001);

    Deliver(Record("2330.TW", 90002, { { 48, 105500 } }));
    EXPECT_TRUE(feed.TakeChanged().empty()) << "the same price again changes nothing the table shows";

    // Starting from 0 asks for the whole line. A successful call moves it on to the revision just
    // read.
    std::uint64_t revision = 0;
    std::vector<bundled::PricePoint> points;
    ASSERT_TRUE(feed.SeriesSince("2330.TW", revision, points));
    // Three points, one per second: the repeated price at 90002 was no change for the table but
    // still extends the line.
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points.front().seconds, 9 * 3600);
    EXPECT_FALSE(feed.SeriesSince("2330.TW", revision, points)) << "nothing new since that revision";

    feed.Clear();
    EXPECT_FALSE(feed.Latest("2330.TW"));
    EXPECT_TRUE(feed.SeriesSince("2330.TW", revision, points)) << "a forgotten line is news too";
    EXPECT_TRUE(points.empty());
}

TEST_F(QuoteFeedTest, ABidQuotedSymbolsPriceIsItsBid)
{
    bundled::QuoteFeed feed;
    // There is no last price (48) here, and the feed takes the bid (49), not the ask (50).
    Deliver(Record("USDTWD.FX", 90000, { { 49, 324500 }, { 50, 324700 } }));
    const auto quote = feed.Latest("USDTWD.FX");
    ASSERT_TRUE(quote);
    EXPECT_EQ(quote->last, 324500);
}

TEST_F(QuoteFeedTest, OneFeedListensAtATimeAndStopsListeningWhenItGoes)
{
    {
        // The feed starts listening on construction and its destructor gives the place up, which
        // is why the next one below can be built.
        bundled::QuoteFeed feed;
        EXPECT_THROW(bundled::QuoteFeed second, std::logic_error);
    }
    Deliver(Record("2330.TW", 90000, { { 48, 105000 } }));
    bundled::QuoteFeed next;
    EXPECT_FALSE(next.Latest("2330.TW")) << "records between two feeds reach neither";
}

TEST_F(QuoteFeedTest, TheProxysThreadDeliversWhileTheWindowReads)
{
    bundled::QuoteFeed feed;
    constexpr int kRecords = 2000;
    std::thread proxy([] {
        // The seconds wrap from 59 to 0, so after the first minute records often carry an older
        // time than the one before; the last price must still follow the latest record.
        for (int i = 1; i <= kRecords; ++i)
            Deliver(Record("2330.TW", 90000 + i % 60, { { 48, 100000 + i } }));
    });
    std::uint64_t revision = 0;
    std::vector<bundled::PricePoint> points;
    std::size_t taken = 0;
    for (int i = 0; i < 200; ++i) {
        // What each pass sees depends on timing, so nothing is checked until the thread is joined.
        // Several changes between two calls merge into one entry, hence only a lower bound of 1.
        taken += feed.TakeChanged().size();
        feed.SeriesSince("2330.TW", revision, points);
    }
    proxy.join();
    taken += feed.TakeChanged().size();
    EXPECT_GE(taken, 1u);
    const auto quote = feed.Latest("2330.TW");
    ASSERT_TRUE(quote);
    EXPECT_EQ(quote->last, 100000 + kRecords);
}

} // namespace
