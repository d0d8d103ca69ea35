// The report list and its header through their messages, with the user's clicks simulated on the
// offscreen platform: rows, states, selection, notifications, hit tests, column sizes, header
// clicks and sort arrows, and the check list's boxes.
#include "QtWidgetApp.h"
#include "../../support/HeaderShots.h"

#include "host/lmCheckListCtrl.h"
#include "platform/ui/ListCtrl.h"
#include "platform/xtp/FlatHeader.h"

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace testing_support;

// What the parent saw of one notification.
struct Seen {
    UINT code {};
    HWND from {};
    int item {};
    int subItem {};
    int button {};
    // At NM_CLICK / NM_DBLCLK: the rows selected then and the hit test of the click point.
    std::vector<int> selected;
    UINT hitFlags {};
    int hitItem { -2 };
};

class CParent : public CWnd {
public:
    std::vector<Seen> seen;
    CListCtrl* list {};
    LRESULT deleteAllAnswer {};

    std::vector<Seen> Of(UINT code) const
    {
        std::vector<Seen> out;
        for (const Seen& s : seen)
            if (s.code == code)
                out.push_back(s);
        return out;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_NOTIFY)
            return CWnd::WindowProc(message, wParam, lParam);
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        Seen s;
        s.code = header->code;
        s.from = header->hwndFrom;
        if (header->code == NM_CLICK || header->code == NM_DBLCLK) {
            const auto* activate = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
            s.item = activate->iItem;
            s.subItem = activate->iSubItem;
            for (POSITION p = list->GetFirstSelectedItemPosition(); p != nullptr;)
                s.selected.push_back(list->GetNextSelectedItem(p));
            LVHITTESTINFO hit;
            hit.pt = activate->ptAction;
            s.hitItem = list->HitTest(&hit);
            s.hitFlags = hit.flags;
        } else if (header->code == HDN_ITEMCLICKA) {
            const auto* click = reinterpret_cast<const NMHEADER*>(lParam);
            s.item = click->iItem;
            s.button = click->iButton;
        } else {
            s.item = reinterpret_cast<const NMLISTVIEW*>(lParam)->iItem;
        }
        seen.push_back(s);
        return header->code == LVN_DELETEALLITEMS ? deleteAllAnswer : 0;
    }
};

// A click as the user makes it, at a point of the window's client area, on the widget there.
void ClickAt(HWND hwnd, CPoint point, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool twice = false)
{
    QWidget* window = detail::WidgetOf(hwnd);
    QWidget* target = window->childAt(point.x, point.y);
    ASSERT_NE(target, nullptr) << "nothing at " << point.x << "," << point.y;
    const QPointF local = target->mapFrom(window, QPoint(point.x, point.y));
    const QPointF global = target->mapToGlobal(local);
    const auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
        QMouseEvent e(type, local, global, button, held, modifiers);
        QCoreApplication::sendEvent(target, &e);
    };
    send(QEvent::MouseButtonPress, button);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    if (twice) {
        send(QEvent::MouseButtonDblClick, button);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
    }
}

class ListFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureWidgetApp();
        ASSERT_TRUE(parent.CreateEx(0, "", "parent", WS_OVERLAPPED, 0, 0, 420, 300, nullptr, nullptr));
        parent.list = &list;
        ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(10, 10, 410, 290), &parent, 911));
        list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
        parent.ShowWindow(SW_SHOW);
        list.InsertColumn(0, "Symbol", LVCFMT_LEFT, 120);
        list.InsertColumn(1, "Condition", LVCFMT_LEFT, 120);
        list.fnInitImageList();
        for (int row = 0; row < 4; ++row) {
            const std::string name = "row" + std::to_string(row);
            ASSERT_EQ(list.InsertItem(row, name.c_str()), row);
            list.SetItemText(row, 1, ("cond" + std::to_string(row)).c_str());
            list.SetItemData(row, static_cast<DWORD_PTR>(100 + row));
            list.fnSetItemCheck(row, row % 2);
        }
        QCoreApplication::processEvents();
        parent.seen.clear();
    }
    void TearDown() override
    {
        list.fnTermImageList();
        parent.DestroyWindow();
    }

    std::vector<int> Checks() const
    {
        std::vector<int> checks;
        for (int row = 0; row < list.GetItemCount(); ++row)
            checks.push_back(list.fnIsItemChecked(row));
        return checks;
    }
    CPoint StateIconOf(int row) const
    {
        CRect bounds;
        list.GetSubItemRect(row, 0, LVIR_BOUNDS, bounds);
        return CPoint(bounds.left + 8, (bounds.top + bounds.bottom) / 2);
    }
    CPoint LabelOf(int row, int column) const
    {
        CRect label;
        list.GetSubItemRect(row, column, LVIR_LABEL, label);
        return CPoint((label.left + label.right) / 2, (label.top + label.bottom) / 2);
    }

    CParent parent;
    CLMCheckListCtrl list;
};

