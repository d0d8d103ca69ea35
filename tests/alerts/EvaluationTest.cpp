// Condition evaluation on records built for bundled symbols: the edge-triggered rules, the cross
// and market-price rules, the value each condition reads, the log line, and what a firing reports.
#include "alerts/AlertItem.h"
#include "alerts/Evaluation.h"
#include "alerts/FieldText.h"
#include "host/bundled/AlertDataCenterControl.h"
#include "host/bundled/RecordBuilder.h"
#include "host/bundled/SymbolDirectory.h"
#include "host/lmStock.h"
#include "host/lmSymbol.h"
#include "manager/CVuRedodMgr.h"
#include "persistence/AlertMap.h"
#include "xml/AlertLog.h"

#include "support/Conditions.h"
#include "support/HostedManager.h"
#include "support/ProcessState.h"
#include "support/RecordTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t kNoValue = INT32_MIN;
constexpr std::int32_t kMarketPrice = 999999999;
// 2024-01-05 04:00 UTC: the same calendar day in every time zone from -4 to +14 hours.
constexpr double kDateSeconds = 1704427200;
// 09:05:07 after midnight.
constexpr std::int32_t kTime = 32707;

using TestManager = testing_support::HostedManager;

using testing_support::NewCondition;
using testing_support::TypeHolding;

// A kind-2 record of a symbol at 09:05:07 on 5 January 2024 with a traded last price and volume,
// whose fields the lists below add to or replace (raw integers at the symbol's decimals).
struct RecordSpec {
    const char* symbolId = "2330.TW";
    std::int32_t kind = 2;
    std::int32_t tickNo = 7;
    std::vector<std::pair<std::int32_t, double>> quote;
    std::vector<std::pair<std::int32_t, std::int32_t>> tick;
    bool unitsAreShares = false; // nUnitFlag 1: volumes already in units
};

class Record {
public:
    explicit Record(const RecordSpec& spec)
    {
        bundled::FeedEvent event;
        event.time = 90507;
        event.symbolId = spec.symbolId;
        event.kind = spec.kind;
        event.tickNo = spec.tickNo;
        event.quoteFields = { { 3, kDateSeconds }, { 6, 10450 } };
        event.tickFields = { { 47, kTime }, { 48, 10450 }, { 51, 5 } };
        for (const auto& [field, value] : spec.quote)
            Set(event.quoteFields, field, value);
        for (const auto& [field, value] : spec.tick)
            Set(event.tickFields, field, value);
        event.quoteType = TypeHolding(event.quoteFields, 24, bundled::QuoteTypeHolds);
        event.tickType = TypeHolding(event.tickFields, 52, bundled::TickTypeHolds);
        m_bytes = bundled::BuildRecord(event);
        if (spec.unitsAreShares)
            get()->nUnitFlag = 1;
    }

    AlertDataNotify::AlertData* get() { return reinterpret_cast<AlertDataNotify::AlertData*>(m_bytes.data()); }

private:
    template <typename T>
    static void Set(std::vector<std::pair<std::int32_t, T>>& fields, std::int32_t field, T value)
    {
        for (auto& entry : fields)
            if (entry.first == field) {
                entry.second = value;
                return;
            }
        fields.emplace_back(field, value);
    }

    std::vector<unsigned char> m_bytes;
};

// The runtime state of a condition, compared whole.
struct State {
    std::int32_t armed, firstData, crossSide, marketFired, lastTick;
    friend bool operator==(const State&, const State&) = default;
};
State StateOf(const AlertInfo& c)
{
    return { int{ c.Armed }, int{ c.FirstData }, int{ c.CrossSide }, int{ c.MarketFired }, int{ c.LastTick } };
}
std::ostream& operator<<(std::ostream& out, const State& s)
{
    return out << "{Armed " << s.armed << ", FirstData " << s.firstData << ", CrossSide " << s.crossSide
               << ", MarketFired " << s.marketFired << ", LastTick " << s.lastTick << "}";
}

std::vector<std::string> LogLinesSince(std::size_t skip)
{
    std::ifstream file(detail::AlertLog().FilePath());
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(std::min(skip, lines.size())),
                                    lines.end());
}

std::size_t LogLineCount() { return LogLinesSince(0).size(); }

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Resets the process-wide state and the alert center's arrivals around each test, sets the
// quote library's exchange table the symbol look-ups need, and fixes the time zone the record
// dates are read in.
class Evaluation : public ::testing::Test {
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

