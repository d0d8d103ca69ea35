// The key filter before the lock: every key of the maps is let through, most other keys are not,
// a set built for other key versions lets everything through, and a reader never trusts a set
// that is being rebuilt under it.
#include "manager/KeyFilter.h"

#include "platform/core/CString.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using detail::KeyFilter;

std::uint64_t HashOf(std::string_view key) { return detail::CStringHash {}(key); }

std::vector<std::string> Keys(const char* prefix, int count)
{
    std::vector<std::string> keys;
    for (int n = 0; n < count; ++n)
        keys.push_back(prefix + std::to_string(n) + ".TW");
    return keys;
}

// Builds the filter from keys at the versions; keyCount as Refresh is told, the key count unless
// given. Whether the keys were walked.
bool Build(KeyFilter& filter, const std::vector<std::string>& keys, std::uint64_t alertVersion,
           std::uint64_t readIDVersion, std::size_t keyCount = SIZE_MAX)
{
    bool walked = false;
    filter.Refresh(alertVersion, readIDVersion, keyCount == SIZE_MAX ? keys.size() : keyCount, [&](auto add) {
        walked = true;
        for (const std::string& key : keys)
            add(key);
    });
    return walked;
}

// How many of the keys the filter lets through at the versions.
int Reached(const KeyFilter& filter, const std::vector<std::string>& keys, std::uint64_t alertVersion,
            std::uint64_t readIDVersion)
{
    int reached = 0;
    for (const std::string& key : keys)
        reached += filter.MayReach(HashOf(key), alertVersion, readIDVersion) ? 1 : 0;
    return reached;
}

TEST(KeyFilter, KeysOfTheMapsAreLetThroughAndOthersMostlyNot)
{
    // Columns: what the maps hold, how many keys, and how many of 10,000 other keys may look under
    // the lock. With sixteen bits a key fewer than one in fifty do, however many keys there are.
    const struct {
        const char* what;
        int keys;
        int mostOthersReached;
    } cases[] = {
        { "one key", 1, 200 },
        { "a few hundred keys", 300, 200 },
        { "ten thousand keys", 10000, 200 },
        { "a hundred thousand keys", 100000, 200 },
    };
    const std::vector<std::string> others = Keys("OUT", 10000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto filter = std::make_unique<KeyFilter>();
        const std::vector<std::string> held = Keys("IN", c.keys);
        ASSERT_TRUE(Build(*filter, held, 1, 1));
        EXPECT_EQ(Reached(*filter, held, 1, 1), c.keys);
        EXPECT_LE(Reached(*filter, others, 1, 1), c.mostOthersReached);
    }

    // A key count told too low makes a set too small, which lets more through, but every held
    // key still.
    const auto filter = std::make_unique<KeyFilter>();
    const std::vector<std::string> held = Keys("IN", 3000);
    ASSERT_TRUE(Build(*filter, held, 1, 1, 1));
    EXPECT_EQ(Reached(*filter, held, 1, 1), 3000);
}

// The set grows with the keys, sixteen bits each, so the share of other keys that look under the
// lock stays near one in a hundred however many keys the maps hold (about 0.8 % when the key count
// is told exactly, less when it is an upper bound).
TEST(KeyFilter, OtherKeysLetThroughStayNearOnePercentAtAnyCount)
{
    // Columns: how many keys the maps hold. 100,000 other keys are asked for at each count, so
    // chance moves the share by about 0.03 %.
    const int counts[] = { 1000, 100000, 1000000 };
    const std::vector<std::string> others = Keys("OUT", 100000);
    for (const int count : counts) {
        SCOPED_TRACE(testing::Message() << count << " keys");
        const auto filter = std::make_unique<KeyFilter>();
        const std::vector<std::string> held = Keys("IN", count);
        ASSERT_TRUE(Build(*filter, held, 1, 1));
        EXPECT_EQ(Reached(*filter, held, 1, 1), count);
        const double share = static_cast<double>(Reached(*filter, others, 1, 1)) / static_cast<double>(others.size());
        EXPECT_LE(share, 0.01);
    }
}

