// The feed player: order and counts at each pace, pausing, stopping mid-session, restarting.
#include "host/HVProxy.h"
#include "host/bundled/FeedFileSource.h"
#include "host/bundled/FeedPlayer.h"
#include "host/bundled/RecordBuilder.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// What the callback saw, and the player it pauses at g_pauseAt.
std::mutex g_mutex;
std::vector<std::int32_t> g_seen; // tick numbers in order of delivery
bundled::FeedPlayer* g_player = nullptr;
std::atomic<std::int32_t> g_pauseAt {0};

void RecordingProc(AlertDataNotify::AlertData* record)
{
    // Read by value: the record is packed, so its members may not be bound to references.
    const std::int32_t tickNo = record->nTickNo;
    {
        const std::lock_guard lock(g_mutex);
        g_seen.push_back(tickNo);
    }
    if (tickNo == g_pauseAt && g_player != nullptr)
        g_player->Pause();
}

std::size_t SeenCount()
{
    const std::lock_guard lock(g_mutex);
    return g_seen.size();
}

// count records of 2330.TW with tick numbers 1, 2, ..., starting at 09:00:00, step seconds apart.
std::vector<bundled::TimedRecord> Session(int count, int step)
{
    std::vector<bundled::TimedRecord> records;
    for (int i = 0; i < count; ++i) {
        const int seconds = 9 * 3600 + i * step;
        bundled::FeedEvent event;
        event.time = seconds / 3600 * 10000 + seconds / 60 % 60 * 100 + seconds % 60;
        event.symbolId = "2330.TW";
        event.kind = 2;
        event.tickType = 1;
        event.tickNo = i + 1;
        event.tickFields = {{48, 104500 + i * 50}};
        records.push_back({event.time, bundled::BuildRecord(event)});
    }
    return records;
}

// The same session as a feed text.
std::string FeedText(int count, int step)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        const int seconds = 9 * 3600 + i * step;
        char line[96];
        std::snprintf(line, sizeof line, "%02d:%02d:%02d 2330.TW 2 0 1 %d t48=%d\n", seconds / 3600, seconds / 60 % 60,
                      seconds % 60, i + 1, 104500 + i * 50);
        text += line;
    }
    return text;
}

std::vector<std::int32_t> OneTo(int count)
{
    std::vector<std::int32_t> numbers;
    for (int i = 1; i <= count; ++i)
        numbers.push_back(i);
    return numbers;
}

// Waits, for at most five seconds, until the callback saw count records.
bool SeesWithin(std::size_t count)
{
    const auto limit = std::chrono::steady_clock::now() + 5s;
    while (SeenCount() < count && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(1ms);
    return SeenCount() >= count;
}

class FeedPlayerTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_seen.clear();
        g_player = nullptr;
        g_pauseAt = 0;
        ASSERT_EQ(HVAddAlertEvent(RecordingProc), 1);
    }
    void TearDown() override { HVRemoveAlertEvent(RecordingProc); }
};

