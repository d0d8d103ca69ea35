// The settings dialog's window: opening with and without a symbol, check boxes by mouse and Space,
// header sorting, OK and Cancel against the file and the manager, a failed save, the sound
// options, the single-instance refusal and the entry points that open it.
#include "AlertSetDlgFixture.h"

#include "alerts/ConditionText.h"
#include "dialogs/AlertHistDlg.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Keyboard.h"
#include "platform/core/File.h"
#include "platform/xtp/FlatHeader.h"
#include "support/LogLines.h"

#include <QApplication>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <map>

namespace {

using testing_support::Local;
using testing_support::ConditionText;
using testing_support::kBidBetween;
using testing_support::kList;
using testing_support::kPriceCross;
using testing_support::kVolumeCross;
using testing_support::MakeCondition;
using testing_support::SetDlgDriver;
using testing_support::SetDlgTest;
using testing_support::Stored;
using testing_support::StringText;
using testing_support::Utf8;


// The symbol edit's text for each symbol of the list: the short code and the name.
const std::map<std::string, std::string> kEditTexts { { "2330.TW", "2330 台積電" }, { "2317.TW", "2317 鴻海" } };

// Adds nothing to the fixture; it gives these tests their own suite name. They share its folder,
// manager, recorded message boxes and queued answers.
class SettingsDialog : public SetDlgTest {};

// Both runs open on the same stored list, so the only difference is the symbol passed in: without
// one the controls load row 0, with one they hold a fresh condition that Modify and Delete cannot
// act on.
TEST_F(SettingsDialog, OpensOnRowZeroWithoutSymbolAndOnANewConditionWithOne)
{
    Start(kList);
    Run("", [&](SetDlgDriver& d) {
        ASSERT_EQ(d.Rows(), 3);
        EXPECT_EQ(d.SelectedRows(), std::vector<int> { 0 });
        // The expectations come from whatever condition row 0 holds, so the test does not depend
        // on the order in which the list shows its symbols.
        const AlertInfo& first = d.ConditionOf(0);
        EXPECT_EQ(d.Selected(IDC_SET_FIELD), first.Field);
        EXPECT_EQ(d.Selected(IDC_SET_CONDITION), first.Type);
        // at() throws for a symbol missing from kEditTexts, so a symbol added to kList needs an
        // entry there once it can land on row 0.
        EXPECT_EQ(d.Text(IDC_SET_SYMBOL), kEditTexts.at(static_cast<CAlertItem*>(first.Owner)->GetID()));
        EXPECT_TRUE(d.Enabled(IDC_SET_MODIFY));
        EXPECT_TRUE(d.Enabled(IDC_SET_DELETE));
        for (int row = 0; row < d.Rows(); ++row)
            EXPECT_EQ(d.Checked(row), d.ConditionOf(row).Check != 0) << "row " << row;
    });
    Run("2317.TW", [&](SetDlgDriver& d) {
        EXPECT_EQ(d.Rows(), 3);
        EXPECT_EQ(d.Text(IDC_SET_SYMBOL), "2317 鴻海");
        EXPECT_EQ(d.Selected(IDC_SET_FIELD), 48);
        EXPECT_EQ(d.Selected(IDC_SET_CONDITION), 2);
        EXPECT_EQ(d.Value(IDC_SET_VALUE1), 0);
        EXPECT_FALSE(d.Enabled(IDC_SET_MODIFY));
        EXPECT_FALSE(d.Enabled(IDC_SET_DELETE));
        // The list writes a symbol as name, short code in parentheses and two trailing spaces,
        // unlike the edit box, which puts the code first.
        EXPECT_EQ(d.Cell(d.RowOf(ConditionText(kVolumeCross)), 0), "鴻海(2317)  ");
    });
}

TEST_F(SettingsDialog, CheckBoxClickFlipsTheFlagAndRowClickLoadsTheCondition)
{
    Start(kList);
    Run("", [&](SetDlgDriver& d) {
        // Rows are found by their condition text, not by a fixed index. A negative result means no
        // such row, so both are asserted before anything is clicked.
        const int bid = d.RowOf(ConditionText(kBidBetween));
        const int price = d.RowOf(ConditionText(kPriceCross));
        ASSERT_GE(bid, 0);
        ASSERT_GE(price, 0);
        // Loading the price row first puts field 48 in the controls. The bid row has field 49, so
        // a check-box click that wrongly loaded its condition would show up below.
        d.ClickRow(price, false);
        ASSERT_EQ(d.Selected(IDC_SET_FIELD), 48);

        d.ClickRow(bid, true);
        EXPECT_TRUE(d.Checked(bid));
        EXPECT_EQ(d.ConditionOf(bid).Check, 1);
        EXPECT_TRUE(d.Checked(price)) << "only the clicked row flips";
        EXPECT_EQ(d.Selected(IDC_SET_FIELD), 48) << "a check-box click loads nothing";

        d.ClickRow(bid, false);
        EXPECT_TRUE(d.Checked(bid)) << "a row click leaves the check box";
        EXPECT_EQ(d.Selected(IDC_SET_FIELD), 49);
        EXPECT_EQ(d.Selected(IDC_SET_CONDITION), 1);
        // Spin values are whole numbers with the decimals folded in: at four decimals 100000
        // stands for 10.0000 and 200000 for 20.0000.
        EXPECT_EQ(d.Value(IDC_SET_VALUE1), 100000);
        EXPECT_EQ(d.Value(IDC_SET_VALUE2), 200000);
        EXPECT_EQ(d.Text(IDC_SET_NOTE), "n2");
        d.Ok();
    });
    // The price condition was checked from the start and the bid condition was flipped once, so
    // after OK both of the symbol's conditions must reach the manager with Check 1.
    ASSERT_EQ(ManagerConditions("2330.TW").size(), 2U);
    for (const AlertInfo& info : ManagerConditions("2330.TW"))
        EXPECT_EQ(info.Check, 1) << ConditionText(info);
}

TEST_F(SettingsDialog, SpaceFlipsTheOneSelectedRowAndNothingWithoutSelection)
{
    Start(kList);
    // Columns: whether a row is selected when Space is pressed on the list.
    for (const bool withSelection : { true, false }) {
        SCOPED_TRACE(withSelection ? "one row selected" : "no row selected");
        Run("", [&](SetDlgDriver& d) {
            const int price = d.RowOf(ConditionText(kPriceCross));
            ASSERT_GE(price, 0);
            // The dialog opens with row 0 selected, so the second case has to clear that first.
            // Item index -1 addresses every row, and state 0 under the LVIS_SELECTED mask
            // deselects them.
            if (withSelection)
                d.ClickRow(price, false);
            else
                d.List().SetItemState(-1, 0, LVIS_SELECTED);
            // The flags are recorded before the key press because the rows start with different
            // states; the check is for a change, not for a fixed value.
            std::vector<bool> before;
            for (int row = 0; row < d.Rows(); ++row)
                before.push_back(d.Checked(row));
            testing_support::PressKey(d.List().GetSafeHwnd(), Qt::Key_Space);
            for (int row = 0; row < d.Rows(); ++row) {
                const bool flipped = withSelection && row == price;
                EXPECT_EQ(d.Checked(row), flipped ? !before[row] : before[row]) << "row " << row;
                // The drawn check box and the condition's own flag are separate, so a flip must
                // reach both or OK would save something other than what is shown.
                EXPECT_EQ(d.ConditionOf(row).Check != 0, d.Checked(row)) << "row " << row;
            }
        });
    }
}

TEST_F(SettingsDialog, HeaderClicksSortAscendingThenDescendingAndAnotherColumnAscending)
{
    Start(kList);
    Run("", [&](SetDlgDriver& d) {
        auto* header = static_cast<CXTHeaderCtrl*>(d.List().GetHeaderCtrl());
        // Columns: column clicked, ascending expected. The texts compare as the process code page's
        // bytes; none of them has an ASCII letter.
        const struct {
            int column;
            bool ascending;
        } clicks[] = { { 1, true }, { 1, false }, { 0, true } };
        // The order of the clicks matters: the second is descending only because it repeats column
        // 1, and the third shows that moving to another column starts ascending again.
        for (const auto& click : clicks) {
            SCOPED_TRACE("column " + std::to_string(click.column));
            d.ClickHeader(click.column);
            std::vector<std::string> local;
            for (int row = 0; row < d.Rows(); ++row)
                local.push_back(d.List().GetItemText(row, click.column).str());
            // The expected order is built from the displayed texts themselves. Two conditions of
            // one symbol show equal texts in column 0, and this comparison accepts them in either
            // order.
            std::vector<std::string> sorted = local;
            std::stable_sort(sorted.begin(), sorted.end());
            if (!click.ascending)
                std::reverse(sorted.begin(), sorted.end());
            EXPECT_EQ(local, sorted);
            EXPECT_EQ(header->GetSortedCol(), click.column);
            EXPECT_EQ(header->GetAscending() != FALSE, click.ascending);
            // A sort that moved only the texts would leave rows pointing at other conditions, and
            // a later edit or delete would hit the wrong one.
            for (int row = 0; row < d.Rows(); ++row)
                EXPECT_EQ(d.Cell(row, 1), ConditionText(d.ConditionOf(row))) << "row " << row << " kept its condition";
        }
    });
}

TEST_F(SettingsDialog, CancelLeavesFileAndManagerAndOkWithoutEditsRewritesTheSameBytes)
{
    Start(kList);
    const std::string bytes = ListBytes();
    // Filled before a dialog opens, to be compared with the manager's live map after each run.
    CAlertMap<CAlertItem> before;
    manager.GetAlertMap(before);

    // Delete asks for confirmation and takes its reply from here; the row count of 2 below shows
    // that the deletion really happened before Cancel.
    answers = { IDYES };
    // Three kinds of edit are made, a check flag, a deletion and the sound option, so that Cancel
    // is shown to discard each of them.
    const INT_PTR cancelled = Run("", [&](SetDlgDriver& d) {
        d.ClickRow(0, true);
        d.Command(IDC_SET_DELETE);
        d.SetCheck(IDC_SET_SOUND, true);
        ASSERT_EQ(d.Rows(), 2);
        d.Cancel();
    });
    EXPECT_EQ(cancelled, IDCANCEL);
    EXPECT_EQ(ListBytes(), bytes);
    EXPECT_TRUE(before.IsEqual(CVuRedodMgr::AlertMap()));

    // OK is expected to write identical bytes, so the file time is the only sign of a write.
    // Setting it back a day makes the difference visible however coarse the file system's clock
    // is.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::filesystem::last_write_time(ListFile(), old);
    EXPECT_EQ(Run("", [](SetDlgDriver& d) { d.Ok(); }), IDOK);
    EXPECT_GT(std::filesystem::last_write_time(ListFile()), old) << "OK writes the file even without edits";
    // Loading and saving must be exact inverses for this list: number formats, attribute order and
    // encoding all have to come out as they went in.
    EXPECT_EQ(ListBytes(), bytes);
    EXPECT_TRUE(before.IsEqual(CVuRedodMgr::AlertMap()));
}

// OK on a folder where the alert list cannot be written: message 50020, the dialog stays open
// with the added condition, the manager and the file see nothing; Cancel then closes it.
void ExpectFailedSaveKeepsEdits(SetDlgTest& test, CAlertSetDlg& dlg, std::vector<std::string>& boxes)
{
    const INT_PTR result = test.Run(dlg, [&](SetDlgDriver& d) {
        d.SetText(IDC_SET_SYMBOL, "2454");
        d.Choose(IDC_SET_FIELD, 48);
        d.SetText(IDC_SET_VALUE1, "100");
        d.Command(IDC_SET_ADD);
        // Add changes only the dialog's working map, so the fourth row appears although nothing
        // can be saved.
        ASSERT_EQ(d.Rows(), 4);
        d.Ok();
        // Exactly one box is expected, which also shows that Add accepted the condition without a
        // complaint of its own.
        EXPECT_EQ(boxes, std::vector<std::string> { StringText(IDS_ALERT_LIST_SAVE_FAILED) });
        EXPECT_TRUE(d.Dialog().IsWindowVisible());
        EXPECT_EQ(d.Rows(), 4);
        // The manager may take over the working map only after the file is written. In the other
        // order it would now hold a condition that the file lacks.
        EXPECT_EQ(SetDlgTest::ConditionsIn(d.Dialog().WorkingMap(), "2454.TW").size(), 1U);
        EXPECT_TRUE(SetDlgTest::ManagerConditions("2454.TW").empty());
        d.Cancel();
    });
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(SettingsDialog, FailedSaveToAFileInPlaceOfTheFolderKeepsTheDialogOpen)
{
    Start(kList);
    const std::string bytes = ListBytes();
    // The temporary stream closes at the end of this statement, so the file exists before the
    // dialog is built. No path can be created below a regular file, not even by root.
    std::ofstream(folder / "blocker") << "a file where a folder should be";
    CAlertSetDlg dlg((folder / "blocker").c_str(), &manager, "", nullptr);
    ExpectFailedSaveKeepsEdits(*this, dlg, boxes);
    EXPECT_EQ(ListBytes(), bytes);
}

TEST_F(SettingsDialog, FailedSaveToAReadOnlyFolderKeepsTheDialogOpen)
{
    Start(kList);
    const std::string bytes = ListBytes();
    {
        // A folder the user may not write refuses every new file, the save's temporary included;
        // permission bits do not bind root, so the refusal is injected.
        const detail::ScopedFileFaults faults({ .failCreates = 1000, .createError = EACCES });
        // The faults last until the end of this block, so the dialog has to be built and run
        // inside it, while the checks that follow read the disk normally.
        CAlertSetDlg dlg(folder.c_str(), &manager, "", nullptr);
        ExpectFailedSaveKeepsEdits(*this, dlg, boxes);
    }
    EXPECT_EQ(ListBytes(), bytes);
    CString path;
    CString reason;
    // The error outlives the dialog. It names the list file the user knows, not the temporary one
    // whose creation failed, and the reason is the system's text for EACCES.
    ASSERT_TRUE(CVuRedodMgr::GetSaveError(path, reason));
    EXPECT_EQ(path.str(), ListFile().string());
    EXPECT_EQ(reason.str(), "Permission denied");
}

TEST_F(SettingsDialog, OkOverAListThatDidNotLoadWholeKeepsTheOriginalAside)
{
    // Three conditions, the second of which no longer reads: the manager starts on the other two.
    const std::string original = "<?xml version='1.0' encoding='big5' ?>\n<Result>\n<AlertList>\n"
                                 "\t<List ID='2330.TW' Type='2' Field='48' TickID ='1' Value1='600.0000' Value2='0.0000' Check='1' Note='n1' />\n"
                                 "\t<List ID='2330.TW' Type='1' Field='fourty-nine' TickID ='1' Value1='10.0000' Value2='20.0000' Check='0' Note='n2' />\n"
                                 "\t<List ID='2317.TW' Type='2' Field='72' TickID ='8' Value1='5000' Value2='0' Check='1' Note='' />\n"
                                 "</AlertList>\n<AlertSound>\n\t<List Enable='0' Path=''/>\n</AlertSound>\n</Result>\n";
    // Written in binary, because the copy kept aside is compared with this text byte for byte.
    std::ofstream(ListFile(), std::ios::binary) << original;
    // Init is called directly since the list is written by hand here. One unreadable element does
    // not make it fail; the element is skipped and the rest is loaded.
    ASSERT_EQ(manager.Init(folder.c_str(), "u", nullptr, (folder.string() + "/sounds/").c_str()), 1);
    ASSERT_EQ(ManagerConditions("2330.TW").size(), 1U);
    const std::vector<std::string> logged =
        testing_support::LogEntriesWith("skipped an element of " + ListFile().string() + " ");
    EXPECT_EQ(logged, std::vector<std::string> { "[64] CXMLDOMParser::Load: skipped an element of " + ListFile().string()
                                                 + " | line 5: Field 'fourty-nine' is no 16-bit number" });

    // OK writes only the two conditions that were loaded, so the skipped one would be lost unless
    // the old file were kept under another name.
    EXPECT_EQ(Run("", [](SetDlgDriver& d) {
        EXPECT_EQ(d.Rows(), 2);
        d.Ok();
    }), IDOK);
    // The name ends in a part that the test does not predict, so the folder is searched by prefix;
    // rfind with position 0 matches only at the start of the name.
    std::vector<std::string> asides;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("AlertList.xml.unreadable-", 0) == 0)
            asides.push_back(entry.path().string());
    ASSERT_EQ(asides.size(), 1U);
    std::ifstream kept(asides[0], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()), original);
    EXPECT_EQ(ListBytes().find("fourty-nine"), std::string::npos) << "the list itself holds what the dialog saved";
    EXPECT_NE(ListBytes().find("2317.TW"), std::string::npos);
}