TEST_F(ListFixture, RowsKeepTextsDataAndStatesAndTellTheParent)
{
    EXPECT_EQ(list.GetItemCount(), 4);
    EXPECT_EQ(list.GetItemText(2, 1), CString("cond2"));
    EXPECT_EQ(list.GetItemData(3), DWORD_PTR { 103 });
    EXPECT_EQ(Checks(), (std::vector<int> { 0, 1, 0, 1 }));
    EXPECT_EQ(list.GetItemState(1, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));

    // A text longer than the first read buffer, and a row inserted in the middle.
    const std::string longText(700, 'x');
    EXPECT_EQ(list.InsertItem(1, longText.c_str()), 1);
    EXPECT_EQ(list.GetItemText(1, 0).str(), longText);
    EXPECT_EQ(list.GetItemData(2), DWORD_PTR { 101 }) << "rows below moved down with their data";
    ASSERT_EQ(parent.Of(LVN_INSERTITEM).size(), 1u);
    EXPECT_EQ(parent.Of(LVN_INSERTITEM)[0].item, 1);

    EXPECT_TRUE(list.DeleteItem(1));
    ASSERT_EQ(parent.Of(LVN_DELETEITEM).size(), 1u);
    EXPECT_EQ(parent.Of(LVN_DELETEITEM)[0].item, 1);
    EXPECT_FALSE(list.DeleteItem(9));

    // DeleteAllItems: LVN_DELETEALLITEMS, then one LVN_DELETEITEM per row unless the parent
    // answers non-zero.
    const struct {
        LRESULT answer;
        std::size_t perRow;
    } cases[] = { { 0, 4 }, { 1, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "parent answers " << c.answer);
        while (list.GetItemCount() < 4)
            list.InsertItem(list.GetItemCount(), "again");
        parent.seen.clear();
        parent.deleteAllAnswer = c.answer;
        EXPECT_TRUE(list.DeleteAllItems());
        EXPECT_EQ(list.GetItemCount(), 0);
        EXPECT_EQ(parent.Of(LVN_DELETEALLITEMS).size(), 1u);
        EXPECT_EQ(parent.Of(LVN_DELETEITEM).size(), c.perRow);
    }
}

TEST_F(ListFixture, SelectionByStateAndPositions)
{
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(list.GetSelectedCount(), 2u);
    std::vector<int> rows;
    for (POSITION p = list.GetFirstSelectedItemPosition(); p != nullptr;)
        rows.push_back(list.GetNextSelectedItem(p));
    EXPECT_EQ(rows, (std::vector<int> { 1, 3 }));
    EXPECT_EQ(parent.Of(LVN_ITEMCHANGED).size(), 2u);
    EXPECT_EQ(Checks(), (std::vector<int> { 0, 1, 0, 1 })) << "selecting keeps the check boxes";

    // Row -1 applies to every row; a single-selection list keeps one selected row.
    list.SetItemState(-1, 0, LVIS_SELECTED);
    EXPECT_EQ(list.GetFirstSelectedItemPosition(), nullptr);
    list.ModifyStyle(0, LVS_SINGLESEL);
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(list.GetSelectedCount(), 1u);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
}

