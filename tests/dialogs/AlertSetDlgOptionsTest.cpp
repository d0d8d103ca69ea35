// The settings dialog's options: the controls showing a condition's options, add and modify with
// options through to the file and the manager, the checks and their messages, the list's options
// mark and the day's firings, the condition's own sound file chosen by browsing.
#include "AlertSetDlgFixture.h"

#include "alerts/ConditionOptions.h"
#include "alerts/WallClock.h"
#include "platform/ui/FileDialog.h"

#include "support/FileBytes.h"

#include <cstring>

namespace {

using detail::ConditionOptions;
using detail::Frequency;
using testing_support::ConditionText;
using testing_support::kBidBetween;
using testing_support::kList;
using testing_support::kPriceCross;
using testing_support::kVolumeCross;
using testing_support::Local;
using testing_support::SetDlgDriver;
using testing_support::SetDlgTest;
using testing_support::Stored;
using testing_support::StringText;

// Takes value() without testing the result, so the text must be one ReadMoment can read. The tests
// pass fixed literals of the form "2099-12-31 13:30:00".
detail::WallSeconds Moment(const char* text)
{
    return detail::ReadMoment(text).value();
}

// Null has three causes: the symbol is not in the map, the index is past its last condition, or
// the condition has no options entry. A null alone therefore does not prove that the condition
// exists. The pointer leads into the item's own options, so use it only while the map keeps that
// item unchanged.
const ConditionOptions* OptionsIn(const CAlertMap<CAlertItem>& map, const char* symbol, int index)
{
    CObject* found = nullptr;
    if (!map.Lookup(symbol, found) || found == nullptr)
        return nullptr;
    const auto* item = static_cast<const CAlertItem*>(found);
    return index < item->GetInfoCount() ? item->Options().Find(item->GetAlertInfo(index)) : nullptr;
}

// The options of the first stored condition of kList (the price cross of 2330.TW).
ConditionOptions DailyWithEverything(const std::string& sound)
{
    ConditionOptions o;
    o.frequency = Frequency::OnceADay;
    o.cooldown = 300;
    // A whole minute, while the snooze below carries 30 seconds. The controls show the first as
    // "2099-12-31 13:30" and the second with its seconds, so one condition covers both text forms.
    o.expiry = Moment("2099-12-31 13:30:00");
    o.snoozeUntil = Moment("2099-01-05 09:15:30");
    o.sound = sound.c_str();
    return o;
}

// Extends the fixture with a second way to start the manager: Start writes conditions only, while
// StartWith also attaches options to the first one before the list is saved.
class SettingsOptions : public SetDlgTest {
protected:
    // Writes kList with options for its first condition and starts the manager on it.
    void StartWith(const ConditionOptions& first)
    {
        CAlertMap<CAlertItem> map;
        for (const Stored& stored : kList) {
            CObject* found = nullptr;
            // kList names 2330.TW twice. The second time the lookup finds the item already made
            // and appends to it; setting a new item each time would leave the symbol with only its
            // last condition.
            if (!map.Lookup(stored.symbol, found)) {
                found = new CAlertItem(stored.symbol);
                map.SetAt(stored.symbol, found);
            }
            static_cast<CAlertItem*>(found)->AddAlertInfo(new AlertInfo(stored.info));
        }
        CObject* found = nullptr;
        ASSERT_TRUE(map.Lookup("2330.TW", found));
        auto* item = static_cast<CAlertItem*>(found);
        // Options are filed under the address of the item's own AlertInfo, not under its values,
        // so they can be set only after the condition has been added. Index 0 is the price cross,
        // the first 2330.TW entry of kList.
        item->Options().Set(item->GetAlertInfo(0), first);
        // The options reach the manager through the saved file, so each test using this start also
        // depends on them being written and read back correctly.
        ASSERT_TRUE(testing_support::SaveAlertList(folder, map));
        ASSERT_EQ(manager.Init(folder.c_str(), "u", nullptr, (folder.string() + "/sounds/").c_str()), 1);
    }

    // Types a new condition of 2454.TW, a change above 1, into the editing controls.
    static void EnterNew(SetDlgDriver& d)
    {
        // The bare "2454" is typed, and the tests then look the condition up as "2454.TW". Choose
        // compares item data, so 78 and 3 are the entries' stored codes, not positions. A failed
        // ASSERT returns from this helper only; the calling script continues with the failure
        // recorded.
        d.SetText(IDC_SET_SYMBOL, "2454");
        ASSERT_TRUE(d.Choose(IDC_SET_FIELD, 78));
        ASSERT_TRUE(d.Choose(IDC_SET_CONDITION, 3));
        d.SetText(IDC_SET_VALUE1, "1");
    }

