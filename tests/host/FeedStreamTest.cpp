// Feeds that arrive as they are written, through a real pipe: lines delivered as they come, bad
// lines skipped with their numbers, a stop that ends the wait for input; and a source read ahead
// on a thread of its own, which keeps the order, the place of a failure and its rewinds.
#include "host/HVProxy.h"
#include "host/bundled/FeedFile.h"
#include "host/bundled/FeedPlayer.h"
#include "host/bundled/FeedStreamSource.h"
#include "host/bundled/PrefetchSource.h"
#include "host/bundled/RecordBuilder.h"
#include "host/bundled/SymbolDirectory.h"

#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testing_support::Eventually;

std::mutex g_mutex;
std::vector<std::int32_t> g_seen; // tick numbers in order of delivery

void SeeingProc(AlertDataNotify::AlertData* record)
{
    const std::int32_t tickNo = record->nTickNo;
    const std::lock_guard lock(g_mutex);
    g_seen.push_back(tickNo);
}

std::vector<std::int32_t> Seen()
{
    const std::lock_guard lock(g_mutex);
    return g_seen;
}

// A pipe whose write end the test holds; the read end goes to the source.
class Pipe {
public:
    Pipe()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            throw std::runtime_error("no pipe");
        m_read = fds[0];
        m_write = fds[1];
    }
    ~Pipe() { CloseWriter(); }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    // The read end, for the source to own.
    int TakeReader() { return std::exchange(m_read, -1); }
    void Write(const std::string& text) const { ASSERT_EQ(::write(m_write, text.data(), text.size()), static_cast<ssize_t>(text.size())); }
    void CloseWriter()
    {
        if (m_write >= 0)
            ::close(std::exchange(m_write, -1));
        if (m_read >= 0)
            ::close(std::exchange(m_read, -1));
    }

private:
    int m_read = -1;
    int m_write = -1;
};

class FeedStreamTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_seen.clear();
        ASSERT_EQ(HVAddAlertEvent(SeeingProc), 1);
    }
    void TearDown() override { HVRemoveAlertEvent(SeeingProc); }
};

std::string TradeLine(const char* time, int tickNo)
{
    return std::string(time) + " 2330.TW 2 0 1 " + std::to_string(tickNo) + " t48=104500\n";
}

bool SeesWithin(std::size_t count) { return Eventually([count] { return Seen().size() >= count; }, 5s); }

// A source of count records that fails in place of record failAt (1-based; 0 never fails).
class CountingSource final : public bundled::RecordSource {
public:
    CountingSource(int count, int failAt) : m_count(count), m_failAt(failAt) {}
    void Rewind() override { m_next = 0; }
    const bundled::TimedRecord* Next() override
    {
        if (m_next >= m_count)
            return nullptr;
        if (++m_next == m_failAt)
            throw bundled::FeedError(m_next, "record " + std::to_string(m_next) + " fails");
        bundled::FeedEvent event;
        event.time = 90000;
        event.symbolId = "2330.TW";
        event.kind = 2;
        event.tickType = 1;
        event.tickNo = m_next;
        m_record.bytes = bundled::BuildRecord(event);
        m_record.time = event.time;
        return &m_record;
    }

private:
    const int m_count;
    const int m_failAt;
    int m_next = 0;
    bundled::TimedRecord m_record;
};

std::vector<std::int32_t> TickNumbers(bundled::RecordSource& source, int most = 1 << 30)
{
    std::vector<std::int32_t> numbers;
    for (const bundled::TimedRecord* record = nullptr; most-- > 0 && (record = source.Next()) != nullptr;) {
        // Read by value: the record is packed, so its members may not be bound to references.
        const std::int32_t tickNo = reinterpret_cast<const AlertDataNotify::AlertData*>(record->bytes.data())->nTickNo;
        numbers.push_back(tickNo);
    }
    return numbers;
}

} // namespace

TEST_F(FeedStreamTest, LinesPlayAsTheyArriveAndABadOneIsSkippedWithItsLineNumber)
{
    Pipe pipe;
    std::mutex mutex;
    std::vector<std::string> skipped;
    auto source = std::make_unique<bundled::FeedStreamSource>(pipe.TakeReader(), "the pipe", bundled::FeedFormat::Feed,
                                                              [&](const std::string& message) {
                                                                  const std::lock_guard lock(mutex);
                                                                  skipped.push_back(message);
                                                              });
    const auto counts = source->Counts();
    bundled::FeedPlayer player(std::move(source));
    // Real-time pace, and an hour between the lines: a stream is played as it comes all the same.
    player.Start(1);
    pipe.Write(TradeLine("09:00:00", 1));
    ASSERT_TRUE(SeesWithin(1)) << "the first line waited for the end of the stream";
    // Half a line is no line yet.
    pipe.Write("10:00:00 2330.TW 2 0 1 2");
    EXPECT_FALSE(Eventually([] { return Seen().size() > 1; }, 100ms));
    pipe.Write(" t48=104500\nbad line\n" + TradeLine("11:00:00", 3));
    ASSERT_TRUE(SeesWithin(3));
    EXPECT_FALSE(player.WaitFor(50ms)) << "the session ended before its stream";
    pipe.CloseWriter();
    ASSERT_TRUE(player.WaitFor(10s));
    EXPECT_TRUE(player.Finished());
    EXPECT_EQ(player.Error(), "");
    EXPECT_EQ(Seen(), (std::vector<std::int32_t> { 1, 2, 3 }));
    EXPECT_EQ(skipped, (std::vector<std::string> { "the pipe: line 3: expected time, symbol ID, kind, quote type, tick type and tick number" }));
    EXPECT_EQ(counts->skippedLines.load(), 1u);
}