TEST_F(ListFixture, ClicksSelectFirstThenNotifyWithTheirHit)
{
    // Columns: where the click lands, its modifiers, the rows selected when NM_CLICK arrives, and
    // the hit flags of its point; as a Win32 list view selects and hit-tests.
    enum Where { StateIcon, Label0, Label1 };
    const struct {
        int row;
        Where where;
        Qt::KeyboardModifiers modifiers;
        std::vector<int> selected;
        UINT hit;
    } clicks[] = {
        { 0, Label0, Qt::NoModifier, { 0 }, LVHT_ONITEMLABEL },
        { 2, Label1, Qt::ControlModifier, { 0, 2 }, LVHT_ONITEMLABEL },
        { 3, StateIcon, Qt::ControlModifier, { 0, 2, 3 }, LVHT_ONITEMSTATEICON },
        { 2, Label0, Qt::ControlModifier, { 0, 3 }, LVHT_ONITEMLABEL },
        { 1, StateIcon, Qt::NoModifier, { 1 }, LVHT_ONITEMSTATEICON },
        { 3, Label1, Qt::ShiftModifier, { 1, 2, 3 }, LVHT_ONITEMLABEL },
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " where " << c.where << " modifiers "
                                        << c.modifiers.toInt());
        parent.seen.clear();
        const CPoint point = c.where == StateIcon ? StateIconOf(c.row) : LabelOf(c.row, c.where == Label0 ? 0 : 1);
        ClickAt(list.GetSafeHwnd(), point, Qt::LeftButton, c.modifiers);
        const std::vector<Seen> notified = parent.Of(NM_CLICK);
        ASSERT_EQ(notified.size(), 1u);
        EXPECT_EQ(notified[0].item, c.row);
        EXPECT_EQ(notified[0].subItem, c.where == Label1 ? 1 : 0);
        EXPECT_EQ(notified[0].selected, c.selected);
        EXPECT_EQ(notified[0].hitItem, c.row);
        EXPECT_EQ(notified[0].hitFlags, c.hit);
        EXPECT_EQ(Checks(), (std::vector<int> { 0, 1, 0, 1 })) << "the box never flips by itself";
    }

    // Below the last row: nothing hit, the selection cleared.
    parent.seen.clear();
    CRect last;
    list.GetSubItemRect(3, 0, LVIR_BOUNDS, last);
    ClickAt(list.GetSafeHwnd(), CPoint(last.left + 20, last.bottom + 30));
    ASSERT_EQ(parent.Of(NM_CLICK).size(), 1u);
    EXPECT_EQ(parent.Of(NM_CLICK)[0].item, -1);
    EXPECT_EQ(parent.Of(NM_CLICK)[0].hitFlags, LVHT_NOWHERE);
    EXPECT_EQ(list.GetSelectedCount(), 0u);

    // A double click: a click, then NM_DBLCLK with the row selected.
    parent.seen.clear();
    ClickAt(list.GetSafeHwnd(), LabelOf(2, 1), Qt::LeftButton, Qt::NoModifier, true);
    ASSERT_EQ(parent.Of(NM_DBLCLK).size(), 1u);
    EXPECT_EQ(parent.Of(NM_DBLCLK)[0].item, 2);
    EXPECT_EQ(parent.Of(NM_DBLCLK)[0].selected, std::vector<int> { 2 });

    // Space on the list leaves the box alone; the arrow keys move the selection.
    list.SetFocus();
    PressKey(list.GetSafeHwnd(), Qt::Key_Space);
    EXPECT_EQ(Checks(), (std::vector<int> { 0, 1, 0, 1 }));
    QWidget* view = detail::WidgetOf(list.GetSafeHwnd())->focusProxy();
    ASSERT_NE(view, nullptr);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &down);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 3);
}

TEST_F(ListFixture, AutoSizeFitsContentOrContentAndHeader)
{
    const int shortHeader = list.InsertColumn(2, "N");
    const int longHeader = list.InsertColumn(3, "A rather long column heading");
    list.SetItemText(0, shortHeader, "a note that is long enough to be the widest");
    list.SetItemText(0, longHeader, "ab");
    const QFontMetrics metrics(detail::WidgetOf(list.GetSafeHwnd())->font());

    // Columns: the column, the sizing; whether the result must reach the header text's width,
    // and whether it must equal the content-only size (LVSCW_AUTOSIZE).
    const struct {
        int column;
        int mode;
        bool coversHeader;
    } cases[] = {
        { shortHeader, LVSCW_AUTOSIZE, false },
        { shortHeader, LVSCW_AUTOSIZE_USEHEADER, true },
        { longHeader, LVSCW_AUTOSIZE, false },
        { longHeader, LVSCW_AUTOSIZE_USEHEADER, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.column << " mode " << c.mode);
        ASSERT_TRUE(list.SetColumnWidth(c.column, c.mode));
        const int width = list.GetColumnWidth(c.column);
        const CString content = list.GetItemText(0, c.column);
        EXPECT_GT(width, metrics.horizontalAdvance(QString::fromLatin1(content.GetString())));
        LVCOLUMN info;
        char heading[64] {};
        info.mask = LVCF_TEXT;
        info.pszText = heading;
        info.cchTextMax = sizeof heading;
        ASSERT_TRUE(list.GetColumn(c.column, &info));
        const int headerText = metrics.horizontalAdvance(QString::fromLatin1(heading));
        if (c.coversHeader) {
            EXPECT_GT(width, headerText);
        } else if (c.column == longHeader) {
            EXPECT_LT(width, headerText) << "content only";
        }
    }
    EXPECT_TRUE(list.SetColumnWidth(1, 77));
    EXPECT_EQ(list.GetColumnWidth(1), 77);
    EXPECT_FALSE(list.SetColumnWidth(9, LVSCW_AUTOSIZE));
}

