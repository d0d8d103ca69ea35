// The alert options in the evaluation: how often a condition fires, the cooldown, expiry and
// snooze on the records' own clock, with the edge state moving on a suppressed firing as on a real
// one; the options kept in step with the item's list; and the wall clock they are read on.
#include "alerts/AlertItem.h"
#include "alerts/ConditionOptions.h"
#include "alerts/WallClock.h"
#include "host/bundled/AlertDataCenterControl.h"
#include "host/bundled/RecordBuilder.h"
#include "host/lmStock.h"
#include "manager/CVuRedodMgr.h"
#include "persistence/AlertMap.h"

#include "support/Conditions.h"
#include "support/HostedManager.h"
#include "support/ProcessState.h"
#include "support/RecordTypes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::MakeCondition;
using testing_support::NewCondition;
using testing_support::TypeHolding;
using detail::ConditionOptions;
using detail::Frequency;

constexpr long kDay1 = 20240105;
constexpr long kDay2 = 20240106;

// Seconds after midnight of a time HHMMSS.
constexpr long At(long hhmmss) { return hhmmss / 10000 * 3600 + hhmmss / 100 % 100 * 60 + hhmmss % 100; }

detail::WallSeconds Moment(long date, long hhmmss)
{
    return detail::WallMoment(date, At(hhmmss)).value();
}

// One record of 2330.TW: the watched field's value (prices at two decimals) on a date at a time.
struct Step {
    std::int32_t value;
    long date;
    long hhmmss;
};

// withDate false leaves Field 3 out, so that the record has no date.
std::vector<unsigned char> BuildRecord(std::int32_t field, const Step& step, bool withDate = true)
{
    bundled::FeedEvent event;
    event.time = step.hhmmss;
    event.symbolId = "2330.TW";
    event.kind = 2;
    event.tickNo = 7;
    event.quoteFields = { { 6, 10450 } };
    // Noon in Taipei of the date, which the fixture's time zone reads back as that date.
    if (withDate)
        event.quoteFields.emplace_back(3, static_cast<double>(Moment(step.date, 40000)));
    event.tickFields = { { 47, static_cast<std::int32_t>(At(step.hhmmss)) }, { 48, 10450 }, { 51, 5 } };
    for (auto& [f, v] : event.tickFields)
        if (f == field)
            v = step.value;
    if (field != 48 && field != 51)
        event.tickFields.emplace_back(field, step.value);
    event.quoteType = TypeHolding(event.quoteFields, 24, bundled::QuoteTypeHolds);
    event.tickType = TypeHolding(event.tickFields, 52, bundled::TickTypeHolds);
    std::vector<unsigned char> bytes = bundled::BuildRecord(event);
    reinterpret_cast<AlertDataNotify::AlertData*>(bytes.data())->nUnitFlag = 1;
    return bytes;
}

int HistoryCount()
{
    CObject* found = nullptr;
    if (!CVuRedodMgr::HistMap().Lookup("2330.TW", found) || found == nullptr)
        return 0;
    return static_cast<CAlertHistItem*>(found)->GetInfoCount();
}

class ConditionOptionsEvaluation : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* zone = std::getenv("TZ"))
            m_oldZone = zone;
        setenv("TZ", "Asia/Taipei", 1);
        tzset();
        CStockKey::SetExchInfo();
        testing_support::ResetProcessState();
        bundled::ClearAlertCenterArrivals();
    }
    void TearDown() override
    {
        testing_support::ResetProcessState();
        bundled::ClearAlertCenterArrivals();
        CStockKey::FreeExchInfo();
        if (m_oldZone.empty())
            unsetenv("TZ");
        else
            setenv("TZ", m_oldZone.c_str(), 1);
        tzset();
    }

    std::vector<bool> Run(CAlertItem& item, std::int32_t field, const std::vector<Step>& steps)
    {
        std::vector<bool> fired;
        for (const Step& step : steps) {
            std::vector<unsigned char> bytes = BuildRecord(field, step);
            fired.push_back(item.CheckData(&m_manager, reinterpret_cast<AlertDataNotify::AlertData*>(bytes.data())) != FALSE);
        }
        return fired;
    }

    testing_support::HostedManager m_manager;
    std::string m_oldZone;
    const bundled::ScopedArrivalRecording m_arrivals;
};

ConditionOptions Cooldown(std::int32_t seconds)
{
    ConditionOptions o;
    o.cooldown = seconds;
    return o;
}

ConditionOptions OfFrequency(Frequency frequency)
{
    ConditionOptions o;
    o.frequency = frequency;
    return o;
}

