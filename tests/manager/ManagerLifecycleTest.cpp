// The manager's lifecycle and folders: Init's paths and results, Fini, two managers sharing the
// maps, the registry after Fini and destruction, folder switching and reloading.
#include "alerts/AlertItem.h"
#include "host/bundled/ProxyControl.h"
#include "host/bundled/RecordBuilder.h"
#include "host/lmStock.h"
#include "host/lmSymbol.h"
#include "manager/CVuRedodMgr.h"
#include "persistence/AlertFiles.h"
#include "persistence/AlertMap.h"
#include "xml/FileErrors.h"

#include "support/AlertList.h"
#include "support/Conditions.h"
#include "support/HostedManager.h"
#include "support/ProcessState.h"
#include "support/TempFolder.h"
#include "support/Today.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using TestManager = testing_support::HostedManager;

// A last price at or above 1.
AlertInfo AtLeastOne() { return testing_support::MakeCondition(3, 48, 1, "1"); }

// A data folder of the test's own, removed at the end.
class Folder {
public:
    explicit Folder(const std::string& name) : m_temp("lifecycle-" + name) {}

    CString Path() const { return m_temp.String().c_str(); }
    // Writes an alert list with one enabled condition per symbol.
    void WriteList(std::initializer_list<const char*> symbols) const
    {
        CAlertMap<CAlertItem> map;
        for (const char* symbol : symbols)
            map.SetAt(symbol, testing_support::NewItem(symbol, { AtLeastOne() }));
        ASSERT_TRUE(testing_support::SaveAlertList(m_temp.Path(), map));
    }
    void WriteText(const std::string& name, const std::string& text) const
    {
        std::ofstream(m_temp / name) << text;
    }

private:
    const testing_support::TempFolder m_temp;
};

CString Today() { return testing_support::TodayText().c_str(); }

bool InAlertMap(const char* symbol)
{
    CObject* found = nullptr;
    return CVuRedodMgr::AlertMap().Lookup(symbol, found) && found != nullptr;
}

// A kind-2 record of a symbol with a traded last price, through the bundled proxy.
bool Deliver(const char* symbol, std::int32_t last)
{
    bundled::FeedEvent event;
    event.time = 90507;
    event.symbolId = symbol;
    event.kind = 2;
    event.tickNo = 7;
    event.quoteFields = { { 3, 1704427200 }, { 6, static_cast<double>(last) } };
    for (event.quoteType = 1; !(bundled::QuoteTypeHolds(event.quoteType, 3) && bundled::QuoteTypeHolds(event.quoteType, 6));)
        ++event.quoteType;
    for (event.tickType = 1; !(bundled::TickTypeHolds(event.tickType, 47) && bundled::TickTypeHolds(event.tickType, 48)
                               && bundled::TickTypeHolds(event.tickType, 51));)
        ++event.tickType;
    event.tickFields = { { 47, 32707 }, { 48, last }, { 51, 5 } };
    const std::vector<unsigned char> bytes = bundled::BuildRecord(event);
    return bundled::DeliverRecord(reinterpret_cast<const AlertDataNotify::AlertData*>(bytes.data()), bytes.size());
}

class ManagerLifecycle : public ::testing::Test {
protected:
    void SetUp() override { testing_support::ResetProcessState(); }
    void TearDown() override { testing_support::ResetProcessState(); }
};

