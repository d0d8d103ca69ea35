// The manager as a window: a host-style subclass gives it a message-only window, and messages
// 1124 and 1445 reach their handlers through the message map and the Qt event loop.
#include "alerts/AlertItem.h"
#include "host/bundled/ProxyControl.h"
#include "persistence/AlertMap.h"
#include "platform/ui/QtTestApp.h"
#include "support/AlertList.h"
#include "support/Conditions.h"
#include "support/HostedManager.h"
#include "support/ProcessState.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::PumpUntil;

// Creates its window as a host would, and records what falls through to DefWindowProc.
class WindowManager : public testing_support::HostedManager {
public:
    // Creating the window may itself send messages that reach the override below, so the record is
    // cleared afterwards and tests see only what they send.
    WindowManager()
    {
        EXPECT_TRUE(CreateEx(0, "VuRedodMgr", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr));
        unhandled.clear();
    }
    // Destroys the window while the override and its vector still exist, since messages sent
    // during destruction may be recorded too.
    ~WindowManager() override { DestroyWindow(); }
    using CVuRedodMgr::GetThisMessageMap;
    std::vector<UINT> unhandled;

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The added 7 marks a result that passed through here: a base result of 0 reaches the
        // sender as 7, while a handled message returns its handler's own value.
        unhandled.push_back(message);
        return CVuRedodMgr::DefWindowProc(message, wParam, lParam) + 7;
    }
};

// Empties the map first, so it ends with exactly one item whatever it held before.
void FillMap(CAlertMap<CAlertItem>& map, const char* symbol)
{
    map.RemoveAllItems();
    map.SetAt(symbol, testing_support::NewItem(symbol, { testing_support::MakeCondition(3, 48, 1, "1") }));
}

class ManagerWindow : public ::testing::Test {
protected:
    // Done once, before any test creates a window, because posted messages are delivered by the Qt
    // event loop.
    static void SetUpTestSuite() { testing_support::EnsureQtApp(); }
    void SetUp() override
    {
        testing_support::ResetProcessState();
        CAlertMap<CAlertItem> map;
        FillMap(map, "2330.TW");
        // A fatal failure in SetUp keeps the test body from running, so no test calls Init on a
        // folder without its list.
        ASSERT_TRUE(testing_support::SaveAlertList(m_folder.Path(), map));
    }
    void TearDown() override { testing_support::ResetProcessState(); }
    CString Folder() const { return m_folder.String().c_str(); }

    const testing_support::TempFolder m_folder { "mwtests" };
};

TEST_F(ManagerWindow, TheMapHoldsExactlyTheTwoHostMessages)
{
    std::vector<UINT> messages;
    const AFX_MSGMAP* map = WindowManager::GetThisMessageMap();
    // The table has no stored length; the entry with AfxSig_end closes it. WM_USER is 1024, so the
    // expected values are WM_USER + 100 and WM_USER + 421.
    for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->nSig != AfxSig_end; ++entry)
        messages.push_back(entry->nMessage);
    EXPECT_EQ(messages, (std::vector<UINT> { 1124, 1445 }));
}

TEST_F(ManagerWindow, PostedNotificationOneRebuildsTheKeysOnTheEventLoop)
{
    WindowManager manager;
    ASSERT_TRUE(IsWindow(manager.GetSafeHwnd()));
    ASSERT_EQ(manager.Init(Folder(), "u", nullptr, "/s/"), 1);
    CAlertMap<CAlertItem> map;
    FillMap(map, "2317.TW");
    // Swaps the 2330.TW list loaded by Init for 2317.TW in memory only. The count of 0 checked
    // after the post shows that neither this call nor PostMessage subscribes anything; the handler
    // does.
    manager.SetAlertMap(map);
    ASSERT_TRUE(manager.PostMessage(WM_USER + 100, CStockKey::kNotifyAllReset, 0));
    EXPECT_EQ(bundled::SubscriptionCount("2317.TW", 1), 0) << "handled before the event loop ran";
    ASSERT_TRUE(PumpUntil([] { return bundled::SubscriptionCount("2317.TW", 1) == 1; }));
    // The rebuild also drops the subscription that Init made for the old list.
    EXPECT_EQ(bundled::SubscriptionCount("2330.TW", 1), 0);
    EXPECT_TRUE(manager.unhandled.empty());
    EXPECT_EQ(manager.Fini(), 1);
}

TEST_F(ManagerWindow, SettingsRequestReturnsZeroAndOtherMessagesFallThrough)
{
    WindowManager manager;
    // A result of 0 proves that a handler answered, because falling through would have added 7.
    EXPECT_EQ(manager.SendMessage(WM_USER + 421), 0);
    EXPECT_TRUE(manager.unhandled.empty());
    // One above the settings request and absent from the map, so it reaches DefWindowProc: 0 from
    // the base plus 7.
    EXPECT_EQ(manager.SendMessage(WM_USER + 422, 1, 2), 7);
    EXPECT_EQ(manager.unhandled, std::vector<UINT> { WM_USER + 422 });
}

TEST_F(ManagerWindow, InitMakesTheOwnerWindowTheManagersOwner)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, "Host", "", 0, 0, 0, 0, 0, nullptr, nullptr));
    // Columns: the owner passed to Init, the owner the manager reports after it.
    struct Case {
        const char* name;
        CWnd* owner;
        CWnd* expected;
    } const cases[] = {
        { "host window", &owner, &owner },
        { "none", nullptr, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowManager manager;
        // Presetting an owner gives the "none" case its meaning: Init with null has to clear it,
        // not merely leave it alone.
        manager.SetOwner(&owner);
        ASSERT_EQ(manager.Init(Folder(), "u", c.owner, "/s/"), 1);
        EXPECT_EQ(manager.GetOwner(), c.expected);
        EXPECT_EQ(manager.Fini(), 1);
    }
    // The managers refer to this window as their owner, so it goes only after the last of them has
    // been destroyed.
    owner.DestroyWindow();
}

} // namespace
