// The history window's export button: its caption and anchoring in both languages, the file it
// offers, the rows it writes in the grid's order as RFC 4180 CSV in UTF-8, and a write that fails.
#include "HistDlgFixture.h"

#include "platform/core/CodePage.h"
#include "platform/core/File.h"
#include "platform/core/Mbcs.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"
#include "support/FileBytes.h"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using testing_support::HistDlgTest;
using testing_support::MakeItem;

constexpr const char* kBom = "\xEF\xBB\xBF";

std::string Utf8(const CString& text) { return ToUtf8(text.view()); }

// The history window with the user's answers to the file dialog and to message boxes.
class HistExport : public HistDlgTest {
protected:
    void SetUp() override
    {
        HistDlgTest::SetUp();
        detail::SetMessageBoxHandler([this](const detail::MessageBoxRequest& box) {
            boxes.push_back(box);
            return IDOK;
        });
        detail::SetFileDialogHandler([this](CFileDialog& chooser, CString& chosen) {
            offered = Utf8(chosen);
            title = Utf8(chooser.m_ofn.lpstrTitle);
            initialFolder = Utf8(chooser.m_ofn.lpstrInitialDir);
            saving = chooser.IsOpenDialog() == FALSE;
            if (!answer)
                return IDCANCEL;
            if (!answer->empty())
                chosen = CString(FromUtf8(*answer));
            return IDOK;
        });
    }
    void TearDown() override
    {
        detail::SetFileDialogHandler({});
        detail::SetMessageBoxHandler({});
        HistDlgTest::TearDown();
        SetProcessCodePage(CP_BIG5);
    }

    // The user clicks the button.
    void PressExport() { testing_support::Click(dlg->GetDlgItem(IDC_HIST_EXPORT)->GetSafeHwnd()); }
    // The history window again, made in the language of codePage.
    void RecreateIn(unsigned codePage)
    {
        dlg->DestroyWindow();
        ASSERT_TRUE(SetProcessCodePage(codePage));
        dlg = new CAlertHistDlg(folder.c_str(), &manager, nullptr);
        ASSERT_TRUE(dlg->Create(IDD_ALERT_HISTORY, nullptr));
        dlg->SetKTApp(&app);
    }
    // Every name in the data folder.
    std::set<std::string> FolderNames() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    // The path the user picks (empty: the one offered); none cancels the dialog.
    std::optional<std::string> answer { "" };
    std::string offered;
    std::string title;
    std::string initialFolder;
    bool saving {};
    std::vector<detail::MessageBoxRequest> boxes;
};

TEST_F(HistExport, TheButtonInBothLanguagesFollowsTheOtherButtonsAndWritesThatLanguagesCaptions)
{
    // Columns: code page; the button's caption; the header line of an empty grid's export (every
    // shown column but the order buttons').
    const struct {
        unsigned codePage;
        const char* caption;
        const char* header;
    } languages[] = {
        { CP_BIG5, "匯出...", "商品,時間,警示名稱,觸發欄位,觸發數值,來源,方向,備註\r\n" },
        { CP_GBK, "导出...", "商品,时间,警示名称,触发栏位,触发数值,来源,方向,备注\r\n" },
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(testing::Message() << "code page " << language.codePage);
        RecreateIn(language.codePage);
        CWnd* const button = dlg->GetDlgItem(IDC_HIST_EXPORT);
        ASSERT_NE(button, nullptr);
        CString caption;
        button->GetWindowText(caption);
        EXPECT_EQ(Utf8(caption), language.caption);
        EXPECT_TRUE(button->GetStyle() & WS_VISIBLE);
        EXPECT_TRUE(button->IsWindowEnabled());

        // A larger window carries the button along with the row of buttons at the bottom right.
        CRect before;
        button->GetWindowRect(&before);
        dlg->ScreenToClient(&before);
        CRect window;
        dlg->GetWindowRect(&window);
        dlg->MoveWindow(window.left, window.top, window.Width() + 120, window.Height() + 80);
        CRect after;
        button->GetWindowRect(&after);
        dlg->ScreenToClient(&after);
        before.OffsetRect(120, 80);
        EXPECT_EQ(after, before) << "at " << after.left << "," << after.top << " in place of " << before.left << ","
                                 << before.top;

        std::filesystem::remove_all(folder / "out.csv");
        answer = (folder / "out.csv").string();
        PressExport();
        EXPECT_EQ(testing_support::ReadRaw((folder / "out.csv").string()), std::string(kBom) + language.header);
        EXPECT_TRUE(boxes.empty());
    }
}

