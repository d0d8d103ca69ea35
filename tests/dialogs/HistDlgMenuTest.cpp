// The history window's row menu, driven by its command messages and keys, and the market colours
// of the trigger values, read back from the rendered grid and notice area.
#include "HistDlgFixture.h"

#include "alerts/AlertItem.h"
#include "alerts/ConditionText.h"
#include "dialogs/AlertSetDlg.h"
#include "dialogs/HistColours.h"
#include "host/bundled/HostSettings.h"
#include "persistence/AlertFiles.h"
#include "platform/core/CodePage.h"
#include "platform/core/File.h"
#include "platform/core/Mbcs.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WidgetPeer.h"
#include "resources/Resource.h"
#include "xml/XmlText.h"

#include "support/AlertList.h"
#include "support/Conditions.h"
#include "support/FileBytes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <optional>

namespace {

using testing_support::HistDlgTest;
using testing_support::MakeCondition;
using testing_support::MakeItem;

// The conditions SetUp saves: this one and kSecond under 2330.TW at index 0 and 1, kOther under
// 2317.TW. The first two differ in value and note, so a test can tell which of them a command
// found.
const AlertInfo kFirst = MakeCondition(3, 48, 1, "600", "", 1, "note");
const AlertInfo kSecond = MakeCondition(4, 48, 1, "500", "", 1, "second");
const AlertInfo kOther = MakeCondition(3, 48, 1, "90", "", 1, "");

// Loads the text in the language in force at the call, and gives it as UTF-8 so that it compares
// with recorded message boxes.
std::string Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return ToUtf8(text.view());
}

std::string Utf8(const CString& text) { return ToUtf8(text.view()); }

// The condition of symbolID at index in the manager's map; none when it is not there.
std::optional<AlertInfo> MapCondition(const char* symbolID, int index)
{
    // The map is shared, so the lookup runs under its lock. The condition is returned as a copy,
    // because the pointer into the map may be used only while the guard lives.
    const detail::WriteGuard guard(CVuRedodMgr::AlertWLock());
    CObject* found = nullptr;
    if (!CVuRedodMgr::AlertMap().Lookup(symbolID, found) || found == nullptr)
        return std::nullopt;
    const AlertInfo* const condition = static_cast<const CAlertItem*>(found)->GetAlertInfo(index);
    // An index for which the item has no condition gives none as well, just like an unknown
    // symbol.
    return condition != nullptr ? std::optional<AlertInfo>(*condition) : std::nullopt;
}

class HistDlgMenu : public HistDlgTest {
protected:
    // The order counts: the base class makes the folder's window and resets the process state,
    // then the list is saved, and only then does Init run, so that the manager's map holds these
    // conditions.
    void SetUp() override
    {
        HistDlgTest::SetUp();
        CAlertMap<CAlertItem> map;
        map.SetAt("2330.TW", testing_support::NewItem("2330.TW", { kFirst, kSecond }));
        map.SetAt("2317.TW", testing_support::NewItem("2317.TW", { kOther }));
        ASSERT_TRUE(testing_support::SaveAlertList(folder, map));
        ASSERT_EQ(manager.Init(folder.c_str(), "u", nullptr, (folder.string() + "/").c_str()), 1);
        testing_support::HostedManager::SetCurrentDate("20990105");
        dlg->SetKTApp(&app);
        dlg->ShowWindow(SW_SHOW);
        // A fixed size with room for the rows that the tests click and read back from the image.
        dlg->GetReport()->MoveWindow(0, 0, 900, 300);
        // Answers each message box with OK and keeps its text, so no box waits for a user. The
        // handler holds this object's address, which is why TearDown has to take it away.
        detail::SetMessageBoxHandler([this](const detail::MessageBoxRequest& box) {
            boxes.push_back(box.textUtf8);
            return IDOK;
        });
    }
    // The handlers go first, as they point into this object. The language is set back to what the
    // environment selects, because the menu test ends in the simplified one.
    void TearDown() override
    {
        detail::SetPopupMenuHandler({});
        detail::SetMessageBoxHandler({});
        manager.Fini();
        bundled::SetTraditionChinese(bundled::TraditionalForSetting(std::getenv("VUREDOD_LANG")));
        bundled::ApplyLanguage();
        HistDlgTest::TearDown();
    }