    // Evaluates the item's conditions on one record per value of the watched field.
    std::vector<bool> Run(CAlertItem& item, std::int32_t field, const std::vector<std::int32_t>& values,
                          const RecordSpec& spec = {})
    {
        std::vector<bool> fired;
        for (const std::int32_t value : values) {
            RecordSpec one = spec;
            if (field == 48 || field == 49 || field == 50 || field == 51)
                one.tick.emplace_back(field, value);
            else
                one.quote.emplace_back(field, value);
            Record record(one);
            fired.push_back(item.CheckData(&m_manager, record.get()) != FALSE);
        }
        return fired;
    }

    TestManager m_manager;
    std::string m_oldZone;
    const bundled::ScopedArrivalRecording m_arrivals;
};

TEST_F(Evaluation, EdgeTriggeredComparisonsFireAsTheValueComesInside)
{
    // Columns: condition type, field, thresholds, the values one record each (prices at two
    // decimals, volumes in units), the expected firings. The cases are the rules' own examples.
    struct Case {
        const char* name;
        std::int32_t type, field;
        const char *value1, *value2;
        std::vector<std::int32_t> values;
        std::vector<bool> fires;
    };
    const Case cases[] = {
        { "greater 100", 3, 48, "100", "", { 9900, 10100, 10200, 10000, 10300 }, { false, true, false, false, true } },
        { "greater 100, first inside", 3, 48, "100", "", { 10500, 10500 }, { true, false } },
        { "between 10 and 20", 1, 48, "10", "20", { 1000, 2000, 1500 }, { false, false, true } },
        { "less 50, first on the bound", 4, 48, "50", "", { 5000, 4900 }, { false, true } },
        { "tick volume greater 100: level", 3, 51, "100", "", { 150, 150, 90, 200 }, { true, true, false, true } },
        { "bid cross 100", 2, 49, "100", "", { 9900, 10100, 10200, 9800 }, { false, true, false, true } },
        { "bid cross 100, first equal", 2, 49, "100", "", { 10000, 10100, 9900 }, { false, false, true } },
        // Touching the threshold from either side neither fires nor takes a side: the value
        // coming back does not fire, going through does.
        { "bid cross 100, touched from below", 2, 49, "100", "", { 9900, 10000, 9900, 10000, 10100 },
          { false, false, false, false, true } },
        { "bid cross 100, touched from above", 2, 49, "100", "", { 10100, 10000, 10100, 10000, 9900 },
          { false, false, false, false, true } },
        { "last price cross 100, touched from above", 2, 48, "100", "", { 10000, 10100, 10000, 9900 },
          { false, false, false, true } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAlertItem item("2330.TW");
        item.AddAlertInfo(NewCondition(c.type, c.field, 1, c.value1, c.value2));
        RecordSpec spec;
        spec.unitsAreShares = true;
        EXPECT_EQ(Run(item, c.field, c.values, spec), c.fires);
    }
}

TEST_F(Evaluation, CrossSettlingWritesTheMoveLine)
{
    // Columns: the first bid (two decimals), the state after it, the end of the line it logs.
    struct Case {
        std::int32_t bid;
        State after;
        const char* line;
    };
    const Case cases[] = {
        { 9900, { 0, 0, 0, 0, 7 },
          "[64] CAlertItem::IsDataMatch: Default Move Time: 09:05:07 ID: 2330.TW Across: 100.0000 "
          "LastData: 99.0000 PreClose: 10450 Move : UP" },
        { 10100, { 0, 0, 1, 0, 7 },
          "[64] CAlertItem::IsDataMatch: Default Move Time: 09:05:07 ID: 2330.TW Across: 100.0000 "
          "LastData: 101.0000 PreClose: 10450 Move : DOWN" },
        { 10000, { 0, 1, 2, 0, 7 },
          "[64] CAlertItem::IsDataMatch: Default Move Time: 09:05:07 ID: 2330.TW Across: 100.0000 "
          "LastData: 100.0000 PreClose: 10450 Move : " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bid);
        CAlertItem item("2330.TW");
        item.AddAlertInfo(NewCondition(2, 49, 1, "100"));
        const std::size_t before = LogLineCount();
        EXPECT_EQ(Run(item, 49, { c.bid }), std::vector<bool> { false });
        EXPECT_EQ(StateOf(*item.GetAlertInfo(0)), c.after);
        const std::vector<std::string> lines = LogLinesSince(before);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(EndsWith(lines[0], c.line)) << lines[0];
    }
}

TEST_F(Evaluation, LastPriceCrossSettlesFromTheReferenceValue)
{
    // Columns: field 82 (absent: the previous close of field 6 stands in), the first trade, whether
    // it fires, the side after it, the reference value logged.
    struct Case {
        std::int32_t reference, firstTrade;
        bool fires;
        std::int32_t side;
        const char* logged;
    };
    const Case cases[] = {
        { 9800, 10100, true, 1, "LastData: 98.0000" },
        { 10200, 9900, true, 0, "LastData: 102.0000" },
        { 10200, 10100, false, 1, "LastData: 102.0000" },
        { kNoValue, 9900, true, 0, "LastData: 104.5000" },
        { 10000, 10100, false, 2, "LastData: 100.0000" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "reference " << c.reference << ", first trade " << c.firstTrade);
        CAlertItem item("2330.TW");
        item.AddAlertInfo(NewCondition(2, 48, 1, "100"));
        RecordSpec spec;
        spec.quote.emplace_back(82, c.reference);
        const std::size_t before = LogLineCount();
        EXPECT_EQ(Run(item, 48, { c.firstTrade }, spec), std::vector<bool> { c.fires });
        EXPECT_EQ(int{ item.GetAlertInfo(0)->CrossSide }, c.side);
        EXPECT_EQ(int{ item.GetAlertInfo(0)->FirstData }, 1);
        const std::vector<std::string> lines = LogLinesSince(before);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("CAlertItem::IsFirstDataMatch: Default Move Time: 09:05:07 ID: 2330.TW Across: 100.0000"),
                  std::string::npos)
            << lines[0];
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
    }
}

