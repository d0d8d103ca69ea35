// The manager's part in the alert options: the sound of a condition in place of the map's, a
// suppressed firing that plays nothing, a "once" condition stored unchecked, and the snooze the
// history window asks for.
#include "alerts/AlertItem.h"
#include "alerts/ConditionOptions.h"
#include "host/bundled/AlertDataCenterControl.h"
#include "host/bundled/ProxyControl.h"
#include "host/bundled/RecordBuilder.h"
#include "manager/AlertListSave.h"
#include "manager/CVuRedodMgr.h"
#include "persistence/AlertFiles.h"
#include "persistence/AlertMap.h"
#include "platform/core/Sound.h"
#include "xml/XMLDOMParser.h"

#include "support/AlertList.h"
#include "support/Conditions.h"
#include "support/FileBytes.h"
#include "support/HostedManager.h"
#include "support/PlayedSounds.h"
#include "support/ProcessState.h"
#include "support/RecordTypes.h"
#include "support/TempFolder.h"
#include "support/Today.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testing_support::MakeCondition;
using testing_support::NewItem;
using detail::ConditionOptions;

// 2330.TW trading at a last price (two decimals) at 09:05:07 on 5 January 2024.
bool Deliver(std::int32_t last, std::int32_t seconds = 32707)
{
    bundled::FeedEvent event;
    // The clock time here stays at 90507 whatever seconds is passed; a test moves the trade
    // through Field 47 alone.
    event.time = 90507;
    event.symbolId = "2330.TW";
    event.kind = 2;
    event.tickNo = 7;
    event.quoteFields = { { 3, 1704427200 }, { 6, 10450 } };
    // Field 47 counts seconds from midnight: 9 * 3600 + 5 * 60 + 7 = 32,707 is 09:05:07. A last of
    // 10100 stands for 101.00, which meets the condition on 100; 9900 stands for 99.00 and does
    // not.
    event.tickFields = { { 47, seconds }, { 48, last }, { 51, 5 } };
    // The types are chosen from the fields just filled in, so both field lists must be complete
    // before these two calls.
    event.quoteType = testing_support::TypeHolding(event.quoteFields, 24, bundled::QuoteTypeHolds);
    event.tickType = testing_support::TypeHolding(event.tickFields, 52, bundled::TickTypeHolds);
    std::vector<unsigned char> bytes = bundled::BuildRecord(event);
    // The record lives in the local vector, so its bytes are valid only until this function
    // returns.
    return bundled::DeliverRecord(reinterpret_cast<AlertDataNotify::AlertData*>(bytes.data()), bytes.size());
}

CAlertItem* Item2330()
{
    CObject* found = nullptr;
    // The map stores CObject pointers, hence the cast. A missing key gives null, and so does a key
    // filed without an item; callers check before they dereference.
    return CVuRedodMgr::AlertMap().Lookup("2330.TW", found) ? static_cast<CAlertItem*>(found) : nullptr;
}

// Reads the static history map directly. A symbol with no entry and one filed under a null item
// both count as 0.
int HistoryCount()
{
    CObject* found = nullptr;
    if (!CVuRedodMgr::HistMap().Lookup("2330.TW", found) || found == nullptr)
        return 0;
    return static_cast<CAlertHistItem*>(found)->GetInfoCount();
}

class ConditionOptionsDispatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The alert and history maps are reached through static functions and so outlive any one
        // manager; they are reset before and after each test to keep state from leaking between
        // tests.
        testing_support::ResetProcessState();
        // The backend shares the vector with the fixture, so the test can read which files were
        // played without any real sound output.
        detail::SetSoundBackend(std::make_unique<testing_support::PlayedSounds>(m_played));
        std::ofstream(m_folder / "Event.wav") << "RIFF";
        std::ofstream(m_folder / "map.wav") << "RIFF";
        std::ofstream(m_folder / "own.wav") << "RIFF";
    }
    void TearDown() override
    {
        // Sounds still queued are given up to two seconds to finish before the backend that
        // records them is taken away.
        detail::FlushSound(2s);
        detail::SetSoundBackend(nullptr);
        testing_support::ResetProcessState();
    }

    std::string File(const char* name) const { return (m_folder / name).string(); }
    CString Folder() const { return m_folder.String().c_str(); }

    // Starts the manager on an alert list of one condition, a last price above 100, with options.
    void Start(testing_support::HostedManager& manager, const ConditionOptions& options, bool mapSound)
    {
        CAlertMap<CAlertItem> map;
        map.m_bSoundEnable = mapSound ? 1 : 0;
        map.SetSoundPath(File("map.wav").c_str());
        // Price 101.00 meets this condition and 99.00 does not; the tests below switch between the
        // two to fire it or let it fall back.
        CAlertItem* const item = NewItem("2330.TW", { MakeCondition(3, 48, 1, "100") });
        // Options are filed against the item's own stored condition, so the item must exist with
        // its condition before they can be set.
        item->Options().Set(item->GetAlertInfo(0), options);
        map.SetAt("2330.TW", item);
        // The list has to be on disk before Init, which loads it from the folder. A failed ASSERT
        // here leaves only Start; the calling test carries on.
        ASSERT_TRUE(testing_support::SaveAlertList(m_folder.Path(), map));
        ASSERT_EQ(manager.Init(Folder(), "u", nullptr, Folder() + "/"), 1);
    }

    std::vector<std::string> Played()
    {
        // EXPECT and not ASSERT, because a fatal assertion cannot return from a function that
        // yields a value.
        EXPECT_TRUE(detail::FlushSound(2s));
        return *m_played;
    }

    const testing_support::TempFolder m_folder { "options" };
    std::shared_ptr<std::vector<std::string>> m_played = std::make_shared<std::vector<std::string>>();
    const bundled::ScopedArrivalRecording m_arrivals;
};