    // A row of condition of symbolID at hhmmss; the newest row is row 0.
    void DeliverRow(const char* symbolID, const AlertInfo& condition, int hhmmss, double price = 10.0)
    {
        // The condition text comes from the same FormatCondition as the program's, and the note is
        // copied too: a row whose note differs from the saved condition's no longer finds it.
        auto item = MakeItem(symbolID, hhmmss, FormatCondition(&condition).str(), price);
        item.m_sNote = detail::HostString(detail::FieldText(condition.Note));
        Deliver({ item });
    }
    void Select(int row)
    {
        CAlertReportControl* const grid = dlg->GetReport();
        grid->GetSelectedRows()->Select(grid->GetRows()->GetAt(row));
    }
    // The high word is 0, the code a menu sends, so the window sees what a choice from the menu
    // would give it.
    void Command(UINT id) { dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); }
    // Records each menu and answers with the item whose command is pick (0 dismisses it).
    std::vector<detail::PopupMenuRequest>& AnswerMenus(UINT_PTR pick)
    {
        // The handler stays in place after this call returns, so pick is captured by value.
        detail::SetPopupMenuHandler([this, pick](const detail::PopupMenuRequest& menu) {
            menus.push_back(menu);
            return pick;
        });
        return menus;
    }
    static std::string Clipboard() { return QGuiApplication::clipboard()->text().toStdString(); }

    std::vector<std::string> boxes;
    std::vector<detail::PopupMenuRequest> menus;
};

TEST_F(HistDlgMenu, TheRowMenuListsItsItemsInBothLanguages)
{
    DeliverRow("2330.TW", kFirst, 93000);
    CAlertReportControl* const grid = dlg->GetReport();
    const CRect cell = grid->GetCellRect(0, grid->GetColumns()->GetAt(HistRowStore::kSymbol));
    // The middle of the symbol cell, in the grid's client coordinates as mouse messages carry
    // them.
    const LPARAM at = MAKELPARAM(cell.CenterPoint().x, cell.CenterPoint().y);
    // Columns: the language, the menu's texts (empty for a line between groups).
    const struct {
        bool traditional;
        std::vector<std::string> texts;
    } cases[] = {
        { true,
          { "下單", "加入自選股", "", "設定此條件...", "停用此條件", "", "暫停 15 分鐘", "暫停 1 小時", "暫停到今天結束", "",
            "複製此列" } },
        { false,
          { "下单", "加入自选股", "", "设定此条件...", "停用此条件", "", "暂停 15 分钟", "暂停 1 小时", "暂停到今天结束", "",
            "复制此列" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.traditional ? "zh_TW" : "zh_CN");
        bundled::SetTraditionChinese(c.traditional);
        bundled::ApplyLanguage();
        // The handler appends, so the menu of the language before has to go for the count of one
        // to hold.
        menus.clear();
        AnswerMenus(0);
        // A right click is the pair of press and release; the menu is expected once for both.
        grid->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, at);
        grid->SendMessage(WM_RBUTTONUP, 0, at);
        ASSERT_EQ(menus.size(), 1u);
        // The texts are compared in UTF-8, so the same check serves both code pages. An empty
        // entry is a separator.
        EXPECT_EQ(menus[0].textsUtf8, c.texts);
        // The commands are checked at both ends only; the texts above fix the order in between.
        EXPECT_EQ(menus[0].ids[0], ID_HIST_ROW_ORDER);
        EXPECT_EQ(menus[0].ids.back(), ID_HIST_ROW_COPY);
    }
}

