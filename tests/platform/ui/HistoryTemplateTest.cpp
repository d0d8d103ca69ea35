// The alert history dialog's template 101 in both languages, as the library's module has it:
// controls, IDs, texts, styles and pixel rectangles made from dialog units.
#include "QtWidgetApp.h"

#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"
#include "platform/ui/Dialog.h"
#include "resources/DialogTemplates.h"

#include <gtest/gtest.h>

namespace {

// Builds the alert history dialog once per language and compares the live window with hand-written
// tables. Each language entry pairs a code page with a caption, a client size and a list of
// expected controls. The test sets the code page, creates the dialog, then finds each control by
// ID and checks its text, style bits and rectangle. Table sizes are dialog units, which the dialog
// itself converts to pixels before they are compared.
struct Expected {
    UINT id;
    const char* text;
    // Picks the mask for the style check, because the low style bits mean different things per
    // window class: 1 is SS_CENTER on a static and BS_DEFPUSHBUTTON on a button.
    bool button;
    // The style bits that tell the control's kind and alignment.
    DWORD kind;
    int x, y, cx, cy;
};

constexpr DWORD kStaticBits = SS_TYPEMASK | SS_CENTERIMAGE | SS_SUNKEN;
constexpr DWORD kButtonBits = BS_TYPEMASK;

// From the dialog's control table (Traditional) and the Simplified variant with the controls it
// gains (804, 721, 824; positions chosen for the shorter dialog); both with the export button (805)
// left of the others.
const Expected kTraditional[] = {
    { 823, "", false, SS_SUNKEN, 6, 6, 323, 56 },
    { 821, "", false, SS_CENTER, 12, 10, 311, 25 },
    { 822, "", false, SS_RIGHT | SS_CENTERIMAGE, 220, 39, 103, 15 },
    { 824, "", false, SS_LEFT | SS_CENTERIMAGE, 12, 39, 206, 15 },
    { 911, "", false, SS_BLACKFRAME, 6, 68, 323, 63 },
    { 801, "警示設定(&S)...", true, BS_PUSHBUTTON, 160, 152, 63, 14 },
    { 804, "加入自選股(&M)...", true, BS_PUSHBUTTON, 96, 152, 63, 14 },
    { 802, "清除(&E)", true, BS_PUSHBUTTON, 226, 152, 50, 14 },
    { 2, "關閉(&C)", true, BS_DEFPUSHBUTTON, 279, 152, 50, 14 },
    { 721, "觸發時不顯示提示視窗", true, BS_AUTOCHECKBOX, 7, 137, 130, 10 },
    { 805, "匯出...", true, BS_PUSHBUTTON, 43, 152, 50, 14 },
};
// The lower rows sit higher than in the Traditional table: the frame 911 ends at 68 + 54 = 122,
// the check box runs from 124 to 134, and the buttons run from 137 to 151 in a client area 157
// high.
const Expected kSimplified[] = {
    { 823, "", false, SS_SUNKEN, 6, 6, 323, 56 },
    { 821, "", false, SS_CENTER, 12, 10, 311, 25 },
    { 822, "", false, SS_RIGHT, 122, 39, 195, 15 },
    { 824, "", false, SS_LEFT | SS_CENTERIMAGE, 12, 39, 108, 15 },
    { 911, "", false, SS_BLACKFRAME, 6, 68, 323, 54 },
    { 801, "警示设定(&S)...", true, BS_PUSHBUTTON, 160, 137, 63, 14 },
    { 804, "加入自选股(&M)...", true, BS_PUSHBUTTON, 96, 137, 63, 14 },
    { 802, "清除(&E)", true, BS_PUSHBUTTON, 226, 137, 50, 14 },
    { 2, "关闭(&C)", true, BS_DEFPUSHBUTTON, 279, 137, 50, 14 },
    { 721, "触发时不显示提示视窗", true, BS_AUTOCHECKBOX, 7, 124, 130, 10 },
    { 805, "导出...", true, BS_PUSHBUTTON, 43, 137, 50, 14 },
};

class HistoryTemplate : public ::testing::Test {
protected:
    void SetUp() override { testing_support::EnsureWidgetApp(); }
    // The language loop ends on CP_GBK, so without this a later test in the same process would
    // start in the wrong code page. It also runs when an ASSERT leaves the test early.
    void TearDown() override { SetProcessCodePage(CP_BIG5); }
};

TEST_F(HistoryTemplate, BothLanguagesBuildTheirControls)
{
    // Code page, caption, client size in dialog units, controls.
    const struct {
        unsigned codePage;
        const char* caption;
        int cx, cy;
        std::span<const Expected> controls;
    } languages[] = {
        { CP_BIG5, "警示提示", 337, 173, kTraditional },
        { CP_GBK, "警示记录", 335, 157, kSimplified },
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(testing::Message() << "code page " << language.codePage);
        // Has to come before the dialog is created, since the same template ID is expected to give
        // a different caption, size and set of controls for each code page.
        ASSERT_TRUE(SetProcessCodePage(language.codePage));
        CDialog dlg(IDD_ALERT_HISTORY);
        ASSERT_TRUE(dlg.Create(IDD_ALERT_HISTORY));
        EXPECT_FALSE(dlg.IsWindowVisible());
        CString caption;
        dlg.GetWindowText(caption);
        EXPECT_STREQ(caption.GetString(), FromUtf8(language.caption).c_str());
        CRect client;
        dlg.GetClientRect(&client);
        CRect size(0, 0, language.cx, language.cy);
        dlg.MapDialogRect(&size);
        EXPECT_EQ(client, size);

        for (const Expected& e : language.controls) {
            SCOPED_TRACE(testing::Message() << "control " << e.id);
            CWnd* control = dlg.GetDlgItem(static_cast<int>(e.id));
            ASSERT_NE(control, nullptr);
            CString text;
            control->GetWindowText(text);
            EXPECT_STREQ(text.GetString(), FromUtf8(e.text).c_str());
            EXPECT_EQ(control->GetStyle() & (e.button ? kButtonBits : kStaticBits), e.kind);
            EXPECT_EQ(control->SendMessage(BM_GETCHECK), BST_UNCHECKED);
            // Tests the control's own style bit, because IsWindowVisible would also depend on the
            // dialog, which is still hidden here.
            EXPECT_TRUE(control->GetStyle() & WS_VISIBLE);
            CRect rect;
            control->GetWindowRect(&rect);
            dlg.ScreenToClient(&rect);
            // Edges are mapped, not widths: the close button at 279 with width 50 gives a right
            // edge of 329 to convert.
            CRect expected(e.x, e.y, e.x + e.cx, e.y + e.cy);
            dlg.MapDialogRect(&expected);
            EXPECT_EQ(rect, expected);
            // PtInRect leaves out the right and bottom edges, so the control's last pixel is
            // tested and a control flush with the client edge still passes.
            EXPECT_TRUE(client.PtInRect(CPoint(rect.right - 1, rect.bottom - 1))) << "inside the dialog";
        }
        EXPECT_TRUE(dlg.DestroyWindow());
    }
}

} // namespace