TEST_F(FeedPlayerTest, PlaysEveryRecordInOrderAtEachPace)
{
    // Columns: pace, seconds between records. 1000 times real time makes one-second gaps 1 ms.
    const struct {
        double pace;
        int step;
    } cases[] = {{0, 60}, {1000, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pace " << c.pace << " step " << c.step);
        g_seen.clear();
        bundled::FeedPlayer player(Session(20, c.step));
        std::atomic<int> finishes {0};
        player.SetFinishCallback([&] { ++finishes; });
        player.Start(c.pace);
        ASSERT_TRUE(player.WaitFor(10s));
        EXPECT_EQ(g_seen, OneTo(20));
        EXPECT_EQ(player.Delivered(), 20u);
        EXPECT_TRUE(player.Finished());
        EXPECT_EQ(finishes, 1);
    }
}

TEST_F(FeedPlayerTest, PauseHoldsDeliveryUntilResume)
{
    bundled::FeedPlayer player(Session(10, 1));
    g_player = &player;
    g_pauseAt = 3;
    player.Start(0);
    ASSERT_TRUE(SeesWithin(3));
    EXPECT_FALSE(player.WaitFor(50ms)) << "a paused player ended";
    EXPECT_EQ(SeenCount(), 3u) << "records were delivered while paused";
    player.Resume();
    ASSERT_TRUE(player.WaitFor(10s));
    EXPECT_EQ(g_seen, OneTo(10));
    g_player = nullptr;
}

TEST_F(FeedPlayerTest, StopMidSessionJoinsAndEndsDelivery)
{
    // An hour between records at real-time pace: only a stop ends the session within the test.
    bundled::FeedPlayer player(Session(3, 3600));
    bool finished = false;
    player.SetFinishCallback([&] { finished = true; });
    player.Start(1);
    ASSERT_TRUE(SeesWithin(1));
    EXPECT_THROW(player.Start(1), std::logic_error);
    auto stopped = std::async(std::launch::async, [&] { player.Stop(); });
    ASSERT_EQ(stopped.wait_for(10s), std::future_status::ready) << "Stop did not end the wait for the next record";
    EXPECT_EQ(player.Delivered(), 1u);
    EXPECT_FALSE(player.Finished());
    EXPECT_FALSE(finished);
    EXPECT_EQ(SeenCount(), 1u);

    // Started again, it plays from the first record; destroying it mid-session stops it.
    {
        bundled::FeedPlayer again(Session(3, 3600));
        again.Start(1);
        ASSERT_TRUE(SeesWithin(2));
    }
    EXPECT_EQ(SeenCount(), 2u);
    player.Start(0);
    ASSERT_TRUE(player.WaitFor(10s));
    EXPECT_EQ(player.Delivered(), 3u);
}

// A feed file of the test's own, removed at the end.
class FeedFile {
public:
    explicit FeedFile(const std::string& text) { Rewrite(text); }
    // In place, as an editor that keeps the file would.
    void Rewrite(const std::string& text) const { std::ofstream(m_path, std::ios::binary | std::ios::trunc) << text; }
    std::string Path() const { return m_path.string(); }

private:
    const testing_support::TempFolder m_folder { "player" };
    const std::filesystem::path m_path = m_folder / "session.feed";
};

TEST_F(FeedPlayerTest, PlaysAFeedFileFromItsStartAtEveryStart)
{
    const FeedFile file(FeedText(300, 1));
    auto source = std::make_unique<bundled::FeedFileSource>(file.Path());
    ASSERT_EQ(bundled::CheckRecords(*source), 300u);
    bundled::FeedPlayer player(std::move(source));
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        g_seen.clear();
        player.Start(0);
        ASSERT_TRUE(player.WaitFor(10s));
        EXPECT_EQ(g_seen, OneTo(300));
        EXPECT_EQ(player.Delivered(), 300u);
        EXPECT_TRUE(player.Finished());
        EXPECT_EQ(player.Error(), "");
    }
}

TEST_F(FeedPlayerTest, AFeedThatGoesBadAfterItsCheckEndsTheSessionWithTheReason)
{
    const FeedFile file(FeedText(5, 1));
    auto source = std::make_unique<bundled::FeedFileSource>(file.Path());
    ASSERT_EQ(bundled::CheckRecords(*source), 5u);
    file.Rewrite(FeedText(2, 1) + "09:00:02 2330.TW two\n" + FeedText(5, 1));
    bundled::FeedPlayer player(std::move(source));
    std::atomic<int> finishes {0};
    player.SetFinishCallback([&] { ++finishes; });
    player.Start(0);
    ASSERT_TRUE(player.WaitFor(10s));
    EXPECT_EQ(g_seen, OneTo(2));
    EXPECT_EQ(player.Delivered(), 2u);
    EXPECT_FALSE(player.Finished());
    EXPECT_EQ(player.Error(), file.Path() + ": line 3: expected time, symbol ID, kind, quote type, tick type and tick number");
    EXPECT_EQ(finishes, 1) << "the session ended by itself";

    // Mended, the file plays whole at the next start, and the error is gone.
    file.Rewrite(FeedText(5, 1));
    g_seen.clear();
    player.Start(0);
    ASSERT_TRUE(player.WaitFor(10s));
    EXPECT_EQ(g_seen, OneTo(5));
    EXPECT_EQ(player.Error(), "");
}

TEST_F(FeedPlayerTest, RefusesAPaceThatIsNoMultipleOfRealTime)
{
    bundled::FeedPlayer player(Session(1, 1));
    for (const double pace : {-1.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(pace);
        EXPECT_THROW(player.Start(pace), std::invalid_argument);
    }
    EXPECT_EQ(SeenCount(), 0u);
}

} // namespace