TEST_F(HistDlgMenu, CommandsActOnTheSelectedRow)
{
    // The older row is delivered first, so 2317.TW ends up as row 1.
    DeliverRow("2317.TW", kOther, 93000, 95.5);
    DeliverRow("2330.TW", kFirst, 93100, 610.0);
    ASSERT_EQ(Symbols(), (std::vector<std::string> { "2330.TW", "2317.TW" }));

    // Without a selected row the commands do nothing.
    Command(ID_HIST_ROW_ORDER);
    Command(ID_HIST_ROW_ADD_WATCH);
    EXPECT_TRUE(manager.trades.empty());
    EXPECT_TRUE(app.watchLists.empty());

    // Not the newest row, so a command that always took row 0 would trade the wrong symbol.
    Select(1);
    Command(ID_HIST_ROW_ORDER);
    ASSERT_EQ(manager.trades.size(), 1u);
    EXPECT_EQ(manager.trades[0].symbol, "2317.TW");
    // The price passed on is the last price the row was delivered with.
    EXPECT_EQ(manager.trades[0].price, 95.5);
    Command(ID_HIST_ROW_ADD_WATCH);
    EXPECT_EQ(app.watchLists, std::vector<std::string> { "2317.TW" });
    EXPECT_EQ(app.watchOwner, hwnd());

    // The copy holds the row's cells as the grid shows them, without the order button.
    QGuiApplication::clipboard()->clear();
    Command(ID_HIST_ROW_COPY);
    const std::string symbolCell = Utf8(dlg->GetCellText(1, HistRowStore::kSymbol));
    EXPECT_NE(symbolCell.find("2317"), std::string::npos);
    // Eight cells joined by tabs. Empty ones keep their place, hence the double tabs and the tab
    // at the end.
    EXPECT_EQ(Clipboard(), symbolCell + "\t09:30:00\t" + Utf8(FormatCondition(&kOther)) + "\t\t95.5\t\t1\t");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(HistDlgMenu, DisableUnchecksTheConditionAndSavesTheListAsTheSettingsDialogWould)
{
    // The condition at index 1, so that disabling the symbol's first condition by mistake would
    // show.
    DeliverRow("2330.TW", kSecond, 93000);
    Select(0);
    Command(ID_HIST_ROW_DISABLE);
    EXPECT_TRUE(boxes.empty());
    // The condition must be there before the next lines look into it; the first one has to keep
    // its check.
    ASSERT_TRUE(MapCondition("2330.TW", 1));
    EXPECT_EQ(MapCondition("2330.TW", 1)->Check, 0);
    EXPECT_EQ(MapCondition("2330.TW", 0)->Check, 1);
    // The file is what a save of the manager's map (the settings dialog's OK) writes.
    const std::filesystem::path expected = folder / "expected";
    std::filesystem::create_directories(expected);
    {
        // The lock is held while the map is written out, and released before the files are
        // compared.
        const detail::WriteGuard guard(CVuRedodMgr::AlertWLock());
        ASSERT_TRUE(testing_support::SaveAlertList(expected, CVuRedodMgr::AlertMap()));
    }
    const std::string saved = testing_support::ReadRaw((folder / detail::kAlertListFile).string());
    // Compared byte by byte, so a difference in order, spacing or encoding fails as well.
    EXPECT_EQ(saved, testing_support::ReadRaw((expected / detail::kAlertListFile).string()));
    EXPECT_NE(saved.find("Value1='500' Value2='' Check='0'"), std::string::npos);
    EXPECT_NE(saved.find("Value1='600' Value2='' Check='1'"), std::string::npos);
}

TEST_F(HistDlgMenu, DisableChangesNothingWhenTheConditionIsGoneOrTheSaveFails)
{
    // Taken before any command, as both cases must leave the file exactly like this.
    const std::string before = testing_support::ReadRaw((folder / detail::kAlertListFile).string());
    // Columns: the row's note, whether saves fail, the message.
    const struct {
        const char* note;
        bool failSaves;
        UINT message;
    } cases[] = {
        { "changed since", false, IDS_SNOOZE_NO_CONDITION },
        { "note", true, IDS_ALERT_LIST_SAVE_FAILED },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        boxes.clear();
        // Works on a copy of kFirst that differs at most in its note. "changed since" matches no
        // saved condition, while "note" is the saved one, so that case gets as far as the save.
        AlertInfo fired = kFirst;
        detail::CopyCut(fired.Note, c.note);
        DeliverRow("2330.TW", fired, 93000);
        Select(0);
        {
            // With a limit of 1000 failing creates, repeated attempts fail too; 0 fails none. The
            // faults end with this block, before the file is read back.
            const detail::ScopedFileFaults faults({ .failCreates = c.failSaves ? 1000 : 0, .createError = ENOSPC });
            // Called directly rather than by its command message, to see the returned result.
            EXPECT_FALSE(dlg->DisableRowCondition(0));
        }
        EXPECT_EQ(boxes, std::vector<std::string> { Text(c.message) });
        // After a failed save the condition in memory is checked as before, so map and file still
        // agree.
        EXPECT_EQ(MapCondition("2330.TW", 0)->Check, 1);
        EXPECT_EQ(testing_support::ReadRaw((folder / detail::kAlertListFile).string()), before);
    }
}

TEST_F(HistDlgMenu, SettingsOpenOnTheRowsCondition)
{
    DeliverRow("2330.TW", kSecond, 93000);
    DeliverRow("2317.TW", kOther, 93100);
    // 2317.TW is newer and takes row 0, so row 1 is the 2330.TW row with kSecond.
    Select(1);
    std::string selectedCondition;
    std::string note;
    std::string symbol;
    bool modifyEnabled = false;
    // The command below does not return while the settings dialog is open. The timer fires inside
    // the dialog's own event loop, where this code can read the dialog and close it. The locals
    // may be captured by reference, since they are still alive then.
    QTimer::singleShot(0, [&] {
        QWidget* const modal = QApplication::activeModalWidget();
        CWnd* const settings = modal != nullptr ? CWnd::FromHandle(detail::WindowOfWidget(modal)) : nullptr;
        // Without a dialog the texts stay empty, and the expectations after the command fail.
        if (settings == nullptr)
            return;
        auto* const list = static_cast<CListCtrl*>(settings->GetDlgItem(IDC_SET_LIST));
        POSITION position = list->GetFirstSelectedItemPosition();
        // Moves position on to the next selected row, so null afterwards means there was no second
        // one.
        const int row = list->GetNextSelectedItem(position);
        EXPECT_EQ(position, nullptr) << "one row alone is selected";
        selectedCondition = Utf8(list->GetItemText(row, 1));
        CString text;
        settings->GetDlgItem(IDC_SET_NOTE)->GetWindowText(text);
        note = Utf8(text);
        settings->GetDlgItem(IDC_SET_SYMBOL)->GetWindowText(text);
        symbol = Utf8(text);
        modifyEnabled = settings->GetDlgItem(IDC_SET_MODIFY)->IsWindowEnabled() != FALSE;
        // Closes the dialog; without this the command would never return.
        settings->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    Command(ID_HIST_ROW_SETTINGS);
    EXPECT_EQ(selectedCondition, Utf8(FormatCondition(&kSecond)));
    EXPECT_EQ(note, "second");
    EXPECT_NE(symbol.find("2330"), std::string::npos);
    EXPECT_TRUE(modifyEnabled);
    EXPECT_EQ(CAlertSetDlg::InstanceCount(), 0);
}

TEST_F(HistDlgMenu, TheMenuKeyAndShiftF10OpenTheMenuOnTheSelectedRow)
{
    DeliverRow("2317.TW", kOther, 93000);
    DeliverRow("2330.TW", kFirst, 93100);
    const HWND grid = dlg->GetReport()->GetSafeHwnd();
    const CRect cell = dlg->GetReport()->GetCellRect(1, dlg->GetReport()->GetColumns()->GetAt(HistRowStore::kSymbol));
    // Opened by key, the menu has no mouse position to go by. It is expected at the lower left
    // corner of the row's symbol cell, in screen coordinates.
    CPoint below(cell.left, cell.bottom);
    dlg->GetReport()->ClientToScreen(&below);
    // Columns: the key, its modifiers, whether a row is selected, whether the menu opens.
    const struct {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool selected;
        bool opens;
    } cases[] = {
        { "menu key", Qt::Key_Menu, Qt::NoModifier, true, true },
        { "Shift+F10", Qt::Key_F10, Qt::ShiftModifier, true, true },
        { "F10 alone", Qt::Key_F10, Qt::NoModifier, true, false },
        { "Ctrl+Shift+F10", Qt::Key_F10, Qt::ShiftModifier | Qt::ControlModifier, true, false },
        { "menu key without a selection", Qt::Key_Menu, Qt::NoModifier, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the selection the case before has left, so that the last case really has none.
        dlg->GetReport()->GetSelectedRows()->Clear();
        if (c.selected)
            Select(1);
        menus.clear();
        QGuiApplication::clipboard()->clear();
        // Answers with the copy command, so that the clipboard tells which row the menu acted on.
        AnswerMenus(ID_HIST_ROW_COPY);
        testing_support::PressKey(grid, c.key, c.modifiers);
        // Shift has to be the only modifier: with Ctrl added, F10 opens nothing.
        ASSERT_EQ(menus.size(), c.opens ? 1u : 0u);
        if (!c.opens)
            continue;
        EXPECT_EQ(menus[0].x, below.x);
        EXPECT_EQ(menus[0].y, below.y);
        EXPECT_EQ(Clipboard(), Utf8(dlg->RowText(1)));
        EXPECT_NE(Clipboard().find("2317"), std::string::npos);
    }
}

// The ink of a text in a rectangle of an image: pixels clearly red, clearly green.
struct Ink {
    int red {};
    int green {};
};

// Counts pixels by thresholds wide apart, so that smoothed edges of black text do not count: a
// grey of 120, 120, 120 is neither, while 255, 0, 0 is red and 0, 128, 0 is green. right() and
// bottom() of a QRect are the last pixels inside it, hence the <= in both loops.
Ink InkIn(const QImage& image, const QRect& rect)
{
    Ink ink;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() >= 150 && c.green() < 100 && c.blue() < 100)
                ++ink.red;
            if (c.green() >= 100 && c.red() < 80 && c.blue() < 80)
                ++ink.green;
        }
    }
    return ink;
}

enum class Shown { Red, Green, Plain, Mixed };

// One coloured pixel is enough: 3 red and 0 green is Red, 3 and 1 is Mixed. No kMoves entry
// expects Mixed, so stray ink of the other colour fails a test.
Shown ShownAs(const Ink& ink)
{
    if (ink.red > 0)
        return ink.green > 0 ? Shown::Mixed : Shown::Red;
    return ink.green > 0 ? Shown::Green : Shown::Plain;
}

using Item = KTSymbolAlertCenterDataItem;
// Used in kMoves as a previous close that is not known.
constexpr double kNoValue = -2147483648.0;

// Puts value into the one field that valueType selects and leaves the others as MakeItem made
// them. For type 6 the bid gets the value while the last price stays 10, so a move worked out from
// the wrong field would show.
Item PriceItem(int hhmmss, int valueType, double value, double previousClose)
{
    Item item = MakeItem("2330.TW", hhmmss);
    item.m_nValueType = valueType;
    item.m_dPrevClose = previousClose;
    switch (valueType) {
    case 1: item.m_dLastPrice = value; break;
    case 2: item.m_dChange = value; break;
    case 3: item.m_dChangePercent = value; break;
    case 5: item.m_dTotalVolume = value; break;
    case 6: item.m_dBid = value; break;
    // Takes type 7, the ask, and whatever type has no case above.
    default: item.m_dAsk = value; break;
    }
    return item;
}

// Columns: what the item is, its value type, value and previous close, the move, and how the grid
// shows it with red rises (the default) and with green rises.
const struct {
    const char* name;
    int valueType;
    double value;
    double previousClose;
    detail::PriceMove move;
    Shown redUp;
    Shown greenUp;
} kMoves[] = {
    { "last above the close", 1, 1050, 1000, detail::PriceMove::Up, Shown::Red, Shown::Green },
    { "last below the close", 1, 950, 1000, detail::PriceMove::Down, Shown::Green, Shown::Red },
    { "last at the close", 1, 1000, 1000, detail::PriceMove::Flat, Shown::Plain, Shown::Plain },
    { "close unknown", 1, 1050, kNoValue, detail::PriceMove::Unknown, Shown::Plain, Shown::Plain },
    { "close never filled", 1, 1050, 0, detail::PriceMove::Unknown, Shown::Plain, Shown::Plain },
    { "bid at the market price", 6, 999999999.0, 1000, detail::PriceMove::Unknown, Shown::Plain, Shown::Plain },
    { "ask below the close", 7, 990, 1000, detail::PriceMove::Down, Shown::Green, Shown::Red },
    { "change up", 2, 5, kNoValue, detail::PriceMove::Up, Shown::Red, Shown::Green },
    { "change percent down", 3, -0.5, 1000, detail::PriceMove::Down, Shown::Green, Shown::Red },
    { "total volume", 5, 5000, 1000, detail::PriceMove::Unknown, Shown::Plain, Shown::Plain },
};

TEST(HistColours, MovesAgainstThePreviousClose)
{
    // Prices are measured against the close: 1050 over 1000 is up. A change carries its own sign,
    // so +5 is up even without a close. A volume has no direction, though 5000 is more than 1000.
    for (const auto& c : kMoves) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(detail::MoveOf(PriceItem(93000, c.valueType, c.value, c.previousClose)), c.move);
    }
}

