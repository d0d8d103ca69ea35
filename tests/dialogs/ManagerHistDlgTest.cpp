// The manager's history window with a widget application: made by Init, shown and closed by
// AlertHistory, connected to the host's service, saved and destroyed by Fini.
#include "HistDlgFixture.h"

#include "alerts/AlertInfo.h"
#include "alerts/AlertItem.h"
#include "host/bundled/HostWindows.h"
#include "persistence/AlertFiles.h"
#include "persistence/AlertMap.h"
#include "platform/core/MapWalk.h"
#include "platform/core/File.h"
#include "platform/ui/Messages.h"
#include "support/AlertList.h"
#include "support/LogLines.h"
#include "support/Today.h"
#include "xml/FileErrors.h"
#include "xml/XMLDOMParser.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>

namespace {

using testing_support::MakeItem;
using testing_support::RecordingApp;
using testing_support::TradingManager;

// The map holds one item per symbol and each item holds its own entries, so the counts are summed:
// two firings of one symbol count as 2, where the map's GetCount would give 1.
int HistoryEntries()
{
    int count = 0;
    detail::ForEachItem<const CAlertHistItem>(CVuRedodMgr::HistMap(), [&count](const CString&, const CAlertHistItem* item) {
        count += item->GetInfoCount();
    });
    return count;
}

// Writes a history file of one symbol with one entry per Data text.
void WriteHistory(const std::filesystem::path& file, std::initializer_list<const char*> data)
{
    CAlertMap<CAlertHistItem> map;
    auto* item = new CAlertHistItem("TW:1101");
    map.SetAt("TW:1101", item);
    for (const char* text : data) {
        auto entry = std::make_unique<AlertHistInfo>();
        // Initialising first gives the fields that are not set here defined values; only Data
        // differs between entries. The text must fit Data together with its terminator.
        InitAlertHistInfo(*entry);
        std::strcpy(entry->Data, text);
        item->AddAlertInfo(entry.release());
    }
    ASSERT_TRUE(CXMLDOMParser(file.c_str()).Save(detail::kHistListElement, detail::kHistSoundElement, &map, 1));
}

class ManagerHistDlg : public ::testing::Test {
protected:
    // The history map, the current date and the save and load errors are reached through static
    // members of CVuRedodMgr, so one test could see what another left. The state is reset on both
    // sides of each test, and old file errors are forgotten so that a reported error belongs to
    // the test that reads it.
    void SetUp() override
    {
        testing_support::EnsureWidgetApp();
        testing_support::ResetProcessState();
        detail::ForgetFileErrors();
    }
    void TearDown() override
    {
        // Fini runs before the reset, while the folder, the application and the current date it
        // may need for saving still exist. Tests that have already called it reach it a second
        // time here.
        manager.Fini();
        testing_support::ResetProcessState();
    }

    // Records one firing, under the lock as the evaluation holds it.
    void Fire(const char* symbol, long date, const char* data)
    {
        AlertInfo info {};
        const detail::WriteGuard guard(CVuRedodMgr::AlertWLock());
        // The date decides what happens: the current date only adds the entry, another date first
        // closes the current day and starts the new one inside this call. The result is 1 even
        // when saving the old day fails.
        ASSERT_EQ(manager.AddHistInfo(symbol, &info, 100, date, data), 1);
    }
    // An empty date gives AlertHist_.xml, the name a save would use if the current date had been
    // lost.
    std::filesystem::path HistFile(const char* date) const { return folder / ("AlertHist_" + std::string(date) + ".xml"); }

