// The manager's alert-center fills: the common members, the members read from a fired record
// (operation 7) or from the alert item's quote key (operation 8), and the value that fired.
#include "alerts/AlertItem.h"
#include "host/KTSymbolAlertCenterDataItem.h"
#include "host/bundled/QuoteStore.h"
#include "host/bundled/RecordBuilder.h"
#include "host/bundled/SymbolDirectory.h"
#include "host/lmStock.h"
#include "host/lmSymbol.h"
#include "manager/CVuRedodMgr.h"
#include "persistence/AlertMap.h"

#include "support/HostedManager.h"
#include "support/ProcessState.h"
#include "support/RecordTypes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kNoValue = -2147483648.0;

template <typename T>
T At(const KTSymbolAlertCenterDataItem& item, std::size_t offset)
{
    T value {};
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&item) + offset, sizeof value);
    return value;
}
double DoubleAt(const KTSymbolAlertCenterDataItem& item, std::size_t offset) { return At<double>(item, offset); }
std::int32_t IntAt(const KTSymbolAlertCenterDataItem& item, std::size_t offset)
{
    return At<std::int32_t>(item, offset);
}

using TestManager = testing_support::HostedManager;

using testing_support::TypeHolding;

using QuoteFields = std::vector<std::pair<std::int32_t, double>>;
using TickFields = std::vector<std::pair<std::int32_t, std::int32_t>>;

std::vector<unsigned char> BuildRecord(const char* symbolId, const QuoteFields& quote, const TickFields& tick)
{
    bundled::FeedEvent event;
    event.time = 90507;
    event.symbolId = symbolId;
    event.kind = 2;
    event.tickNo = 7;
    event.quoteFields = quote;
    event.tickFields = tick;
    event.quoteType = TypeHolding(event.quoteFields, 24, bundled::QuoteTypeHolds);
    event.tickType = TypeHolding(event.tickFields, 52, bundled::TickTypeHolds);
    return bundled::BuildRecord(event);
}

AlertDataNotify::AlertData* AsRecord(std::vector<unsigned char>& bytes)
{
    return reinterpret_cast<AlertDataNotify::AlertData*>(bytes.data());
}

// Files one alert item per case in the process-wide alert map; the process-wide state and the
// quote store are reset around each test. Sets the exchange table the symbol look-ups need.
class AlertCenterFill : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::ResetProcessState();
        TestManager::SetCurrentDate("20240105");
        CStockKey::SetExchInfo();
        StartCase();
        m_manager.SetKTAlertConditionInfo("cond", "field", "provider", "09:05:07", "2330.TW", 90507, "note", "1500");
    }
    void TearDown() override
    {
        StartCase();
        testing_support::ResetProcessState();
        CStockKey::FreeExchInfo();
    }
    // Each case starts from an empty alert map and quote store, on the test's date.
    static void StartCase()
    {
        CVuRedodMgr::AlertMap().RemoveAllItems();
        bundled::QuoteStore::Instance().Clear();
    }

    // An alert item under key, with a set-up quote key when withKey.
    static void File(const char* key, const char* symbolId, bool withKey)
    {
        auto item = std::make_unique<CAlertItem>(symbolId);
        if (withKey) {
            auto quoteKey = std::make_unique<CStockKey>();
            ASSERT_EQ(quoteKey->Setup(symbolId, 1, nullptr, "", 1, false), 1) << symbolId;
            item->m_pStockKey = quoteKey.release();
        }
        CVuRedodMgr::AlertMap().SetAt(key, item.release());
    }

    void Report(const char* symbolId) { m_manager.SetKTAlertConditionInfo("cond", "field", "", "", symbolId, 90507, "note", "1500"); }

    TestManager m_manager;
};

void ExpectCommon(const KTSymbolAlertCenterDataItem& item, const char* symbolId)
{
    EXPECT_EQ(IntAt(item, 0), 20240105);
    EXPECT_EQ(IntAt(item, 4), 90507);
    EXPECT_EQ(item.m_sSymbolID.view(), symbolId);
    EXPECT_EQ(item.m_sCondition.view(), "cond");
    EXPECT_EQ(item.m_sTriggerField.view(), "field");
    EXPECT_EQ(item.m_sNote.view(), "note");
    EXPECT_TRUE(item.m_sSource.empty()) << "the provider is not copied";
}