TEST_F(HistDlgMenu, TriggerValuesShowTheMarketsColoursInTheGrid)
{
    int hhmmss = 90000;
    // The times rise from 90001 by one for each entry, so every item is newer than the one before.
    for (const auto& c : kMoves)
        Deliver({ PriceItem(++hhmmss, c.valueType, c.value, c.previousClose) });
    // Fits the columns to their texts before the grid is drawn.
    dlg->FitColumns();
    CAlertReportControl* const grid = dlg->GetReport();
    for (const bool upGreen : { false, true }) {
        // Only the option changes between the two images; no item is delivered again, so rows
        // already in the grid have to take the new colours when drawn.
        app.options.options[detail::kUpGreenOption] = upGreen ? 1 : 0;
        const QImage image = detail::WidgetOf(grid->GetSafeHwnd())->grab().toImage();
        for (std::size_t i = 0; i < std::size(kMoves); ++i) {
            const auto& c = kMoves[i];
            SCOPED_TRACE(std::string(c.name) + (upGreen ? ", green rises" : ", red rises"));
            // Newest first: the last item delivered is row 0.
            const int row = static_cast<int>(std::size(kMoves) - 1 - i);
            // Makes sure the row is the entry's own before its colour is judged: entry 0 of ten is
            // in row 9 and carries 09:00:01.
            ASSERT_EQ(Utf8(dlg->GetCellText(row, HistRowStore::kTime)), Utf8(detail::HistRowTexts::TimeText(90001 + static_cast<int>(i))));
            const CRect cell = grid->GetCellRect(row, grid->GetColumns()->GetAt(HistRowStore::kTrigValue));
            // An empty rectangle has no ink and would pass as Plain, so it is ruled out first.
            ASSERT_FALSE(cell.IsRectEmpty());
            const Ink ink = InkIn(image, QRect(cell.left, cell.top, cell.Width(), cell.Height()));
            EXPECT_EQ(ShownAs(ink), upGreen ? c.greenUp : c.redUp) << ink.red << " red, " << ink.green << " green";
            // The symbol beside it keeps the default colour.
            const CRect symbol = grid->GetCellRect(row, grid->GetColumns()->GetAt(HistRowStore::kSymbol));
            EXPECT_EQ(ShownAs(InkIn(image, QRect(symbol.left, symbol.top, symbol.Width(), symbol.Height()))), Shown::Plain);
        }
    }
}

