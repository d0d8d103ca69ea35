// The report control in virtual mode: which cells it asks for when painted, hit tests, focus and
// selection, the pressed-header mouse mode and sorting, best fit, the empty-grid text, and the
// user's input reaching the window's messages.
#include "ReportTestGrid.h"
#include "../../support/HeaderShots.h"

#include "platform/ui/DC.h"
#include "platform/ui/Keyboard.h"

#include <QAbstractItemView>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using testing_support::TestGrid;

// Rows that the asked cells came from, and whether every column of each was asked.
std::set<int> AskedRows(const std::vector<std::pair<int, int>>& asked)
{
    std::set<int> rows;
    for (const auto& cell : asked)
        rows.insert(cell.first);
    return rows;
}

TEST(ReportControl, PaintAsksOnlyForTheCellsInView)
{
    TestGrid t;
    t.Show(10000);
    for (const int top : { 0, 5000, 9990 }) {
        SCOPED_TRACE(testing::Message() << "top row " << top);
        t.grid->SetTopRow(top);
        const int first = t.grid->GetTopRowIndex();
        CRect client;
        t.grid->GetClientRect(&client);
        const CXTPReportRow* lastRow = t.grid->HitTest(CPoint(5, client.bottom - 4));
        const int last = lastRow != nullptr ? lastRow->GetIndex() : 9999;
        ASSERT_GT(last, first);
        // The last rows cannot be scrolled to the top; the view then ends at the last row.
        if (top + (last - first) < 10000)
            EXPECT_EQ(first, top);
        else
            EXPECT_EQ(last, 9999);
        t.asked.clear();
        t.Render();
        const std::set<int> rows = AskedRows(t.asked);
        ASSERT_FALSE(rows.empty());
        EXPECT_GE(*rows.begin(), first);
        EXPECT_LE(*rows.rbegin(), last + 1);
        // Every row in view, each of its three cells once.
        for (int r = first; r <= last; ++r)
            EXPECT_EQ(std::count_if(t.asked.begin(), t.asked.end(), [r](const auto& c) { return c.first == r; }), 3) << "row " << r;
        EXPECT_LE(t.asked.size(), static_cast<std::size_t>(3 * (last - first + 2)));
    }
}

TEST(ReportControl, HitTestsNameRowColumnAndHeader)
{
    TestGrid t;
    t.Show(5);
    const CRect header = t.grid->GetReportHeader()->GetColumnRect(t.grid->GetColumns()->GetAt(1));
    CRect client;
    t.grid->GetClientRect(&client);
    // Columns: point; expected row, rows' column and header column (-1 for none). From the
    // grid's own cell and header rectangles.
    struct Case {
        const char* where;
        CPoint point;
        int row, column, headerColumn;
    };
    const Case cases[] = {
        { "row 0, column 0", t.CellCentre(0, 0), 0, 0, -1 },
        { "row 3, column 2", t.CellCentre(3, 2), 3, 2, -1 },
        { "row 4, column 1", t.CellCentre(4, 1), 4, 1, -1 },
        { "header of column 1", header.CenterPoint(), -1, -1, 1 },
        { "below the last row", CPoint(t.CellCentre(4, 0).x, client.bottom - 5), -1, -1, -1 },
        { "outside the control", CPoint(-5, -5), -1, -1, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.where << " at " << c.point.x << "," << c.point.y);
        const CXTPReportRow* row = t.grid->HitTest(c.point);
        const CXTPReportColumn* column = t.grid->HitTestColumn(c.point);
        const CXTPReportColumn* headerColumn = t.grid->GetReportHeader()->HitTest(c.point);
        EXPECT_EQ(row != nullptr ? row->GetIndex() : -1, c.row);
        EXPECT_EQ(column != nullptr ? column->GetItemIndex() : -1, c.column);
        EXPECT_EQ(headerColumn != nullptr ? headerColumn->GetItemIndex() : -1, c.headerColumn);
    }
}