TEST_F(ManagerLifecycle, InitSetsDateDefaultSoundAndLoadsBothFiles)
{
    Folder folder("init");
    folder.WriteList({ "2330.TW", "2317.TW" });
    // A history file of today that holds nothing is well-formed and loads as an empty map.
    folder.WriteText(detail::HistFileName(Today()).GetString(),
                     "<?xml version=\"1.0\"?><Result><AlertHistoryList></AlertHistoryList></Result>");

    TestManager manager;
    EXPECT_EQ(manager.Init(folder.Path(), "user1", nullptr, "/sounds/"), 1);
    EXPECT_EQ(CVuRedodMgr::GetCurrentDate(), Today());
    EXPECT_EQ(CVuRedodMgr::GetOwnerID(), CString("user1"));
    EXPECT_EQ(manager.GetDefSoundPath(), CString("/sounds/Event.wav"));
    EXPECT_EQ(manager.DataFolder(), folder.Path());
    EXPECT_TRUE(InAlertMap("2330.TW"));
    EXPECT_TRUE(InAlertMap("2317.TW"));
    // Every quote key is set up for the user the host named.
    for (const char* symbol : { "2330.TW", "2317.TW" }) {
        CObject* found = nullptr;
        ASSERT_TRUE(CVuRedodMgr::AlertMap().Lookup(symbol, found));
        const CStockKey* key = static_cast<CAlertItem*>(found)->m_pStockKey;
        ASSERT_NE(key, nullptr) << symbol;
        EXPECT_EQ(key->GetOwnerID(), CString("user1")) << symbol;
    }
    EXPECT_EQ(bundled::SubscriptionCount("2330.TW", 1), 1);
    EXPECT_EQ(bundled::SubscriptionCount("2317.TW", 8), 1);

    EXPECT_EQ(manager.Fini(), 1);
    EXPECT_EQ(CVuRedodMgr::AlertMap().GetCount(), 0);
    EXPECT_EQ(bundled::SubscriptionCount("2330.TW", 1), 0);
    EXPECT_EQ(bundled::SymbolUseCount("2330.TW"), 0);
}

TEST_F(ManagerLifecycle, MissingFilesSucceedAndUnparsableFilesFail)
{
    // Columns: file written (empty: none), its text, Init's expected result.
    struct Case {
        const char* file;
        const char* text;
        int result;
    } const cases[] = {
        { "", "", 1 },
        { detail::kAlertListFile, "<Result><AlertList>", 0 },
        { "history", "not xml at all", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("file ") + c.file + ", text " + c.text);
        Folder folder("files");
        const std::string name = std::strcmp(c.file, "history") == 0 ? detail::HistFileName(Today()).GetString() : c.file;
        if (!name.empty())
            folder.WriteText(name, c.text);
        if (c.result == 0 && name != detail::kAlertListFile)
            folder.WriteList({ "2330.TW" });
        TestManager manager;
        EXPECT_EQ(manager.Init(folder.Path(), "user1", nullptr, "/s/"), c.result);
        EXPECT_EQ(CVuRedodMgr::HistMap().GetCount(), 0);
        if (c.result == 1) {
            EXPECT_EQ(CVuRedodMgr::AlertMap().GetCount(), 0);
        }
        EXPECT_EQ(bundled::SubscriptionCount("2330.TW", 1), 0);
        EXPECT_EQ(manager.Fini(), 1);
    }
}

TEST_F(ManagerLifecycle, TheHostLearnsWhichFileFailedToLoadAndWhy)
{
    detail::ForgetFileErrors();
    Folder folder("load-error");
    const CString list = folder.Path() + "/" + detail::kAlertListFile;
    const CString history = folder.Path() + "/" + detail::HistFileName(Today());
    // Columns: the file written, its text, Init's result, the file and reason the host learns
    // (null: none).
    struct Case {
        CString file;
        const char* text;
        int result;
        const char* reason;
    } const cases[] = {
        { list, "<Result>\n<AlertList>\n<List ID='2330.TW' Type='3' Value1='1' Value2=''>\n</AlertList>",
          0, "line 4: Opening and ending tag mismatch: List line 3 and AlertList" },
        { list, "<Result>\n<AlertList>\n<List Type='3' Value1='1' Value2=''/>\n</AlertList>\n</Result>\n", 1,
          "line 3: List element without ID" },
        { history, "<Result>\n<AlertHistoryList>\n", 0, "line 3: Premature end of data in tag AlertHistoryList line 2" },
        { history, "<Result/>", 1, nullptr },
    };
    folder.WriteList({ "2330.TW" });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        folder.WriteText(std::filesystem::path(c.file.str()).filename().string(), c.text);
        TestManager manager;
        EXPECT_EQ(manager.Init(folder.Path(), "u", nullptr, "/s/"), c.result);
        CString path("stale");
        CString reason("stale");
        EXPECT_EQ(CVuRedodMgr::GetLastLoadError(path, reason) != FALSE, c.reason != nullptr);
        if (c.reason != nullptr) {
            EXPECT_EQ(path, c.file);
            EXPECT_EQ(reason.str(), c.reason);
        }
        EXPECT_EQ(manager.Fini(), 1);
        // The next case starts from a list that loads whole.
        folder.WriteList({ "2330.TW" });
    }
}

