// The history window's texts for an alert-center item: numbers, times, trigger values with their
// markers, symbol names and codes, the row cells and the notice texts, in both languages.
#include "dialogs/HistRowTexts.h"

#include "host/bundled/HostSettings.h"
#include "host/bundled/SymbolDirectory.h"
#include "host/lmStock.h"
#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"
#include "support/HostedManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using detail::HistRowTexts;
using Item = KTSymbolAlertCenterDataItem;

// Holds the exchange table that the manager's symbol look-up reads; restores the language.
class RowTexts : public testing::Test {
protected:
    void SetUp() override
    {
        // Every test pairs one SetExchInfo with the FreeExchInfo in TearDown, so the exchange
        // table never carries over from one test into the next.
        bundled::InstallDirectory(bundled::SymbolDirectory::Bundled());
        CStockKey::SetExchInfo();
    }
    void TearDown() override
    {
        CStockKey::FreeExchInfo();
        // The language flag goes back to what VUREDOD_LANG asks for, while the code page goes back
        // to the saved value. Both need restoring because UseLanguage changes both, and the texts
        // of later tests depend on them.
        bundled::SetTraditionChinese(bundled::TraditionalForSetting(std::getenv("VUREDOD_LANG")));
        SetProcessCodePage(m_savedCodePage);
    }

    // The text in the code page of the language now in use.
    static std::string Local(const char* utf8) { return Utf8ToCodePage(utf8, GetACP()); }

    // Call this before Local(): expected texts are converted with the code page in force at that
    // moment, so a text converted earlier would hold the other language's bytes.
    static void UseLanguage(bool traditional)
    {
        bundled::SetTraditionChinese(traditional);
        bundled::ApplyLanguage();
        ASSERT_EQ(GetACP(), traditional ? CP_BIG5 : CP_GBK);
    }

    testing_support::HostedManager manager;

private:
    // Initialised after manager, in declaration order, so it holds the code page in force before
    // SetUp and the test body run.
    const unsigned m_savedCodePage { GetACP() };
};

TEST_F(RowTexts, NumberText)
{
    // columns: value, text (whole numbers without decimals, else six decimals without trailing
    // zeros; the no-value marker empty)
    const struct {
        // The limits sit close together: -2147483648 is the no-value marker, but -2147483647 is an
        // ordinary number. 3000000000 does not fit a 32-bit int, so whole numbers must not pass
        // through one. 1.1234567 rounds up at the sixth decimal, and 0.0000001 rounds to 0.000000,
        // which loses its zeros and its point. 999999999 is plain digits here, as the market-price
        // marker belongs to TrigValueText.
        double x;
        const char* text;
    } cases[] = {
        { 600.0, "600" },
        { 12.5, "12.5" },
        { 0.1, "0.1" },
        { 1.1234567, "1.123457" },
        { -3.0, "-3" },
        { -0.5, "-0.5" },
        { -2147483648.0, "" },
        { -2147483647.0, "-2147483647" },
        { 2147483647.0, "2147483647" },
        { 3000000000.0, "3000000000" },
        { 3000000000.25, "3000000000.25" },
        { 0.0000001, "0" },
        { 0.0, "0" },
        { 999999999.0, "999999999" },
    };
    for (const auto& c : cases) {
        // Hexfloat names the failing value exactly, without decimal rounding.
        SCOPED_TRACE(testing::Message() << std::hexfloat << c.x);
        EXPECT_EQ(HistRowTexts::NumberText(c.x).str(), c.text);
    }
}

