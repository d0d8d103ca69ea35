// The history window driven through its sink and its message map: arrivals and the drain, the
// check box, the shortcuts, the notice area, clearing, the history file, the order action and the
// watch list.
#include "HistDlgFixture.h"

#include "alerts/AlertInfo.h"
#include "alerts/AlertItem.h"
#include "persistence/AlertMap.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/xtp/RecordItemVirtualButton.h"
#include "resources/Resource.h"

#include "support/FileBytes.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

namespace {

using testing_support::HistDlgTest;
using testing_support::MakeItem;

MSG KeyMsg(HWND target, UINT message, UINT key) { return MSG { target, message, key, 0, 0, {} }; }

// One fired alert in today's history map, as the manager records it.
void RecordHistory(const char* symbolID)
{
    auto item = std::make_unique<CAlertHistItem>(symbolID);
    auto entry = std::make_unique<AlertHistInfo>();
    InitAlertHistInfo(*entry);
    entry->Date = 20240105;
    item->AddAlertInfo(entry.release());
    CVuRedodMgr::HistMap().SetAt(symbolID, item.release());
}


TEST_F(HistDlgTest, ItemsBeforeTheHostAreRefusedOrDiscarded)
{
    const auto item = MakeItem("TW:2330", 93000);
    EXPECT_EQ(dlg->OnAlertCenterItem(boost::make_shared<KTSymbolAlertCenterDataItem>(item)), 1);
    EXPECT_EQ(dlg->QueueAlertCenterItem(item), 0);
    dlg->OnAlertSinkNotify(4);
    dlg->SetKTApp(&app);
    dlg->OnAlertSinkNotify(4);
    EXPECT_EQ(dlg->GetRowCount(), 0) << "queued before the host, so discarded at the drain";
    EXPECT_FALSE(dlg->IsWindowVisible());
}

TEST_F(HistDlgTest, OnlyNotificationFourDrains)
{
    dlg->SetKTApp(&app);
    EXPECT_EQ(dlg->OnAlertCenterItem(boost::make_shared<KTSymbolAlertCenterDataItem>(MakeItem("A", 93000))), 0);
    EXPECT_EQ(dlg->QueueAlertCenterItem(MakeItem("B", 93001)), 0);
    EXPECT_EQ(app.alerts.requests.load(), 2);
    for (const int code : { 0, 1, 3, 5, -4 }) {
        dlg->OnAlertSinkNotify(code);
        EXPECT_EQ(dlg->GetRowCount(), 0) << "code " << code;
    }
    dlg->OnAlertSinkNotify(4);
    // The arrival queue drains before the item queue; the newest row is on top.
    EXPECT_EQ(Symbols(), (std::vector<std::string> { "B", "A" }));
    EXPECT_TRUE(dlg->IsWindowVisible());
}

TEST_F(HistDlgTest, ItemsFromSeveralThreadsBecomeRowsInOneDrain)
{
    dlg->SetKTApp(&app);
    constexpr int kThreads = 4;
    constexpr int kPerThread = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < kPerThread; ++i) {
                const auto item = MakeItem(std::to_string(t) + ":" + std::to_string(i), 90000 + i);
                if (i % 2 == 0)
                    dlg->OnAlertCenterItem(boost::make_shared<KTSymbolAlertCenterDataItem>(item));
                else
                    dlg->QueueAlertCenterItem(item);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    dlg->OnAlertSinkNotify(4);

    const std::vector<std::string> symbols = Symbols();
    ASSERT_EQ(symbols.size(), static_cast<std::size_t>(kThreads * kPerThread));
    EXPECT_EQ(std::set<std::string>(symbols.begin(), symbols.end()).size(), symbols.size()) << "a row came twice";
    EXPECT_EQ(dlg->GetReport()->GetRows()->GetCount(), kThreads * kPerThread) << "the grid was populated with all";
    dlg->OnAlertSinkNotify(4);
    EXPECT_EQ(dlg->GetRowCount(), kThreads * kPerThread) << "a second drain found the queues empty";
}

TEST_F(HistDlgTest, CheckBoxDecidesWhetherNewAlertsBringTheWindowUp)
{
    dlg->SetKTApp(&app);
    CWnd* const box = dlg->GetDlgItem(IDC_HIST_NO_SHOW);
    ASSERT_NE(box, nullptr);
    dlg->ShowWindow(SW_SHOW);
    // The user checks the box: the option is stored as 1 and alerts stay hidden.
    testing_support::Click(box->GetSafeHwnd());
    EXPECT_EQ(app.options.options["m_bShowAlertHistDlg"], 1);
    EXPECT_FALSE(dlg->IsShowOnTrigger());
    dlg->ShowWindow(SW_HIDE);
    Deliver({ MakeItem("A", 93000) });
    EXPECT_EQ(dlg->GetRowCount(), 1);
    EXPECT_FALSE(dlg->IsWindowVisible());
    // Unchecked again: stored as 0, and the next alert brings the window up.
    dlg->ShowWindow(SW_SHOW);
    testing_support::Click(box->GetSafeHwnd());
    EXPECT_EQ(app.options.options["m_bShowAlertHistDlg"], 0);
    dlg->ShowWindow(SW_HIDE);
    Deliver({ MakeItem("B", 93001) });
    EXPECT_TRUE(dlg->IsWindowVisible());

    // The host's setting: 1 hides a visible window and checks the box; 0 unchecks without showing.
    dlg->SetNoShowOnTrigger(1);
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_EQ(dlg->IsDlgButtonChecked(IDC_HIST_NO_SHOW), static_cast<UINT>(BST_CHECKED));
    dlg->SetNoShowOnTrigger(0);
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_EQ(dlg->IsDlgButtonChecked(IDC_HIST_NO_SHOW), static_cast<UINT>(BST_UNCHECKED));
    EXPECT_TRUE(dlg->IsShowOnTrigger());
}

// While a message box of the window has the input, new alerts must not pull the window up over
// it: the window only flashes, and the box keeps the input until the user answers it.
TEST_F(HistDlgTest, NewAlertsLeaveTheWindowsOwnMessageBoxOnTop)
{
    dlg->SetKTApp(&app);
    dlg->ShowWindow(SW_SHOW);
    dlg->SetActiveWindow();
    QWidget* const window = detail::WidgetOf(hwnd());
    QWidget* boxBefore = nullptr;
    QWidget* activeAfter = nullptr;
    QTimer::singleShot(0, [&] {
        QCoreApplication::processEvents();
        boxBefore = QApplication::activeWindow();
        Deliver({ MakeItem("A", 93000) });
        QCoreApplication::processEvents();
        activeAfter = QApplication::activeWindow();
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
    MessageBox(hwnd(), "text", "caption", MB_OK);
    EXPECT_EQ(dlg->GetRowCount(), 1) << "the alert still reached the grid";
    ASSERT_NE(boxBefore, nullptr);
    EXPECT_NE(boxBefore, window) << "the box had the input before the alert";
    EXPECT_EQ(activeAfter, boxBefore) << "the alert took the input from the box";

    // With no box open the next alert brings the window up as before.
    QWidget other;
    other.show();
    other.activateWindow();
    QCoreApplication::processEvents();
    Deliver({ MakeItem("B", 93001) });
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), window);
}

TEST_F(HistDlgTest, ShortcutsActOnlyWhileVisibleAndAimedInside)
{
    dlg->SetKTApp(&app);
    CWnd outside;
    ASSERT_TRUE(outside.CreateEx(0, "STATIC", "", 0, 0, 0, 10, 10, nullptr, nullptr));
    const HWND button = dlg->GetDlgItem(IDC_HIST_CLEAR)->GetSafeHwnd();
    // Columns: what; message; key; target (the button, the dialog or another window); shown
    // first; eaten; rows left after (one row was there); visible after.
    struct Case {
        const char* what;
        UINT message;
        UINT key;
        HWND target;
        bool shown;
        BOOL eaten;
        int rows;
        bool visibleAfter;
    };
    const Case cases[] = {
        { "Alt+E on a control clears", WM_SYSKEYDOWN, 'E', button, true, TRUE, 0, true },
        { "Alt+E while hidden", WM_SYSKEYDOWN, 'E', button, false, FALSE, 1, false },
        { "Alt+E at another window", WM_SYSKEYDOWN, 'E', outside.GetSafeHwnd(), true, FALSE, 1, true },
        { "Alt+C hides", WM_SYSKEYDOWN, 'C', hwnd(), true, TRUE, 1, false },
        { "Esc hides", WM_KEYDOWN, VK_ESCAPE, button, true, TRUE, 1, false },
        { "Esc at another window", WM_KEYDOWN, VK_ESCAPE, outside.GetSafeHwnd(), true, FALSE, 1, true },
        { "E without Alt", WM_KEYDOWN, 'E', button, true, FALSE, 1, true },
        { "Alt+M adds to the watch list", WM_SYSKEYDOWN, 'M', button, true, TRUE, 1, true },
        { "Alt+S", WM_SYSKEYDOWN, 'S', button, true, TRUE, 1, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dlg->ClearRows();
        dlg->SetNoShowOnTrigger(1);
        Deliver({ MakeItem("A", 93000) });
        dlg->ShowWindow(c.shown ? SW_SHOW : SW_HIDE);
        MSG msg = KeyMsg(c.target, c.message, c.key);
        EXPECT_EQ(CVuRedodMgr::AlertHistPreTranslateMessage(&msg), 0) << "the manager has no window of its own here";
        // Alt+S runs the settings dialog modally: the script closes it once its loop runs.
        bool settingsRan = false;
        if (c.key == 'S')
            QTimer::singleShot(0, [&settingsRan] {
                if (QWidget* modal = QApplication::activeModalWidget()) {
                    settingsRan = true;
                    modal->close();
                }
            });
        EXPECT_EQ(dlg->PreTranslateMessage(&msg), c.eaten);
        EXPECT_EQ(settingsRan, c.key == 'S' && c.eaten);
        EXPECT_EQ(dlg->GetRowCount(), c.rows);
        EXPECT_EQ(dlg->IsWindowVisible() != FALSE, c.visibleAfter);
    }
    EXPECT_EQ(app.watchLists, (std::vector<std::string> { "A" }));
    outside.DestroyWindow();
}

TEST_F(HistDlgTest, HeadlineRectangleNeverShrinksBelowItsFirstSize)
{
    const CRect first = dlg->GetHeadlineInitRect();
    ASSERT_FALSE(first.IsRectEmpty());
    CRect window;
    dlg->GetWindowRect(&window);
    // Columns: width and height the dialog is given; whether the headline may exceed its first width.
    const struct {
        int width, height;
        bool wider;
    } cases[] = { { window.Width() / 2, window.Height() / 2, false }, { window.Width() * 2, window.Height(), true },
                  { 40, 30, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        dlg->MoveWindow(window.left, window.top, c.width, c.height);
        const CRect headline = dlg->GetHeadlineRect();
        EXPECT_GE(headline.Width(), first.Width());
        EXPECT_GE(headline.Height(), first.Height());
        EXPECT_EQ(headline.Width() > first.Width(), c.wider);
    }
}

TEST_F(HistDlgTest, ClearKeepsTheNoticeAndTheFile)
{
    dlg->SetKTApp(&app);
    Deliver({ MakeItem("A", 93000, "above 10") });
    RecordHistory("A");
    ASSERT_TRUE(dlg->SaveHistory());
    const auto file = folder / ("AlertHist_" + CVuRedodMgr::GetCurrentDate().str() + ".xml");
    const std::string saved = testing_support::ReadRaw(file.string());
    ASSERT_FALSE(saved.empty());
    const CString headline = dlg->GetHeadline();
    CString time;
    dlg->GetDlgItemText(IDC_HIST_TIME, time);

    dlg->SendMessage(WM_COMMAND, IDC_HIST_CLEAR, reinterpret_cast<LPARAM>(dlg->GetDlgItem(IDC_HIST_CLEAR)->GetSafeHwnd()));
    EXPECT_EQ(dlg->GetRowCount(), 0);
    EXPECT_EQ(dlg->GetReport()->GetRows()->GetCount(), 0);
    EXPECT_EQ(CVuRedodMgr::HistMap().GetCount(), 0);
    EXPECT_EQ(dlg->GetHeadline(), headline);
    EXPECT_NE(headline.Find("above 10"), -1);
    CString timeAfter;
    dlg->GetDlgItemText(IDC_HIST_TIME, timeAfter);
    EXPECT_EQ(timeAfter, time);
    EXPECT_NE(time.Find("09:30:00"), -1);
    EXPECT_EQ(testing_support::ReadRaw(file.string()), saved);

    // With the map empty the file is neither rewritten nor removed.
    std::filesystem::remove(file);
    EXPECT_TRUE(dlg->SaveHistory());
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(HistDlgTest, TheNoticeShowsTheNewestAlertOfADrain)
{
    dlg->SetKTApp(&app);
    // Three alerts queued before one notification: the one that came last is the newest.
    Deliver({ MakeItem("A", 93000, "first"), MakeItem("B", 93001, "second"), MakeItem("C", 93002, "third") });
    ASSERT_EQ(dlg->GetRowCount(), 3);
    EXPECT_NE(dlg->GetHeadline().Find("third"), -1) << dlg->GetHeadline().GetString();
    CString time;
    dlg->GetDlgItemText(IDC_HIST_TIME, time);
    EXPECT_NE(time.Find("09:30:02"), -1) << time.GetString();
    EXPECT_EQ(dlg->GetDetail(), CString("detail of C"));
}

TEST_F(HistDlgTest, OrderActionPassesPriceAndDirection)
{
    dlg->SetKTApp(&app);
    // Columns: value type, price held (last price or bid), direction text; price and flag DoTrade gets.
    const struct {
        int valueType;
        double value;
        const char* direction;
        double price;
        int flag;
    } cases[] = {
        { 1, 12.5, "1", 12.5, 0 },
        { 1, 600, "2", 600, 1 },
        { 6, 999999999.0, "2", 999999999.0, 1 },
        { 1, 7, "x", 7, 0 },
        { 1, 7, "", 7, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.valueType << " " << c.value << " '" << c.direction << "'");
        dlg->ClearRows();
        manager.trades.clear();
        auto item = MakeItem("TW:2330", 93000, "cond", c.value, c.direction);
        item.m_nValueType = c.valueType;
        item.m_dBid = c.value;
        Deliver({ item });
        XTP_NM_REPORTRECORDITEM notice {};
        notice.hdr = { dlg->GetReport()->GetSafeHwnd(), IDC_HIST_GRID, NM_REPORT_BUTTONCLICK };
        notice.pRow = dlg->GetReport()->GetRows()->GetAt(0);
        ASSERT_NE(notice.pRow, nullptr);
        dlg->SendMessage(WM_NOTIFY, IDC_HIST_GRID, reinterpret_cast<LPARAM>(&notice));
        ASSERT_EQ(manager.trades.size(), 1u);
        EXPECT_EQ(manager.trades[0].symbol, "TW:2330");
        EXPECT_EQ(manager.trades[0].field, FIELD_TRADE);
        EXPECT_DOUBLE_EQ(manager.trades[0].price, c.price);
        EXPECT_EQ(manager.trades[0].direction, c.flag);
    }
    // A notice without a row orders nothing.
    manager.trades.clear();
    XTP_NM_REPORTRECORDITEM empty {};
    empty.hdr = { dlg->GetReport()->GetSafeHwnd(), IDC_HIST_GRID, NM_REPORT_BUTTONCLICK };
    dlg->SendMessage(WM_NOTIFY, IDC_HIST_GRID, reinterpret_cast<LPARAM>(&empty));
    EXPECT_TRUE(manager.trades.empty());
}

TEST_F(HistDlgTest, WatchListNamesEachSymbolOnceOrSaysThereIsNone)
{
    std::vector<detail::MessageBoxRequest> boxes;
    detail::SetMessageBoxHandler([&boxes](const detail::MessageBoxRequest& box) {
        boxes.push_back(box);
        return IDOK;
    });
    const LPARAM button = reinterpret_cast<LPARAM>(dlg->GetDlgItem(IDC_HIST_ADD_WATCH)->GetSafeHwnd());
    dlg->SendMessage(WM_COMMAND, IDC_HIST_ADD_WATCH, button);
    EXPECT_TRUE(boxes.empty()) << "without the host the button does nothing";

    dlg->SetKTApp(&app);
    dlg->SendMessage(WM_COMMAND, IDC_HIST_ADD_WATCH, button);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, detail::MessageBoxIcon::Warning);
    EXPECT_TRUE(app.watchLists.empty());

    Deliver({ MakeItem("A", 93000), MakeItem("B", 93001), MakeItem("A", 93002) });
    dlg->SendMessage(WM_COMMAND, IDC_HIST_ADD_WATCH, button);
    ASSERT_EQ(app.watchLists.size(), 1u);
    const std::string list = app.watchLists[0];
    EXPECT_TRUE(list == "A,B" || list == "B,A") << list;
    EXPECT_EQ(app.watchOwner, hwnd());
    detail::SetMessageBoxHandler({});
}

TEST_F(HistDlgTest, HeaderClickResortsAndTheSelectionFollowsItsRow)
{
    dlg->SetKTApp(&app);
    Deliver({ MakeItem("A", 93000), MakeItem("B", 93001), MakeItem("C", 93002) });
    CAlertReportControl* const grid = dlg->GetReport();
    grid->MoveWindow(0, 0, 900, 300);
    EXPECT_EQ(Symbols(), (std::vector<std::string> { "C", "B", "A" }));
    // The user selects the row of B, then clicks the time header: oldest first, B still selected.
    const CRect cell = grid->GetCellRect(1, grid->GetColumns()->GetAt(HistRowStore::kSymbol));
    ASSERT_FALSE(cell.IsRectEmpty());
    const LPARAM at = MAKELPARAM(cell.CenterPoint().x, cell.CenterPoint().y);
    grid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    grid->SendMessage(WM_LBUTTONUP, 0, at);
    const CRect header = grid->GetReportHeader()->GetColumnRect(grid->GetColumns()->GetAt(HistRowStore::kTime));
    const LPARAM onHeader = MAKELPARAM(header.CenterPoint().x, header.CenterPoint().y);
    grid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, onHeader);
    grid->SendMessage(WM_LBUTTONUP, 0, onHeader);
    EXPECT_EQ(Symbols(), (std::vector<std::string> { "A", "B", "C" }));
    ASSERT_NE(grid->GetFocusedRow(), nullptr);
    EXPECT_EQ(grid->GetFocusedRow()->GetIndex(), 1);
    // A new alert goes to the bottom now, and the selection stays on B.
    Deliver({ MakeItem("D", 93003) });
    EXPECT_EQ(Symbols(), (std::vector<std::string> { "A", "B", "C", "D" }));
    EXPECT_EQ(grid->GetFocusedRow()->GetIndex(), 1);
    // After a clear nothing is re-selected.
    dlg->ClearRows();
    Deliver({ MakeItem("B", 93001) });
    EXPECT_FALSE(grid->Selection().HasSelection());
}

TEST_F(HistDlgTest, ColumnsOnlyWiden)
{
    dlg->SetKTApp(&app);
    CXTPReportColumns* const columns = dlg->GetReport()->GetColumns();
    // The action column keeps its frame's width and cannot be resized: its caption is narrower.
    EXPECT_EQ(columns->GetAt(HistRowStore::kAction)->GetWidth(), 38);
    EXPECT_FALSE(columns->GetAt(HistRowStore::kAction)->IsResizable());
    auto item = MakeItem("A-very-long-symbol-identifier-that-needs-room", 93000, "a long alert condition name here");
    item.m_sNote = detail::HostString("a note long enough to need more than the column's first width");
    Deliver({ item });
    // Columns that a long text widens: at least that text's width and the margin of 6 pixels.
    const int widened[] = { HistRowStore::kSymbol, HistRowStore::kAlertName, HistRowStore::kNote };
    std::vector<int> wide;
    for (const int column : widened) {
        SCOPED_TRACE(testing::Message() << "column " << column);
        wide.push_back(columns->GetAt(column)->GetWidth());
        EXPECT_GT(wide.back(), 100);
        EXPECT_GE(wide.back(), static_cast<int>(dlg->GetColumnWidths()[column]) + 6);
    }
    EXPECT_EQ(columns->GetAt(HistRowStore::kAction)->GetWidth(), 38);
    Deliver({ MakeItem("B", 93001, "x") });
    for (std::size_t i = 0; i < std::size(widened); ++i)
        EXPECT_EQ(columns->GetAt(widened[i])->GetWidth(), wide[i]) << "column " << widened[i];
    EXPECT_EQ(columns->GetAt(HistRowStore::kAction)->GetWidth(), 38);
}

} // namespace
