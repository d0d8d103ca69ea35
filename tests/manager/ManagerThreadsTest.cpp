// The manager across its two threads: the alert-center fill waiting for the firing that holds the
// lock.
#include "host/KTSymbolAlertCenterDataItem.h"
#include "manager/CVuRedodMgr.h"

#include "support/HostedManager.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using TestManager = testing_support::HostedManager;
using testing_support::Eventually;

TEST(ManagerThreads, TheAlertCenterFillWaitsForTheFiringThatHoldsTheLock)
{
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
    TestManager::SetCurrentDate("");
}

} // namespace