TEST_F(ManagerLifecycle, TwoManagersShareTheMapsAndAnyFiniEndsDeliveryForBoth)
{
    Folder first("first");
    first.WriteList({ "2330.TW" });
    Folder second("second");
    second.WriteList({ "2317.TW" });

    TestManager a;
    TestManager b;
    ASSERT_EQ(a.Init(first.Path(), "u", nullptr, "/s/"), 1);
    ASSERT_EQ(b.Init(second.Path(), "u", nullptr, "/s/"), 1);
    EXPECT_FALSE(InAlertMap("2330.TW"));
    EXPECT_TRUE(InAlertMap("2317.TW"));

    // The edge-triggered condition fires once, whichever manager evaluates it first.
    ASSERT_TRUE(Deliver("2317.TW", 5000));
    CObject* found = nullptr;
    ASSERT_TRUE(CVuRedodMgr::HistMap().Lookup("2317.TW", found));
    EXPECT_EQ(static_cast<CAlertHistItem*>(found)->GetInfoCount(), 1);

    EXPECT_EQ(a.Fini(), 1);
    EXPECT_EQ(CVuRedodMgr::HistMap().GetCount(), 0);
    // The map is refilled behind the managers' backs: no manager is offered the record.
    b.SetAlertMap([] {
        static CAlertMap<CAlertItem> map;
        map.RemoveAllItems();
        map.SetAt("2317.TW", testing_support::NewItem("2317.TW", { AtLeastOne() }));
        return std::cref(map);
    }());
    ASSERT_TRUE(Deliver("2317.TW", 6000));
    EXPECT_EQ(CVuRedodMgr::HistMap().GetCount(), 0);
    EXPECT_EQ(b.Fini(), 1);
    EXPECT_EQ(bundled::SubscriptionCount("2317.TW", 1), 0);
}

TEST_F(ManagerLifecycle, DestroyedManagerWithoutFiniIsNoLongerOffered)
{
    Folder folder("destroyed");
    folder.WriteList({ "2330.TW" });
    const int base = bundled::SubscriptionCount("2330.TW", 1);
    TestManager survivor;
    ASSERT_EQ(survivor.Init(folder.Path(), "u", nullptr, "/s/"), 1);
    {
        auto doomed = std::make_unique<TestManager>();
        ASSERT_EQ(doomed->Init(folder.Path(), "u", nullptr, "/s/"), 1);
        EXPECT_EQ(bundled::SubscriptionCount("2330.TW", 1), base + 2);
    }
    // Its ticks went with it; the survivor's stay.
    EXPECT_EQ(bundled::SubscriptionCount("2330.TW", 1), base + 1);
    // The second Init reloaded the list; the survivor alone records the firing, and the
    // destroyed manager's tables were freed without releasing the survivor's.
    ASSERT_TRUE(Deliver("2330.TW", 500000));
    CObject* found = nullptr;
    ASSERT_TRUE(CVuRedodMgr::HistMap().Lookup("2330.TW", found));
    EXPECT_EQ(static_cast<CAlertHistItem*>(found)->GetInfoCount(), 1);
    const ExchInfo* exchanges = nullptr;
    EXPECT_GT(CStockKey::GetExchInfo(&exchanges), 0);
    EXPECT_EQ(survivor.Fini(), 1);
    EXPECT_EQ(bundled::SubscriptionCount("2330.TW", 1), base);
}