    // Declared before manager, so it is destroyed after it, and a manager that saves in its
    // destructor still has its folder.
    const testing_support::TempFolder m_folder { "mgrhist" };
    const std::filesystem::path folder = m_folder.Path();
    TradingManager manager;
    RecordingApp app;
};

TEST_F(ManagerHistDlg, InitMakesTheWindowAndFiniSavesAndDestroysIt)
{
    ASSERT_EQ(manager.Init(folder.c_str(), "u", nullptr, "/s/"), 1);
    CAlertHistDlg* const dlg = manager.AlertHistDlg();
    ASSERT_NE(dlg, nullptr);
    // The handle is kept because dlg must not be used once a second Init has replaced the window;
    // IsWindow can still be asked about the handle.
    const HWND window = dlg->GetSafeHwnd();
    EXPECT_TRUE(IsWindow(window));
    EXPECT_FALSE(dlg->IsWindowVisible());

    EXPECT_EQ(manager.AddAlertHistDlg(&app), 1);
    EXPECT_EQ(app.alerts.sinks, (std::vector<IKTSymbolAlertDataEvent*> { dlg }));
    // A null application disconnects the window and returns 0. It is connected again below so that
    // the second Init has a connection to drop.
    EXPECT_EQ(manager.AddAlertHistDlg(nullptr), 0);
    EXPECT_EQ(dlg->GetKTApp(), nullptr);
    manager.AddAlertHistDlg(&app);

    // A second Init replaces the window; the old one leaves the service.
    ASSERT_EQ(manager.Init(folder.c_str(), "u", nullptr, "/s/"), 1);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(app.alerts.sinks.empty());
    ASSERT_NE(manager.AlertHistDlg(), nullptr);

    // Placed straight into the map, without AddHistInfo, so Fini has an entry to save. Each
    // release() hands the object over to its new holder.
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

TEST_F(ManagerHistDlg, AManagerMadeWhileAnotherRunsLeavesTheDayAlone)
{
    ASSERT_EQ(manager.Init(folder.c_str(), "u", nullptr, "/s/"), 1);
    const CString today = CVuRedodMgr::GetCurrentDate();
    Fire("TW:2330", std::atol(today), "1");
    // The current date is shared by all managers. Had this constructor blanked it, the next firing
    // would look like a day change, and the first entry would be saved as AlertHist_.xml and
    // cleared.
    const TradingManager other;
    EXPECT_EQ(CVuRedodMgr::GetCurrentDate(), today);
    // Today's firing is no day change: nothing is saved, nothing cleared.
    Fire("TW:2317", std::atol(today), "2");
    EXPECT_EQ(HistoryEntries(), 2);
    EXPECT_FALSE(std::filesystem::exists(HistFile("")));
    EXPECT_FALSE(std::filesystem::exists(HistFile(today)));
}

TEST_F(ManagerHistDlg, AManagerDestroyedWithoutFiniSavesAndTakesItsWindowAlong)
{
    ASSERT_EQ(manager.Init(folder.c_str(), "u", nullptr, "/s/"), 1);
    CAlertHistDlg* const own = manager.AlertHistDlg();
    ASSERT_NE(own, nullptr);
    {
        // Never initialised, so it has no window of its own; its destructor must leave the running
        // manager's window in place.
        const TradingManager passerBy;
    }
    EXPECT_EQ(manager.AlertHistDlg(), own) << "a window of another manager stays";
    EXPECT_EQ(manager.Fini(), 1);

    // Held on the heap so that reset() runs the destructor at a chosen moment, with no Fini before
    // it.
    auto doomed = std::make_unique<TradingManager>();
    ASSERT_EQ(doomed->Init(folder.c_str(), "u", nullptr, "/s/"), 1);
    ASSERT_NE(doomed->AlertHistDlg(), nullptr);
    const HWND window = doomed->AlertHistDlg()->GetSafeHwnd();
    const CString today = CVuRedodMgr::GetCurrentDate();
    AlertInfo info {};
    {
        // The block gives the lock back before the destructor runs and saves.
        const detail::WriteGuard guard(CVuRedodMgr::AlertWLock());
        ASSERT_EQ(doomed->AddHistInfo("TW:2330", &info, 100, std::atol(today), "1"), 1);
    }
    doomed.reset();
    EXPECT_EQ(manager.AlertHistDlg(), nullptr);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(testing_support::HistoryDataOf(HistFile(today)), std::vector<std::string> { "1" });
}

TEST_F(ManagerHistDlg, InitGivesTheWindowTheHostsOwnerAndItsMessageFilter)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, "Host", "", 0, 0, 0, 0, 0, nullptr, nullptr));
    ASSERT_EQ(manager.Init(folder.c_str(), "u", &owner, "/s/"), 1);
    CAlertHistDlg* const dlg = manager.AlertHistDlg();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->GetOwner(), &owner);
    EXPECT_TRUE(bundled::IsFilterWindow(dlg->GetSafeHwnd()));
    // Fini comes before DestroyWindow so that the history window is gone before its owner. The
    // owner is a local object and would not live until TearDown.
    manager.Fini();
    owner.DestroyWindow();
}