TEST_F(RowTexts, TimeText)
{
    // columns: HHMMSS, text
    const struct {
        // The decimal digits are read in pairs from the right: 93015 is second 15, minute 30, hour
        // 9. An int has no leading zeros, so each pair is padded again, and 5 becomes 00:00:05.
        int t;
        const char* text;
    } cases[] = {
        { 93015, "09:30:15" }, { 0, "00:00:00" }, { 235959, "23:59:59" }, { 150000, "15:00:00" }, { 5, "00:00:05" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(HistRowTexts::TimeText(c.t).str(), c.text);
    }
}

TEST_F(RowTexts, TrigValueReadsTheMemberOfTheValueType)
{
    // Each member gets a different value, so a type that reads the wrong member shows a wrong
    // text.
    Item item;
    item.m_dLastPrice = 600;
    item.m_dChange = -2.5;
    item.m_dChangePercent = 0.42;
    item.m_dTickVolume = 5;
    item.m_dTotalVolume = 12345;
    item.m_dBid = 599.5;
    item.m_dAsk = 601.5;
    item.m_dTotalBidQty = 100;
    item.m_dTotalAskQty = 200;
    item.m_dInnerVolume = 300;
    item.m_dOuterVolume = 400;
    item.m_dInnerOuterRatio = 0.75;
    item.m_dBasis = -12.25;
    // No value type reads these three; their values 1, 2 and 3 match no expected text.
    item.m_dPrevClose = 1;
    item.m_dField10 = 2;
    item.m_dField11 = 3;
    // columns: value type, text (a type outside 1 to 13 shows the last trade price)
    const struct {
        int type;
        const char* text;
    } cases[] = {
        { 1, "600" },    { 2, "-2.5" },   { 3, "0.42" },  { 4, "5" },     { 5, "12345" },  { 6, "599.5" },
        { 7, "601.5" },  { 8, "100" },    { 9, "200" },   { 10, "300" },  { 11, "400" },   { 12, "0.75" },
        { 13, "-12.25" }, { 0, "600" },   { 14, "600" },  { -1, "600" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        item.m_nValueType = c.type;
        EXPECT_EQ(HistRowTexts::TrigValueText(item).str(), c.text);
    }
}

TEST_F(RowTexts, TrigValueMarkersInBothLanguages)
{
    // columns: value type, the value in the member it reads, text in Traditional and in Simplified
    // (UTF-8; the market-price and no-price markers mean something only in bid and ask)
    const struct {
        // The same number reads differently by type: 999999999 is the market-price word for types
        // 6 and 7 but plain digits for type 1, and -999999999 is blank for the first two but
        // digits for the last. The no-value marker is blank in the bid and in the last price
        // alike.
        int type;
        double value;
        const char* traditional;
        const char* simplified;
    } cases[] = {
        { 6, 999999999.0, "市價", "市价" },
        { 6, -999999999.0, "", "" },
        { 7, 999999999.0, "市價", "市价" },
        { 7, -999999999.0, "", "" },
        { 7, 601.5, "601.5", "601.5" },
        { 6, -2147483648.0, "", "" },
        { 1, -2147483648.0, "", "" },
        { 1, 999999999.0, "999999999", "999999999" },
        { 1, -999999999.0, "-999999999", "-999999999" },
    };
    for (const bool traditional : { true, false }) {
        UseLanguage(traditional);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << (traditional ? "Traditional" : "Simplified") << ", type " << c.type
                                            << ", value " << c.value);
            Item item;
            item.m_nValueType = c.type;
            item.m_dLastPrice = c.value;
            // Only the side named by the type gets the value. The other stays 0, whose text "0" is
            // expected nowhere, so swapping bid and ask fails.
            item.m_dBid = c.type == 6 ? c.value : 0.0;
            item.m_dAsk = c.type == 7 ? c.value : 0.0;
            EXPECT_EQ(HistRowTexts::TrigValueText(item).str(), Local(traditional ? c.traditional : c.simplified));
        }
    }
}

TEST_F(RowTexts, RowAndNoticeInBothLanguages)
{
    // columns: language, symbol cell, headline, notice time (UTF-8)
    const struct {
        // The symbol name and the time label follow the language. The condition is the item's own
        // text and passes through unchanged, so its Traditional wording also stands in the
        // Simplified headline. The headline is the name, a space, the condition and a closing
        // space.
        bool traditional;
        const char* symbol;
        const char* headline;
        const char* time;
    } cases[] = {
        { true, "台積電 (2330)", "台積電 成交大於600 ", "時間 : 09:30:15" },
        { false, "台积电 (2330)", "台积电 成交大於600 ", "时间 : 09:30:15" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.traditional ? "Traditional" : "Simplified");
        UseLanguage(c.traditional);
        Item item;
        item.m_sSymbolID = "2330.TW";
        item.m_nTriggerTime = 93015;
        item.m_sCondition = Local("成交大於600");
        item.m_sTriggerField = Local("成交");
        item.m_nValueType = 1;
        // Differs from the 600 in the condition, so the value cell can only come from this member.
        item.m_dLastPrice = 600.5;
        item.m_sSource = "source";
        item.m_sDirection = "2";
        // The percent signs here and in the detail must come out as they are; used as a format
        // string, either text would be altered.
        item.m_sNote = "100%d sure, a note longer than the inline area";
        item.m_sDetail = "detail %s";

        const HistRowTexts texts(&manager, manager.GetSymbolTable());
        const CVirtualListData row = texts.BuildRow(item);
        EXPECT_EQ(row.m_sSymbol.str(), Local(c.symbol));
        EXPECT_EQ(row.m_sTime.str(), "09:30:15");
        EXPECT_EQ(row.m_sAlertName.str(), Local("成交大於600"));
        EXPECT_EQ(row.m_sTrigField.str(), Local("成交"));
        EXPECT_EQ(row.m_sTrigValue.str(), "600.5");
        EXPECT_EQ(row.m_sSource.str(), "source");
        EXPECT_EQ(row.m_sDirection.str(), "2");
        EXPECT_EQ(row.m_sNote.str(), "100%d sure, a note longer than the inline area");
        EXPECT_EQ(row.m_sSymbolID.str(), "2330.TW");
        EXPECT_EQ(row.m_nSeq, 0);

        EXPECT_EQ(texts.HeadlineText(item).str(), Local(c.headline));
        EXPECT_EQ(HistRowTexts::NoticeTimeText(item).str(), Local(c.time));
        EXPECT_EQ(HistRowTexts::DetailText(item).str(), "detail %s");
    }
}

