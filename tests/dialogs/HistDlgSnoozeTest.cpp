// The history window's row menu: a right-click on a row offers the snooze choices, and the one
// chosen snoozes the alert-list condition that fired the row, in the map and in the file.
#include "HistDlgFixture.h"

#include "alerts/AlertItem.h"
#include "alerts/ConditionOptions.h"
#include "alerts/ConditionText.h"
#include "alerts/WallClock.h"
#include "persistence/AlertFiles.h"
#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"

#include "support/Conditions.h"
#include "support/FileBytes.h"

#include <algorithm>
#include <optional>

namespace {

using Snooze = CAlertHistDlg::Snooze;
using testing_support::HistDlgTest;
using testing_support::MakeCondition;
using testing_support::MakeItem;

const AlertInfo kCondition = MakeCondition(3, 48, 1, "600", "", 1, "note");

std::string Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return ToUtf8(text.view());
}

detail::WallSeconds Moment(const char* text)
{
    return detail::ReadMoment(text).value();
}

// The snooze the alert map holds for the condition of 2330.TW; none without one.
std::optional<detail::WallSeconds> SnoozeInMap()
{
    const detail::WriteGuard guard(CVuRedodMgr::AlertWLock());
    CObject* found = nullptr;
    if (!CVuRedodMgr::AlertMap().Lookup("2330.TW", found) || found == nullptr)
        return std::nullopt;
    const auto* item = static_cast<const CAlertItem*>(found);
    const detail::ConditionOptions* const options = item->Options().Find(item->GetAlertInfo(0));
    return options != nullptr ? options->snoozeUntil : std::nullopt;
}

class HistDlgSnooze : public HistDlgTest {
protected:
    void SetUp() override
    {
        HistDlgTest::SetUp();
        {
            const detail::WriteGuard guard(CVuRedodMgr::AlertWLock());
            CVuRedodMgr::AlertMap().SetAt("2330.TW", testing_support::NewItem("2330.TW", { kCondition }));
        }
        dlg->SetKTApp(&app);
        // A message box would wait for a person.
        detail::SetMessageBoxHandler([this](const detail::MessageBoxRequest& box) {
            boxes.push_back(box.textUtf8);
            return IDOK;
        });
    }
    void TearDown() override
    {
        detail::SetPopupMenuHandler({});
        detail::SetMessageBoxHandler({});
        HistDlgTest::TearDown();
    }

    // A row of the condition at 09:30:00 of the history's day.
    void DeliverRow(const char* date, const char* note = "note")
    {
        testing_support::HostedManager::SetCurrentDate(date);
        // The alert center's texts are in the process code page, as the condition's are.
        auto item = MakeItem("2330.TW", 93000, FormatCondition(&kCondition).str());
        item.m_sNote = detail::HostString(note);
        Deliver({ item });
    }

    std::vector<std::string> boxes;
};

TEST_F(HistDlgSnooze, EachChoiceSnoozesFromTheRowsTimeWhenTheClockIsBehindIt)
{
    // The history's day lies ahead of the clock, as in a session played faster than real time.
    // Columns: the choice, the end of the snooze.
    const struct {
        Snooze choice;
        const char* until;
    } cases[] = {
        { Snooze::QuarterHour, "2099-01-05 09:45:00" },
        { Snooze::Hour, "2099-01-05 10:30:00" },
        { Snooze::RestOfDay, "2099-01-06 00:00:00" },
    };
    DeliverRow("20990105");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.until);
        ASSERT_TRUE(dlg->SnoozeRowCondition(0, c.choice));
        EXPECT_EQ(SnoozeInMap(), Moment(c.until));
        EXPECT_TRUE(boxes.empty());
        EXPECT_NE(testing_support::ReadRaw((folder / detail::kAlertListFile).string()).find(std::string(" Snooze='") + c.until + "' />"),
                  std::string::npos);
    }
}

TEST_F(HistDlgSnooze, AnOldRowIsSnoozedFromNow)
{
    DeliverRow("20240105");
    const detail::WallSeconds before = detail::WallNow("2330.TW");
    ASSERT_TRUE(dlg->SnoozeRowCondition(0, Snooze::QuarterHour));
    const detail::WallSeconds after = detail::WallNow("2330.TW");
    const std::optional<detail::WallSeconds> until = SnoozeInMap();
    ASSERT_TRUE(until);
    EXPECT_GE(*until, before + 900);
    EXPECT_LE(*until, after + 900);
}

TEST_F(HistDlgSnooze, TheRowMenuOffersTheChoicesAndSnoozesWhatIsPicked)
{
    DeliverRow("20990105");
    CAlertReportControl* const grid = dlg->GetReport();
    grid->MoveWindow(0, 0, 900, 300);
    const CRect cell = grid->GetCellRect(0, grid->GetColumns()->GetAt(HistRowStore::kSymbol));
    ASSERT_FALSE(cell.IsRectEmpty());
    const LPARAM at = MAKELPARAM(cell.CenterPoint().x, cell.CenterPoint().y);

    // Columns: the text of the item picked (empty: the menu is dismissed), the snooze then held.
    const struct {
        std::string picked;
        std::optional<detail::WallSeconds> until;
    } cases[] = {
        { "", std::nullopt },
        { Text(IDS_SNOOZE_1_HOUR), Moment("2099-01-05 10:30:00") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picked);
        std::vector<detail::PopupMenuRequest> menus;
        detail::SetPopupMenuHandler([&](const detail::PopupMenuRequest& menu) -> UINT_PTR {
            menus.push_back(menu);
            for (std::size_t i = 0; i < menu.textsUtf8.size(); ++i)
                if (menu.textsUtf8[i] == c.picked)
                    return menu.ids[i];
            return 0;
        });
        grid->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, at);
        grid->SendMessage(WM_RBUTTONUP, 0, at);
        ASSERT_EQ(menus.size(), 1u);
        // The snooze choices are one group of the row's menu, in this order.
        const std::vector<std::string> snoozes { Text(IDS_SNOOZE_15_MINUTES), Text(IDS_SNOOZE_1_HOUR),
                                                 Text(IDS_SNOOZE_END_OF_DAY) };
        const std::vector<std::string>& texts = menus[0].textsUtf8;
        EXPECT_NE(std::search(texts.begin(), texts.end(), snoozes.begin(), snoozes.end()), texts.end());
        EXPECT_EQ(menus[0].owner, hwnd());
        EXPECT_EQ(SnoozeInMap(), c.until);
    }
    // Off the rows there is no menu.
    std::size_t menus = 0;
    detail::SetPopupMenuHandler([&](const detail::PopupMenuRequest&) -> UINT_PTR {
        ++menus;
        return 0;
    });
    const LPARAM below = MAKELPARAM(cell.CenterPoint().x, 290);
    grid->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, below);
    grid->SendMessage(WM_RBUTTONUP, 0, below);
    EXPECT_EQ(menus, 0u);
}

TEST_F(HistDlgSnooze, ARowWhoseConditionIsGoneSaysSo)
{
    // The row's note differs from the condition's: it fired from a condition since changed.
    DeliverRow("20990105", "another note");
    EXPECT_FALSE(dlg->SnoozeRowCondition(0, Snooze::Hour));
    EXPECT_EQ(boxes, std::vector<std::string> { Text(IDS_SNOOZE_NO_CONDITION) });
    EXPECT_FALSE(SnoozeInMap());
}

} // namespace