TEST_F(ManagerLifecycle, ResetFolderAndReloadsFollowTheFolder)
{
    Folder first("reset-a");
    first.WriteList({ "2330.TW" });
    Folder second("reset-b");
    second.WriteList({ "2317.TW" });
    // Counts relative to what earlier managers left subscribed.
    const int base30 = bundled::SubscriptionCount("2330.TW", 1);
    const int base17 = bundled::SubscriptionCount("2317.TW", 1);
    const auto subs30 = [&] { return bundled::SubscriptionCount("2330.TW", 1) - base30; };
    const auto subs17 = [&] { return bundled::SubscriptionCount("2317.TW", 1) - base17; };
    TestManager manager;
    ASSERT_EQ(manager.Init(first.Path(), "u", nullptr, "/s/"), 1);
    EXPECT_EQ(subs30(), 1);

    manager.ResetFolder(second.Path(), "/other/");
    EXPECT_EQ(manager.DataFolder(), second.Path());
    EXPECT_EQ(manager.GetDefSoundPath(), CString("/other/Event.wav"));
    EXPECT_FALSE(InAlertMap("2330.TW"));
    EXPECT_TRUE(InAlertMap("2317.TW"));
    EXPECT_EQ(subs30(), 0);
    EXPECT_EQ(subs17(), 1);

    // A null folder changes nothing; a folder without a list empties the map, subscriptions stay.
    EXPECT_EQ(manager.GetAlertMap(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(manager.GetHistMap(nullptr), 0);
    EXPECT_TRUE(InAlertMap("2317.TW"));

    // An edited list is reloaded and resubscribed; one that no longer parses fails and leaves the
    // subscriptions as they were.
    second.WriteList({ "2330.TW" });
    EXPECT_EQ(manager.AlertParamUpdate(), 1);
    EXPECT_EQ(subs30(), 1);
    EXPECT_EQ(subs17(), 0);
    second.WriteText(detail::kAlertListFile, "<Result>");
    EXPECT_EQ(manager.AlertParamUpdate(), 0);
    EXPECT_EQ(subs30(), 1);
    EXPECT_EQ(manager.GetHistMap(first.Path()), 1);
    EXPECT_EQ(manager.Fini(), 1);
    EXPECT_EQ(subs30(), 0);
}

TEST_F(ManagerLifecycle, ResetFolderStopsAtAFileThatDoesNotLoad)
{
    // Columns: the file of the new folder that does not parse (the list or today's history). The
    // new folder lists 2317.TW; the switch stops at the failed load, so the quote keys and
    // subscriptions stay those of the old folder's 2330.TW.
    for (const bool brokenList : { true, false }) {
        SCOPED_TRACE(brokenList ? "alert list" : "history");
        Folder first("resetfail-a");
        first.WriteList({ "2330.TW" });
        Folder second("resetfail-b");
        second.WriteList({ "2317.TW" });
        second.WriteText(brokenList ? std::string(detail::kAlertListFile) : detail::HistFileName(Today()).GetString(),
                         "<Result><AlertList>");
        const int base30 = bundled::SubscriptionCount("2330.TW", 1);
        const int base17 = bundled::SubscriptionCount("2317.TW", 1);
        TestManager manager;
        ASSERT_EQ(manager.Init(first.Path(), "u", nullptr, "/s/"), 1);
        manager.ResetFolder(second.Path(), "/s/");
        EXPECT_EQ(manager.DataFolder(), second.Path());
        EXPECT_EQ(bundled::SubscriptionCount("2330.TW", 1) - base30, 1);
        EXPECT_EQ(bundled::SubscriptionCount("2317.TW", 1) - base17, 0);
        EXPECT_EQ(CVuRedodMgr::AlertReadIDMap().count("2317.TW"), 0U);
        EXPECT_EQ(manager.Fini(), 1);
    }
}

// Without a widget application the manager has no history window: it saves the day's file itself
// where the window would, at a day change, before a folder switch, and at Fini.
TEST_F(ManagerLifecycle, WithoutAWindowTheManagerSavesTheDayItself)
{
    Folder first("nowindow-a");
    Folder second("nowindow-b");
    const std::filesystem::path firstPath(first.Path().GetString());
    const std::filesystem::path secondPath(second.Path().GetString());
    TestManager manager;
    ASSERT_EQ(manager.Init(first.Path(), "u", nullptr, "/s/"), 1);
    ASSERT_EQ(manager.AlertHistDlg(), nullptr);
    TestManager::SetCurrentDate("20240105");
    const auto fire = [&manager](long date, const char* value) {
        AlertInfo info = AtLeastOne();
        const detail::WriteGuard guard(CVuRedodMgr::AlertWLock());
        ASSERT_EQ(manager.AddHistInfo("TW:2330", &info, 100, date, value), 1);
    };
    using Entries = std::vector<std::string>;

    fire(20240105, "1");
    fire(20240106, "2");
    EXPECT_EQ(testing_support::HistoryDataOf(firstPath / "AlertHist_20240105.xml"), Entries { "1" }) << "day change";

    manager.ResetFolder(second.Path(), "/s/");
    EXPECT_EQ(testing_support::HistoryDataOf(firstPath / "AlertHist_20240106.xml"), Entries { "2" }) << "folder switch";

    fire(20240106, "3");
    EXPECT_EQ(manager.Fini(), 1);
    EXPECT_EQ(testing_support::HistoryDataOf(secondPath / "AlertHist_20240106.xml"), Entries { "3" }) << "Fini";
}

} // namespace