TEST_F(Evaluation, MarketBidComparesTheLastPriceAndRecordsTheMarker)
{
    CAlertItem item("2330.TW");
    item.AddAlertInfo(NewCondition(2, 49, 1, "100"));
    EXPECT_EQ(Run(item, 49, { 9900 }), std::vector<bool> { false });
    RecordSpec market;
    market.tick = { { 49, kMarketPrice }, { 48, 10100 } };
    Record record(market);
    EXPECT_TRUE(item.CheckData(&m_manager, record.get()));
    EXPECT_EQ(int{ item.GetAlertInfo(0)->MarketFired }, 0);

    CObject* found = nullptr;
    ASSERT_TRUE(CVuRedodMgr::HistMap().Lookup("2330.TW", found));
    auto* history = static_cast<CAlertHistItem*>(found);
    ASSERT_EQ(history->GetInfoCount(), 1);
    EXPECT_STREQ(history->GetHistInfo(0)->Data, "999999999");
    EXPECT_EQ(m_manager.GetKTAlertSymbolID(), CString("2330.TW"));
}

TEST_F(Evaluation, NegativeMarketPriceSkipsABidOrAskButIsALowLastPrice)
{
    // -999999999 stands for no bid or ask, so a band on either skips the record and still waits
    // for its first value; as a last price it is a price below the band's bound.
    struct Case {
        std::int32_t field;
        bool firesAtMarker;
    };
    const Case cases[] = { { 49, false }, { 50, false }, { 48, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE("field " + std::to_string(c.field));
        CAlertItem item("2330.TW");
        item.AddAlertInfo(NewCondition(4, c.field, 1, "0.5"));
        EXPECT_EQ(Run(item, c.field, { -999999999 }), std::vector<bool> { c.firesAtMarker });
        EXPECT_EQ(Run(item, c.field, { 10 }), std::vector<bool> { !c.firesAtMarker });
    }
}

TEST_F(Evaluation, MarketValueFiresOnceUntilANormalValue)
{
    // A bid at market while the last price is itself the marker: the market rule decides.
    CAlertItem item("2330.TW");
    item.AddAlertInfo(NewCondition(2, 49, 1, "100"));
    EXPECT_EQ(Run(item, 49, { 9900 }), std::vector<bool> { false });
    RecordSpec market;
    market.tick = { { 49, kMarketPrice }, { 48, kMarketPrice } };
    Record first(market);
    EXPECT_TRUE(item.CheckData(&m_manager, first.get()));
    EXPECT_EQ(int{ item.GetAlertInfo(0)->MarketFired }, 1);
    Record second(market);
    EXPECT_FALSE(item.CheckData(&m_manager, second.get()));
    EXPECT_EQ(Run(item, 49, { 9900 }), std::vector<bool> { false });
    EXPECT_EQ(int{ item.GetAlertInfo(0)->MarketFired }, 0);
}

TEST_F(Evaluation, MarketPriceRule)
{
    // Columns: value, type, field, side, MarketFired, whether it fires. Rounding takes halves away
    // from zero; a bid crosses upwards from below, an ask downwards from above.
    struct Case {
        double value;
        std::int32_t type, field, side, marketFired;
        bool fires;
    };
    const Case cases[] = {
        { 999999999, 2, 49, 0, 0, true },      { 999999998.5, 2, 49, 0, 0, true },
        { 999999999.49, 2, 49, 0, 0, true },   { 999999999.5, 2, 49, 0, 0, false },
        { 999999998.49, 2, 49, 0, 0, false },  { 999999999, 2, 50, 1, 0, true },
        { 999999999, 2, 49, 1, 0, false },     { 999999999, 2, 50, 0, 0, false },
        { 999999999, 2, 48, 0, 0, false },     { 999999999, 3, 49, 0, 0, false },
        { 999999999, 2, 49, 0, 1, false },     { 999999999, 2, 49, 2, 0, false },
    };
    Record record(RecordSpec {});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << std::fixed << c.value << ", type " << c.type << ", field "
                                        << c.field << ", side " << c.side << ", market fired " << c.marketFired);
        AlertInfo info;
        InitAlertInfo(info);
        info.Type = c.type;
        info.Field = c.field;
        info.CrossSide = c.side;
        info.MarketFired = static_cast<std::uint8_t>(c.marketFired);
        const State before = StateOf(info);
        EXPECT_EQ(CAlertItem::IsMarketPriceMatch(record.get(), c.value, &info) != FALSE, c.fires);
        EXPECT_EQ(StateOf(info), before);
    }
    AlertInfo info;
    InitAlertInfo(info);
    info.Type = 2;
    info.Field = 49;
    info.CrossSide = 0;
    EXPECT_FALSE(CAlertItem::IsMarketPriceMatch(nullptr, kMarketPrice, &info));
}

