// The manager across its two threads: the history window recreated on the user-interface thread
// while the proxy's thread changes days through it, and the alert-center fill waiting for the
// firing that holds the lock.
#include "alerts/AlertInfo.h"
#include "alerts/AlertItem.h"
#include "dialogs/AlertHistDlg.h"
#include "host/KTSymbolAlertCenterDataItem.h"
#include "manager/CVuRedodMgr.h"
#include "persistence/AlertFiles.h"
#include "persistence/AlertMap.h"
#include "platform/core/MapWalk.h"
#include "tests/platform/ui/QtWidgetApp.h"
#include "xml/XMLDOMParser.h"

#include "support/HostedManager.h"
#include "support/ProcessState.h"
#include "support/TempFolder.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using TestManager = testing_support::HostedManager;
using testing_support::Eventually;

// Entries of a history file; -1 when it does not load.
int EntriesIn(const fs::path& file)
{
    CAlertMap<CAlertHistItem> map;
    if (!CXMLDOMParser(file.c_str()).Load(detail::kHistListPath, detail::kHistSoundPath, &map))
        return -1;
    int count = 0;
    detail::ForEachItem<const CAlertHistItem>(map, [&count](const CString&, const CAlertHistItem* item) {
        count += item->GetInfoCount();
    });
    return count;
}

TEST(ManagerThreads, TheHistoryWindowIsRecreatedWhileDayChangesSaveThroughIt)
{
    testing_support::EnsureWidgetApp();
    const testing_support::CleanProcessState clean;
    const testing_support::TempFolder folder("mgrthreads");
    TestManager manager;
    ASSERT_EQ(manager.Init(folder.String().c_str(), "u", nullptr, "/s/"), 1);
    ASSERT_NE(manager.AlertHistDlg(), nullptr);
    TestManager::SetCurrentDate("20240101");

    // Every record is dated a day later than the one before: each saves the day before through
    // whatever window there is, from the proxy's thread and under the lock, as the evaluation does.
    std::atomic<int> changes { 0 };
    std::atomic<bool> stop { false };
    std::thread proxy([&] {
        AlertInfo info;
        InitAlertInfo(info);
        for (long day = 20240102; !stop.load(); ++day) {
            {
                const detail::WriteGuard guard(CVuRedodMgr::AlertWLock());
                EXPECT_EQ(manager.AddHistInfo("2330.TW", &info, 100, day, "1"), 1);
            }
            changes.fetch_add(1);
            // A few hundred day changes a second: enough to meet every window in every state.
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });
    constexpr int kWindows = 12;
    for (int i = 0; i < kWindows; ++i) {
        EXPECT_EQ(manager.InitDlgUi(nullptr), 1);
        // The second day change from here began after the new window was in place: it saved
        // through it.
        const int seen = changes.load();
        EXPECT_TRUE(Eventually([&] { return changes.load() >= seen + 2; }));
    }
    stop = true;
    proxy.join();
    CAlertHistDlg* const last = manager.AlertHistDlg();
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(IsWindow(last->GetSafeHwnd()));
    EXPECT_EQ(manager.Fini(), 1);

    // Each saved day holds its one entry; a day that changed while no window was there is not saved.
    int saved = 0;
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(EntriesIn(entry.path()), 1);
        ++saved;
    }
    EXPECT_GE(saved, kWindows);
    EXPECT_LE(saved, changes.load() + 1);
}

TEST(ManagerThreads, TheAlertCenterFillWaitsForTheFiringThatHoldsTheLock)
{
    const testing_support::CleanProcessState clean;
    TestManager manager;
    // Columns: name, whether the fill reads the record (else the alert item's quote key).
    const struct {
        const char* name;
        bool fromRecord;
    } cases[] = { { "from the record", true }, { "from the quote key", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        manager.SetKTAlertConditionInfo("old", "old field", "old (1)", "09:00:00", "1101.TW", 90000, "old note", "1");
        TestManager::SetCurrentDate("20240105");
        std::atomic<bool> locked { false };
        std::atomic<bool> release { false };
        // The firing holds the lock from before the fill starts until it has stored its texts and
        // changed the day.
        std::thread firing([&] {
            const detail::WriteGuard guard(CVuRedodMgr::AlertWLock());
            locked = true;
            EXPECT_TRUE(Eventually([&] { return release.load(); }));
            manager.SetKTAlertConditionInfo("new", "new field", "new (2)", "09:05:07", "2330.TW", 90507, "new note", "2");
            TestManager::SetCurrentDate("20240106");
        });
        ASSERT_TRUE(Eventually([&] { return locked.load(); }));
        KTSymbolAlertCenterDataItem item;
        std::atomic<bool> done { false };
        std::thread center([&] {
            if (c.fromRecord)
                manager.OnKTSymbolAlertDataArrival(nullptr, item);
            else
                manager.OnKTSymbolAlertDataArrival(item, 0, 0);
            done = true;
        });
        EXPECT_TRUE(testing_support::StillBlocked(done));
        release = true;
        firing.join();
        center.join();
        EXPECT_EQ(item.m_sSymbolID.view(), "2330.TW");
        EXPECT_EQ(item.m_sCondition.view(), "new");
        EXPECT_EQ(item.m_sTriggerField.view(), "new field");
        EXPECT_EQ(item.m_sNote.view(), "new note");
        EXPECT_EQ(item.m_nTriggerTime, 90507);
        EXPECT_EQ(item.m_nDate, 20240106);
    }
}

} // namespace