TEST_F(ManagerHistDlg, DayChangeSavesTheOldDayThroughTheWindow)
{
    ASSERT_EQ(manager.Init(folder.c_str(), "u", nullptr, "/s/"), 1);
    ASSERT_NE(manager.AlertHistDlg(), nullptr);
    TradingManager::SetCurrentDate("20240105");
    AlertInfo info {};
    {
        // One guard spans both calls, so the day change and its save run while the caller already
        // holds the write lock.
        const detail::WriteGuard guard(CVuRedodMgr::AlertWLock());
        ASSERT_EQ(manager.AddHistInfo("TW:2330", &info, 100, 20240105, "1"), 1);
        EXPECT_FALSE(std::filesystem::exists(folder / "AlertHist_20240105.xml")) << "the same day writes nothing";
        ASSERT_EQ(manager.AddHistInfo("TW:2317", &info, 200, 20240106, "2"), 1);
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "AlertHist_20240105.xml"));
    EXPECT_EQ(CVuRedodMgr::GetCurrentDate(), "20240106");
    // Only TW:2317 is left: the change saved the entry of 20240105, cleared the map, moved the
    // date on and then added the new firing.
    EXPECT_EQ(CVuRedodMgr::HistMap().GetCount(), 1);
    manager.Fini();
}

TEST_F(ManagerHistDlg, ADayWhoseSaveFailsIsKeptForItsOwnFile)
{
    ASSERT_EQ(manager.Init(folder.c_str(), "u", nullptr, "/s/"), 1);
    TradingManager::SetCurrentDate("20240105");
    Fire("TW:2330", 20240105, "1");
    Fire("TW:2317", 20240105, "2");
    {
        // The fault covers only this firing, whose date starts the day change, so the save of
        // 20240105 fails and later saves work again.
        const detail::ScopedFileFaults faults({ .failCreates = 1, .createError = ENOSPC });
        Fire("TW:2330", 20240106, "3");
    }
    EXPECT_FALSE(std::filesystem::exists(HistFile("20240105")));
    EXPECT_EQ(CVuRedodMgr::GetCurrentDate(), "20240106");
    EXPECT_EQ(HistoryEntries(), 1) << "the new day starts empty: the old day's entries are not its own";
    CString path;
    CString reason;
    ASSERT_TRUE(CVuRedodMgr::GetSaveError(path, reason));
    EXPECT_EQ(path.str(), HistFile("20240105").string());
    EXPECT_EQ(reason.str(), "No space left on device");
    // The space after the path keeps the search to this exact file name, and comparing the whole
    // list proves that the failure was logged once.
    EXPECT_EQ(testing_support::LogEntriesWith(HistFile("20240105").string() + " "),
              std::vector<std::string> { "[64] CXMLDOMParser::Save: cannot save " + HistFile("20240105").string()
                                         + " | No space left on device" });

    // The next day change writes the new old day and the day kept before, each to its own file.
    Fire("TW:2317", 20240107, "4");
    // Entries 1 and 2 were held apart from the new day's map, so they reach the file of 20240105
    // and never mix with entry 3.
    EXPECT_EQ(testing_support::HistoryDataOf(HistFile("20240105")), (std::vector<std::string> { "1", "2" }));
    EXPECT_EQ(testing_support::HistoryDataOf(HistFile("20240106")), std::vector<std::string> { "3" });
    // The stored error is gone once the kept day has been written.
    EXPECT_FALSE(CVuRedodMgr::GetSaveError(path, reason));
    EXPECT_EQ(manager.Fini(), 1);
    EXPECT_EQ(testing_support::HistoryDataOf(HistFile("20240107")), std::vector<std::string> { "4" });
}