TEST_F(ConditionOptionsDispatch, AConditionsSoundPlaysInPlaceOfTheMapsWhileTheMapsSoundIsOn)
{
    // Columns: the condition's sound (a file of the folder, or none), whether the map's sound is
    // on, and the file played (none when empty).
    struct Case {
        const char* own;
        bool mapSound;
        const char* played;
    } const cases[] = {
        { "own.wav", true, "own.wav" },
        { "", true, "map.wav" },
        { "missing.wav", true, "map.wav" },
        { "own.wav", false, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.own << ", map sound " << c.mapSound);
        // The fixture is set up once for the whole table, so sounds of the earlier case must be
        // dropped by hand.
        m_played->clear();
        ConditionOptions options;
        options.cooldown = 60;
        if (*c.own != '\0')
            options.sound = File(c.own).c_str();
        // Each case starts a day without firings: the earlier case's saved history would hold
        // this one's cooldown.
        std::filesystem::remove(m_folder / testing_support::TodayHistoryFile());
        testing_support::HostedManager manager;
        Start(manager, options, c.mapSound);
        ASSERT_TRUE(Deliver(10100));
        // With the map's sound off, own.wav stays silent too: a condition's sound replaces the
        // map's but does not switch sound on. A file that does not exist falls back to map.wav.
        const std::vector<std::string> expected = *c.played != '\0' ? std::vector<std::string> { File(c.played) }
                                                                     : std::vector<std::string> {};
        EXPECT_EQ(Played(), expected);
        EXPECT_EQ(manager.Fini(), 1);
    }
}

// The first record fires at 32,707. The price then drops to 99.00 and rises again at 32,720, only
// 13 seconds after the firing and well inside the cooldown of 3,600, so the second rise is
// suppressed.
TEST_F(ConditionOptionsDispatch, ASuppressedFiringPlaysNothingAndRecordsNothing)
{
    ConditionOptions options;
    options.sound = File("own.wav").c_str();
    options.cooldown = 3600;
    testing_support::HostedManager manager;
    Start(manager, options, true);
    ASSERT_TRUE(Deliver(10100, 32707));
    // The fall below 100 makes the third record a fresh rise; without it, silence would not show
    // that the cooldown was at work.
    ASSERT_TRUE(Deliver(9900, 32710));
    ASSERT_TRUE(Deliver(10100, 32720));
    EXPECT_EQ(Played(), std::vector<std::string> { File("own.wav") });
    EXPECT_EQ(HistoryCount(), 1);
    // The alert center hears of the first firing only, in step with the history.
    EXPECT_EQ(bundled::AlertCenterArrivals().size(), 1u);
    EXPECT_EQ(manager.Fini(), 1);
}

TEST_F(ConditionOptionsDispatch, AOnceConditionIsStoredUncheckedAfterItFires)
{
    ConditionOptions options;
    options.frequency = detail::Frequency::Once;
    testing_support::HostedManager manager;
    Start(manager, options, false);
    const std::string path = File(detail::kAlertListFile);
    const std::string before = testing_support::ReadRaw(path);
    // Also guards the replacement further down: if the checked attribute were absent, find would
    // return npos and replace would throw.
    ASSERT_NE(before.find("Check='1' Note='' Frequency='once' />"), std::string::npos) << before;

    ASSERT_TRUE(Deliver(10100));
    EXPECT_EQ(HistoryCount(), 1);
    ASSERT_NE(Item2330(), nullptr);
    EXPECT_EQ(Item2330()->GetAlertInfo(0)->Check, 0);
    std::string after = before;
    // Both texts are 9 characters long, so comparing the whole file afterwards proves that this
    // one digit is all that changed.
    after.replace(after.find("Check='1'"), 9, "Check='0'");
    EXPECT_EQ(testing_support::ReadRaw(path), after);

    // Reloaded, it stays unchecked and fires no more.
    ASSERT_EQ(manager.AlertParamUpdate(), 1);
    // The item is looked up afresh, since a pointer taken before the reload may no longer be
    // valid.
    ASSERT_NE(Item2330(), nullptr);
    EXPECT_EQ(Item2330()->GetAlertInfo(0)->Check, 0);
    ASSERT_TRUE(Deliver(10200));
    EXPECT_EQ(HistoryCount(), 1);
    EXPECT_EQ(manager.Fini(), 1);
}