TEST_F(Evaluation, ThresholdsAreWholeNumbersUnlessEitherHasAPoint)
{
    // Columns: thresholds, the value, whether a between (or, with one threshold, greater)
    // condition fires on it first. "1e1" reads as 1 when read as a whole number, 10 as a decimal.
    struct Case {
        std::int32_t type;
        const char *value1, *value2;
        double value;
        bool fires;
    };
    const Case cases[] = {
        { 1, "1e1", "20", 5, true },     { 1, "1e1", "20.5", 5, false }, { 1, "10", "20.5", 20.25, true },
        { 1, "10", "20", 19.5, true },   { 3, "abc", "", 0.5, true },    { 3, "abc", "", 0, false },
        { 3, " 7x", "", 7.5, true },     { 3, "7.5", "", 7.5, false },   { 3, "-3", "", -2.5, true },
    };
    Record record(RecordSpec {});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", '" << c.value1 << "' '" << c.value2 << "', value "
                                        << c.value);
        AlertInfo* info = NewCondition(c.type, 48, 1, c.value1, c.value2);
        EXPECT_EQ(CAlertItem::IsDataMatch(record.get(), c.value, info) != FALSE, c.fires);
        delete info;
    }
}

TEST_F(Evaluation, ThresholdsFollowTextsRewrittenBetweenRecords)
{
    // A greater-than condition, first 200 against a last price of 100.00 (so it is armed), then
    // the text written before the second record at 100.00, and whether that record fires.
    struct Case {
        const char* rewritten;
        bool fires;
    };
    const Case cases[] = {
        { "50", true }, { "20", true }, { "2000", false }, { "99.5", true }, { "100.5", false }, { "200", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rewritten to '" << c.rewritten << "'");
        CAlertItem item("2330.TW");
        item.AddAlertInfo(NewCondition(3, 48, 1, "200"));
        EXPECT_EQ(Run(item, 48, { 10000 }), std::vector<bool> { false });
        AlertInfo* const info = item.GetAlertInfo(0);
        std::memset(info->Value1, 0, sizeof info->Value1);
        std::strcpy(info->Value1, c.rewritten);
        EXPECT_EQ(Run(item, 48, { 10000 }), std::vector<bool> { c.fires });
    }
}

TEST_F(Evaluation, ThresholdsFollowTheirConditionWhenTheListChanges)
{
    // Both armed by 40.00; once the first is gone the second stands where the first stood, and
    // 100.00 is above its 50 but not above the 200 of the condition that stood there.
    CAlertItem item("2330.TW");
    AlertInfo* const first = NewCondition(3, 48, 1, "200");
    item.AddAlertInfo(first);
    item.AddAlertInfo(NewCondition(3, 48, 1, "50"));
    EXPECT_EQ(Run(item, 48, { 4000 }), std::vector<bool> { false });
    ASSERT_TRUE(item.RemoveAlertInfo(first));
    EXPECT_EQ(Run(item, 48, { 10000 }), std::vector<bool> { true });
    // A copy, evaluated from the copied state, reads its own texts too.
    CAlertItem copy(item);
    std::strcpy(copy.GetAlertInfo(0)->Value1, "500");
    EXPECT_EQ(Run(copy, 48, { 4000, 30000, 60000 }), (std::vector<bool> { false, false, true }));
}

TEST_F(Evaluation, SymbolFactsFollowTheRecordsSymbolAndTheRebuiltKeys)
{
    // An item on DEC.TW armed by a last price of 100.00 (raw 10000 at 2 decimals) against "above
    // 150"; then a raw 10000 of the symbol named, at the decimals the directory then gives it, with
    // or without the keys rebuilt in between. Expected: what a key built for that record reads.
    // columns: id|exchange|code|name|name|type|subtype|decimals|trade unit|read ID|previous close
    const auto install = [](int decimals) {
        const std::string lines = "DEC.TW|1|DEC|D|D|1|0|" + std::to_string(decimals) + "|1|DEC.TW|100\n"
                                  "ONE.TW|1|ONE|O|O|1|0|1|1|ONE.TW|100\n";
        bundled::InstallDirectory(bundled::SymbolDirectory::Parse(lines));
    };
    struct Case {
        const char* symbol;  // of the second record
        int decimals;        // of DEC.TW for the second record
        bool rebuild;        // GetNewStockKey before the second record
        bool fires;
    };
    const Case cases[] = {
        { "ONE.TW", 2, false, true }, // 1000.0: another symbol's facts, not the item's own
        { "DEC.TW", 1, true, true },  // 1000.0 once the keys are rebuilt
        { "DEC.TW", 2, true, false }, // still 100.00
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.symbol << " at " << c.decimals << " decimals, rebuild " << c.rebuild);
        install(2);
        CAlertItem item("DEC.TW");
        item.AddAlertInfo(NewCondition(3, 48, 1, "150"));
        RecordSpec spec;
        spec.symbolId = "DEC.TW";
        EXPECT_EQ(Run(item, 48, { 10000 }, spec), std::vector<bool> { false });
        install(c.decimals);
        if (c.rebuild)
            m_manager.GetNewStockKey();
        spec.symbolId = c.symbol;
        EXPECT_EQ(Run(item, 48, { 10000 }, spec), std::vector<bool> { c.fires });
    }
    bundled::InstallDirectory(bundled::SymbolDirectory::Bundled());
}