TEST_F(ManagerHistDlg, AFailedSaveAtFiniKeepsTheHistoryForTheNextSave)
{
    TradingManager::SetCurrentDate("");
    ASSERT_EQ(manager.Init(folder.c_str(), "u", nullptr, "/s/"), 1);
    const CString today = CVuRedodMgr::GetCurrentDate();
    const std::filesystem::path file = HistFile(today);
    Fire("TW:2330", std::atol(today), "1");
    Fire("TW:2330", std::atol(today), "2");
    {
        const detail::ScopedFileFaults faults({ .failCreates = 1 });
        // Fini reports 1 although the save failed; the failure is found only through GetSaveError.
        EXPECT_EQ(manager.Fini(), 1);
    }
    EXPECT_EQ(HistoryEntries(), 2) << "nothing unsaved is freed";
    CString path;
    CString reason;
    ASSERT_TRUE(CVuRedodMgr::GetSaveError(path, reason));
    EXPECT_EQ(path.str(), file.string());
    EXPECT_EQ(reason.str(), "Permission denied");
    EXPECT_EQ(testing_support::LogEntriesWith(file.string() + " "),
              std::vector<std::string> { "[64] CXMLDOMParser::Save: cannot save " + file.string() + " | Permission denied" });

    // A later start on the same day goes on with the entries in memory, which are newer than the
    // file, and the next save writes them all once.
    WriteHistory(file, { "0" });
    ASSERT_EQ(manager.Init(folder.c_str(), "u", nullptr, "/s/"), 1);
    EXPECT_EQ(HistoryEntries(), 2);
    Fire("TW:2317", std::atol(today), "3");
    EXPECT_EQ(manager.Fini(), 1);
    EXPECT_EQ(testing_support::HistoryDataOf(file), (std::vector<std::string> { "1", "2", "3" }));
    EXPECT_FALSE(CVuRedodMgr::GetSaveError(path, reason));
    // After a save that worked, Fini does free the entries, unlike the failed one above.
    EXPECT_EQ(HistoryEntries(), 0);
}

TEST_F(ManagerHistDlg, ADayChangeIntoADayWithAFileGoesOnFromIt)
{
    // These entries belong to TW:1101 and the firing to TW:2330. The day change loads a and b
    // beside the new entry, which makes 3. Without the load, the save at Fini would replace the
    // file with entry 2 alone.
    WriteHistory(HistFile("20240106"), { "a", "b" });
    ASSERT_EQ(manager.Init(folder.c_str(), "u", nullptr, "/s/"), 1);
    TradingManager::SetCurrentDate("20240105");
    Fire("TW:2330", 20240105, "1");
    Fire("TW:2330", 20240106, "2");
    EXPECT_EQ(HistoryEntries(), 3);
    EXPECT_EQ(manager.Fini(), 1);
    EXPECT_EQ(testing_support::HistoryDataOf(HistFile("20240105")), std::vector<std::string> { "1" });
    EXPECT_EQ(testing_support::HistoryDataOf(HistFile("20240106")), (std::vector<std::string> { "2", "a", "b" }));
}

TEST_F(ManagerHistDlg, TodaysHistoryThatDoesNotParseIsKeptAsideByTheSaveThatReplacesIt)
{
    // The text breaks off inside the List element on its third line, which is the line the load
    // error names.
    const std::string unreadable = "<Result>\n<AlertHistoryList>\n\t<List ID='TW:2330' Data='hand-edited'";
    const std::string today = testing_support::TodayText();
    const std::filesystem::path file = HistFile(today.c_str());
    // The temporary stream closes at the end of the statement, so the whole text is on disk before
    // Init reads it. Binary mode keeps the bytes as they are for the comparison at the end.
    std::ofstream(file, std::ios::binary) << unreadable;
    EXPECT_EQ(manager.Init(folder.c_str(), "u", nullptr, "/s/"), 0);
    CString path;
    CString reason;
    ASSERT_TRUE(CVuRedodMgr::GetLastLoadError(path, reason));
    EXPECT_EQ(path.str(), file.string());
    EXPECT_EQ(reason.str(), "line 3: attributes construct error");

    // Although Init returned 0, the manager can still make its window and record firings. Close
    // flag 1 keeps the window hidden.
    ASSERT_EQ(CVuRedodMgr::AlertHistory(folder.c_str(), &manager, nullptr, 1), 1);
    Fire("TW:2317", std::atol(today.c_str()), "1");
    EXPECT_EQ(manager.Fini(), 1);
    EXPECT_EQ(testing_support::HistoryDataOf(file), std::vector<std::string> { "1" });
    // The name of the kept copy is checked only by its start, the file's name followed by
    // ".unreadable-"; whatever follows may vary. There must be exactly one copy, with the original
    // bytes.
    std::vector<std::filesystem::path> asides;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind(file.filename().string() + ".unreadable-", 0) == 0)
            asides.push_back(entry.path());
    ASSERT_EQ(asides.size(), 1U);
    std::ifstream kept(asides[0], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()), unreadable);
}