TEST_F(FeedStreamTest, StopEndsTheWaitForInputAndTheNextStartGoesOnWithTheStream)
{
    Pipe pipe;
    bundled::FeedPlayer player(std::make_unique<bundled::FeedStreamSource>(pipe.TakeReader(), "the pipe", bundled::FeedFormat::Detect, nullptr));
    player.Start(0);
    pipe.Write(TradeLine("09:00:00", 1));
    ASSERT_TRUE(SeesWithin(1));
    auto stopped = std::async(std::launch::async, [&] { player.Stop(); });
    const bool ended = stopped.wait_for(10s) == std::future_status::ready;
    // The end of the stream lets a player that missed the stop end, so that the test fails
    // rather than hangs.
    if (!ended)
        pipe.CloseWriter();
    ASSERT_TRUE(ended) << "Stop did not end the wait for input";
    EXPECT_FALSE(player.Finished());

    pipe.Write(TradeLine("09:00:01", 2));
    player.Start(0);
    ASSERT_TRUE(SeesWithin(2));
    pipe.CloseWriter();
    ASSERT_TRUE(player.WaitFor(10s));
    EXPECT_EQ(Seen(), (std::vector<std::int32_t> { 1, 2 }));
    EXPECT_EQ(player.Delivered(), 1u) << "the second session has the second line only";
}

TEST_F(FeedStreamTest, SnapshotRecordsStreamTooAndUnknownSecuritiesAreCounted)
{
    // Records of 190 bytes: a trade of 10 lots at 1045.00 with no level of the book shown.
    const auto record = [](const char* code) {
        const std::string side = "0 " + std::string(70, '0');
        return std::string(code) + "090000000000" + "  Y " + "104500" + "00000010" + side + side + "20240102" + "01\n";
    };
    const bundled::SymbolDirectory directory = bundled::SymbolDirectory::Parse("2330.TW|1|2330|台積電|台积电|1|0|2|1000|2330.TW|104500\n");
    Pipe pipe;
    auto source = std::make_unique<bundled::FeedStreamSource>(pipe.TakeReader(), "the pipe", bundled::FeedFormat::Detect,
                                                              nullptr, &directory);
    const auto counts = source->Counts();
    bundled::FeedPlayer player(std::move(source));
    player.Start(0);
    pipe.Write(record("2330  ") + record("9999  "));
    ASSERT_TRUE(SeesWithin(1));
    pipe.CloseWriter();
    ASSERT_TRUE(player.WaitFor(10s));
    EXPECT_EQ(player.Delivered(), 1u);
    EXPECT_EQ(counts->unknownSecurities.load(), 1u);
    EXPECT_EQ(counts->skippedLines.load(), 0u);
}

TEST(PrefetchSource, KeepsTheOrderTheFailuresPlaceAndRewinds)
{
    std::vector<std::int32_t> all;
    for (int i = 1; i <= 100; ++i)
        all.push_back(i);
    // A ring of three: the reader waits for the taker many times over.
    bundled::PrefetchSource source(std::make_unique<CountingSource>(100, 0), 3);
    EXPECT_EQ(TickNumbers(source), all);
    EXPECT_EQ(source.Next(), nullptr);
    source.Rewind();
    EXPECT_EQ(TickNumbers(source, 10), std::vector<std::int32_t>(all.begin(), all.begin() + 10));
    // Rewound mid-way, it reads from the first record again.
    source.Rewind();
    EXPECT_EQ(TickNumbers(source), all);

    // The failure of the fifth record comes after the four before it, however far the reader got.
    bundled::PrefetchSource failing(std::make_unique<CountingSource>(100, 5), 64);
    EXPECT_EQ(TickNumbers(failing, 4), (std::vector<std::int32_t> { 1, 2, 3, 4 }));
    try {
        failing.Next();
        ADD_FAILURE() << "the failure was lost";
    } catch (const bundled::FeedError& error) {
        EXPECT_STREQ(error.what(), "line 5: record 5 fails");
    }
    EXPECT_EQ(bundled::CheckRecords(*std::make_unique<bundled::PrefetchSource>(std::make_unique<CountingSource>(7, 0), 2)), 7u);
    EXPECT_THROW(bundled::PrefetchSource(nullptr), std::invalid_argument);
    Pipe pipe;
    EXPECT_THROW(bundled::PrefetchSource(std::make_unique<bundled::FeedStreamSource>(pipe.TakeReader(), "the pipe",
                                                                                     bundled::FeedFormat::Feed, nullptr)),
                 std::invalid_argument);
}