// The pixels of a rectangle of the window's client area as the user sees them now.
QImage Shot(HWND hwnd, const CRect& area)
{
    QCoreApplication::processEvents();
    return detail::WidgetOf(hwnd)->grab(QRect(area.left, area.top, area.Width(), area.Height())).toImage();
}

TEST_F(ListFixture, FittedColumnsShowTheirWidestTextWhole)
{
    // Texts whose advance in the default font lies just above a whole pixel, the case that a width
    // rounded to the nearest pixel cut with an ellipsis; column 0 also has the check box.
    list.SetItemText(1, 0, "\xa5\x78\xbf\x6e\xb9\x71(2330)  ");
    list.SetItemText(2, 1, "Condition row1");
    list.SetItemText(3, 1, "row1");
    for (int column = 0; column < 2; ++column) {
        SCOPED_TRACE(testing::Message() << "column " << column);
        list.SetColumnWidth(1 - column, 20);
        ASSERT_TRUE(list.SetColumnWidth(column, LVSCW_AUTOSIZE));
        const int fitted = list.GetColumnWidth(column);
        std::vector<QImage> narrow;
        std::vector<CRect> cells;
        for (int row = 0; row < list.GetItemCount(); ++row) {
            CRect cell;
            ASSERT_TRUE(list.GetSubItemRect(row, column, LVIR_LABEL, cell));
            // Short of the cell's right margin, where an ellipsis would stand.
            cell.right -= 6;
            cells.push_back(cell);
            narrow.push_back(Shot(list.GetSafeHwnd(), cell));
        }
        // The same cells with room to spare show every text whole: the fitted ones must match.
        ASSERT_TRUE(list.SetColumnWidth(column, fitted + 150));
        for (int row = 0; row < list.GetItemCount(); ++row) {
            SCOPED_TRACE(testing::Message() << "row " << row << ": " << list.GetItemText(row, column).GetString());
            EXPECT_EQ(narrow[static_cast<std::size_t>(row)], Shot(list.GetSafeHwnd(), cells[static_cast<std::size_t>(row)]))
                << "the fitted cell does not show its text as a wide one does";
        }
    }
}

TEST_F(ListFixture, LastColumnFittedWithItsHeaderFillsTheRestOfTheList)
{
    const auto* view = qobject_cast<const QAbstractScrollArea*>(detail::WidgetOf(list.GetSafeHwnd())->focusProxy());
    ASSERT_NE(view, nullptr);
    // Columns: the column fitted, the width of column 0 beforehand, the text of the fitted column
    // in row 0; what the fit gives: the two columns end at the view's right edge, they end short
    // of it (a column that is not the last), or the fitted column is as wide as its cells.
    enum Outcome { Fills, EndsShort, FitsCells };
    const struct {
        int column;
        int firstWidth;
        const char* text;
        Outcome outcome;
    } cases[] = {
        { 1, 120, "cond0", Fills },
        { 1, 300, "cond0", Fills },
        { 0, 120, "row0", EndsShort },
        { 1, 120, "a cell text so long that the column must be wider than what the list has left", FitsCells },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.column << ", column 0 at " << c.firstWidth << ", " << c.text);
        list.SetItemText(0, c.column, c.text);
        list.SetColumnWidth(0, c.firstWidth);
        list.SetColumnWidth(1, 40);
        ASSERT_TRUE(list.SetColumnWidth(c.column, LVSCW_AUTOSIZE));
        const int cells = list.GetColumnWidth(c.column);
        ASSERT_TRUE(list.SetColumnWidth(c.column, LVSCW_AUTOSIZE_USEHEADER));
        const int total = list.GetColumnWidth(0) + list.GetColumnWidth(1);
        switch (c.outcome) {
        case Fills:
            EXPECT_EQ(total, view->viewport()->width());
            break;
        case EndsShort:
            EXPECT_LT(total, view->viewport()->width());
            break;
        case FitsCells:
            EXPECT_EQ(list.GetColumnWidth(c.column), cells);
            EXPECT_GT(total, view->viewport()->width());
            break;
        }
    }
}