TEST_F(ManagerHistDlg, AlertHistoryShowsClosesAndMakesTheWindowWhenMissing)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, "Host", "", 0, 0, 0, 0, 0, nullptr, nullptr));
    // Columns: close flag; visible afterwards. Each starts without a window, and either makes
    // one, owned by the parent given.
    const struct {
        int close;
        bool visible;
    } cases[] = { { 0, true }, { 1, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "close " << c.close);
        ASSERT_EQ(CVuRedodMgr::AlertHistory(folder.c_str(), &manager, &owner, c.close), 1);
        CAlertHistDlg* const dlg = manager.AlertHistDlg();
        ASSERT_NE(dlg, nullptr);
        EXPECT_TRUE(IsWindow(dlg->GetSafeHwnd()));
        EXPECT_EQ(dlg->GetOwner(), &owner);
        EXPECT_EQ(dlg->IsWindowVisible() != FALSE, c.visible);
        // Closing hides; the window lives on and comes back.
        EXPECT_EQ(CVuRedodMgr::AlertHistory(folder.c_str(), &manager, nullptr, 1), 1);
        // A null parent is enough from here on, since the window already exists and is reused, as
        // the unchanged pointer below shows.
        EXPECT_FALSE(dlg->IsWindowVisible());
        EXPECT_EQ(CVuRedodMgr::AlertHistory(folder.c_str(), &manager, nullptr, 0), 1);
        EXPECT_EQ(manager.AlertHistDlg(), dlg);
        EXPECT_TRUE(dlg->IsWindowVisible());
        // Hides the window and also stops it from opening by itself on a trigger.
        manager.SetAlertHistSys(1);
        EXPECT_FALSE(dlg->IsWindowVisible());
        EXPECT_FALSE(dlg->IsShowOnTrigger());
        // Destroys the window, so the next case starts without one again.
        manager.Fini();
        EXPECT_EQ(manager.AlertHistDlg(), nullptr);
    }
    // With no window left, both calls must still return; removing the application then gives 0.
    manager.SetAlertHistSys(1);
    EXPECT_EQ(manager.RemoveAlertHistDlg(&app), 0);
    owner.DestroyWindow();
}

TEST_F(ManagerHistDlg, KeysReachTheWindowThroughTheManager)
{
    ASSERT_EQ(CVuRedodMgr::AlertHistory(folder.c_str(), &manager, nullptr, 0), 1);
    CAlertHistDlg* const dlg = manager.AlertHistDlg();
    ASSERT_NE(dlg, nullptr);
    // The key is aimed at a button inside the window, not at the window itself, so the filter has
    // to recognise messages for child controls. A non-zero result means that the key was used up.
    MSG escape { dlg->GetDlgItem(IDC_HIST_CLEAR)->GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0, 0, {} };
    EXPECT_NE(CVuRedodMgr::AlertHistPreTranslateMessage(&escape), 0);
    EXPECT_FALSE(dlg->IsWindowVisible());
    // Shown again because the first Escape hid it; otherwise the second route could not be seen to
    // work.
    dlg->ShowWindow(SW_SHOW);
    EXPECT_NE(CVuRedodMgr::FilterAlertMsg(&escape), 0);
    EXPECT_FALSE(dlg->IsWindowVisible());
    // A message without a target window belongs to no dialog and must be passed on, hence 0.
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
    // Nothing has fired yet, so there is no day to save in the old folder. The later day change
    // must use the new folder, not the one given to Init.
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

TEST_F(ManagerHistDlg, ResetFolderFirstSavesTheDaySoFarInTheOldFolder)
{
    ASSERT_EQ(manager.Init(folder.c_str(), "u", nullptr, "/s/"), 1);
    ASSERT_NE(manager.AlertHistDlg(), nullptr);
    // Set before the firing, so Fire adds to this day without a day change, and ResetFolder saves
    // under this date.
    TradingManager::SetCurrentDate("20240105");
    Fire("TW:2330", 20240105, "1");
    const std::filesystem::path other = folder / "other";
    std::filesystem::create_directories(other);
    manager.ResetFolder(other.c_str(), "/s/");
    EXPECT_EQ(testing_support::HistoryDataOf(folder / "AlertHist_20240105.xml"), std::vector<std::string> { "1" })
        << "the old folder's user keeps the day's firings";
    // The entries must leave memory here, or the next save would write the old folder's firings
    // into the new one.
    EXPECT_EQ(HistoryEntries(), 0) << "the new folder has no history of the day";
    EXPECT_FALSE(std::filesystem::exists(other / "AlertHist_20240105.xml"));
    manager.Fini();
}

} // namespace