TEST_F(AlertCenterFill, FromRecordByTheSymbolsVolumeRule)
{
    // symbol, fields of the record, then the expected trade unit (the directory's, Field 128),
    // last price, tick volume and total volume: type 1 keeps lots, type 12 adds odd shares
    // (lots + shares / unit, as "%.3f" prints it), other types multiply by the unit.
    const struct {
        const char* symbol;
        QuoteFields quote;
        TickFields tick;
        std::int32_t unit;
        double last, tickVolume, totalVolume;
    } cases[] = {
        { "2330.TW", { { 6, 104500 }, { 13, 1200 } }, { { 48, 104550 }, { 51, 5 }, { 52, 1200 } }, 1000, 1045.5, 5, 1200 },
        { "00878.TW", { { 6, 2215 } }, { { 48, 2220 }, { 51, 3 }, { 229, 500 }, { 52, 10 }, { 1001, 0 } }, 1000, 22.2, 3.5, 10 },
        { "6488.TE", { { 6, 44550 } }, { { 48, 44600 }, { 51, 7 }, { 52, 30 } }, 1000, 446, 7000, 30000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        StartCase();
        File(c.symbol, c.symbol, false);
        Report(c.symbol);
        std::vector<unsigned char> bytes = BuildRecord(c.symbol, c.quote, c.tick);
        KTSymbolAlertCenterDataItem item;
        EXPECT_EQ(m_manager.OnKTSymbolAlertDataArrival(AsRecord(bytes), item), 1);
        ExpectCommon(item, c.symbol);
        EXPECT_EQ(IntAt(item, 264), c.unit);
        EXPECT_DOUBLE_EQ(DoubleAt(item, 120), c.last);
        EXPECT_DOUBLE_EQ(DoubleAt(item, 128), c.tickVolume);
        EXPECT_DOUBLE_EQ(DoubleAt(item, 176), c.totalVolume);
    }
}

TEST_F(AlertCenterFill, FromRecordMarksWhatTheRecordLacks)
{
    File("2330.TW", "2330.TW", false);
    // Bid levels 22 and 23 are delivered, no ask level: a listed stock's order totals are the sums
    // of its levels; the inner and outer volumes are absent.
    std::vector<unsigned char> bytes =
        BuildRecord("2330.TW", { { 6, 104500 }, { 22, 30 }, { 23, 20 } }, { { 49, 104500 }, { 51, 5 } });
    KTSymbolAlertCenterDataItem item;
    item.m_dLastPrice = 7;
    EXPECT_EQ(m_manager.OnKTSymbolAlertDataArrival(AsRecord(bytes), item), 1);
    EXPECT_EQ(DoubleAt(item, 120), kNoValue) << "Field 48 absent";
    EXPECT_DOUBLE_EQ(DoubleAt(item, 152), 1045.0);
    EXPECT_DOUBLE_EQ(DoubleAt(item, 160), 1045.0);
    EXPECT_EQ(DoubleAt(item, 320), 50.0);
    EXPECT_EQ(DoubleAt(item, 328), 0.0);
    for (const std::size_t offset : { 336u, 344u })
        EXPECT_EQ(DoubleAt(item, offset), kNoValue) << "raw member at " << offset;
}

TEST_F(AlertCenterFill, WithoutAMatchingEntryOnlyTheCommonMembersChange)
{
    std::vector<unsigned char> bytes = BuildRecord("2330.TW", { { 6, 104500 } }, { { 48, 104550 }, { 51, 5 } });
    // what is filed: key, symbol, whether it has a quote key; and the record passed to operation 7
    const struct {
        const char* key;
        bool withKey;
        bool nullRecord;
        const char* why;
    } cases[] = {
        { nullptr, false, false, "empty map" },
        { "2317.TW", true, false, "another symbol" },
        { "2330.TW", true, true, "no record for operation 7" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        StartCase();
        if (c.key != nullptr)
            File(c.key, c.key, c.withKey);
        for (const int operation : { 7, 8 }) {
            if (operation == 8 && c.nullRecord)
                continue;
            KTSymbolAlertCenterDataItem item;
            item.m_dLastPrice = 7;
            item.m_nTradeUnit = 3;
            const int result = operation == 7
                ? m_manager.OnKTSymbolAlertDataArrival(c.nullRecord ? nullptr : AsRecord(bytes), item)
                : m_manager.OnKTSymbolAlertDataArrival(item, 0, 0);
            EXPECT_EQ(result, 1) << "operation " << operation;
            ExpectCommon(item, "2330.TW");
            EXPECT_EQ(DoubleAt(item, 120), 7.0) << "operation " << operation;
            EXPECT_EQ(IntAt(item, 264), 3) << "operation " << operation;
        }
    }
}

TEST_F(AlertCenterFill, FindsTheEntryWithoutRegardToCase)
{
    File("2330.tw", "2330.TW", true);
    std::vector<unsigned char> bytes = BuildRecord("2330.TW", { { 6, 104500 } }, { { 48, 104550 }, { 51, 5 } });
    KTSymbolAlertCenterDataItem item;
    m_manager.OnKTSymbolAlertDataArrival(AsRecord(bytes), item);
    EXPECT_DOUBLE_EQ(DoubleAt(item, 120), 1045.5);
}

// Entries under the same symbol in other cases, and entries filed and removed between fills: each
// fill finds what the map holds at that moment. Operation 8 passes over an entry without a quote
// key to one with a key, whichever comes first in the map's order.
TEST_F(AlertCenterFill, FillsFollowTheMapsKeysAndTheirCase)
{
    std::vector<unsigned char> bytes = BuildRecord("2330.TW", { { 6, 104500 } }, { { 48, 104550 }, { 51, 5 } });
    bundled::QuoteStore::Instance().Keep(AsRecord(bytes), bytes.size());
    const auto lastPrice = [this, &bytes](int operation) {
        KTSymbolAlertCenterDataItem item;
        if (operation == 7)
            m_manager.OnKTSymbolAlertDataArrival(AsRecord(bytes), item);
        else
            m_manager.OnKTSymbolAlertDataArrival(item, 0, 0);
        return DoubleAt(item, 120);
    };
    File("2317.TW", "2317.TW", true);
    EXPECT_EQ(lastPrice(7), 0.0) << "another symbol only";
    File("2330.tw", "2330.TW", false);
    EXPECT_DOUBLE_EQ(lastPrice(7), 1045.5) << "filed in lower case";
    EXPECT_EQ(lastPrice(8), 0.0) << "no entry with a quote key";
    File("2330.Tw", "2330.TW", true);
    EXPECT_DOUBLE_EQ(lastPrice(8), 1045.5) << "a second entry, with a quote key";
    for (const char* key : { "2330.Tw", "2330.tw" }) {
        CObject* item = nullptr;
        ASSERT_TRUE(CVuRedodMgr::AlertMap().Lookup(key, item));
        CVuRedodMgr::AlertMap().RemoveKey(key);
        delete item;
    }
    EXPECT_EQ(lastPrice(7), 0.0) << "both removed";
    EXPECT_EQ(lastPrice(8), 0.0) << "both removed";
}

TEST_F(AlertCenterFill, OperationEightNeedsAQuoteKey)
{
    File("2330.TW", "2330.TW", false);
    std::vector<unsigned char> bytes = BuildRecord("2330.TW", { { 6, 104500 } }, { { 48, 104550 }, { 51, 5 } });
    bundled::QuoteStore::Instance().Keep(AsRecord(bytes), bytes.size());
    KTSymbolAlertCenterDataItem item;
    m_manager.OnKTSymbolAlertDataArrival(item, 0, 0);
    EXPECT_EQ(DoubleAt(item, 120), 0.0);
    EXPECT_EQ(IntAt(item, 264), 1);
}

// The symbols of the table below for the test's life: those of the bundled directory, and a
// calendar spread (type 4) and a foreign future (type 11), of which it has none.
class FillDirectory {
public:
    FillDirectory()
    {
        // columns: id|exchange|code|name|name|type|subtype|decimals|trade unit|read ID|previous close
        bundled::InstallDirectory(bundled::SymbolDirectory::Parse("2330.TW|1|2330|TSMC|TSMC|1|0|2|1000|2330.TW|104500\n"
                                                                  "2317.TW|1|2317|HH|HH|1|0|2|1000|2317.TW|18550\n"
                                                                  "00878.TW|1|00878|CU|CU|12|0|2|1000|00878.TW|2215\n"
                                                                  "TXF.TF|3|TXF|TXF|TXF|2|0|0|1|TXF1.TF|22950\n"
                                                                  "TXO.TF|3|TXO|TXO|TXO|3|0|1|1|TXO1.TF|3850\n"
                                                                  "TXS.TF|3|TXS|TXS|TXS|4|0|0|1|TXS.TF|50\n"
                                                                  "NQF.TF|3|NQF|NQF|NQF|11|0|2|1|NQF.TF|1800000\n"
                                                                  "AAPL.US|12|AAPL|AAPL|AAPL|16|2|2|100|AAPL.US|19000\n"
                                                                  "7203.JP|11|7203|TM|TM|16|2|0|100|7203.JP|2800\n"));
    }
    ~FillDirectory() { bundled::InstallDirectory(bundled::SymbolDirectory::Bundled()); }
    FillDirectory(const FillDirectory&) = delete;
    FillDirectory& operator=(const FillDirectory&) = delete;
};

TEST_F(AlertCenterFill, FromQuoteKeyByTheSymbolsType)
{
    // symbol, fields of the delivered record, then the expected trade unit (10000 for futures,
    // spreads, foreign futures and options, the directory's otherwise), last price and tick volume
    // (lots x unit; lots plus odd shares for type 12); the last price starts at 7, which a key
    // without one leaves as it is.
    const FillDirectory directory;
    const struct {
        const char* symbol;
        QuoteFields quote;
        TickFields tick;
        std::int32_t unit;
        double last, tickVolume;
    } cases[] = {
        { "TXO.TF", { { 6, 3850 } }, { { 48, 3900 }, { 51, 4 } }, 10000, 390, 40000 },
        { "TXF.TF", { { 6, 17800 } }, { { 48, 17850 }, { 51, 4 } }, 10000, 17850, 40000 },
        { "TXS.TF", { { 6, 50 } }, { { 48, 45 }, { 51, 3 } }, 10000, 45, 30000 },
        { "NQF.TF", { { 6, 1800000 } }, { { 48, 1800025 }, { 51, 2 } }, 10000, 18000.25, 20000 },
        { "2330.TW", { { 6, 104500 } }, { { 48, 104550 }, { 51, 5 } }, 1000, 1045.5, 5000 },
        { "00878.TW", { { 6, 2215 } }, { { 48, 2220 }, { 51, 3 }, { 229, 500 } }, 1000, 22.2, 3.5 },
        { "2317.TW", { { 6, 18550 } }, { { 49, 18500 }, { 51, 2 } }, 1000, 7, 2000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        StartCase();
        File(c.symbol, c.symbol, true);
        Report(c.symbol);
        std::vector<unsigned char> bytes = BuildRecord(c.symbol, c.quote, c.tick);
        bundled::QuoteStore::Instance().Keep(AsRecord(bytes), bytes.size());
        KTSymbolAlertCenterDataItem item;
        item.m_dLastPrice = 7;
        EXPECT_EQ(m_manager.OnKTSymbolAlertDataArrival(item, 0, 0), 1);
        ExpectCommon(item, c.symbol);
        EXPECT_EQ(IntAt(item, 264), c.unit);
        EXPECT_DOUBLE_EQ(DoubleAt(item, 120), c.last);
        EXPECT_DOUBLE_EQ(DoubleAt(item, 128), c.tickVolume);
        EXPECT_EQ(DoubleAt(item, 336), kNoValue) << "inner volume not delivered";
    }
}

TEST_F(AlertCenterFill, OrderTotalsOfUSListingsAreReadAsTheKeyShowsThem)
{
    // symbol, then the expected totals of bid and ask (members 320 and 328) from levels of 25 + 5
    // and 7 lots: the key shows a US listing's quantities in shares (lots x 100), which the item
    // takes from the text; any other listing gives the key's raw value.
    const FillDirectory directory;
    const struct {
        const char* symbol;
        double totalBid, totalAsk;
    } cases[] = {
        { "AAPL.US", 3000, 700 },
        { "7203.JP", 30, 7 },
        { "2330.TW", 30, 7 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        StartCase();
        File(c.symbol, c.symbol, true);
        Report(c.symbol);
        std::vector<unsigned char> bytes =
            BuildRecord(c.symbol, { { 6, 100 }, { 22, 25 }, { 23, 5 }, { 32, 7 } }, { { 48, 101 }, { 51, 1 } });
        bundled::QuoteStore::Instance().Keep(AsRecord(bytes), bytes.size());
        KTSymbolAlertCenterDataItem item;
        EXPECT_EQ(m_manager.OnKTSymbolAlertDataArrival(item, 0, 0), 1);
        EXPECT_DOUBLE_EQ(DoubleAt(item, 320), c.totalBid);
        EXPECT_DOUBLE_EQ(DoubleAt(item, 328), c.totalAsk);
    }
}

TEST_F(AlertCenterFill, ValueTypeSelectsTheMemberThatFired)
{
    // value type and the offset of the member it selects, from the item's value type table
    const struct {
        std::int32_t type;
        std::size_t offset;
    } cases[] = {
        { 1, 120 }, { 2, 136 },  { 3, 144 },  { 4, 128 },  { 5, 176 },  { 6, 160 },  { 7, 168 },
        { 8, 320 }, { 9, 328 }, { 10, 336 }, { 11, 344 }, { 12, 352 }, { 13, 360 },
    };
    const std::size_t doubles[] = { 120, 128, 136, 144, 152, 160, 168, 176, 184, 192, 200, 320, 328, 336, 344, 352, 360 };
    for (const auto& c : cases) {
        SCOPED_TRACE("value type " + std::to_string(c.type));
        KTSymbolAlertCenterDataItem item;
        item.m_nValueType = c.type;
        EXPECT_EQ(m_manager.OnKTSymbolAlertField(item), 1);
        for (const std::size_t offset : doubles)
            EXPECT_EQ(DoubleAt(item, offset), offset == c.offset ? 1500.0 : 0.0) << "double at " << offset;
    }
    for (const std::int32_t type : { 0, 14, -1 }) {
        KTSymbolAlertCenterDataItem item;
        item.m_nValueType = type;
        EXPECT_EQ(m_manager.OnKTSymbolAlertField(item), 0) << "value type " << type;
        for (const std::size_t offset : doubles)
            EXPECT_EQ(DoubleAt(item, offset), 0.0) << "value type " << type << ", double at " << offset;
    }
}

TEST_F(AlertCenterFill, ValueTextIsReadAsANumber)
{
    // stored value text and the double it gives (atof: a text that is no number gives 0)
    const struct {
        const char* text;
        double value;
    } cases[] = { { "601.5", 601.5 }, { "+0.50", 0.5 }, { "--", 0.0 }, { "", 0.0 }, { "12.5K", 12.5 } };
    for (const auto& c : cases) {
        m_manager.SetKTAlertConditionInfo("", "", "", "", "", 0, "", c.text);
        KTSymbolAlertCenterDataItem item;
        item.m_nValueType = 1;
        m_manager.OnKTSymbolAlertField(item);
        EXPECT_EQ(item.m_dLastPrice, c.value) << "text \"" << c.text << '"';
    }
}

} // namespace