TEST_F(Evaluation, AbsentDateOrRecordLeavesTheStateAlone)
{
    RecordSpec noDate;
    noDate.quote = { { 3, 0 } };
    Record record(noDate);
    AlertInfo* info = NewCondition(3, 48, 1, "100");
    const State before = StateOf(*info);
    EXPECT_FALSE(CAlertItem::IsDataMatch(record.get(), 105, info));
    EXPECT_FALSE(CAlertItem::IsDataMatch(nullptr, 105, info));
    EXPECT_FALSE(CAlertItem::IsFirstDataMatch(nullptr, 105, info));
    EXPECT_EQ(StateOf(*info), before);
    delete info;
}

TEST_F(Evaluation, RecordsWithoutADateFireNoComparisonThroughCheckData)
{
    // Columns: field 3 of the record (0 or the marker: no date). Each condition would fire at once
    // on a last price and bid of 105.00 with a date; without one, only LastTick shows the record.
    for (const double date : { 0.0, static_cast<double>(kNoValue) }) {
        SCOPED_TRACE(testing::Message() << "date " << date);
        CAlertItem item("2330.TW");
        item.AddAlertInfo(NewCondition(3, 48, 1, "100"));
        item.AddAlertInfo(NewCondition(1, 48, 1, "100", "110"));
        item.AddAlertInfo(NewCondition(4, 49, 1, "110"));
        item.AddAlertInfo(NewCondition(2, 49, 1, "100"));
        RecordSpec spec;
        spec.quote = { { 3, date } };
        spec.tick = { { 48, 10500 }, { 49, 10500 } };
        Record record(spec);
        EXPECT_FALSE(item.CheckData(&m_manager, record.get()));
        for (int i = 0; i < item.GetInfoCount(); ++i)
            EXPECT_EQ(StateOf(*item.GetAlertInfo(i)), (State { 0, 1, 2, 0, 7 })) << "condition " << i;
        EXPECT_EQ(CVuRedodMgr::HistMap().GetCount(), 0);
        EXPECT_TRUE(bundled::AlertCenterArrivals().empty());
    }
}

