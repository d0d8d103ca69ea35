// The manager's history window with a widget application: made by Init, shown and closed by
// AlertHistory, connected to the host's service, saved and destroyed by Fini.
#include "HistDlgFixture.h"

#include "alerts/AlertInfo.h"
#include "alerts/AlertItem.h"
#include "persistence/AlertMap.h"
#include "platform/ui/Messages.h"

#include <boost/make_shared.hpp>

namespace {

using testing_support::MakeItem;
using testing_support::RecordingApp;
using testing_support::TradingManager;

class ManagerHistDlg : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::EnsureWidgetApp();
        folder = std::filesystem::temp_directory_path() / ("vuredod-mgrhist-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    TradingManager manager;
    RecordingApp app;
};

TEST_F(ManagerHistDlg, InitMakesTheWindowAndFiniSavesAndDestroysIt)
{
    ASSERT_EQ(manager.Init(folder.c_str(), "u", nullptr, "/s/"), 1);
    CAlertHistDlg* const dlg = manager.AlertHistDlg();
    ASSERT_NE(dlg, nullptr);
    const HWND window = dlg->GetSafeHwnd();
    EXPECT_TRUE(IsWindow(window));
    EXPECT_FALSE(dlg->IsWindowVisible());

    EXPECT_EQ(manager.AddAlertHistDlg(&app), 1);
    EXPECT_EQ(app.alerts.sinks, (std::vector<IKTSymbolAlertDataEvent*> { dlg }));
    EXPECT_EQ(manager.AddAlertHistDlg(nullptr), 0);
    EXPECT_EQ(dlg->GetKTApp(), nullptr);
    manager.AddAlertHistDlg(&app);

    // A second Init replaces the window; the old one leaves the service.
    ASSERT_EQ(manager.Init(folder.c_str(), "u", nullptr, "/s/"), 1);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(app.alerts.sinks.empty());
    ASSERT_NE(manager.AlertHistDlg(), nullptr);

    auto item = std::make_unique<CAlertHistItem>("TW:2330");
    auto entry = std::make_unique<AlertHistInfo>();
    InitAlertHistInfo(*entry);
    item->AddAlertInfo(entry.release());
    CVuRedodMgr::HistMap().SetAt("TW:2330", item.release());
    const HWND second = manager.AlertHistDlg()->GetSafeHwnd();
    EXPECT_EQ(manager.Fini(), 1);
    EXPECT_EQ(manager.AlertHistDlg(), nullptr);
    EXPECT_FALSE(IsWindow(second));
    EXPECT_TRUE(std::filesystem::exists(folder / ("AlertHist_" + CVuRedodMgr::GetCurrentDate().str() + ".xml")));
}

TEST_F(ManagerHistDlg, DayChangeSavesTheOldDayThroughTheWindow)
{
    ASSERT_EQ(manager.Init(folder.c_str(), "u", nullptr, "/s/"), 1);
    ASSERT_NE(manager.AlertHistDlg(), nullptr);
    TradingManager::SetCurrentDate("20240105");
    AlertInfo info {};
    {
        const detail::WriteGuard guard(CVuRedodMgr::AlertWLock());
        ASSERT_EQ(manager.AddHistInfo("TW:2330", &info, 100, 20240105, "1"), 1);
        EXPECT_FALSE(std::filesystem::exists(folder / "AlertHist_20240105.xml")) << "the same day writes nothing";
        ASSERT_EQ(manager.AddHistInfo("TW:2317", &info, 200, 20240106, "2"), 1);
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "AlertHist_20240105.xml"));
    EXPECT_EQ(CVuRedodMgr::GetCurrentDate(), "20240106");
    EXPECT_EQ(CVuRedodMgr::HistMap().GetCount(), 1);
    manager.Fini();
}

TEST_F(ManagerHistDlg, AlertHistoryShowsClosesAndMakesTheWindowWhenMissing)
{
    // Columns: close flag; visible afterwards. Each starts without a window.
    const struct {
        int close;
        bool visible;
    } cases[] = { { 0, true }, { 1, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "close " << c.close);
        ASSERT_EQ(CVuRedodMgr::AlertHistory(folder.c_str(), &manager, nullptr, c.close), 1);
        CAlertHistDlg* const dlg = manager.AlertHistDlg();
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->IsWindowVisible() != FALSE, c.visible);
        // Closing hides; the window lives on and comes back.
        EXPECT_EQ(CVuRedodMgr::AlertHistory(folder.c_str(), &manager, nullptr, 1), 1);
        EXPECT_FALSE(dlg->IsWindowVisible());
        EXPECT_EQ(CVuRedodMgr::AlertHistory(folder.c_str(), &manager, nullptr, 0), 1);
        EXPECT_EQ(manager.AlertHistDlg(), dlg);
        EXPECT_TRUE(dlg->IsWindowVisible());
        manager.SetAlertHistSys(1);
        EXPECT_FALSE(dlg->IsWindowVisible());
        EXPECT_FALSE(dlg->IsShowOnTrigger());
        manager.Fini();
        EXPECT_EQ(manager.AlertHistDlg(), nullptr);
    }
    manager.SetAlertHistSys(1);
    EXPECT_EQ(manager.RemoveAlertHistDlg(&app), 0);
}

TEST_F(ManagerHistDlg, KeysReachTheWindowThroughTheManager)
{
    ASSERT_EQ(CVuRedodMgr::AlertHistory(folder.c_str(), &manager, nullptr, 0), 1);
    CAlertHistDlg* const dlg = manager.AlertHistDlg();
    ASSERT_NE(dlg, nullptr);
    MSG escape { dlg->GetDlgItem(IDC_HIST_CLEAR)->GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0, 0, {} };
    EXPECT_NE(CVuRedodMgr::AlertHistPreTranslateMessage(&escape), 0);
    EXPECT_FALSE(dlg->IsWindowVisible());
    dlg->ShowWindow(SW_SHOW);
    EXPECT_NE(CVuRedodMgr::FilterAlertMsg(&escape), 0);
    EXPECT_FALSE(dlg->IsWindowVisible());
    MSG stale { nullptr, WM_KEYDOWN, VK_ESCAPE, 0, 0, {} };
    EXPECT_EQ(CVuRedodMgr::FilterAlertMsg(&stale), 0);
    CVuRedodMgr::AlertIdleProc();
    manager.Fini();
}

TEST_F(ManagerHistDlg, ResetFolderPointsTheWindowsSavesAtTheNewFolder)
{
    ASSERT_EQ(manager.Init(folder.c_str(), "u", nullptr, "/s/"), 1);
    ASSERT_NE(manager.AlertHistDlg(), nullptr);
    const std::filesystem::path other = folder / "other";
    std::filesystem::create_directories(other);
    manager.ResetFolder(other.c_str(), "/s/");

    TradingManager::SetCurrentDate("20240105");
    AlertInfo info {};
    {
        const detail::WriteGuard guard(CVuRedodMgr::AlertWLock());
        ASSERT_EQ(manager.AddHistInfo("TW:2330", &info, 100, 20240105, "1"), 1);
        ASSERT_EQ(manager.AddHistInfo("TW:2317", &info, 200, 20240106, "2"), 1);
    }
    EXPECT_TRUE(std::filesystem::exists(other / "AlertHist_20240105.xml")) << "the day change saves in the new folder";
    EXPECT_FALSE(std::filesystem::exists(folder / "AlertHist_20240105.xml"));
    manager.Fini();
}

} // namespace