TEST_F(ListFixture, HeaderClicksReachTheParentAndArrowsFollowTheSort)
{
    CXTFlatHeaderCtrl header;
    ASSERT_TRUE(header.SubclassWindow(list.GetHeaderCtrl()->GetSafeHwnd()));
    header.InitializeHeader(FALSE);
    EXPECT_EQ(list.GetHeaderCtrl(), &header) << "the subclassing wrapper is the header's object now";
    EXPECT_EQ(header.GetItemCount(), 2);

    // Columns: the column clicked and the button; the notification carries both.
    const struct {
        int column;
        Qt::MouseButton button;
        int index;
    } clicks[] = { { 1, Qt::LeftButton, 0 }, { 0, Qt::RightButton, 1 }, { 1, Qt::MiddleButton, 2 } };
    for (const auto& c : clicks) {
        SCOPED_TRACE(testing::Message() << "column " << c.column << " button " << c.index);
        parent.seen.clear();
        CRect section;
        ASSERT_TRUE(header.GetItemRect(c.column, &section));
        ClickAt(header.GetSafeHwnd(), CPoint((section.left + section.right) / 2, (section.top + section.bottom) / 2),
                c.button);
        const std::vector<Seen> notified = parent.Of(HDN_ITEMCLICKA);
        ASSERT_EQ(notified.size(), 1u);
        EXPECT_EQ(notified[0].from, header.GetSafeHwnd());
        EXPECT_EQ(notified[0].item, c.column);
        EXPECT_EQ(notified[0].button, c.index);
    }

    EXPECT_TRUE(header.GetAscending());
    EXPECT_EQ(header.SetSortImage(1, FALSE), -1);
    EXPECT_FALSE(header.GetAscending());
    EXPECT_EQ(header.SetSortImage(0, TRUE), 1);
    const auto format = [&header](int column) {
        HDITEM item;
        item.mask = HDI_FORMAT;
        header.GetItem(column, &item);
        return item.fmt & (HDF_SORTUP | HDF_SORTDOWN);
    };
    EXPECT_EQ(format(0), HDF_SORTUP);
    EXPECT_EQ(format(1), 0);
    header.SetSortImage(-1, TRUE);
    EXPECT_EQ(format(0), 0);
}

TEST_F(ListFixture, SortedColumnFittedToItsHeaderShowsTheCaptionBesideTheArrow)
{
    CXTFlatHeaderCtrl header;
    ASSERT_TRUE(header.SubclassWindow(list.GetHeaderCtrl()->GetSafeHwnd()));
    header.InitializeHeader(FALSE);
    // A column after it, so that the fit is not stretched to the list's end.
    list.InsertColumn(2, "N", LVCFMT_LEFT, 30);
    // Columns: the caption and the sorted column's direction; the cells are narrower than the
    // caption, so the header decides the width.
    const struct {
        const char* caption;
        BOOL ascending;
    } cases[] = { { "Condition", TRUE }, { "Condition", FALSE }, { "\xc4\xb5\xa5\xdc\xb1\xf8\xa5\xf3", TRUE }, { "Symbol of it", TRUE } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.caption << (c.ascending ? " ascending" : " descending"));
        LVCOLUMN info;
        info.mask = LVCF_TEXT;
        info.pszText = const_cast<char*>(c.caption);
        ASSERT_TRUE(list.SetColumn(1, &info));
        header.SetSortImage(1, c.ascending);
        list.SetColumnWidth(0, 40);
        ASSERT_TRUE(list.SetColumnWidth(1, LVSCW_AUTOSIZE_USEHEADER));
        const int fitted = list.GetColumnWidth(1);
        CRect section;
        ASSERT_TRUE(header.GetItemRect(1, &section));
        const QImage narrow = Shot(header.GetSafeHwnd(), CRect(section.left, section.top, section.left + fitted, section.bottom));
        ASSERT_TRUE(list.SetColumnWidth(1, fitted + 200));
        const QImage wide = Shot(header.GetSafeHwnd(), CRect(section.left, section.top, section.left + fitted + 200, section.bottom));
        EXPECT_TRUE(ShowsCaptionWhole(narrow, wide, fitted + 100)) << "fitted to " << fitted << " pixels";
    }
}

} // namespace
