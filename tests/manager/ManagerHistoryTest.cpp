// The manager's history recording with its day change, the alert-center texts, the symbol look-up
// and the process-wide objects.
#include "alerts/AlertItem.h"
#include "host/lmStock.h"
#include "host/lmSymbol.h"
#include "manager/CVuRedodMgr.h"
#include "persistence/AlertMap.h"

#include "support/Conditions.h"
#include "support/HostedManager.h"
#include "support/ProcessState.h"

#include <gtest/gtest.h>


namespace {

using TestManager = testing_support::HostedManager;

// The text passed in ends up in Value1, which is how a test tells two recorded firings apart.
// Armed is set to 1 so the copy check has a non-zero runtime field to look for.
AlertInfo Fired(const char* value1)
{
    AlertInfo info = testing_support::MakeCondition(3, 48, 1, value1);
    info.Armed = 1;
    return info;
}

// Returns null when the symbol has no entry, so callers assert on it before dereferencing. The
// cast is unchecked and relies on the history map holding only CAlertHistItem objects. Look the
// item up again after a step that may clear the map, rather than keeping the pointer.
CAlertHistItem* HistoryOf(const char* id)
{
    CObject* found = nullptr;
    return CVuRedodMgr::HistMap().Lookup(id, found) ? static_cast<CAlertHistItem*>(found) : nullptr;
}

// Asks the symbol table for the expected name instead of hard-coding it, so the tests hold for
// whatever name the host supplies.
CString DisplayName(const char* id)
{
    CString name;
    CSymbolTableMgr().LookUpSymbolGetString(kSymbolDisplayName, id, "", name);
    return name;
}

class ManagerHistory : public ::testing::Test {
protected:
    // The history map and the current date belong to the process, not to one manager, so they are
    // reset on both sides of each test. Without this, one test's entries would show up in the
    // counts of the next.
    void SetUp() override { testing_support::ResetProcessState(); }
    void TearDown() override { testing_support::ResetProcessState(); }