// A derived control as the history grid is one: its handlers see the control before and after
// the control's own handling.
class SpyControl : public CXTPReportControl {
public:
    int focusedBefore { -2 };
    int focusedAfter { -2 };
    int modeAtUp { -1 };
    int headerColumnAtUp { -2 };

protected:
    static int Index(CXTPReportRow* row) { return row != nullptr ? row->GetIndex() : -1; }
    void OnLButtonDown(UINT flags, CPoint point)
    {
        focusedBefore = Index(GetFocusedRow());
        CXTPReportControl::OnLButtonDown(flags, point);
        focusedAfter = Index(GetFocusedRow());
    }
    void OnLButtonUp(UINT flags, CPoint point)
    {
        modeAtUp = GetMouseMode();
        const CXTPReportColumn* column = GetReportHeader()->HitTest(point);
        headerColumnAtUp = column != nullptr ? column->GetItemIndex() : -1;
        CXTPReportControl::OnLButtonUp(flags, point);
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SpyControl, CXTPReportControl)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

TEST(ReportControl, DerivedHandlersRunAroundTheControlsOwn)
{
    auto owned = std::make_unique<SpyControl>();
    SpyControl* spy = owned.get();
    TestGrid t(std::move(owned));
    t.Show(10);
    t.Click(t.CellCentre(2, 1));
    EXPECT_EQ(spy->focusedBefore, -1);
    EXPECT_EQ(spy->focusedAfter, 2);
    EXPECT_EQ(spy->modeAtUp, xtpReportMouseNothing);

    t.Click(t.HeaderCentre(1));
    EXPECT_EQ(spy->modeAtUp, xtpReportMouseHeaderPressed);
    EXPECT_EQ(spy->headerColumnAtUp, 1);
    EXPECT_EQ(t.grid->GetMouseMode(), xtpReportMouseNothing);
}

TEST(ReportControl, HeaderClicksSortAndReverse)
{
    TestGrid t;
    t.Show(3);
    CXTPReportColumns* columns = t.grid->GetColumns();
    // Columns: where the press and release go; the sort column and direction afterwards.
    struct Step {
        int pressOn, releaseOn;
        int sortColumn;
        BOOL increasing;
    };
    const Step steps[] = {
        { 1, 1, 1, TRUE },  // first click sorts ascending
        { 1, 1, 1, FALSE }, // the same column again reverses
        { 1, 2, 1, FALSE }, // released on another column: no click
        { 2, 2, 2, TRUE },  // another column starts ascending
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "press " << s.pressOn << " release " << s.releaseOn);
        t.Send(WM_LBUTTONDOWN, t.HeaderCentre(s.pressOn), MK_LBUTTON);
        EXPECT_EQ(t.grid->GetMouseMode(), xtpReportMouseHeaderPressed);
        t.Send(WM_LBUTTONUP, t.HeaderCentre(s.releaseOn));
        ASSERT_NE(columns->GetSortColumn(), nullptr);
        EXPECT_EQ(columns->GetSortColumn()->GetItemIndex(), s.sortColumn);
        EXPECT_EQ(columns->GetSortColumn()->IsSortedIncreasing(), s.increasing);
    }
    // A column that is not sortable keeps the sort where it was.
    columns->GetAt(0)->SetSortable(FALSE);
    t.Click(t.HeaderCentre(0));
    EXPECT_EQ(columns->GetSortColumn()->GetItemIndex(), 2);
}

TEST(ReportControl, ClicksFocusAndSelectRows)
{
    TestGrid t;
    t.Show(8);
    t.grid->SetMultipleSelection(FALSE);
    t.Click(t.CellCentre(2, 1));
    t.Click(t.CellCentre(4, 1), MK_CONTROL);
    CXTPReportSelectedRows* selected = t.grid->GetSelectedRows();
    ASSERT_EQ(selected->GetCount(), 1);
    EXPECT_EQ(selected->GetAt(0)->GetIndex(), 4);
    EXPECT_EQ(t.grid->GetFocusedRow()->GetIndex(), 4);

    t.grid->SetMultipleSelection(TRUE);
    t.Click(t.CellCentre(6, 1), MK_CONTROL);
    ASSERT_EQ(selected->GetCount(), 2);
    EXPECT_EQ(selected->GetAt(0)->GetIndex(), 4);
    EXPECT_EQ(selected->GetAt(1)->GetIndex(), 6);

    // A right press focuses a row and keeps a selection that holds it.
    t.Send(WM_RBUTTONDOWN, t.CellCentre(4, 0), MK_RBUTTON);
    EXPECT_EQ(t.grid->GetFocusedRow()->GetIndex(), 4);
    EXPECT_EQ(selected->GetCount(), 2);

    // A populate keeps selection and focus by index as far as the new rows reach.
    t.Show(5);
    ASSERT_EQ(selected->GetCount(), 1);
    EXPECT_EQ(selected->GetAt(0)->GetIndex(), 4);
    EXPECT_EQ(t.grid->GetFocusedRow()->GetIndex(), 4);
    t.Show(3);
    EXPECT_EQ(selected->GetCount(), 0);
    EXPECT_EQ(t.grid->GetFocusedRow(), nullptr);

    t.grid->SetFocusedRow(t.grid->GetRows()->GetAt(1));
    t.grid->GetSelectedRows()->Select(t.grid->GetRows()->GetAt(1));
    EXPECT_TRUE(t.grid->GetRows()->GetAt(1)->IsFocused());
    EXPECT_TRUE(t.grid->GetRows()->GetAt(1)->IsSelected());
}

TEST(ReportControl, EnsureVisibleScrollsTheRowIntoView)
{
    TestGrid t;
    t.Show(1000);
    t.grid->EnsureVisible(t.grid->GetRows()->GetAt(700));
    EXPECT_FALSE(t.grid->GetCellRect(700, t.grid->GetColumns()->GetAt(0)).IsRectEmpty());
    EXPECT_GT(t.grid->GetTopRowIndex(), 600);
    EXPECT_TRUE(t.grid->GetCellRect(0, t.grid->GetColumns()->GetAt(0)).IsRectEmpty());
}