TEST_F(HistDlgMenu, TheNoticeShowsTheNewestValuesColour)
{
    dlg->MoveWindow(0, 0, 900, 600);
    // The window rectangle comes in screen coordinates and is turned into the dialog's client
    // ones, because the image below is taken of the dialog and starts at its corner.
    const CRect detailRect = [&] {
        CRect rect;
        dlg->GetDlgItem(IDC_HIST_DETAIL)->GetWindowRect(&rect);
        dlg->ScreenToClient(&rect);
        return rect;
    }();
    // An area without size would show as Plain in each case.
    ASSERT_FALSE(detailRect.IsRectEmpty());
    // Counts on through both passes, so each item is the newest when it arrives and the notice has
    // to change to it.
    int hhmmss = 90000;
    for (const bool upGreen : { false, true }) {
        // Set before the deliveries of the pass, so each notice is made and drawn under the same
        // option.
        app.options.options[detail::kUpGreenOption] = upGreen ? 1 : 0;
        for (const auto& c : kMoves) {
            SCOPED_TRACE(std::string(c.name) + (upGreen ? ", green rises" : ", red rises"));
            Deliver({ PriceItem(++hhmmss, c.valueType, c.value, c.previousClose) });
            // Taken after each delivery, since the notice shows one item at a time; the grid's
            // coloured values lie outside the rectangle examined.
            const QImage image = detail::WidgetOf(hwnd())->grab().toImage();
            const Ink ink = InkIn(image, QRect(detailRect.left, detailRect.top, detailRect.Width(), detailRect.Height()));
            EXPECT_EQ(ShownAs(ink), upGreen ? c.greenUp : c.redUp) << ink.red << " red, " << ink.green << " green";
        }
    }
}

} // namespace