    // Built before SetUp runs and destroyed after TearDown, so both resets happen while a manager
    // exists.
    TestManager m_manager;
};

TEST_F(ManagerHistory, RecordsEachFiringUnderItsSymbolWithTheNameLookedUpOnce)
{
    // Set to the same day as the firings below, so neither of them triggers a day change.
    TestManager::SetCurrentDate("20240105");
    AlertInfo first = Fired("600");
    AlertInfo second = Fired("700");
    EXPECT_EQ(m_manager.AddHistInfo("2330.TW", &first, 32707, 20240105, "1000.50"), 1);
    EXPECT_EQ(m_manager.AddHistInfo("2330.TW", &second, 32710, 20240105, "1234567890123456"), 1);

    CAlertHistItem* item = HistoryOf("2330.TW");
    ASSERT_NE(item, nullptr);
    // Guards the next comparison, which would also pass if both names were empty.
    EXPECT_FALSE(item->m_sName.IsEmpty());
    EXPECT_EQ(item->m_sName, DisplayName("2330.TW"));
    ASSERT_EQ(item->GetInfoCount(), 2);
    const AlertHistInfo* a = item->GetHistInfo(0);
    const AlertHistInfo* b = item->GetHistInfo(1);
    // The whole condition record is copied, runtime state included; the owner is the history item.
    EXPECT_TRUE(a->Info == first);
    EXPECT_EQ(int{ a->Info.Armed }, 1);
    const CAlertItemBase* owner = a->Info.Owner;
    EXPECT_EQ(owner, item);
    EXPECT_EQ(int{ a->Time }, 32707);
    EXPECT_EQ(int{ a->Date }, 20240105);
    EXPECT_STREQ(a->Data, "1000.50");
    EXPECT_STREQ(b->Info.Value1, "700");
    // The text given has 16 digits, and the record keeps the first 12.
    EXPECT_STREQ(b->Data, "123456789012");
    EXPECT_EQ(CVuRedodMgr::GetCurrentDate(), CString("20240105"));
}

TEST_F(ManagerHistory, ALongValueTextIsCutBeforeADoubleByteCharacter)
{
    TestManager::SetCurrentDate("20240105");
    AlertInfo info = Fired("600");
    // Eleven digits and "台" (a5 78 in Big5, cc a8 in GBK): the character would end at byte 13.
    for (const char* text : { "12345678901\xa5\x78", "12345678901\xcc\xa8" }) {
        SCOPED_TRACE(text);
        // Emptying the map gives each text a new item. Otherwise the second pass would find two
        // records, with the first pass's text still at index 0.
        CVuRedodMgr::HistMap().RemoveAllItems();
        EXPECT_EQ(m_manager.AddHistInfo("2330.TW", &info, 32707, 20240105, text), 1);
        CAlertHistItem* item = HistoryOf("2330.TW");
        ASSERT_NE(item, nullptr);
        ASSERT_EQ(item->GetInfoCount(), 1);
        // A plain cut at 12 bytes would keep the 11 digits plus the first half of the character.
        // The whole character is dropped instead, leaving 11 bytes.
        EXPECT_STREQ(item->GetHistInfo(0)->Data, "12345678901");
    }
}

TEST_F(ManagerHistory, AnEmptyNameIsLookedUpAgain)
{
    TestManager::SetCurrentDate("20240105");
    // Stored with only its symbol ID, so the firing below finds an existing item that still lacks
    // a name.
    auto* item = new CAlertHistItem("2330.TW");
    CVuRedodMgr::HistMap().SetAt("2330.TW", item);
    AlertInfo info = Fired("600");
    EXPECT_EQ(m_manager.AddHistInfo("2330.TW", &info, 1, 20240105, "1"), 1);
    EXPECT_EQ(item->m_sName, DisplayName("2330.TW"));
    // The same pointer proves that the existing item was completed, not replaced.
    EXPECT_EQ(HistoryOf("2330.TW"), item);
}

TEST_F(ManagerHistory, ALaterDateStartsANewDayAndAnEarlierOneJoinsIt)
{
    TestManager::SetCurrentDate("20240105");
    AlertInfo info = Fired("600");
    m_manager.AddHistInfo("2330.TW", &info, 100, 20240105, "1");
    m_manager.AddHistInfo("2317.TW", &info, 100, 20240105, "1");
    ASSERT_EQ(CVuRedodMgr::HistMap().GetCount(), 2);

    // 20240106 is later than the current day, so the whole map is cleared before the firing is
    // stored. That removes 2317.TW too, and 2330.TW restarts with a single record.
    EXPECT_EQ(m_manager.AddHistInfo("2330.TW", &info, 200, 20240106, "2"), 1);
    EXPECT_EQ(CVuRedodMgr::GetCurrentDate(), CString("20240106"));
    EXPECT_EQ(CVuRedodMgr::HistMap().GetCount(), 1);
    EXPECT_EQ(HistoryOf("2317.TW"), nullptr);
    ASSERT_NE(HistoryOf("2330.TW"), nullptr);
    EXPECT_EQ(HistoryOf("2330.TW")->GetInfoCount(), 1);

    // An older date neither moves the day back nor clears anything. The record is appended as the
    // second one and keeps its own date, 20240105.
    EXPECT_EQ(m_manager.AddHistInfo("2330.TW", &info, 300, 20240105, "3"), 1);
    EXPECT_EQ(CVuRedodMgr::GetCurrentDate(), CString("20240106"));
    ASSERT_EQ(HistoryOf("2330.TW")->GetInfoCount(), 2);
    EXPECT_EQ(int{ HistoryOf("2330.TW")->GetHistInfo(1)->Date }, 20240105);
}

TEST_F(ManagerHistory, AFiringWithoutADayGivesTheDayAndClearsNothing)
{
    // With no current day there is nothing to change from: the first firing sets the day, and the
    // item already in the map survives.
    TestManager::SetCurrentDate("");
    auto* kept = new CAlertHistItem("2317.TW");
    CVuRedodMgr::HistMap().SetAt("2317.TW", kept);
    AlertInfo info = Fired("600");
    EXPECT_EQ(m_manager.AddHistInfo("2330.TW", &info, 100, 20240105, "1"), 1);
    EXPECT_EQ(CVuRedodMgr::GetCurrentDate(), CString("20240105"));
    EXPECT_EQ(HistoryOf("2317.TW"), kept);
    ASSERT_NE(HistoryOf("2330.TW"), nullptr);
    EXPECT_EQ(HistoryOf("2330.TW")->GetInfoCount(), 1);
}

TEST_F(ManagerHistory, WithoutASymbolTableNothingIsRecorded)
{
    CVuRedodMgr bare(false);
    // Must follow the construction of the bare manager, because constructing one empties the
    // shared date.
    TestManager::SetCurrentDate("20240105");
    AlertInfo info = Fired("600");
    // The later date would normally start a new day. The call returns 0 and the day stays
    // 20240105, so a rejected firing has no side effects; the null record below behaves the same
    // way.
    EXPECT_EQ(bare.AddHistInfo("2330.TW", &info, 1, 20240106, "1"), 0);
    EXPECT_EQ(m_manager.AddHistInfo("2330.TW", nullptr, 1, 20240106, "1"), 0);
    EXPECT_EQ(CVuRedodMgr::HistMap().GetCount(), 0);
    EXPECT_EQ(CVuRedodMgr::GetCurrentDate(), CString("20240105"));
    EXPECT_EQ(bare.GetSymbolTable(), nullptr);
    EXPECT_EQ(bare.GetLMSymbolListMgr(), nullptr);
}

TEST_F(ManagerHistory, ConstructionStartsWithoutADay)
{
    TestManager::SetCurrentDate("20240105");
    // The date is shared, so constructing a second manager clears it for the fixture's manager as
    // well.
    const CVuRedodMgr later(true);
    EXPECT_TRUE(CVuRedodMgr::GetCurrentDate().IsEmpty());
    EXPECT_TRUE(later.CanTrade());
    EXPECT_EQ(later.CanShowAletMsg(), 1);
    EXPECT_EQ(later.IsOccurTrigger(), 0);
    EXPECT_EQ(later.GetKTTriggerTime(), 0);
}

TEST(ManagerAlertCenter, StoresTheEightTextsOfTheLatestFiring)
{
    TestManager manager;
    // The time is passed twice, as display text and as a number: 09:05:07 corresponds to 90507.
    manager.SetKTAlertConditionInfo("cond", "field", "name (2330)", "09:05:07", "2330.TW", 90507, "note", "1000.50");
    EXPECT_EQ(manager.GetKTAlertCondition(), CString("cond"));
    EXPECT_EQ(manager.GetKTAlertField(), CString("field"));
    EXPECT_EQ(manager.GetKTAlertProvider(), CString("name (2330)"));
    EXPECT_EQ(manager.GetKTAlertOccurTime(), CString("09:05:07"));
    EXPECT_EQ(manager.GetKTAlertSymbolID(), CString("2330.TW"));
    EXPECT_EQ(manager.GetKTTriggerTime(), 90507);
    manager.SetOccurTrigger(true);
    EXPECT_EQ(manager.IsOccurTrigger(), 1);
    manager.SetOccurTrigger(false);
    EXPECT_EQ(manager.IsOccurTrigger(), 0);
    // The cast makes both sides IAlertMgr pointers, since a base class part may sit at a different
    // address from the full object.
    EXPECT_EQ(manager.getAlertMgr(), static_cast<IAlertMgr*>(&manager));
}

TEST(ManagerSymbols, GetSymbolInfoNeedsBothServicesAndTheExchangeTable)
{
    // The exchange table is static and has to be loaded before the look-ups. The checks up to
    // FreeExchInfo are all EXPECT, which do not leave the function on failure, so the table is
    // still freed.
    CStockKey::SetExchInfo();
    TestManager manager;
    // Columns: symbol ID, whether the host knows it, the exchange code it is filed under.
    struct Case {
        const char* id;
        bool known;
        int exchange;
    };
    const Case cases[] = { { "2330.TW", true, 1 }, { "AAPL.US", true, 12 }, { "9999.TW", false, 0 }, { "", false, 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // A new record for each case keeps one symbol's result from satisfying the checks of the
        // next.
        SymbolInfo info;
        EXPECT_EQ(manager.GetSymbolInfo(c.id, info) != 0, c.known);
        // For an unknown or empty ID only the zero return is checked, not the contents of the
        // record.
        if (c.known) {
            EXPECT_STREQ(info.szSymbolID, c.id);
            EXPECT_EQ(int{ info.nExchange }, c.exchange);
        }
    }
    SymbolInfo info;
    CVuRedodMgr bare(false);
    EXPECT_EQ(bare.GetSymbolInfo("2330.TW", info), 0);
    EXPECT_EQ(manager.GetSymbolInfo(nullptr, info), 0);
    CStockKey::FreeExchInfo();
}

TEST(ManagerStatics, EveryCallReachesTheSameObjects)
{
    // Comparing addresses shows that both calls return a reference to one object, which equal
    // contents would not prove.
    EXPECT_EQ(&CVuRedodMgr::AlertMap(), &CVuRedodMgr::AlertMap());
    EXPECT_EQ(&CVuRedodMgr::HistMap(), &CVuRedodMgr::HistMap());
    EXPECT_EQ(&CVuRedodMgr::AlertReadIDMap(), &CVuRedodMgr::AlertReadIDMap());
    EXPECT_EQ(&CVuRedodMgr::AlertWLock(), &CVuRedodMgr::AlertWLock());
    EXPECT_TRUE(CVuRedodMgr::GetOwnerID().IsEmpty());
}

} // namespace