TEST_F(HistExport, OffersTheDaysFileInTheDataFolderAndCancelWritesNothing)
{
    dlg->SetKTApp(&app);
    testing_support::HostedManager::SetCurrentDate("20240105");
    Deliver({ MakeItem("A", 93000) });
    answer.reset();
    PressExport();
    EXPECT_TRUE(saving);
    EXPECT_EQ(offered, (folder / "AlertHist_20240105.csv").string());
    EXPECT_EQ(initialFolder, folder.string());
    EXPECT_EQ(title, "匯出");
    EXPECT_TRUE(FolderNames().empty()) << "cancelled";

    answer = "";
    PressExport();
    EXPECT_EQ(FolderNames(), std::set<std::string> { "AlertHist_20240105.csv" });
    EXPECT_TRUE(boxes.empty());
}

TEST_F(HistExport, WritesTheRowsInTheOrderTheGridShowsQuotedAsNeeded)
{
    dlg->SetKTApp(&app);
    const auto item = [](const char* symbol, int time, const char* condition, double price, const char* note) {
        auto made = MakeItem(symbol, time, FromUtf8(condition), price);
        made.m_sTriggerField = detail::HostString(FromUtf8("成交"));
        made.m_sSource = detail::HostString(FromUtf8("自訂"));
        made.m_sNote = detail::HostString(FromUtf8(note));
        return made;
    };
    // Arrival order B, C, A: neither that nor the time order is the symbol order.
    Deliver({ item("B", 93000, "大於 600", 600.5, "comma, \"quote\"\nand a second line"), item("C", 93001, "穿越 10", 10, "台積電"),
             item("A", 93002, "小於 9", 8.75, "") });
    const std::string header = std::string(kBom) + "商品,時間,警示名稱,觸發欄位,觸發數值,來源,方向,備註\r\n";
    const std::string rowA = "A,09:30:02,小於 9,成交,8.75,自訂,1,\r\n";
    const std::string rowB = "B,09:30:00,大於 600,成交,600.5,自訂,1,\"comma, \"\"quote\"\"\nand a second line\"\r\n";
    const std::string rowC = "C,09:30:01,穿越 10,成交,10,自訂,1,台積電\r\n";
    const std::string path = (folder / "rows.csv").string();
    answer = path;

    // The newest first, as the grid starts.
    PressExport();
    EXPECT_EQ(testing_support::ReadRaw(path), header + rowA + rowC + rowB);

    // The user sorts by symbol with a click on its header.
    CAlertReportControl* const grid = dlg->GetReport();
    grid->MoveWindow(0, 0, 900, 300);
    const CRect column = grid->GetReportHeader()->GetColumnRect(grid->GetColumns()->GetAt(HistRowStore::kSymbol));
    const LPARAM onHeader = MAKELPARAM(column.CenterPoint().x, column.CenterPoint().y);
    grid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, onHeader);
    grid->SendMessage(WM_LBUTTONUP, 0, onHeader);
    ASSERT_EQ(Utf8(dlg->GetCellText(0, HistRowStore::kSymbol)), "A");
    ASSERT_EQ(Utf8(dlg->GetCellText(1, HistRowStore::kSymbol)), "B");
    PressExport();
    EXPECT_EQ(testing_support::ReadRaw(path), header + rowA + rowB + rowC);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(HistExport, AFailedWriteSaysWhyAndLeavesNoFile)
{
    dlg->SetKTApp(&app);
    Deliver({ MakeItem("A", 93000) });
    // Columns: what; the bytes a file at the path holds before the export, if there is one.
    const struct {
        const char* what;
        std::optional<std::string> before;
    } cases[] = {
        { "a new file", std::nullopt },
        { "a file exported before", std::string("an earlier export\r\n") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const std::string path = (folder / "full.csv").string();
        if (c.before)
            testing_support::WriteRaw(path, *c.before);
        answer = path;
        boxes.clear();
        {
            const detail::ScopedFileFaults faults({ .failWrites = 1, .writeError = ENOSPC });
            PressExport();
        }
        ASSERT_EQ(boxes.size(), 1U);
        EXPECT_EQ(boxes[0].textUtf8, "無法匯出警示記錄至 " + path + "：No space left on device");
        EXPECT_EQ(boxes[0].icon, detail::MessageBoxIcon::Error);
        if (c.before) {
            EXPECT_EQ(FolderNames(), std::set<std::string> { "full.csv" });
            EXPECT_EQ(testing_support::ReadRaw(path), *c.before);
        } else {
            EXPECT_TRUE(FolderNames().empty());
        }
    }
}

} // namespace
