// The report library's button cell: a click on it makes the grid send its parent WM_NOTIFY code
// 0x560 naming the row; nothing else does.
#include "ReportTestGrid.h"

#include <gtest/gtest.h>

namespace {

using testing_support::TestGrid;

TEST(ButtonCell, ClickNotifiesTheParentWithTheRow)
{
    TestGrid t;
    t.Show(6);
    t.Click(t.CellCentre(3, 0));
    ASSERT_EQ(t.parent.notices.size(), 1u);
    const auto& notice = t.parent.notices.front();
    EXPECT_EQ(notice.code, 0x560u);
    EXPECT_EQ(notice.idFrom, testing_support::kGridId);
    EXPECT_EQ(notice.row, 3);
    const auto* button = dynamic_cast<CRecordItemVirtualButton*>(notice.item);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->GetAction(), nullptr);
    EXPECT_EQ(button->GetAction()->m_nActionID, 6908u);
    EXPECT_EQ(button->GetAction()->m_nParam, 8u);
}

TEST(ButtonCell, OnlyAClickOnAnEnabledButtonNotifies)
{
    // Columns: what happens; press and release cells (row, column); whether the action is
    // enabled.
    struct Case {
        const char* what;
        int pressRow, pressColumn, releaseRow, releaseColumn;
        BOOL enabled;
    };
    const Case cases[] = {
        { "released on another row's button", 3, 0, 4, 0, TRUE },
        { "released on another cell of the row", 3, 0, 3, 1, TRUE },
        { "a click on a plain cell", 2, 1, 2, 1, TRUE },
        { "a click on a disabled button", 3, 0, 3, 0, FALSE },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestGrid t;
        t.Show(6, nullptr, c.enabled);
        t.Send(WM_LBUTTONDOWN, t.CellCentre(c.pressRow, c.pressColumn), MK_LBUTTON);
        t.Send(WM_LBUTTONUP, t.CellCentre(c.releaseRow, c.releaseColumn));
        EXPECT_TRUE(t.parent.notices.empty());
    }
}

TEST(ButtonCell, DrawsItsTextAsAButton)
{
    // The button's face differs from the plain cells' white; its caption is the cell's text.
    TestGrid t;
    const std::vector<CString> texts { "下單" };
    t.Show(1, &texts);
    const QImage image = t.Render();
    const CRect cell = t.grid->GetCellRect(0, t.grid->GetColumns()->GetAt(0));
    const CRect plain = t.grid->GetCellRect(0, t.grid->GetColumns()->GetAt(1));
    EXPECT_NE(image.pixel(cell.left + 4, cell.top + 3), image.pixel(plain.right - 4, plain.top + 3));
    EXPECT_EQ(t.grid->GetCellText(0, t.grid->GetColumns()->GetAt(0)), CString("下單"));
}

TEST(ButtonCell, LightsUpWhileTheMouseIsOverIt)
{
    TestGrid t;
    const std::vector<CString> texts { "下單", "下單", "下單" };
    auto* button = dynamic_cast<CRecordItemVirtualButton*>(t.Show(3, &texts)->GetItem(0));
    ASSERT_NE(button, nullptr);
    const CRect cell = t.grid->GetCellRect(1, t.grid->GetColumns()->GetAt(0));
    const QRgb resting = t.Render().pixel(cell.left + 4, cell.top + 3);

    // Columns: where the mouse moves (row, column; -1 for away from every row) and the row
    // whose button must be lit then.
    const struct {
        int row, column, hot;
    } moves[] = { { 1, 0, 1 }, { 2, 0, 2 }, { 2, 1, -1 }, { 1, 0, 1 }, { -1, 0, -1 } };
    for (const auto& m : moves) {
        SCOPED_TRACE(testing::Message() << "row " << m.row << " column " << m.column);
        t.Send(WM_MOUSEMOVE, m.row >= 0 ? t.CellCentre(m.row, m.column) : CPoint(-1, -1));
        EXPECT_EQ(button->GetHotRow(), m.hot);
        const QRgb shown = t.Render().pixel(cell.left + 4, cell.top + 3);
        EXPECT_EQ(shown != resting, m.hot == 1) << "row 1's face";
    }
}

TEST(ButtonCell, CellsCompareByCaption)
{
    // Columns: the two captions and the sign of the comparison (CString::Compare order); a
    // missing other cell sorts first.
    struct Case {
        const char* mine;
        const char* other;
        int sign;
    };
    const Case cases[] = { { "A", "B", -1 }, { "B", "A", 1 }, { "下單", "下單", 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mine << " vs " << c.other);
        CDatBaseRecItem mine(c.mine);
        CXTPReportRecordItem other(c.other);
        const int result = mine.Compare(nullptr, &other);
        EXPECT_EQ((result > 0) - (result < 0), c.sign);
    }
    CDatBaseRecItem alone("A");
    EXPECT_GT(alone.Compare(nullptr, nullptr), 0);
}

} // namespace