TEST_F(ConditionOptionsDispatch, ASnoozeFindsItsConditionInTheListAndIsSaved)
{
    testing_support::HostedManager manager;
    Start(manager, ConditionOptions {}, false);
    // A history entry's copy: unchecked since, and with another runtime state, it is still the
    // same condition.
    AlertInfo entry = MakeCondition(3, 48, 1, "100", "", 0);
    entry.Armed = 1;
    entry.MarketFired = 1;
    const detail::WallSeconds until = detail::ReadMoment("2024-01-05 09:20:07").value();
    // The inner lambda copies the definition, so the predicate does not depend on the temporary it
    // was made from.
    const auto same = [](const AlertInfo& definition) {
        return [definition](const AlertInfo& c) { return detail::SameCondition(c, definition); };
    };
    // Neither a different value (101 for 100) nor a symbol outside the list finds a condition, and
    // the call reports false.
    EXPECT_FALSE(detail::SnoozeCondition(Folder(), "2330.TW", same(MakeCondition(3, 48, 1, "101")), until));
    EXPECT_FALSE(detail::SnoozeCondition(Folder(), "2317.TW", same(entry), until));
    ASSERT_TRUE(detail::SnoozeCondition(Folder(), "2330.TW", same(entry), until));
    ASSERT_NE(Item2330(), nullptr);
    // The snooze must show up both in the running manager's options, checked here, and in the
    // saved list, checked below.
    const ConditionOptions* const options = Item2330()->Options().Find(Item2330()->GetAlertInfo(0));
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->snoozeUntil, until);
    EXPECT_NE(testing_support::ReadRaw(File(detail::kAlertListFile)).find(" Snooze='2024-01-05 09:20:07' />"),
              std::string::npos);

    // The record at 09:05:07 falls in the snooze.
    ASSERT_TRUE(Deliver(10100));
    // The snooze runs until 09:20:07, fifteen minutes after the record, so a price that would
    // otherwise fire leaves no entry.
    EXPECT_EQ(HistoryCount(), 0);
    EXPECT_EQ(manager.Fini(), 1);
}

} // namespace

// Each case writes a history file with one entry at 32,700 (09:05:00), starts a manager on it and
// delivers one record. With a cooldown of 600, a record at 32,707 is 7 seconds later and is held
// back, while one at 33,400 is 700 seconds later and is recorded. An entry made by a condition on
// 200 does not count for the one on 100.
TEST_F(ConditionOptionsDispatch, TheDaysHistoryCountsAsTheLastFiringAfterARestart)
{
    // Columns: the options, the definition the history's entry was made by (value 1), the second of
    // the record that fires now (the entry's is 32,700), and whether it is recorded.
    struct Case {
        const char* what;
        detail::Frequency frequency;
        std::int32_t cooldown;
        const char* entryValue;
        std::int32_t seconds;
        bool recorded;
    } const cases[] = {
        { "cooldown, inside it", detail::Frequency::EveryTime, 600, "100", 32707, false },
        { "cooldown, past it", detail::Frequency::EveryTime, 600, "100", 33400, true },
        { "once a day, same day", detail::Frequency::OnceADay, 0, "100", 40000, false },
        { "entry of another definition", detail::Frequency::OnceADay, 0, "200", 40000, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::ResetProcessState();
        {
            // Today's history file, as an earlier run of the day left it.
            CAlertMap<CAlertHistItem> history;
            auto* const item = new CAlertHistItem("2330.TW");
            auto* const entry = new AlertHistInfo;
            InitAlertHistInfo(*entry);
            entry->Info = MakeCondition(3, 48, 1, c.entryValue);
            // The same day as the delivered records, which the once-a-day case relies on.
            entry->Date = 20240105;
            entry->Time = 32700;
            item->AddAlertInfo(entry);
            history.SetAt("2330.TW", item);
            // The file must be in place before Start, because the manager reads the day's history
            // as it starts.
            CXMLDOMParser parser(File(testing_support::TodayHistoryFile().c_str()).c_str());
            ASSERT_TRUE(parser.Save(detail::kHistListElement, detail::kHistSoundElement, &history, 1));
        }
        ConditionOptions options;
        options.frequency = c.frequency;
        options.cooldown = c.cooldown;
        testing_support::HostedManager manager;
        Start(manager, options, false);
        // Confirms that the entry was loaded; otherwise the counts below would not show whether it
        // held the firing back.
        ASSERT_EQ(HistoryCount(), 1);
        ASSERT_TRUE(Deliver(10100, c.seconds));
        EXPECT_EQ(HistoryCount(), c.recorded ? 2 : 1);
        EXPECT_EQ(manager.Fini(), 1);
    }
}