int TextWidth(CXTPReportControl& grid, const CString& text)
{
    CClientDC dc(&grid);
    dc.SelectObject(grid.GetPaintManager()->GetTextFont());
    return dc.GetTextExtent(text).cx;
}

TEST(ReportControl, BestFitWidensToTheLongestTextInTheTextFont)
{
    TestGrid t;
    const std::vector<CString> texts { "ab", "a much longer cell text", "abc" };
    t.Show(3, &texts);
    CXTPReportColumn* column = t.grid->GetColumns()->GetAt(1);
    column->EnableResize(TRUE);
    column->SetWidth(10);
    t.grid->GetReportHeader()->BestFit(column);
    const int longest = TextWidth(*t.grid, texts[1]);
    EXPECT_GE(column->GetWidth(), longest + 6);
    EXPECT_LE(column->GetWidth(), longest + 20);

    // A larger text font needs more room.
    LOGFONT big = detail::LogFontOf(QApplication::font());
    big.lfHeight = 40;
    t.grid->GetPaintManager()->SetTextFont(big);
    const int before = column->GetWidth();
    t.grid->GetReportHeader()->BestFit(column);
    EXPECT_GT(column->GetWidth(), before);
    EXPECT_GE(column->GetWidth(), TextWidth(*t.grid, texts[1]) + 6);

    // A column that is not resizable keeps its width.
    CXTPReportColumn* fixed = t.grid->GetColumns()->GetAt(2);
    fixed->EnableResize(FALSE);
    t.grid->GetReportHeader()->BestFit(fixed);
    EXPECT_EQ(fixed->GetWidth(), 80);
}

// A column best fitted to a caption longer than its cells, then sorted by: the arrow finds room
// beside the caption, and the caption is not cut.
TEST(ReportControl, BestFitLeavesRoomForTheSortArrow)
{
    const char* const captions[] = { "Condition", "\xc4\xb5\xa5\xdc\xa6\x57\xba\xd9", "Trigger value" };
    for (const char* caption : captions) {
        for (const BOOL increasing : { TRUE, FALSE }) {
            SCOPED_TRACE(testing::Message() << caption << (increasing ? " ascending" : " descending"));
            TestGrid t;
            const std::vector<CString> texts { "ab", "abc", "a" };
            t.Show(3, &texts);
            CXTPReportColumn* column = t.grid->GetColumns()->GetAt(1);
            column->SetCaption(caption);
            column->EnableResize(TRUE);
            t.grid->GetColumns()->GetAt(0)->SetWidth(10);
            t.grid->GetColumns()->SetSortColumn(column, increasing);
            t.grid->GetReportHeader()->BestFit(column);
            const int fitted = column->GetWidth();
            const auto shot = [&](int width) {
                const CRect section = t.grid->GetReportHeader()->GetColumnRect(column);
                return detail::WidgetOf(t.grid->GetSafeHwnd())->grab(QRect(section.left, section.top, width, section.Height())).toImage();
            };
            const QImage narrow = shot(fitted);
            // Both pictures within the grid's 400 pixels; the caption stands in the middle.
            column->SetWidth(fitted + 250);
            EXPECT_TRUE(testing_support::ShowsCaptionWhole(narrow, shot(fitted + 250), fitted + 170)) << "fitted to " << fitted;
        }
    }
}

TEST(ReportControl, EmptyGridShowsTheNoItemsText)
{
    TestGrid t;
    t.Show(0);
    const QImage blank = t.Render();
    t.grid->GetPaintManager()->m_strNoItems = "沒有資料";
    t.grid->RedrawControl();
    EXPECT_NE(t.Render(), blank);

    // With rows the text is not shown.
    t.Show(2);
    const QImage withText = t.Render();
    t.grid->GetPaintManager()->m_strNoItems = "";
    EXPECT_EQ(t.Render(), withText);
}

TEST(ReportControl, UserInputReachesTheWindowsMessages)
{
    auto owned = std::make_unique<SpyControl>();
    SpyControl* spy = owned.get();
    TestGrid t(std::move(owned));
    t.Show(6);
    auto* view = detail::WidgetOf(t.grid->GetSafeHwnd())->findChild<QAbstractItemView*>();
    ASSERT_NE(view, nullptr);
    const CPoint target = t.CellCentre(3, 2);
    QWidget* viewport = view->viewport();
    const QPoint local = viewport->mapFrom(detail::WidgetOf(t.grid->GetSafeHwnd()), QPoint(target.x, target.y));
    const QPointF global = viewport->mapToGlobal(QPointF(local));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &press);
    EXPECT_EQ(spy->focusedAfter, 3);

    // A key on the view is offered to the pre-translation chain as the grid's message.
    t.parent.keys.clear();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_S, Qt::AltModifier);
    QCoreApplication::sendEvent(view, &key);
    ASSERT_FALSE(t.parent.keys.empty());
    EXPECT_EQ(t.parent.keys.front().hwnd, t.grid->GetSafeHwnd());
    EXPECT_EQ(t.parent.keys.front().message, WM_SYSKEYDOWN);
    EXPECT_EQ(t.parent.keys.front().wParam, static_cast<WPARAM>('S'));
}

} // namespace
