// The symbol services (CSymbolTableMgr, CLMSymbolListMgr), CStaticKey's attributes and price
// texts, and the quote library's reference tables.
#include "host/bundled/SymbolDirectory.h"
#include "host/lmStock.h"
#include "host/lmSymbol.h"
#include "platform/core/Mbcs.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace {

constexpr int kNoValue = INT_MIN;

// Restores the bundled directory and the process code page whatever a test installed.
class SymbolServices : public ::testing::Test {
protected:
    void TearDown() override
    {
        bundled::InstallDirectory(bundled::SymbolDirectory::Bundled());
        SetProcessCodePage(m_codePage);
    }

private:
    unsigned m_codePage { GetACP() };
};

// One symbol for each decimal count, for the price texts.
constexpr const char* kDecimalsFixture =
    "P0.TW|1|P0|零|零|1|0|0|1|P0.TW|1\n"
    "P1.TW|1|P1|一|一|1|0|1|1|P1.TW|1\n"
    "P2.TW|1|P2|二|二|1|0|2|1|P2.TW|1\n"
    "P3.TW|1|P3|三|三|1|0|3|1|P3.TW|1\n"
    "P4.TW|1|P4|四|四|1|0|4|1|P4.TW|1\n";

std::string Bytes(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

} // namespace

TEST_F(SymbolServices, SplitsSymbolIdsAtTheLastPoint)
{
    // Columns: symbol ID, symbol part, exchange part.
    const struct {
        const char* id;
        const char* symbol;
        const char* exchange;
    } cases[] = {
        { "2330.TW", "2330", "TW" }, { "A.B.US", "A.B", "US" }, { "2330", "2330", "" },
        { ".TW", ".TW", "" },        { "2330.", "2330", "" },   { "", "", "" },
    };
    const CSymbolTableMgr table;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const auto [symbol, exchange] = table.GetSymbolAndExchID(c.id);
        EXPECT_STREQ(symbol.GetString(), c.symbol);
        EXPECT_STREQ(exchange.GetString(), c.exchange);
    }
    EXPECT_STREQ(table.GetSymbolAndExchID(nullptr).first.GetString(), "");
}

TEST_F(SymbolServices, LooksUpKeyTextsAndDisplayNames)
{
    ASSERT_TRUE(SetProcessCodePage(CP_BIG5));
    // Columns: kind, symbol, exchange, the text expected (nullptr: not found). Names in Big5
    // (台積電 a5 78 bf 6e b9 71).
    const struct {
        int kind;
        const char* symbol;
        const char* exchange;
        const char* expected;
    } cases[] = {
        { 1, "2330.TW", "", "2330.TW" },   // a symbol ID, as the alert code passes it
        { 1, "2330", "TW", "2330.TW" },    // code and exchange, from GetSymbolAndExchID
        { 1, "2330.TW", "TW", "2330.TW" }, // the typed text with its own exchange
        { 1, "2330.tw", "tw", "2330.TW" },
        { 1, "2330", "", "2330.TW" }, // a bare code means the Taiwan exchange
        { 1, "6488", "", nullptr },   // an OTC code needs its exchange
        { 1, "6488", "TE", "6488.TE" },
        { 1, "2330", "TE", nullptr },
        { 1, "2330", "XX", nullptr },
        { 1, "9999.TW", "", nullptr },
        { 1, "", "", nullptr },
        { 2, "2330.TW", "", "\xA5\x78\xBF\x6E\xB9\x71" },
        { 3, "2330.TW", "", nullptr },
    };
    const CSymbolTableMgr table;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " symbol " << c.symbol << " exchange " << c.exchange);
        CString out = "unchanged";
        const int found = table.LookUpSymbolGetString(c.kind, c.symbol, c.exchange, out);
        EXPECT_EQ(found != 0, c.expected != nullptr);
        EXPECT_STREQ(out.GetString(), c.expected ? c.expected : "unchanged");
    }

    ASSERT_TRUE(SetProcessCodePage(CP_GBK));
    CString name;
    ASSERT_TRUE(table.LookUpSymbolGetString(2, "2330.TW", "", name));
    EXPECT_STREQ(name.GetString(), "\xCC\xA8\xBB\xFD\xB5\xE7"); // 台积电 in GBK
    EXPECT_FALSE(table.LookUpSymbolGetString(2, nullptr, nullptr, name));
}

