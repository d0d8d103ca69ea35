// Condition texts in both code pages, and symbol codes and texts with and without the manager's
// symbol services.
#include "alerts/ConditionText.h"

#include "alerts/AlertInfo.h"
#include "host/bundled/SymbolDirectory.h"
#include "host/lmStock.h"
#include "host/lmSymbol.h"
#include "manager/CVuRedodMgr.h"
#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"

#include "support/Conditions.h"
#include "support/HostedManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A host's manager: the bundled symbol services, each of which a test can withhold.
class ServicedMgr : public testing_support::HostedManager {
public:
    ServicedMgr(bool withTable, bool withList) : m_withTable(withTable), m_withList(withList) {}

    CLMSymbolListMgr* GetLMSymbolListMgr() override { return m_withList ? HostedManager::GetLMSymbolListMgr() : nullptr; }
    CSymbolTableMgr* GetSymbolTable() override { return m_withTable ? HostedManager::GetSymbolTable() : nullptr; }

private:
    bool m_withTable {};
    bool m_withList {};
};

// Restores the code page; holds the exchange table that the manager's symbol look-up reads.
class ConditionText : public testing::Test {
protected:
    void SetUp() override
    {
        bundled::InstallDirectory(bundled::SymbolDirectory::Bundled());
        CStockKey::SetExchInfo();
    }
    void TearDown() override
    {
        CStockKey::FreeExchInfo();
        SetProcessCodePage(m_savedCodePage);
    }

private:
    const unsigned m_savedCodePage { GetACP() };
};

// A condition of no data source, not checked: the text shows neither.
AlertInfo Condition(std::int32_t field, std::int32_t type, const char* value1, const char* value2)
{
    return testing_support::MakeCondition(type, field, 0, value1, value2, 0);
}

TEST_F(ConditionText, FormatConditionInBothCodePages)
{
    // columns: field, type, Value1, Value2, text in Traditional, text in Simplified (UTF-8; the
    // names are string resources 1100 + field and 999 + type, "到" is 50001)
    const struct {
        std::int32_t field;
        std::int32_t type;
        const char* value1;
        const char* value2;
        const char* traditional;
        const char* simplified;
    } cases[] = {
        { 48, 3, "600", "", "成交大於600", "成交大于600" },
        { 49, 1, "10", "20.5", "買進介於10到20.5", "买进介于10到20.5" },
        { 50, 2, "100", "200", "賣出穿越100", "卖出穿越100" },
        { 51, 4, "5", "", "單量小於5", "单量小于5" },
        { 7, 3, "600", "", "大於600", "大于600" },   // a field without a name
        { 48, 1, "", "", "成交介於到", "成交介于到" },
        { 48, 0, "1", "2", "", "" },
        { 48, 5, "1", "2", "", "" },
        { 48, -1, "1", "2", "", "" },
    };
    for (const unsigned codePage : { CP_BIG5, CP_GBK }) {
        ASSERT_TRUE(SetProcessCodePage(codePage));
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "code page " << codePage << " field " << c.field << " type " << c.type
                                            << " values " << c.value1 << ", " << c.value2);
            const AlertInfo info = Condition(c.field, c.type, c.value1, c.value2);
            const char* expected = codePage == CP_BIG5 ? c.traditional : c.simplified;
            EXPECT_EQ(FormatCondition(&info).str(), Utf8ToCodePage(expected, codePage));
        }
    }
    EXPECT_EQ(FormatCondition(nullptr).str(), "");
}

TEST_F(ConditionText, FormatConditionReadsThresholdsWithinTheirArrays)
{
    ASSERT_TRUE(SetProcessCodePage(CP_BIG5));
    // A record copied in from elsewhere whose thresholds fill their arrays without a terminator.
    AlertInfo c = Condition(48, 1, "", "");
    std::memcpy(c.Value1, "1234567890123", sizeof c.Value1);
    std::memcpy(c.Value2, "9876543210987", sizeof c.Value2);
    EXPECT_EQ(FormatCondition(&c).str(), Utf8ToCodePage("成交介於1234567890123到9876543210987", CP_BIG5));
}

TEST_F(ConditionText, SymbolCode)
{
    CVuRedodMgr plain(false);
    ServicedMgr serviced(true, true);
    // columns: ID, code (the same with or without a symbol table: the table splits at the last
    // point too, and the code is the first part of its pair)
    const struct {
        const char* id;
        const char* code;
    } cases[] = {
        { "2330.TW", "2330" }, { "AAPL.US", "AAPL" }, { "A.B.TW", "A.B" },
        { ".TW", ".TW" },      { "2330", "2330" },    { "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(GetSymbolCode(nullptr, c.id).str(), c.code);
        EXPECT_EQ(GetSymbolCode(&plain, c.id).str(), c.code);
        EXPECT_EQ(GetSymbolCode(&serviced, c.id).str(), c.code);
    }
}

// The table's pair is (symbol, exchange); taking its second text would show "TW" as the code.
TEST_F(ConditionText, SymbolCodeFromTheTableIsNotTheExchange)
{
    ServicedMgr serviced(true, false);
    EXPECT_EQ(GetSymbolCode(&serviced, "2330.TW").str(), "2330");
    EXPECT_EQ(GetSymbolCode(&serviced, "0700.HK").str(), "0700");
}

TEST_F(ConditionText, SymbolText)
{
    CVuRedodMgr plain(false);
    ServicedMgr serviced(true, true);
    ServicedMgr tableOnly(true, false);
    ServicedMgr listOnly(false, true);
    // columns: manager, ID, name, text (a short code only for the default exchange, code 1)
    const struct {
        const char* what;
        CVuRedodMgr* g;
        const char* id;
        const char* name;
        const char* text;
    } cases[] = {
        { "no name", &serviced, "2330.TW", "", "2330.TW" },
        { "no manager", nullptr, "2330.TW", "N", "N (2330.TW)" },
        { "no services", &plain, "2330.TW", "N", "N (2330.TW)" },
        { "default exchange", &serviced, "2330.TW", "N", "N (2330)" },
        { "default exchange, any case", &serviced, "2330.tw", "N", "N (2330)" },
        { "other exchange", &serviced, "6488.TE", "N", "N (6488.TE)" },
        { "US", &serviced, "AAPL.US", "N", "N (AAPL.US)" },
        { "unknown symbol", &serviced, "9999.TW", "N", "N (9999.TW)" },
        { "table without list", &tableOnly, "2330.TW", "N", "N (2330.TW)" },
        { "list without table", &listOnly, "2330.TW", "N", "N (2330.TW)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << ": " << c.id << " name " << c.name);
        EXPECT_EQ(FormatSymbolText(c.g, c.id, c.name).str(), c.text);
    }
}

} // namespace