TEST_F(Evaluation, AbbreviatedVolumeTextComparesMultipliedBack)
{
    // AAPL.US prints its volumes abbreviated: 12500 shares read "12.5K".
    CAlertItem item("AAPL.US");
    item.AddAlertInfo(NewCondition(3, 51, 1, "12499"));
    item.AddAlertInfo(NewCondition(3, 51, 1, "12500"));
    RecordSpec spec;
    spec.symbolId = "AAPL.US";
    spec.unitsAreShares = true;
    spec.tick = { { 51, 12500 }, { 48, 22987 } };
    spec.quote = { { 6, 22987 } };
    Record record(spec);
    EXPECT_TRUE(item.CheckData(&m_manager, record.get()));
    CObject* found = nullptr;
    ASSERT_TRUE(CVuRedodMgr::HistMap().Lookup("AAPL.US", found));
    auto* history = static_cast<CAlertHistItem*>(found);
    ASSERT_EQ(history->GetInfoCount(), 1);
    EXPECT_STREQ(history->GetHistInfo(0)->Info.Value1, "12499");
    EXPECT_STREQ(history->GetHistInfo(0)->Data, "12.5K");
}

TEST_F(Evaluation, DisabledAndUnknownSourceConditionsNeverFire)
{
    CAlertItem item("2330.TW");
    AlertInfo* disabled = NewCondition(3, 48, 1, "100");
    disabled->Check = 0;
    item.AddAlertInfo(disabled);
    item.AddAlertInfo(NewCondition(3, 48, 0, "100", ""));
    item.m_arInfo.Add(nullptr);
    EXPECT_EQ(Run(item, 48, { 10500, 9000, 10500 }), (std::vector<bool> { false, false, false }));
    EXPECT_EQ(StateOf(*item.GetAlertInfo(0)), (State { 0, 1, 2, 0, -1 }));
    EXPECT_EQ(StateOf(*item.GetAlertInfo(1)), (State { 0, 1, 2, 0, 7 }));
    EXPECT_TRUE(bundled::AlertCenterArrivals().empty());
}

TEST_F(Evaluation, KindOneRecordsEvaluateOnlyVolumeAndOrderFields)
{
    // Columns: field, TickID, whether a kind-1 record reaches the condition (LastTick shows it).
    struct Case {
        std::int32_t field, tickId;
        bool reached;
    };
    const Case cases[] = { { 14, -10, true }, { 15, -10, true }, { 72, 8, true },  { 74, 8, true },
                           { 80, -10, true }, { 48, 1, false },  { 51, 1, false }, { 49, 1, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "field " << c.field);
        CAlertItem item("2330.TW");
        item.AddAlertInfo(NewCondition(3, c.field, c.tickId, "0", ""));
        RecordSpec spec;
        spec.kind = 1;
        Record record(spec);
        item.CheckData(&m_manager, record.get());
        EXPECT_EQ(int{ item.GetAlertInfo(0)->LastTick }, c.reached ? 7 : -1);
    }
}

TEST_F(Evaluation, RecordsWithoutATradeStopTheWholeItem)
{
    // Columns: symbol, tick last price and volume, whether the item's conditions are reached.
    struct Case {
        const char* symbol;
        std::int32_t last, volume;
        bool reached;
    };
    const Case cases[] = {
        { "2330.TW", 0, kNoValue, false }, { "2330.TW", kNoValue, 0, false }, { "2330.TW", 0, 3, true },
        { "2330.TW", 10450, 0, true },     { "TXO.TF", 3850, 0, false },      { "TXO.TF", 0, 2, false },
        { "TXO.TF", 3850, 2, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.symbol << " last " << c.last << " volume " << c.volume);
        CAlertItem item(c.symbol);
        item.AddAlertInfo(NewCondition(3, 48, 1, "0"));
        item.AddAlertInfo(NewCondition(4, 48, 1, "0"));
        RecordSpec spec;
        spec.symbolId = c.symbol;
        spec.tick = { { 48, c.last }, { 51, c.volume } };
        Record record(spec);
        item.CheckData(&m_manager, record.get());
        EXPECT_EQ(int{ item.GetAlertInfo(0)->LastTick }, c.reached ? 7 : -1);
        EXPECT_EQ(int{ item.GetAlertInfo(1)->LastTick }, c.reached ? 7 : -1);
    }
}