TEST_F(SymbolServices, FindsSymbolIdsByNameOrCode)
{
    ASSERT_TRUE(SetProcessCodePage(CP_BIG5));
    // Columns: what the user typed, the symbol ID expected (nullptr: not found).
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        { "聯發科", "2454.TW" },
        { "联发科", "2454.TW" },
        { "\xA5\x78\xBF\x6E\xB9\x71", "2330.TW" }, // 台積電 in the process code page
        { "6488", "6488.TE" },                     // a code on another exchange
        { "aapl", "AAPL.US" },
        { "2330", "2330.TW" },
        { "聯發", nullptr },
        { "", nullptr },
    };
    const CSymbolTableMgr table;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CString id;
        EXPECT_EQ(table.LookUpNameGetSymbolID(c.name, id) != 0, c.expected != nullptr);
        EXPECT_STREQ(id.GetString(), c.expected ? c.expected : "");
    }
}

TEST_F(SymbolServices, SymbolInfoHoldsExchangeIdAndNameAtTheirOffsets)
{
    ASSERT_TRUE(SetProcessCodePage(CP_BIG5));
    CStockKey::SetExchInfo();
    const ExchInfo* table = nullptr;
    const int count = CStockKey::GetExchInfo(&table);
    ASSERT_GT(count, 0);

    const CLMSymbolListMgr list;
    unsigned char raw[sizeof(SymbolInfo)];
    std::memset(raw, 0xCC, sizeof raw);
    auto* info = reinterpret_cast<SymbolInfo*>(raw);
    ASSERT_TRUE(list.GetSymbolInfo("0700.HK", table, count, info));
    EXPECT_EQ(raw[0] | (raw[1] << 8), 7);
    EXPECT_EQ(Bytes(reinterpret_cast<char*>(raw + 2), 40), "0700.HK");
    EXPECT_EQ(Bytes(reinterpret_cast<char*>(raw + 42), 52), "\xC4\xCB\xB0\x54\xB1\xB1\xAA\xD1"); // 騰訊控股
    for (std::size_t i = 2 + 7; i < 42; ++i)
        EXPECT_EQ(raw[i], 0) << "byte " << i;
    for (std::size_t i = 42 + 8; i < sizeof raw; ++i)
        EXPECT_EQ(raw[i], 0) << "byte " << i;

    EXPECT_FALSE(list.GetSymbolInfo("0700", table, count, info));
    EXPECT_FALSE(list.GetSymbolInfo("2330.TW", table, 0, info));
    EXPECT_FALSE(list.GetSymbolInfo("2330.TW", table, count, nullptr));
    EXPECT_FALSE(list.GetSymbolInfo("2330.TW", nullptr, count, info));
    // An exchange table without Hong Kong does not know Hong Kong symbols.
    const ExchInfo taiwanOnly[] = { table[0] };
    ASSERT_EQ(taiwanOnly[0].nExchange, 1);
    EXPECT_FALSE(list.GetSymbolInfo("0700.HK", taiwanOnly, 1, info));
    EXPECT_TRUE(list.GetSymbolInfo("2330.TW", taiwanOnly, 1, info));
    CStockKey::FreeExchInfo();

    EXPECT_TRUE(list.IsDefaultExchange(1));
    EXPECT_FALSE(list.IsDefaultExchange(2));
}