TEST_F(SettingsDialog, OkWithoutManagerClosesAndWritesNothing)
{
    Start(kList);
    const std::string bytes = ListBytes();
    // With a null manager there are no conditions to show, and OK must not replace the existing
    // file with an empty list.
    CAlertSetDlg dlg(folder.c_str(), nullptr, "", nullptr);
    EXPECT_EQ(Run(dlg, [](SetDlgDriver& d) {
        EXPECT_EQ(d.Rows(), 0);
        d.Ok();
    }), IDOK);
    EXPECT_EQ(ListBytes(), bytes);
}

TEST_F(SettingsDialog, PlayTakesExistingFilesAndTheDefaultSoundNameAndRefusesOthers)
{
    Start(kList);
    const std::string ring = (folder / "ring.wav").string();
    // The first case types a display name instead of a path, and the dialog has to translate it
    // into this file before playing it.
    const std::string defaultSound = manager.GetDefSoundPath().str();
    // Columns: text of the sound path edit, what the sound thread plays, whether message 1304 shows.
    const struct {
        std::string path;
        std::vector<std::string> played;
        bool refused;
    } cases[] = {
        { StringText(IDS_DEFAULT_SOUND_NAME), { defaultSound }, false },
        { ring, { ring }, false },
        { (folder / "missing.wav").string(), {}, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The record of played sounds grows across the cases, so each compares only what was added
        // since this count; with one sound already played, it looks from index 1 on.
        const std::size_t playedBefore = Played().size();
        boxes.clear();
        Run("", [&](SetDlgDriver& d) {
            // The sound box is ticked first because the path edit and the Play button are disabled
            // without it.
            d.SetCheck(IDC_SET_SOUND, true);
            d.SetText(IDC_SET_SOUND_PATH, c.path);
            d.Command(IDC_SET_PLAY);
        });
        const std::vector<std::string> played = Played();
        EXPECT_EQ(std::vector<std::string>(played.begin() + static_cast<long>(playedBefore), played.end()), c.played);
        EXPECT_EQ(boxes, c.refused ? std::vector<std::string> { StringText(IDS_SOUND_FILE_INVALID) }
                                   : std::vector<std::string> {});
    }
}

TEST_F(SettingsDialog, SoundCheckAndBrowseReachTheFileOnOk)
{
    Start(kList);
    const std::string ring = (folder / "ring.wav").string();
    std::vector<std::string> titles;
    // Stands in for the user in the file chooser: it notes the title, picks ring.wav and answers
    // IDOK. It captures local variables by reference, so it must not stay installed beyond this
    // test.
    auto previous = detail::SetFileDialogHandler([&](CFileDialog& chooser, CString& chosen) {
        titles.push_back(Utf8(chooser.m_ofn.lpstrTitle));
        chosen = ring.c_str();
        return IDOK;
    });
    Run("", [&](SetDlgDriver& d) {
        EXPECT_EQ(d.Text(IDC_SET_SOUND_PATH), manager.GetDefSoundPath().str()) << "an empty path shows the default";
        for (const int id : { IDC_SET_SOUND_PATH, IDC_SET_BROWSE, IDC_SET_PLAY })
            EXPECT_FALSE(d.Enabled(id)) << id;
        d.SetCheck(IDC_SET_SOUND, true);
        for (const int id : { IDC_SET_SOUND_PATH, IDC_SET_BROWSE, IDC_SET_PLAY })
            EXPECT_TRUE(d.Enabled(id)) << id;
        d.Command(IDC_SET_BROWSE);
        EXPECT_EQ(d.Text(IDC_SET_SOUND_PATH), ring);
        d.Ok();
    });
    detail::SetFileDialogHandler(std::move(previous));
    EXPECT_EQ(titles, std::vector<std::string> { StringText(IDS_CHOOSE_SOUND_TITLE) });
    EXPECT_EQ(CVuRedodMgr::AlertMap().m_bSoundEnable, 1);
    EXPECT_EQ(CVuRedodMgr::AlertMap().GetSoundPath().str(), ring);
    // The file is parsed again into an empty map, which proves that the path was written to disk
    // and did not merely reach the manager in memory.
    CAlertMap<CAlertItem> reread;
    CXMLDOMParser parser(ListFile().c_str());
    ASSERT_TRUE(parser.Load(detail::kAlertListPath, detail::kAlertSoundPath, &reread));
    EXPECT_EQ(reread.GetSoundPath().str(), ring);
}

TEST_F(SettingsDialog, ASecondDialogIsRefusedWithMessage102)
{
    Start(kList);
    // This dialog is never shown, so the refusal depends on the object existing, not on an open
    // window.
    const CAlertSetDlg first(folder.c_str(), &manager, "", nullptr);
    CAlertSetDlg second(folder.c_str(), &manager, "", nullptr);
    EXPECT_EQ(second.DoModal(), -1);
    EXPECT_EQ(boxes, std::vector<std::string> { StringText(IDS_DIALOG_STILL_OPEN) });
    // The refused dialog is counted too, until its object is destroyed.
    EXPECT_EQ(CAlertSetDlg::InstanceCount(), 2);
}

TEST_F(SettingsDialog, ManagerMessageAndHistorySettingsButtonOpenTheDialog)
{
    Start(kList);
    // The manager needs a real window before it can receive messages; HWND_MESSAGE makes it a
    // message-only one that never appears on screen.
    ASSERT_TRUE(manager.CreateEx(0, "VuRedodMgr", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr));
    ASSERT_NE(manager.AlertHistDlg(), nullptr);
    // Columns: entry point, how it is asked to open the dialog.
    const struct {
        const char* entry;
        // Both calls block until the modal dialog closes. The first sends WM_USER + 421, which is
        // 1024 + 421 = 1445; the second imitates a click on the history window's button.
        std::function<LRESULT()> open;
    } entries[] = {
        { "message 1445", [&] { return manager.SendMessage(WM_USER + 421); } },
        { "history settings button",
          [&] { return manager.AlertHistDlg()->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_HIST_SETUP, BN_CLICKED)); } },
    };
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.entry);
        int instances = 0;
        std::string title;
        // Queued before the dialog opens, because the opening call does not return while it is
        // modal. The timer fires inside the dialog's own event loop, notes what is open and closes
        // it; without this the test would hang.
        QTimer::singleShot(0, [&] {
            instances = CAlertSetDlg::InstanceCount();
            if (QWidget* modal = QApplication::activeModalWidget()) {
                title = modal->windowTitle().toStdString();
                modal->close();
            }
        });
        EXPECT_EQ(entry.open(), 0);
        EXPECT_EQ(instances, 1);
        EXPECT_EQ(title, "警示設定");
        // The dialog object must be gone once the call returns, or the next entry point would be
        // refused as a second instance.
        EXPECT_EQ(CAlertSetDlg::InstanceCount(), 0);
    }
    manager.DestroyWindow();
}

} // namespace