TEST_F(RowTexts, UnknownSymbolShowsItsIDAndABlankHeadlineName)
{
    UseLanguage(true);
    Item item;
    item.m_sSymbolID = "9999.TW";
    item.m_sCondition = Local("成交大於600");
    const HistRowTexts texts(&manager, manager.GetSymbolTable());
    EXPECT_EQ(texts.BuildRow(item).m_sSymbol.str(), "9999.TW");
    // The headline keeps the space after the missing name, while the symbol cell falls back to the
    // whole ID without brackets.
    EXPECT_EQ(texts.HeadlineText(item).str(), Local(" 成交大於600 "));
    EXPECT_EQ(HistRowTexts::SymbolName("9999.TW").str(), "");
}

TEST_F(RowTexts, SymbolDisplayText)
{
    UseLanguage(true);
    // Made without services, this manager gives the same cell as no manager at all: the full ID in
    // brackets, since no default exchange shortens it.
    CVuRedodMgr plain(false);
    // columns: what, manager, whether the dialog has the manager's symbol table, ID, symbol cell
    // (UTF-8; a short code only for the default exchange, the symbol record's own ID elsewhere)
    const struct {
        const char* what;
        CVuRedodMgr* mgr;
        bool withTable;
        const char* id;
        const char* text;
    } cases[] = {
        { "no manager", nullptr, false, "2330.TW", "台積電 (2330.TW)" },
        { "manager without services", &plain, false, "2330.TW", "台積電 (2330.TW)" },
        { "default exchange", &manager, true, "2330.TW", "台積電 (2330)" },
        { "default exchange, any case", &manager, true, "2330.tw", "台積電 (2330)" },
        { "default exchange, no table", &manager, false, "0050.TW", "元大台灣50 (0050)" },
        { "other exchange", &manager, true, "6488.TE", "環球晶 (6488.TE)" },
        { "other exchange, the record's spelling", &manager, true, "6488.te", "環球晶 (6488.TE)" },
        { "unknown symbol", &manager, true, "9999.TW", "9999.TW" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << ": " << c.id);
        // A row without a manager gets a null table too, so GetSymbolTable is never called through
        // a null pointer.
        const HistRowTexts texts(c.mgr, c.withTable && c.mgr ? c.mgr->GetSymbolTable() : nullptr);
        // The name is looked up separately and passed in, so SymbolDisplayText only chooses the
        // code beside it. An empty name, as for 9999.TW, gives the ID alone.
        EXPECT_EQ(texts.SymbolDisplayText(c.id, HistRowTexts::SymbolName(c.id)).str(), Local(c.text));
    }
}

TEST_F(RowTexts, StripExchange)
{
    const HistRowTexts withTable(&manager, manager.GetSymbolTable());
    const HistRowTexts withoutTable(&manager, nullptr);
    // columns: code, stripped (the same with the symbol table, which splits at the last point too)
    const struct {
        // The cut is at the last point, so A.B.TW keeps A.B. With .TW nothing would be left before
        // the point, so the code stays whole, as does one without a point.
        const char* code;
        const char* stripped;
    } cases[] = {
        { "2330.TW", "2330" }, { "A.B.TW", "A.B" }, { ".TW", ".TW" }, { "2330", "2330" }, { "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(withTable.StripExchange(c.code).str(), c.stripped);
        EXPECT_EQ(withoutTable.StripExchange(c.code).str(), c.stripped);
    }
}

} // namespace