TEST(KeyFilter, NamedKeysInAndOut)
{
    // The maps' keys: an alert key, a read ID and a key of the longest kind a record carries.
    const std::vector<std::string> held = { "2330.TW", "TXF1.TF", "ABCDEFGHIJKLMNOPQRST.US" };
    // Columns: the key asked for, whether it may reach. Near misses of the held keys do not:
    // another suffix, another case, a key cut short or grown, the empty key.
    const struct {
        const char* key;
        bool reaches;
    } cases[] = {
        { "2330.TW", true },  { "TXF1.TF", true },  { "ABCDEFGHIJKLMNOPQRST.US", true },
        { "2330.TE", false }, { "2330.tw", false }, { "2330.T", false },
        { "2330.TWX", false }, { "TXF2.TF", false }, { "ABCDEFGHIJKLMNOPQRSU.US", false },
        { "", false },
    };
    const auto filter = std::make_unique<KeyFilter>();
    ASSERT_TRUE(Build(*filter, held, 7, 3));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(filter->MayReach(HashOf(c.key), 7, 3), c.reaches);
    }
}

TEST(KeyFilter, ASetOfOtherVersionsLetsEverythingThrough)
{
    const auto filter = std::make_unique<KeyFilter>();
    const std::uint64_t absent = HashOf("ABSENT.TW");
    // Never built: nothing is known yet, not even for versions 0 and 0.
    EXPECT_TRUE(filter->MayReach(absent, 0, 0));

    ASSERT_TRUE(Build(*filter, { "2330.TW" }, 5, 9));
    EXPECT_FALSE(filter->MayReach(absent, 5, 9));
    // Columns: the versions asked for; either map may have changed its keys since the build.
    const struct {
        std::uint64_t alert, readID;
    } stale[] = { { 6, 9 }, { 5, 10 }, { 4, 9 }, { 6, 10 }, { 0, 0 } };
    for (const auto& v : stale) {
        SCOPED_TRACE(testing::Message() << "versions " << v.alert << ", " << v.readID);
        EXPECT_TRUE(filter->MayReach(absent, v.alert, v.readID));
    }

    // The same versions again leave the set as it is, without walking the keys.
    EXPECT_FALSE(Build(*filter, { "ABSENT.TW" }, 5, 9));
    EXPECT_FALSE(filter->MayReach(absent, 5, 9));
    // A change of either version rebuilds it from the keys it is given now.
    ASSERT_TRUE(Build(*filter, { "ABSENT.TW" }, 5, 10));
    EXPECT_TRUE(filter->MayReach(absent, 5, 10));
    EXPECT_FALSE(filter->MayReach(HashOf("2330.TW"), 5, 10)) << "a key the maps no longer hold";
}

// One thread rebuilds the set over and over, alternating between a small and a large set of keys
// (the number of words changes with them), while readers ask with the versions of the set last
// built. A set being rebuilt is half cleared or half filled: a reader that trusted it would turn
// away a key that the versions it asked with hold.
TEST(KeyFilter, AReaderNeverTrustsASetBeingRebuilt)
{
    const std::vector<std::string> small = Keys("S", 300);
    std::vector<std::string> large = Keys("L", 3000);
    // Keys in both sets, which every build holds.
    large.insert(large.end(), small.begin(), small.begin() + 100);
    const std::vector<std::string> others = Keys("OUT", 300);
    const auto setOf = [&](std::uint64_t version) -> const std::vector<std::string>& {
        return version % 2 == 1 ? small : large;
    };

    const auto filter = std::make_unique<KeyFilter>();
    ASSERT_TRUE(Build(*filter, setOf(1), 1, 0));
    std::atomic<std::uint64_t> built { 1 };
    std::atomic<bool> done { false };
    constexpr int kReaders = 3;
    // On a loaded machine the readers may be scheduled late: the writer waits for them to start,
    // and after its last build for a few thousand more checks, so they meet both the rebuilds
    // and a settled set however the threads are scheduled.
    std::atomic<int> started { 0 };
    std::atomic<long> checks { 0 };

    constexpr std::uint64_t kRebuilds = 3000;
    std::thread writer([&] {
        while (started.load() < kReaders)
            std::this_thread::yield();
        for (std::uint64_t version = 2; version <= kRebuilds; ++version) {
            Build(*filter, setOf(version), version, 0);
            built.store(version, std::memory_order_release);
        }
        const long atEnd = checks.load();
        while (checks.load() < atEnd + 3000)
            std::this_thread::yield();
        done = true;
    });

    struct Seen {
        long turnedAway = 0;      // held keys turned away: must stay 0
        long othersTurned = 0;    // other keys turned away: the filter did filter meanwhile
        long checks = 0;
    };
    std::vector<Seen> seen(kReaders);
    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; ++r) {
        readers.emplace_back([&, r] {
            Seen& mine = seen[static_cast<std::size_t>(r)];
            std::size_t i = static_cast<std::size_t>(r) * 7919;
            ++started;
            while (!done.load()) {
                const std::uint64_t version = built.load(std::memory_order_acquire);
                const std::vector<std::string>& held = setOf(version);
                const std::string& key = held[i % held.size()];
                if (!filter->MayReach(HashOf(key), version, 0))
                    ++mine.turnedAway;
                const std::string& other = others[i % others.size()];
                if (!filter->MayReach(HashOf(other), version, 0))
                    ++mine.othersTurned;
                ++mine.checks;
                ++checks;
                ++i;
            }
        });
    }
    writer.join();
    for (std::thread& reader : readers)
        reader.join();

    long othersTurned = 0;
    for (int r = 0; r < kReaders; ++r) {
        SCOPED_TRACE(testing::Message() << "reader " << r << ", " << seen[static_cast<std::size_t>(r)].checks << " checks");
        EXPECT_EQ(seen[static_cast<std::size_t>(r)].turnedAway, 0);
        othersTurned += seen[static_cast<std::size_t>(r)].othersTurned;
    }
    EXPECT_GT(othersTurned, 0) << "the readers never met a built set";
    // Settled, the last set holds its keys and turns the others away as before.
    EXPECT_EQ(Reached(*filter, setOf(kRebuilds), kRebuilds, 0), static_cast<int>(setOf(kRebuilds).size()));
    EXPECT_LT(Reached(*filter, others, kRebuilds, 0), 30);
}