ConditionOptions Expiring(detail::WallSeconds at)
{
    ConditionOptions o;
    o.expiry = at;
    return o;
}

ConditionOptions Snoozed(detail::WallSeconds until)
{
    ConditionOptions o;
    o.snoozeUntil = until;
    return o;
}

TEST_F(ConditionOptionsEvaluation, SuppressedFiringsMoveTheEdgeStateAsIfTheyHadFired)
{
    // Columns: the case, the condition (type, field, thresholds), its options, the records (value
    // at two decimals or in shares, date, time) and the firings expected. A suppressed firing
    // takes the edge state with it, so the value has to leave the condition and come back before
    // the condition fires again, however long after the cooldown or snooze that is; the tick
    // volume's greater is level-triggered and fires on any record past its cooldown.
    struct Case {
        const char* name;
        std::int32_t type, field;
        const char *value1, *value2;
        ConditionOptions options;
        std::vector<Step> steps;
        std::vector<bool> fires;
    };
    const Case cases[] = {
        { "greater, cooldown 60", 3, 48, "100", "", Cooldown(60),
          { { 10100, kDay1, 90000 }, { 9900, kDay1, 90010 }, { 10100, kDay1, 90020 }, { 10100, kDay1, 90200 },
            { 9900, kDay1, 90210 }, { 10100, kDay1, 90220 } },
          { true, false, false, false, false, true } },
        { "between, cooldown 60", 1, 48, "100", "110", Cooldown(60),
          { { 10500, kDay1, 90000 }, { 11500, kDay1, 90010 }, { 10500, kDay1, 90020 }, { 10500, kDay1, 90200 },
            { 9000, kDay1, 90210 }, { 10500, kDay1, 90220 } },
          { true, false, false, false, false, true } },
        { "less, cooldown ends at exactly 60 seconds", 4, 48, "100", "", Cooldown(60),
          { { 9900, kDay1, 90000 }, { 10100, kDay1, 90010 }, { 9900, kDay1, 90059 }, { 10100, kDay1, 90100 },
            { 9900, kDay1, 90100 } },
          { true, false, false, false, true } },
        { "bid cross, cooldown 60: the side turns on a suppressed crossing", 2, 49, "100", "", Cooldown(60),
          { { 9900, kDay1, 90000 }, { 10100, kDay1, 90010 }, { 9900, kDay1, 90020 }, { 9800, kDay1, 90200 },
            { 10100, kDay1, 90210 } },
          { false, true, false, false, true } },
        { "last price cross, cooldown 60", 2, 48, "100", "", Cooldown(60),
          { { 9900, kDay1, 90000 }, { 10100, kDay1, 90010 }, { 9900, kDay1, 90100 } },
          { true, false, true } },
        { "tick volume greater, cooldown 60: level-triggered", 3, 51, "100", "", Cooldown(60),
          { { 150, kDay1, 90000 }, { 150, kDay1, 90030 }, { 150, kDay1, 90100 }, { 150, kDay1, 90110 },
            { 90, kDay1, 90300 }, { 200, kDay1, 90310 } },
          { true, false, true, false, false, true } },
        { "greater, once a day, the next date re-arms", 3, 48, "100", "", OfFrequency(Frequency::OnceADay),
          { { 10100, kDay1, 90000 }, { 9900, kDay1, 100000 }, { 10100, kDay1, 110000 }, { 9900, kDay1, 120000 },
            { 10100, kDay2, 90000 } },
          { true, false, false, false, true } },
        { "greater, once a day, the new date does not fire while the value stays inside", 3, 48, "100", "",
          OfFrequency(Frequency::OnceADay),
          { { 10100, kDay1, 90000 }, { 9900, kDay1, 100000 }, { 10100, kDay1, 110000 }, { 10100, kDay2, 90000 },
            { 9900, kDay2, 90100 }, { 10100, kDay2, 90200 } },
          { true, false, false, false, false, true } },
        { "tick volume greater, once a day", 3, 51, "100", "", OfFrequency(Frequency::OnceADay),
          { { 150, kDay1, 90000 }, { 150, kDay1, 90030 }, { 150, kDay2, 90000 }, { 150, kDay2, 90030 } },
          { true, false, true, false } },
        { "bid cross, once a day", 2, 49, "100", "", OfFrequency(Frequency::OnceADay),
          { { 9900, kDay1, 90000 }, { 10100, kDay1, 90010 }, { 9900, kDay1, 90020 }, { 10100, kDay2, 90000 },
            { 9900, kDay2, 90010 } },
          { false, true, false, true, false } },
        { "greater, expiry 10:00:00", 3, 48, "100", "", Expiring(Moment(kDay1, 100000)),
          { { 10100, kDay1, 90000 }, { 9900, kDay1, 93000 }, { 10100, kDay1, 100000 }, { 9900, kDay1, 100100 },
            { 10100, kDay1, 100200 } },
          { true, false, false, false, false } },
        { "tick volume greater, expiry 10:00:00", 3, 51, "100", "", Expiring(Moment(kDay1, 100000)),
          { { 150, kDay1, 95959 }, { 150, kDay1, 100000 }, { 150, kDay2, 90000 } },
          { true, false, false } },
        { "greater, snoozed until 09:30:00", 3, 48, "100", "", Snoozed(Moment(kDay1, 93000)),
          { { 10100, kDay1, 90000 }, { 10100, kDay1, 93000 }, { 9900, kDay1, 93100 }, { 10100, kDay1, 93200 } },
          { false, false, false, true } },
        { "bid cross, snoozed until 09:30:00: the side turns while snoozed", 2, 49, "100", "",
          Snoozed(Moment(kDay1, 93000)),
          { { 9900, kDay1, 90000 }, { 10100, kDay1, 91000 }, { 10200, kDay1, 93000 }, { 9800, kDay1, 93100 } },
          { false, false, false, true } },
        { "tick volume greater, snoozed until 09:30:00", 3, 51, "100", "", Snoozed(Moment(kDay1, 93000)),
          { { 150, kDay1, 92959 }, { 150, kDay1, 93000 } },
          { false, true } },
        { "less, snoozed until the next day", 4, 48, "100", "", Snoozed(Moment(kDay2, 0)),
          { { 9900, kDay1, 235959 }, { 10100, kDay2, 1 }, { 9900, kDay2, 2 } },
          { false, false, true } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::ResetProcessState();
        bundled::ClearAlertCenterArrivals();
        CAlertItem item("2330.TW");
        AlertInfo* const condition = NewCondition(c.type, c.field, 1, c.value1, c.value2);
        item.AddAlertInfo(condition);
        item.Options().Set(condition, c.options);
        const std::vector<bool> fired = Run(item, c.field, c.steps);
        EXPECT_EQ(fired, c.fires);
        // A suppressed firing is neither recorded nor reported. The history holds the day of the
        // latest firing, the day change having put the earlier one away.
        int firings = 0;
        int onLastDay = 0;
        long lastDay = 0;
        for (std::size_t i = 0; i < c.steps.size() && i < c.fires.size(); ++i) {
            if (!c.fires[i])
                continue;
            ++firings;
            onLastDay = c.steps[i].date == lastDay ? onLastDay + 1 : 1;
            lastDay = c.steps[i].date;
        }
        EXPECT_EQ(HistoryCount(), onLastDay);
        EXPECT_EQ(bundled::AlertCenterArrivals().size(), static_cast<std::size_t>(firings));
    }
}

TEST_F(ConditionOptionsEvaluation, OptionsChangeNothingWhenTheyAreUnset)
{
    // The same records through a condition without options and through one whose options were
    // set and taken away again fire alike and leave the same edge state.
    const std::vector<Step> steps = { { 10100, kDay1, 90000 }, { 10100, kDay1, 90001 }, { 9900, kDay1, 90002 },
                                      { 10100, kDay1, 90003 } };
    CAlertItem plain("2330.TW");
    AlertInfo* const a = NewCondition(3, 48, 1, "100");
    plain.AddAlertInfo(a);
    CAlertItem cleared("2330.TW");
    AlertInfo* const b = NewCondition(3, 48, 1, "100");
    cleared.AddAlertInfo(b);
    cleared.Options().Set(b, Cooldown(3600));
    cleared.Options().Set(b, ConditionOptions {});
    EXPECT_TRUE(cleared.Options().Empty());
    EXPECT_EQ(Run(plain, 48, steps), (std::vector<bool> { true, false, false, true }));
    EXPECT_EQ(Run(cleared, 48, steps), (std::vector<bool> { true, false, false, true }));
    EXPECT_EQ(a->Armed, b->Armed);
    EXPECT_EQ(a->FirstData, b->FirstData);
}

TEST_F(ConditionOptionsEvaluation, OnceReportsTheFiringThenUnchecksTheCondition)
{
    CAlertItem item("2330.TW");
    AlertInfo* const once = NewCondition(3, 48, 1, "100");
    AlertInfo* const every = NewCondition(3, 48, 1, "99");
    item.AddAlertInfo(once);
    item.AddAlertInfo(every);
    item.Options().Set(once, OfFrequency(Frequency::Once));
    EXPECT_EQ(Run(item, 48, { { 10100, kDay1, 90000 } }), std::vector<bool> { true });
    EXPECT_EQ(once->Check, 0);
    EXPECT_EQ(every->Check, 1);
    EXPECT_TRUE(item.Options().Unchecked());
    // The firing was reported while the condition was still enabled: its history entry says so,
    // and the alert center got its texts.
    CObject* found = nullptr;
    ASSERT_TRUE(CVuRedodMgr::HistMap().Lookup("2330.TW", found));
    const auto* history = static_cast<CAlertHistItem*>(found);
    ASSERT_EQ(history->GetInfoCount(), 2);
    EXPECT_EQ(history->GetHistInfo(0)->Info.Check, 1);
    EXPECT_EQ(m_manager.GetKTAlertSymbolID(), CString("2330.TW"));

    // Unchecked, it fires no more; the next record's evaluation forgets the note for the manager.
    EXPECT_EQ(Run(item, 48, { { 9800, kDay1, 90010 }, { 10100, kDay1, 90020 } }), (std::vector<bool> { false, true }));
    EXPECT_FALSE(item.Options().Unchecked());
    EXPECT_EQ(HistoryCount(), 3);
}

TEST_F(ConditionOptionsEvaluation, TheFirstFiredConditionWithASoundGivesTheItemsSound)
{
    // Columns: the sounds of three conditions that all fire on one record (empty for none), and
    // the sound the item leaves for the manager.
    struct Case {
        const char* sounds[3];
        const char* fired;
    } const cases[] = {
        { { "", "", "" }, "" },
        { { "", "b.wav", "c.wav" }, "b.wav" },
        { { "a.wav", "", "c.wav" }, "a.wav" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fired);
        CAlertItem item("2330.TW");
        for (const char* sound : c.sounds) {
            AlertInfo* const condition = NewCondition(3, 48, 1, "100");
            item.AddAlertInfo(condition);
            ConditionOptions o;
            o.sound = sound;
            item.Options().Set(condition, o);
        }
        EXPECT_EQ(Run(item, 48, { { 10100, kDay1, 90000 } }), std::vector<bool> { true });
        EXPECT_EQ(item.Options().FiredSound(), CString(c.fired));
    }
}

TEST_F(ConditionOptionsEvaluation, ARecordWithoutADateFiresAsWithoutOptions)
{
    // A last-price cross needs no date to fire; with no date the records give no moment to judge a
    // cooldown or a snooze by, so the firings pass.
    CAlertItem item("2330.TW");
    AlertInfo* const condition = NewCondition(2, 48, 1, "100");
    item.AddAlertInfo(condition);
    ConditionOptions o = Cooldown(3600);
    o.snoozeUntil = Moment(kDay2, 0);
    item.Options().Set(condition, o);
    std::vector<bool> fired;
    for (const std::int32_t price : { 9900, 10100 }) {
        std::vector<unsigned char> bytes = BuildRecord(48, { price, kDay1, 90000 }, false);
        fired.push_back(item.CheckData(&m_manager, reinterpret_cast<AlertDataNotify::AlertData*>(bytes.data())) != FALSE);
    }
    EXPECT_EQ(fired, (std::vector<bool> { true, true }));
    EXPECT_EQ(HistoryCount(), 2);
}

TEST(ConditionOptionsSet, FollowsTheItemsListThroughRemovalsAndCopies)
{
    CAlertItem item("2330.TW");
    AlertInfo* const first = NewCondition(3, 48, 1, "100");
    AlertInfo* const second = NewCondition(4, 48, 1, "90");
    AlertInfo* const third = NewCondition(1, 48, 1, "90", "100");
    item.AddAlertInfo(first);
    item.AddAlertInfo(second);
    item.AddAlertInfo(third);
    ConditionOptions sound;
    sound.sound = "a.wav";
    item.Options().Set(first, Cooldown(30));
    item.Options().Set(third, sound);

    // A copy of the item holds the options at the same positions, for its own records.
    const CAlertItem copy(item);
    ASSERT_NE(copy.Options().Find(copy.GetAlertInfo(0)), nullptr);
    EXPECT_EQ(copy.Options().Find(copy.GetAlertInfo(0))->cooldown, 30);
    EXPECT_EQ(copy.Options().Find(copy.GetAlertInfo(1)), nullptr);
    ASSERT_NE(copy.Options().Find(copy.GetAlertInfo(2)), nullptr);
    EXPECT_EQ(copy.Options().Find(copy.GetAlertInfo(2))->sound, CString("a.wav"));
    EXPECT_EQ(copy.Options().Find(first), nullptr);

    // A removed record takes its options with it; the others keep theirs.
    ASSERT_TRUE(item.RemoveAlertInfo(first));
    EXPECT_EQ(item.Options().Find(first), nullptr);
    EXPECT_NE(item.Options().Find(third), nullptr);
    item.RemoveAllInfo();
    EXPECT_TRUE(item.Options().Empty());
    EXPECT_FALSE(copy.Options().Empty());
}

TEST(ConditionOptionsSet, MapsWithDifferentOptionsDifferAndCopiesAreEqual)
{
    const testing_support::CleanProcessState clean;
    CAlertMap<CAlertItem> a;
    a.SetAt("2330.TW", testing_support::NewItem("2330.TW", { MakeCondition(3, 48, 1, "100") }));
    CAlertMap<CAlertItem> b;
    b = a;
    EXPECT_TRUE(a.IsEqual(b));
    CObject* found = nullptr;
    ASSERT_TRUE(b.Lookup("2330.TW", found));
    auto* item = static_cast<CAlertItem*>(found);
    item->Options().Set(item->GetAlertInfo(0), Cooldown(60));
    EXPECT_FALSE(a.IsEqual(b));
    EXPECT_FALSE(b.IsEqual(a));
    CAlertMap<CAlertItem> c;
    c = b;
    EXPECT_TRUE(b.IsEqual(c));
}

TEST(WallClock, MomentsDatesAndTexts)
{
    // Columns: the text, whether it reads, the date and time it reads as, the text written back.
    struct Case {
        const char* text;
        bool reads;
        long date, seconds;
        const char* written;
    } const cases[] = {
        { "2024-01-05 13:30:00", true, 20240105, At(133000), "2024-01-05 13:30:00" },
        { "2024-01-05 13:30", true, 20240105, At(133000), "2024-01-05 13:30:00" },
        { "2024-02-29 23:59:59", true, 20240229, At(235959), "2024-02-29 23:59:59" },
        { "1969-12-31 23:59:59", true, 19691231, At(235959), "1969-12-31 23:59:59" },
        { "2023-02-29 10:00:00", false, 0, 0, "" },
        { "2024-01-05 24:00:00", false, 0, 0, "" },
        { "2024-01-05 13:60", false, 0, 0, "" },
        { "2024-1-5 13:30:00", false, 0, 0, "" },
        { " 2024-01-05 13:30:00", false, 0, 0, "" },
        { "2024-01-05T13:30:00", false, 0, 0, "" },
        { "", false, 0, 0, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<detail::WallSeconds> moment = detail::ReadMoment(c.text);
        ASSERT_EQ(moment.has_value(), c.reads);
        if (!moment)
            continue;
        EXPECT_EQ(detail::WallDate(*moment), c.date);
        EXPECT_EQ(detail::WallTimeOfDay(*moment), c.seconds);
        EXPECT_EQ(detail::MomentText(*moment), c.written);
        EXPECT_EQ(detail::WallMoment(c.date, c.seconds), moment);
        EXPECT_EQ(detail::MomentText(detail::EndOfDay(*moment)).substr(11), "23:59:59");
    }
    EXPECT_FALSE(detail::WallMoment(0, 0));
    EXPECT_FALSE(detail::WallMoment(20240105, 86400));
}

TEST(WallClock, TaiwanSymbolsKeepTaipeiTimeAndOthersTheLocalTime)
{
    // 2024-01-05 04:00:00 UTC is 12:00 in Taipei and, in the zone the test sets, 23:00 of the
    // day before in New York.
    const std::time_t instant = 1704427200;
    std::string oldZone;
    if (const char* zone = std::getenv("TZ"))
        oldZone = zone;
    setenv("TZ", "America/New_York", 1);
    tzset();
    // Columns: the symbol ID, whether it keeps Taipei's clock, its wall clock at the instant.
    struct Case {
        const char* id;
        bool taipei;
        const char* clock;
    } const cases[] = {
        { "2330.TW", true, "2024-01-05 12:00:00" },
        { "6488.TE", true, "2024-01-05 12:00:00" },
        { "TXF.tf", true, "2024-01-05 12:00:00" },
        { "0700.HK", false, "2024-01-04 23:00:00" },
        { "AAPL.US", false, "2024-01-04 23:00:00" },
        { "TW", false, "2024-01-04 23:00:00" },
        { "X.TWN", false, "2024-01-04 23:00:00" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(detail::KeepsTaipeiClock(c.id), c.taipei);
        EXPECT_EQ(detail::MomentText(detail::WallClockAt(instant, c.id)), c.clock);
    }
    if (oldZone.empty())
        unsetenv("TZ");
    else
        setenv("TZ", oldZone.c_str(), 1);
    tzset();
}

} // namespace