TEST_F(Evaluation, FiringReportsHistoryAlertCenterAndArrivalOncePerCondition)
{
    CAlertItem item("2330.TW");
    item.AddAlertInfo(NewCondition(3, 48, 1, "600"));
    AlertInfo* second = NewCondition(4, 48, 1, "2000");
    std::strcpy(second->Note, "note");
    item.AddAlertInfo(second);
    item.AddAlertInfo(NewCondition(3, 48, 1, "5000"));
    EXPECT_EQ(Run(item, 48, { 100050 }), std::vector<bool> { true });
    EXPECT_TRUE(m_manager.IsOccurTrigger());

    CObject* found = nullptr;
    ASSERT_TRUE(CVuRedodMgr::HistMap().Lookup("2330.TW", found));
    auto* history = static_cast<CAlertHistItem*>(found);
    CString name;
    CSymbolTableMgr().LookUpSymbolGetString(kSymbolDisplayName, "2330.TW", "", name);
    EXPECT_EQ(history->m_sName, name);
    ASSERT_EQ(history->GetInfoCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const AlertHistInfo* entry = history->GetHistInfo(i);
        EXPECT_STREQ(entry->Data, "1000.50");
        EXPECT_EQ(int{ entry->Time }, kTime);
        EXPECT_EQ(int{ entry->Date }, 20240105);
    }
    EXPECT_STREQ(history->GetHistInfo(0)->Info.Value1, "600");
    EXPECT_STREQ(history->GetHistInfo(1)->Info.Value1, "2000");

    // The alert center keeps the last firing's texts.
    EXPECT_EQ(m_manager.GetKTAlertSymbolID(), CString("2330.TW"));
    EXPECT_EQ(m_manager.GetKTAlertOccurTime(), CString("09:05:07"));
    EXPECT_EQ(m_manager.GetKTTriggerTime(), 90507);
    EXPECT_EQ(m_manager.GetKTAlertProvider(), name + " (2330)");
    CString fieldName;
    fieldName.LoadString(1148);
    EXPECT_EQ(m_manager.GetKTAlertField(), fieldName);
    EXPECT_FALSE(m_manager.GetKTAlertCondition().IsEmpty());

    const std::vector<bundled::AlertCenterArrival> arrivals = bundled::AlertCenterArrivals();
    ASSERT_EQ(arrivals.size(), 2u);
    for (const auto& arrival : arrivals) {
        EXPECT_EQ(arrival.symbolId, "2330.TW");
        EXPECT_EQ(arrival.kind, 2);
        EXPECT_EQ(arrival.tickNo, 7);
    }
}

TEST_F(Evaluation, WithoutASymbolTableNothingIsRecordedButTheAlertStillArrives)
{
    CVuRedodMgr bare(false);
    CAlertItem item("2330.TW");
    item.AddAlertInfo(NewCondition(3, 48, 1, "600"));
    RecordSpec spec;
    spec.tick = { { 48, 100050 } };
    Record record(spec);
    EXPECT_TRUE(item.CheckData(&bare, record.get()));
    EXPECT_TRUE(bare.IsOccurTrigger());
    EXPECT_TRUE(bare.GetKTAlertSymbolID().IsEmpty());
    EXPECT_EQ(CVuRedodMgr::HistMap().GetCount(), 0);
    EXPECT_EQ(bundled::AlertCenterArrivals().size(), 1u);
    EXPECT_FALSE(item.CheckData(nullptr, record.get()));
    EXPECT_FALSE(item.CheckData(&bare, nullptr));
}

} // namespace

namespace {

// The C library's reading of a threshold text as the evaluation reads it: strtol, or strtod of
// the text up to its first character that no decimal holds, so that strtod reads no hexadecimal
// number, infinity or NaN. That cut leaves every decimal reading of strtod as it was.
double LibraryReading(const char* text, bool point)
{
    if (!point)
        return static_cast<double>(std::strtol(text, nullptr, 10));
    const std::string decimal(text, std::strspn(text, " \t+-0123456789.eE"));
    return std::strtod(decimal.c_str(), nullptr);
}

} // namespace

// The thresholds are read without strtol and, for plain decimals, without strtod: over many texts
// of every shape, and over plain decimals of every length and point position, the readings must
// equal the C library's decimal readings, bit for bit.
TEST(EvaluationThresholds, ReadingsEqualTheCLibrarys)
{
    const char alphabet[] = " \t+-0123456789..eExXinfaINF";
    std::uint32_t seed = 12345;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    for (int round = 0; round < 400000; ++round) {
        AlertInfo info;
        InitAlertInfo(info);
        const bool plain = round % 2 == 1;
        for (char* text : { info.Value1, info.Value2 }) {
            const std::uint32_t length = next() % 13;
            std::uint32_t i = 0;
            if (plain && length > 0 && next() % 3 == 0)
                text[i++] = next() % 2 ? '-' : '+';
            const std::uint32_t point = plain ? i + next() % (length + 1 - i) : 13;
            for (; i < length; ++i)
                text[i] = plain ? (i == point ? '.' : static_cast<char>('0' + next() % 10))
                                : alphabet[next() % (sizeof alphabet - 1)];
        }
        const bool point = std::strchr(info.Value1, '.') != nullptr || std::strchr(info.Value2, '.') != nullptr;
        const double t1 = LibraryReading(info.Value1, point);
        const double t2 = LibraryReading(info.Value2, point);
        const detail::Thresholds t = detail::ParseThresholds(info);
        ASSERT_EQ(std::memcmp(&t.t1, &t1, sizeof t1), 0) << "'" << info.Value1 << "' '" << info.Value2 << "'";
        ASSERT_EQ(std::memcmp(&t.t2, &t2, sizeof t2), 0) << "'" << info.Value1 << "' '" << info.Value2 << "'";
    }
}