TEST_F(SymbolServices, LongNamesAreCutAtACharacterBoundary)
{
    ASSERT_TRUE(SetProcessCodePage(CP_BIG5));
    // 26 double-byte characters need 52 bytes; the field keeps 51 and its terminator.
    const std::string name = "一二三四五六七八九十一二三四五六七八九十一二三四五六";
    bundled::InstallDirectory(bundled::SymbolDirectory::Parse("L.TW|1|L|" + name + "|" + name + "|1|0|2|1|L.TW|1\n"));
    const ExchInfo taiwan { 1, "TW", "" };
    SymbolInfo info;
    ASSERT_TRUE(CLMSymbolListMgr().GetSymbolInfo("L.TW", &taiwan, 1, &info));
    EXPECT_EQ(strnlen(info.szName, sizeof info.szName), 50u);
    EXPECT_EQ(info.szName[50], '\0');
}

TEST_F(SymbolServices, StaticKeyAnswersTheSymbolsAttributes)
{
    // Columns: symbol ID, type, subtype, decimals, exchange code, trade unit (field 176), from
    // the bundled file.
    const struct {
        const char* id;
        int type, subType, decimals, exchange, unit;
    } cases[] = {
        { "2330.TW", 1, 0, 2, 1, 1000 },    { "IX0001.TW", 6, 1, 2, 1, 1 },   { "6488.TE", 9, 0, 2, 2, 1000 },
        { "TXF.TF", 2, 0, 0, 3, 1 },        { "TXO.TF", 3, 0, 1, 3, 1 },      { "00878.TW", 12, 0, 2, 1, 1000 },
        { "600519.SH", 15, 1, 2, 8, 100 },  { "000858.SZ", 15, 2, 2, 9, 100 }, { "0005.HK", 16, 1, 3, 7, 400 },
        { "AAPL.US", 16, 2, 2, 12, 1 },     { "USDTWD.FX", 17, 0, 4, 5, 1 },
        { "TXF1.TF", 2, 0, 0, 3, 1 },       // the read ID the proxy reports TXF.TF under
        { "00700.HK", 16, 1, 3, 7, 100 },
        { "9999.TW", 0, 0, 0, 0, kNoValue }, // unknown
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const CStaticKey key(c.id);
        EXPECT_EQ(key.GetSymbolType(), c.type);
        EXPECT_EQ(key.GetSubType(), c.subType);
        EXPECT_EQ(key.GetDecimalPt(), c.decimals);
        EXPECT_EQ(key.GetExchID(), c.exchange);
        EXPECT_EQ(key.GetFieldValue(176), c.unit);
        EXPECT_EQ(key.GetFieldValue(128), kNoValue);
    }
    EXPECT_EQ(CStaticKey(nullptr).GetSymbolType(), 0);
}

TEST_F(SymbolServices, PriceTextsFollowTheSymbolsDecimals)
{
    bundled::InstallDirectory(bundled::SymbolDirectory::Parse(kDecimalsFixture));
    // Columns: symbol (its decimals are its digit), raw price, flag, text, result. The markers are
    // the records' no-value marker and the market price of a bid or ask.
    const struct {
        const char* id;
        int raw;
        int flag;
        const char* text;
        int result;
    } cases[] = {
        { "P0.TW", 6005, 0, "6005", 1 },
        { "P0.TW", -7, 0, "-7", 1 },
        { "P0.TW", 0, 0, "0", 1 },
        { "P0.TW", INT_MAX, 0, "2147483647", 1 },
        { "P0.TW", INT_MIN + 1, 0, "-2147483647", 1 },
        { "P1.TW", 6005, 0, "600.5", 1 },
        { "P1.TW", -5, 0, "-0.5", 1 },
        { "P1.TW", 0, 0, "0.0", 1 },
        { "P2.TW", 104500, 0, "1045.00", 1 },
        { "P2.TW", 5, 0, "0.05", 1 },
        { "P2.TW", -1234, 0, "-12.34", 1 },
        { "P2.TW", 5, CStockAttr::kPriceSignPlus, "+0.05", 1 },
        { "P2.TW", 0, CStockAttr::kPriceSignPlus, "0.00", 1 },
        { "P2.TW", -5, CStockAttr::kPriceSignPlus, "-0.05", 1 },
        { "P3.TW", 412600, 0, "412.600", 1 },
        { "P3.TW", -1, 0, "-0.001", 1 },
        { "P3.TW", INT_MIN + 1, 0, "-2147483.647", 1 },
        { "P4.TW", 324150, 0, "32.4150", 1 },
        { "P4.TW", 7, 0, "0.0007", 1 },
        { "P4.TW", -99999, 0, "-9.9999", 1 },
        { "P2.TW", INT_MIN, 0, "--", 0 },
        { "P4.TW", INT_MIN, CStockAttr::kPriceSignPlus, "--", 0 },
        { "P2.TW", 999999999, 0, "999999999", 1 },
        { "P0.TW", 999999999, 0, "999999999", 1 },
        { "NONE.TW", 6005, 0, "--", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.id << " raw " << c.raw << " flag " << c.flag);
        CString out = "unchanged";
        EXPECT_EQ(CStaticKey(c.id).GetPriceString(c.raw, out, c.flag), c.result);
        EXPECT_STREQ(out.GetString(), c.text);
    }
}