// The same while sets outgrow their blocks again and again: a reader may still be reading the
// block just outgrown, or find a new block before the word count that needs it, and must neither
// trust what it read nor read past the end of a block (which the sanitizer builds would report).
// Each round grows a fresh filter from one key to 16,384, doubling the keys at every version.
TEST(KeyFilter, AReaderNeverTrustsASetThatOutgrewItsBlock)
{
    const std::vector<std::string> all = Keys("G", 1 << 14);
    constexpr int kRounds = 40;
    constexpr std::uint64_t kVersions = 15;
    // The first 2^(version - 1) keys: every set holds those of the versions before it.
    const auto countOf = [](std::uint64_t version) { return std::size_t { 1 } << (version - 1); };
    const auto build = [&](KeyFilter& filter, std::uint64_t version) {
        filter.Refresh(version, 0, countOf(version), [&](auto add) {
            for (std::size_t n = 0; n < countOf(version); ++n)
                add(all[n]);
        });
    };

    std::vector<std::unique_ptr<KeyFilter>> filters;
    for (int round = 0; round < kRounds; ++round)
        filters.push_back(std::make_unique<KeyFilter>());
    build(*filters[0], 1);
    // The round and the version last built, as round * 100 + version.
    std::atomic<std::uint64_t> built { 1 };
    std::atomic<bool> done { false };
    std::thread writer([&] {
        for (int round = 0; round < kRounds; ++round) {
            for (std::uint64_t version = round == 0 ? 2 : 1; version <= kVersions; ++version) {
                build(*filters[static_cast<std::size_t>(round)], version);
                built.store(static_cast<std::uint64_t>(round) * 100 + version, std::memory_order_release);
            }
        }
        done = true;
    });

    constexpr int kReaders = 3;
    std::vector<long> turnedAway(kReaders);
    std::vector<long> othersTurned(kReaders);
    const std::vector<std::string> others = Keys("OUT", 300);
    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; ++r) {
        readers.emplace_back([&, r] {
            std::size_t i = static_cast<std::size_t>(r) * 7919;
            while (!done.load()) {
                const std::uint64_t tag = built.load(std::memory_order_acquire);
                const KeyFilter& filter = *filters[tag / 100];
                const std::uint64_t version = tag % 100;
                if (!filter.MayReach(HashOf(all[i % countOf(version)]), version, 0))
                    ++turnedAway[static_cast<std::size_t>(r)];
                if (!filter.MayReach(HashOf(others[i % others.size()]), version, 0))
                    ++othersTurned[static_cast<std::size_t>(r)];
                ++i;
            }
        });
    }
    writer.join();
    for (std::thread& reader : readers)
        reader.join();

    for (int r = 0; r < kReaders; ++r) {
        SCOPED_TRACE(testing::Message() << "reader " << r);
        EXPECT_EQ(turnedAway[static_cast<std::size_t>(r)], 0);
    }
    EXPECT_GT(othersTurned[0] + othersTurned[1] + othersTurned[2], 0) << "the readers never met a built set";
}

} // namespace