// Thresholds are decimal numbers: a text that strtod would read as hexadecimal, infinity or NaN
// reads as its leading decimal part, or 0 when it has none. Exponents belong to a decimal.
TEST(EvaluationThresholds, ReadOnlyDecimalNumbers)
{
    // Columns: Value1, Value2 (a point in either makes both decimals), t1 expected, and whether
    // strtod (strtol without a point) of Value1 reads the same; where it does not, it reads the
    // number in the comment.
    const struct {
        const char* value1;
        const char* value2;
        double t1;
        bool libraryAgrees;
    } cases[] = {
        {"0x10", "1.5", 0.0, false},         // 16
        {"0x1p3", "1.5", 0.0, false},        // 8
        {"0x1.8", "", 0.0, false},           // 1.5
        {"-0x10", "1.5", -0.0, false},       // -16
        {" +0XA", "1.5", 0.0, false},        // 10
        {"inf", "1.5", 0.0, false},          // infinity
        {"-infinity", "1.5", 0.0, false},    // -infinity
        {"nan", "1.5", 0.0, false},          // NaN
        {"nan(12)", ".5", 0.0, false},       // NaN
        {"1.5abc", "", 1.5, true},
        {"12e3", "1.5", 12000.0, true},
        {"2.5E-1", "", 0.25, true},
        {".5e1x", "", 5.0, true},
        {"1.5e", "", 1.5, true},
        {"1.5e+", "", 1.5, true},
        {"1.e400", "", HUGE_VAL, true},
        {"-.", "1.5", 0.0, true},
        {"0x10", "20", 0.0, true},
        {"12e3", "20", 12.0, true},
        {"inf", "20", 0.0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.value1 + "' '" + c.value2 + "'");
        AlertInfo info;
        InitAlertInfo(info);
        std::strcpy(info.Value1, c.value1);
        std::strcpy(info.Value2, c.value2);
        const double t1 = detail::ParseThresholds(info).t1;
        EXPECT_EQ(t1, c.t1);
        EXPECT_EQ(std::signbit(t1), std::signbit(c.t1));
        const bool point = std::strchr(c.value1, '.') != nullptr || std::strchr(c.value2, '.') != nullptr;
        const double library = point ? std::strtod(c.value1, nullptr) : static_cast<double>(std::strtol(c.value1, nullptr, 10));
        EXPECT_EQ(std::memcmp(&library, &t1, sizeof t1) == 0, c.libraryAgrees) << "strtod reads " << library;
    }
    // Texts longer than a field, as other callers may pass, with more digits than a double holds
    // exactly: strtod's decimal reading, bit for bit.
    for (const char* text : { "12345678901234567890", "-0.1234567890123456789x", "0000000000000000000001.5",
                              "9007199254740993", "1.00000000000000011102230246251565404236316680908203125" }) {
        SCOPED_TRACE(text);
        const double expected = std::strtod(text, nullptr);
        const double read = detail::ReadDecimal(text);
        EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << read << " " << expected;
    }
}

// IsDataMatch tests field 3's seconds for 0 and the marker instead of converting them to a date:
// every other second count must have a date that is neither.
TEST(EvaluationDate, EverySecondCountButZeroAndTheMarkerHasADate)
{
    std::uint32_t seed = 99;
    std::vector<std::int32_t> samples = { 1, -1, INT32_MAX, INT32_MIN + 1, 86399, -86400, 1704427200 };
    for (int i = 0; i < 20000; ++i)
        samples.push_back(static_cast<std::int32_t>(seed = seed * 1664525u + 1013904223u));
    for (const std::int32_t seconds : samples) {
        if (seconds == 0 || seconds == INT32_MIN)
            continue;
        bundled::FeedEvent event;
        event.symbolId = "2330.TW";
        event.kind = 2;
        event.quoteType = 1;
        event.quoteFields = { { 3, static_cast<double>(seconds) } };
        std::vector<unsigned char> bytes = bundled::BuildRecord(event);
        CString text;
        const std::int32_t date = GetFieldText(reinterpret_cast<AlertDataNotify::AlertData*>(bytes.data()), 3, text);
        ASSERT_TRUE(date != 0 && date != INT32_MIN) << "seconds " << seconds << " date " << date;
    }
}
