// The history window's filter box: which rows it shows for a text, in both code pages, and
// sorting, new alerts, the order button and the export while it filters.
#include "HistDlgFixture.h"

#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"
#include "platform/ui/Edit.h"
#include "platform/xtp/RecordItemVirtualButton.h"
#include "resources/Resource.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

using testing_support::HistDlgTest;
using testing_support::MakeItem;

class HistDlgFilter : public HistDlgTest {
protected:
    // The box is the template's edit control, a plain window object: it is no CEdit to cast to.
    CWnd* Box() const { return dlg->GetDlgItem(IDC_HIST_FILTER); }
    // Every cell text of the rows the grid shows, row by row.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> out;
        for (int row = 0; row < dlg->GetReport()->GetRows()->GetCount(); ++row)
            out.push_back(dlg->GetReport()->GetCellText(row, dlg->GetReport()->GetColumns()->GetAt(HistRowStore::kSymbol)).str());
        return out;
    }
};

// The grid's symbol texts, as the bundled directory names the symbols.
const std::string kTsmc = "台積電 (2330.TW)";
const std::string kApple = "蘋果 (AAPL.US)";
const std::string kEtf = "元大台灣50 (0050.TW)";

TEST_F(HistDlgFilter, ShowsTheRowsThatHoldTheTextInAnyCellIgnoringLatinCase)
{
    dlg->SetKTApp(&app);
    auto noted = MakeItem("0050.TW", 93002, "cond");
    noted.m_sNote = detail::HostString("breakout");
    Deliver({ MakeItem("2330.TW", 93000, "last >= 100"), MakeItem("AAPL.US", 93001, "Cond"), noted });
    // Columns: the text typed (UTF-8), the rows shown, newest first.
    const struct {
        const char* text;
        std::vector<std::string> shown;
    } cases[] = {
        { "2330", { kTsmc } },
        { "台積", { kTsmc } },
        { "aapl", { kApple } },
        { "COND", { kEtf, kApple } },
        { "09:30:0", { kEtf, kApple, kTsmc } },
        { "BreakOut", { kEtf } },
        // The second byte of 台 in Big5 is 'x': no row holds the letter itself.
        { "x", {} },
        { "nothing like it", {} },
        { "", { kEtf, kApple, kTsmc } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "\"" << c.text << "\"");
        Box()->SetWindowText(FromUtf8(c.text).c_str());
        std::vector<std::string> shown;
        for (const std::string& text : Shown())
            shown.push_back(ToUtf8(text));
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(dlg->GetRowCount(), static_cast<int>(c.shown.size()));
        EXPECT_EQ(dlg->GetFilterText(), CString(FromUtf8(c.text).c_str()));
    }
}

TEST_F(HistDlgFilter, SortingAndNewRowsGoOnWhileFiltering)
{
    dlg->SetKTApp(&app);
    Deliver({ MakeItem("2330.TW", 93000, "b"), MakeItem("AAPL.US", 93001, "a"), MakeItem("2330.TW", 93002, "c") });
    // Typed as the user types it, a key at a time.
    QLineEdit* const edit = detail::WidgetOf(Box()->GetSafeHwnd())->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    for (const char key : std::string("2330")) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(key)));
        QCoreApplication::sendEvent(edit, &press);
    }
    EXPECT_EQ(Symbols(), (std::vector<std::string> { "2330.TW", "2330.TW" }));
    // A sort by the alert name while filtering, then an arrival that does not match and one that
    // does: the first stays hidden, the second takes its sorted place.
    ASSERT_TRUE(dlg->SetSortColumn(HistRowStore::kAlertName));
    dlg->ResortRows();
    EXPECT_EQ(dlg->GetRowCopy(0)->m_sAlertName, "b");
    Deliver({ MakeItem("AAPL.US", 93003, "0"), MakeItem("2330.TW", 93004, "bb") });
    EXPECT_EQ(Shown().size(), 3u);
    std::vector<std::string> names;
    for (int i = 0; i < dlg->GetRowCount(); ++i)
        names.push_back(dlg->GetRowCopy(i)->m_sAlertName.str());
    EXPECT_EQ(names, (std::vector<std::string> { "b", "bb", "c" }));
    // The order button of a shown row trades that row's symbol.
    XTP_NM_REPORTRECORDITEM notice {};
    notice.hdr = { dlg->GetReport()->GetSafeHwnd(), IDC_HIST_GRID, NM_REPORT_BUTTONCLICK };
    notice.pRow = dlg->GetReport()->GetRows()->GetAt(0);
    dlg->SendMessage(WM_NOTIFY, IDC_HIST_GRID, reinterpret_cast<LPARAM>(&notice));
    ASSERT_EQ(manager.trades.size(), 1u);
    EXPECT_EQ(manager.trades[0].symbol, "2330.TW");
    // Cleared, every row shows in the order of the sort, the hidden arrival among them.
    Box()->SetWindowText("");
    names.clear();
    for (int i = 0; i < dlg->GetRowCount(); ++i)
        names.push_back(dlg->GetRowCopy(i)->m_sAlertName.str());
    EXPECT_EQ(names, (std::vector<std::string> { "0", "a", "b", "bb", "c" }));
    EXPECT_EQ(dlg->GetReport()->GetRows()->GetCount(), 5);
}

TEST_F(HistDlgFilter, TheBoxSitsAboveTheGridWithItsHintInBothLanguages)
{
    // Columns: code page, the hint.
    const struct {
        unsigned codePage;
        const char* cue;
    } languages[] = { { CP_BIG5, "篩選：代碼、名稱或任何文字" }, { CP_GBK, "筛选：代码、名称或任何文字" } };
    for (const auto& language : languages) {
        SCOPED_TRACE(testing::Message() << "code page " << language.codePage);
        ASSERT_TRUE(SetProcessCodePage(language.codePage));
        auto* const window = new CAlertHistDlg(folder.c_str(), &manager, nullptr);
        ASSERT_TRUE(window->Create(IDD_ALERT_HISTORY, nullptr));
        CWnd* const box = window->GetDlgItem(IDC_HIST_FILTER);
        ASSERT_NE(box, nullptr);
        char cue[256] {};
        box->SendMessage(EM_GETCUEBANNER, sizeof cue, reinterpret_cast<LPARAM>(cue));
        EXPECT_EQ(CString(cue), CString(FromUtf8(language.cue).c_str()));
        QLineEdit* const edit = detail::WidgetOf(box->GetSafeHwnd())->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->placeholderText().toStdString(), language.cue);
        CRect boxRect;
        box->GetWindowRect(&boxRect);
        CRect grid;
        window->GetReport()->GetWindowRect(&grid);
        EXPECT_LE(boxRect.bottom, grid.top);
        EXPECT_EQ(boxRect.left, grid.left);
        EXPECT_EQ(boxRect.right, grid.right);
        window->DestroyWindow();
    }
    SetProcessCodePage(CP_BIG5);
}

} // namespace