    // SetUp creates ring.wav in the test's folder, so this path passes the dialog's check that a
    // condition's sound file exists.
    std::string Ring() const { return (folder / "ring.wav").string(); }
};

TEST_F(SettingsOptions, AConditionsOptionsShowInTheControlsAndItsMarkInTheList)
{
    StartWith(DailyWithEverything(Ring()));
    Run("", [&](SetDlgDriver& d) {
        const int price = d.RowOf(ConditionText(kPriceCross));
        const int bid = d.RowOf(ConditionText(kBidBetween));
        // RowOf gives -1 when the text is not listed, which must not reach ClickRow. The ASSERT
        // leaves only the script; Run then cancels the dialog, so the modal loop still ends.
        ASSERT_GE(price, 0);
        d.ClickRow(price, false);
        EXPECT_EQ(d.Selected(IDC_SET_FREQUENCY), static_cast<int>(Frequency::OnceADay));
        EXPECT_EQ(d.Text(IDC_SET_COOLDOWN), "300");
        EXPECT_EQ(d.Text(IDC_SET_EXPIRY), "2099-12-31 13:30");
        EXPECT_EQ(d.Text(IDC_SET_SNOOZE), "2099-01-05 09:15:30");
        EXPECT_EQ(d.Text(IDC_SET_CONDITION_SOUND), Ring());
        // One word per option, in a fixed order: frequency, cooldown, expiry, snooze, sound.
        EXPECT_EQ(d.Cell(price, 3), "每日 冷卻 到期 暫停 聲音");

        // A condition without options empties the controls, and has no mark.
        d.ClickRow(bid, false);
        // The row clicked before had every option set, so these checks fail if the dialog leaves
        // anything of the previous condition in its controls.
        EXPECT_EQ(d.Selected(IDC_SET_FREQUENCY), static_cast<int>(Frequency::EveryTime));
        for (const int id : { IDC_SET_COOLDOWN, IDC_SET_EXPIRY, IDC_SET_SNOOZE, IDC_SET_CONDITION_SOUND })
            EXPECT_EQ(d.Text(id), "") << id;
        EXPECT_EQ(d.Cell(bid, 3), "");
        EXPECT_EQ(d.ComboTexts(IDC_SET_FREQUENCY), (std::vector<std::string> { "每次觸發", "僅一次", "每日一次" }));
    });
}

TEST_F(SettingsOptions, MarksTellOnceFromDailyAndAnExpiredExpiryFromAComingOne)
{
    // Columns: the first condition's options, its mark. A snooze that has ended is not marked.
    ConditionOptions once;
    once.frequency = Frequency::Once;
    ConditionOptions expired;
    // Years 2001 and 2099 are used throughout so that a moment stays past or future whatever day
    // the tests run.
    expired.expiry = Moment("2001-02-03 04:05:06");
    expired.snoozeUntil = Moment("2001-01-01 00:00:00");
    const struct {
        const char* name;
        ConditionOptions options;
        const char* mark;
    } cases[] = {
        { "once", once, "一次" },
        { "expired, snooze over", expired, "已到期" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartWith(c.options);
        Run("", [&](SetDlgDriver& d) { EXPECT_EQ(d.Cell(d.RowOf(ConditionText(kPriceCross)), 3), c.mark); });
        // The next case rewrites the list in the same folder and calls Init again, so the manager
        // is ended first. TearDown calls Fini once more after the last case.
        manager.Fini();
    }
}

TEST_F(SettingsOptions, AddedOptionsReachTheFileAndTheManagerOnOk)
{
    Start(kList);
    Run("", [&](SetDlgDriver& d) {
        EnterNew(d);
        ASSERT_TRUE(d.Choose(IDC_SET_FREQUENCY, static_cast<int>(Frequency::Once)));
        d.SetText(IDC_SET_COOLDOWN, "90");
        d.SetText(IDC_SET_EXPIRY, "2099-06-30 13:30");
        d.SetText(IDC_SET_SNOOZE, "2099-06-01 09:00:15");
        d.SetText(IDC_SET_CONDITION_SOUND, Ring());
        d.Command(IDC_SET_ADD);
        EXPECT_TRUE(boxes.empty());
        // The three conditions of kList plus the new one, which is expected in the last row.
        ASSERT_EQ(d.Rows(), 4);
        EXPECT_EQ(d.Cell(d.Rows() - 1, 3), "一次 冷卻 到期 暫停 聲音");
        // Ok also marks the driver as ended, so Run sends no Cancel after the script. The checks
        // on the manager and the file come after Run has returned.
        d.Ok();
    });
    ConditionOptions expected;
    expected.frequency = Frequency::Once;
    expected.cooldown = 90;
    // The expiry was typed as "13:30" without seconds and must be read as 13:30:00.
    expected.expiry = Moment("2099-06-30 13:30:00");
    expected.snoozeUntil = Moment("2099-06-01 09:00:15");
    expected.sound = Ring().c_str();
    const ConditionOptions* const stored = OptionsIn(CVuRedodMgr::AlertMap(), "2454.TW", 0);
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(*stored == expected);
    // The text searched for runs from Check to the closing "/>", so it pins the attributes' order
    // and spelling and that Sound comes last. Moments are written with seconds even when typed
    // without them.
    EXPECT_NE(ListBytes().find("Check='1' Note='' Frequency='once' Cooldown='90' Expiry='2099-06-30 13:30:00' "
                               "Snooze='2099-06-01 09:00:15' Sound='"
                               + Ring() + "' />"),
              std::string::npos)
        << ListBytes();
    // The conditions without options are written as they were.
    EXPECT_EQ(OptionsIn(CVuRedodMgr::AlertMap(), "2330.TW", 0), nullptr);
}

TEST_F(SettingsOptions, OptionsThatDoNotPassAreRefusedWithTheirMessage)
{
    Start(kList);
    // Columns: the control, the text typed, the message shown (nothing is added). The other
    // options controls stay empty.
    const struct {
        // The cooldown rows are a fraction, a sign, an exponent and a number beyond a 32-bit int's
        // 2147483647. 2099-02-30 and 25:00 have the right shape but name no real day or hour. The
        // last row is an existing folder: a sound must be a file, not merely a path that exists.
        int id;
        std::string text;
        UINT message;
    } cases[] = {
        { IDC_SET_COOLDOWN, "1.5", IDS_COOLDOWN_NOT_WHOLE },
        { IDC_SET_COOLDOWN, "-30", IDS_COOLDOWN_NOT_WHOLE },
        { IDC_SET_COOLDOWN, "1e3", IDS_COOLDOWN_NOT_WHOLE },
        { IDC_SET_COOLDOWN, "99999999999", IDS_COOLDOWN_NOT_WHOLE },
        { IDC_SET_EXPIRY, "2001-01-01 09:00", IDS_EXPIRY_IN_PAST },
        { IDC_SET_EXPIRY, "tomorrow", IDS_MOMENT_UNREADABLE },
        { IDC_SET_EXPIRY, "2099-02-30 09:00", IDS_MOMENT_UNREADABLE },
        { IDC_SET_SNOOZE, "2099-01-01 25:00", IDS_MOMENT_UNREADABLE },
        { IDC_SET_CONDITION_SOUND, (std::filesystem::temp_directory_path() / "no-such-vuredod.wav").string(),
          IDS_CONDITION_SOUND_MISSING },
        { IDC_SET_CONDITION_SOUND, std::filesystem::temp_directory_path().string(), IDS_CONDITION_SOUND_MISSING },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The fixture collects boxes over the whole test, so they are cleared for the exact
        // comparison below to see this case's message alone.
        boxes.clear();
        Run("", [&](SetDlgDriver& d) {
            EnterNew(d);
            d.SetText(c.id, c.text);
            d.Command(IDC_SET_ADD);
            EXPECT_EQ(boxes, std::vector<std::string> { StringText(c.message) });
            // Looks in the map the dialog is editing, because the manager's list would show
            // nothing before OK in any case. Each script ends without OK, so Run cancels and the
            // next case starts again from three rows.
            EXPECT_TRUE(ConditionsIn(d.Dialog().WorkingMap(), "2454.TW").empty());
            EXPECT_EQ(d.Rows(), 3);
        });
    }
    // A snooze in the past is no fault: it has ended.
    boxes.clear();
    Run("", [&](SetDlgDriver& d) {
        EnterNew(d);
        d.SetText(IDC_SET_SNOOZE, "2001-01-01 09:00");
        d.Command(IDC_SET_ADD);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(ConditionsIn(d.Dialog().WorkingMap(), "2454.TW").size(), 1U);
    });
}

TEST_F(SettingsOptions, ModifyingOnlyTheOptionsKeepsTheConditionAndAPassedExpiryMayStay)
{
    ConditionOptions passed;
    passed.expiry = Moment("2001-02-03 04:05:06");
    StartWith(passed);
    {
        // The manager's condition has been evaluated: its edge state is not the default one.
        const detail::WriteGuard guard(CVuRedodMgr::AlertWLock());
        CObject* found = nullptr;
        ASSERT_TRUE(CVuRedodMgr::AlertMap().Lookup("2330.TW", found));
        // Serves as a marker. No control shows CrossSide, so a modify that built a new record from
        // the controls would lose the 1 that is checked below.
        static_cast<CAlertItem*>(found)->GetAlertInfo(0)->CrossSide = 1;
    }
    Run("", [&](SetDlgDriver& d) {
        const int price = d.RowOf(ConditionText(kPriceCross));
        d.ClickRow(price, false);
        // The seconds matter: the untouched text must read back as the stored 04:05:06. Cut to
        // 04:05, it would name a different moment, also in the past.
        EXPECT_EQ(d.Text(IDC_SET_EXPIRY), "2001-02-03 04:05:06");
        // The expiry that passed is the one stored: a change of another option does not refuse it.
        d.SetText(IDC_SET_COOLDOWN, "45");
        d.Command(IDC_SET_MODIFY);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(d.ConditionOf(price).CrossSide, 1) << "the record is kept";
        EXPECT_EQ(d.Cell(price, 3), "冷卻 已到期");
        // Taking every option away leaves the condition without any.
        d.SetText(IDC_SET_COOLDOWN, "");
        d.SetText(IDC_SET_EXPIRY, "");
        d.Command(IDC_SET_MODIFY);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(d.Cell(price, 3), "");
        // With all options emptied the entry itself is gone, not kept with default values.
        EXPECT_EQ(OptionsIn(d.Dialog().WorkingMap(), "2330.TW", 0), nullptr);
        d.SetText(IDC_SET_COOLDOWN, "45");
        d.Command(IDC_SET_MODIFY);
        d.Ok();
    });
    // The manager must hold the state of the last modify before OK: the cooldown typed again, and
    // no trace of the expiry that was removed.
    const ConditionOptions* const stored = OptionsIn(CVuRedodMgr::AlertMap(), "2330.TW", 0);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->cooldown, 45);
    EXPECT_FALSE(stored->expiry);
}

TEST_F(SettingsOptions, AConditionMovedToAnotherSymbolTakesItsOptions)
{
    ConditionOptions daily;
    daily.frequency = Frequency::OnceADay;
    StartWith(daily);
    Run("", [&](SetDlgDriver& d) {
        const int price = d.RowOf(ConditionText(kPriceCross));
        d.ClickRow(price, false);
        d.SetText(IDC_SET_SYMBOL, "2454");
        d.Command(IDC_SET_MODIFY);
        EXPECT_TRUE(boxes.empty());
        // 2454.TW is not in kList, so the moved condition is the first of a new item. Options
        // belong to the item that holds the condition, so a move between symbols has to carry them
        // across.
        const ConditionOptions* const moved = OptionsIn(d.Dialog().WorkingMap(), "2454.TW", 0);
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(moved->frequency, Frequency::OnceADay);
        EXPECT_EQ(d.Cell(price, 3), "每日");
    });
}

TEST_F(SettingsOptions, TheListShowsEachConditionsFiringsOfTheDay)
{
    Start(kList);
    {
        // The day's history: the price cross fired twice, the last time at 10:15:02; an entry
        // copied when the bid condition was enabled still counts for it; 2317's volume never fired.
        const detail::WriteGuard guard(CVuRedodMgr::AlertWLock());
        auto* item = new CAlertHistItem("2330.TW");
        const struct {
            AlertInfo info;
            // Seconds since midnight: 36902 is 10 * 3600 + 15 * 60 + 2, or 10:15:02; 33000 is
            // 09:10:00 and 34000 is 09:26:40. The later price cross comes first, so a list showing
            // the last entry's time would give 09:26:40 and fail.
            std::int32_t time;
        } entries[] = { { kPriceCross, 36902 }, { kBidBetween, 33000 }, { kPriceCross, 34000 } };
        for (const auto& e : entries) {
            auto* hist = new AlertHistInfo;
            InitAlertHistInfo(*hist);
            hist->Info = e.info;
            // Check and Armed are forced to 1 on each copy, so an entry may differ there from the
            // listed condition. The counts expected below require matching to disregard such
            // differences.
            hist->Info.Check = 1;
            hist->Info.Armed = 1;
            hist->Time = e.time;
            hist->Date = 20240105;
            item->AddAlertInfo(hist);
        }
        CVuRedodMgr::HistMap().SetAt("2330.TW", item);
    }
    Run("", [&](SetDlgDriver& d) {
        EXPECT_EQ(d.Cell(d.RowOf(ConditionText(kPriceCross)), 4), "2 次 10:15:02");
        EXPECT_EQ(d.Cell(d.RowOf(ConditionText(kBidBetween)), 4), "1 次 09:10:00");
        // No firings gives an empty cell, not a count of zero. 2317.TW has no history item here at
        // all.
        EXPECT_EQ(d.Cell(d.RowOf(ConditionText(kVolumeCross)), 4), "");
    });
}

TEST_F(SettingsOptions, BrowseChoosesTheConditionsOwnSoundFile)
{
    Start(kList);
    std::vector<std::string> titles;
    // The handler captures this test's locals by reference, and the fixture's TearDown does not
    // reset it. The previous one is kept here and put back as soon as the dialog has closed.
    auto previous = detail::SetFileDialogHandler([&](CFileDialog& chooser, CString& chosen) {
        titles.push_back(testing_support::Utf8(chooser.m_ofn.lpstrTitle));
        chosen = Ring().c_str();
        return IDOK;
    });
    Run("", [&](SetDlgDriver& d) {
        d.Command(IDC_SET_CONDITION_BROWSE);
        EXPECT_EQ(d.Text(IDC_SET_CONDITION_SOUND), Ring());
        // Start was given no sound path, so the list's own control shows the manager's default.
        // Browsing for a condition must fill only the condition's control.
        EXPECT_EQ(d.Text(IDC_SET_SOUND_PATH), manager.GetDefSoundPath().str()) << "the list's sound stays";
    });
    detail::SetFileDialogHandler(std::move(previous));
    EXPECT_EQ(titles, std::vector<std::string> { StringText(IDS_CHOOSE_SOUND_TITLE) });
}

TEST_F(SettingsOptions, BothLanguagesLabelTheOptions)
{
    // Columns: Traditional, the frequency entries, the options words of a daily condition with a
    // cooldown, the column captions.
    const struct {
        bool traditional;
        std::vector<std::string> frequencies;
        const char* mark;
        const char* options;
        const char* fired;
    } cases[] = {
        { true, { "每次觸發", "僅一次", "每日一次" }, "每日 冷卻", "選項", "今日觸發" },
        { false, { "每次触发", "仅一次", "每日一次" }, "每日 冷却", "选项", "今日触发" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.traditional ? "zh_TW" : "zh_CN");
        bundled::SetTraditionChinese(c.traditional);
        // The language is applied before the manager starts and the dialog is built, so the texts
        // are loaded in it. The next test's SetUp sets Traditional again.
        bundled::ApplyLanguage();
        ConditionOptions o;
        o.frequency = Frequency::OnceADay;
        o.cooldown = 5;
        StartWith(o);
        Run("", [&](SetDlgDriver& d) {
            EXPECT_EQ(d.ComboTexts(IDC_SET_FREQUENCY), c.frequencies);
            EXPECT_EQ(d.Cell(d.RowOf(ConditionText(kPriceCross)), 3), c.mark);
            CHeaderCtrl* const header = d.List().GetHeaderCtrl();
            ASSERT_NE(header, nullptr);
            ASSERT_EQ(header->GetItemCount(), 5);
            const auto caption = [&](int column) {
                HDITEM item {};
                char text[64] {};
                // With HDI_TEXT the header copies the caption into the caller's buffer, so pszText
                // and cchTextMax must be set before GetItem. The size in bytes equals the count of
                // characters because the buffer is of char. The result is in the local encoding
                // and is converted to UTF-8 for comparison.
                item.mask = HDI_TEXT;
                item.pszText = text;
                item.cchTextMax = sizeof text;
                header->GetItem(column, &item);
                return testing_support::Utf8(CString(text));
            };
            EXPECT_EQ(caption(3), c.options);
            EXPECT_EQ(caption(4), c.fired);
        });
        manager.Fini();
    }
}

} // namespace