TEST_F(SymbolServices, ReferenceTablesLiveUntilTheLastFree)
{
    ASSERT_TRUE(SetProcessCodePage(CP_BIG5));
    const ExchInfo* exchanges = nullptr;
    EXPECT_EQ(CStockKey::GetExchInfo(&exchanges), 0);
    EXPECT_EQ(exchanges, nullptr);
    CStockKey::FreeExchInfo(); // a free without a set leaves the count at zero

    CStockKey::SetExchInfo(); // two managers
    CStockKey::SetExchInfo();
    CStockKey::FreeExchInfo();
    const int count = CStockKey::GetExchInfo(&exchanges);
    ASSERT_EQ(count, 13);
    EXPECT_EQ(int{exchanges[0].nExchange}, 1);
    EXPECT_STREQ(exchanges[0].szSuffix, "TW");
    EXPECT_EQ(int{exchanges[12].nExchange}, 22);
    EXPECT_STREQ(exchanges[12].szSuffix, "GE");
    EXPECT_GT(std::strlen(exchanges[0].szName), 0u);
    CStockKey::FreeExchInfo();
    EXPECT_EQ(CStockKey::GetExchInfo(&exchanges), 0);
    CStockKey::SetExchInfo();
    EXPECT_EQ(CStockKey::GetExchInfo(nullptr), 13);
    CStockKey::FreeExchInfo();

    CStockAttr::SetSpreadInfo();
    CStockKey::SetSymbolTypeInfo();
    CStockKey::SetTADataInfo();
    const SpreadInfo* spreads = nullptr;
    const int spreadCount = CStockAttr::GetSpreadInfo(&spreads);
    ASSERT_GT(spreadCount, 0);
    // Taiwan: 0.01 below 10, 0.05 from 10, in ten-thousandths.
    EXPECT_EQ(int{spreads[0].nExchange}, 1);
    EXPECT_EQ(int{spreads[0].nTick}, 100);
    EXPECT_EQ(int{spreads[1].nFrom}, 100000);
    EXPECT_EQ(int{spreads[1].nTick}, 500);
    const SymbolTypeInfo* types = nullptr;
    ASSERT_EQ(CStockKey::GetSymbolTypeInfo(&types), 17);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(int{types[i].nType}, i + 1);
    EXPECT_STREQ(types[5].szName, "\xAB\xFC\xBC\xC6"); // 指數 in Big5
    const TADataInfo* sessions = nullptr;
    ASSERT_GT(CStockKey::GetTADataInfo(&sessions), 0);
    EXPECT_EQ(int{sessions[0].nExchange}, 1);
    EXPECT_EQ(int{sessions[0].nOpen}, 90000);
    EXPECT_EQ(int{sessions[0].nClose}, 133000);
    CStockKey::FreeTADataInfo();
    CStockKey::FreeSymbolTypeInfo();
    CStockAttr::FreeSpreadInfo();
    EXPECT_EQ(CStockAttr::GetSpreadInfo(&spreads), 0);
    EXPECT_EQ(CStockKey::GetSymbolTypeInfo(&types), 0);
    EXPECT_EQ(CStockKey::GetTADataInfo(&sessions), 0);
}
