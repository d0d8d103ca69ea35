// The standard controls made from a dialog template and driven through their messages and
// wrappers: edits, combo boxes, spin arrows, tool tips and the file dialog's seam.
#include "QtTestApp.h"
#include "QtWidgetApp.h"

#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/SpinButton.h"
#include "platform/ui/ToolTip.h"
#include "platform/ui/WidgetBridge.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace testing_support;

// Drives real controls inside a small dialog and checks both sides of them: what the wrappers and
// messages report, and what the Qt widget underneath shows. The Controls fixture registers the
// template once, then creates and shows a new dialog for each test. Tests attach a wrapper to a
// control by its ID, change it through the wrapper or by key events and clicks on the inner
// widget, then compare texts as bytes in the process code page. Notifications travel up to the
// dialog's WindowProc, which records them for the test to read. The FileDialogs fixture needs no
// dialog window: it answers DoModal through an installed handler, which is process-wide and so is
// cleared after each test.
constexpr UINT kControlsDialogId = 9101;
constexpr int kEditId = 101;
constexpr int kComboId = 102;
constexpr int kBuddyId = 103;
constexpr int kSpinId = 104;
constexpr int kReadOnlyId = 105;
constexpr int kButtonId = 106;

// The order matters: the spin control must come straight after its buddy edit, because
// UDS_AUTOBUDDY picks the control before it. Positions and sizes are in dialog units, and the
// buddy ends at 7 + 60 = 67, where the arrows begin.
constexpr DialogItemTemplate kItems[] = {
    { kEditId, "EDIT", "初始", WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 7, 7, 80, 12 },
    { kComboId, "COMBOBOX", "", WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 7, 24, 80, 60 },
    { kBuddyId, "EDIT", "", WS_VISIBLE | WS_TABSTOP | WS_BORDER, 7, 40, 60, 12 },
    { kSpinId, "msctls_updown32", "", WS_VISIBLE | UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS,
      67, 40, 10, 12 },
    { kReadOnlyId, "EDIT", "唯讀", WS_VISIBLE | WS_BORDER | ES_READONLY, 7, 56, 80, 12 },
    { kButtonId, "BUTTON", "查詢", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 100, 7, 40, 14 },
};

// The style has no WS_VISIBLE, so the fixture has to show the dialog itself after creating it.
constexpr DialogTemplate kTemplates[] = {
    { kControlsDialogId, LANG_TRADITIONAL_CHINESE, WS_POPUP | WS_CAPTION | DS_SETFONT, "控制項", "Sans", 9, 0, 0, 160, 80,
      kItems },
};

// Records the notifications its controls send: (control ID, code).
class CControlsDialog : public CDialog {
public:
    CControlsDialog() : CDialog(kControlsDialogId) {}

    // Kept in order of arrival and filled from creation on, so a test clears it just before the
    // step whose notifications it checks.
    std::vector<std::pair<int, UINT>> commands;
    // Holds copies, because the structure a notification points to belongs to the sender and need
    // not outlive the message.
    std::vector<NMUPDOWN> spins;
    // Zero lets a spin step go ahead; a test sets it to non-zero to refuse the step.
    LRESULT spinAnswer {};

    // Picks out one control's codes in order, so that notifications from its neighbours do not
    // disturb a comparison.
    std::vector<UINT> CodesFrom(int id) const
    {
        std::vector<UINT> codes;
        for (const auto& [from, code] : commands)
            if (from == id)
                codes.push_back(code);
        return codes;
    }

protected:
    // Watches messages before the normal dispatch. A WM_COMMAND is recorded and still goes on to
    // the base class, while a UDN_DELTAPOS is answered here and goes no further.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND)
            commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
        // The message is tested first because lParam is a pointer to an NMHDR just for WM_NOTIFY;
        // reading it for another message could follow a value that is no pointer.
        if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == UDN_DELTAPOS) {
            // NMUPDOWN begins with its NMHDR, so once the code is known to be UDN_DELTAPOS the
            // same pointer can be read as the larger structure.
            spins.push_back(*reinterpret_cast<const NMUPDOWN*>(lParam));
            return spinAnswer;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }
};

class Controls : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is made, so this comes ahead of
        // Create.
        EnsureWidgetApp();
        // Being static, the registration runs in the first test of the process and stays for the
        // later ones, instead of adding the same template again each time.
        static const DialogTemplateRegistration registration { AfxGetAppModuleState(), kTemplates };
        SetProcessCodePage(CP_BIG5);
        // A fatal failure here makes googletest skip the test body, so the tests may use the
        // dialog without checking it again.
        ASSERT_TRUE(m_dlg.Create(kControlsDialogId));
        m_dlg.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        m_dlg.DestroyWindow();
        // The code page belongs to the whole process and one test switches it to GBK, so it is put
        // back even when that test stops early.
        SetProcessCodePage(CP_BIG5);
    }

    // The control's handle leads to a host widget with the QLineEdit somewhere inside it. Keys
    // must go to that inner line, and its text is what the user sees.
    QLineEdit* LineOf(int id) const { return detail::WidgetOf(m_dlg.GetDlgItem(id)->m_hWnd)->findChild<QLineEdit*>(); }

    // Delivers a key press straight to the widget and returns once it is handled, so no focus or
    // event loop is needed. Characters are inserted from the text argument; keys such as End leave
    // it empty.
    static void Type(QWidget* widget, int key, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(widget, &press);
    }

    // Returns the bytes as they stand in the process code page, so expected values have to go
    // through FromUtf8 under the same code page.
    static std::string TextOf(const CWnd& wnd)
    {
        CString text;
        wnd.GetWindowText(text);
        return text.GetString();
    }

    CControlsDialog m_dlg;
};

// Sets and reads text under two double-byte code pages, then checks that a typed letter joins text
// set by the program.
TEST_F(Controls, EditKeepsItsTextInTheProcessCodePage)
{
    // code page, text (UTF-8), and a buffer of 3 bytes: no half of a double-byte character
    struct Case {
        unsigned codePage;
        const char* utf8;
        const char* firstCharacter;
    };
    const Case cases[] = {
        { CP_BIG5, "台積電 許", "台" },
        { CP_GBK, "中国平安", "中" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code page " << c.codePage << " " << c.utf8);
        ASSERT_TRUE(SetProcessCodePage(c.codePage));
        // Converted after the switch, since the same characters have different bytes in Big5 and
        // GBK.
        const std::string bytes = FromUtf8(c.utf8);
        CWnd* control = m_dlg.GetDlgItem(kEditId);
        control->SetWindowText(bytes.c_str());
        EXPECT_EQ(TextOf(*control), bytes);
        // The first row has four Chinese characters and a space, which is 4 * 2 + 1 = 9 bytes for
        // 5 characters.
        EXPECT_EQ(control->GetWindowTextLength(), static_cast<int>(bytes.size())) << "bytes, not characters";
        EXPECT_EQ(LineOf(kEditId)->text(), QString::fromUtf8(c.utf8)) << "what the user sees";
        char small[4] {};
        // The size of 4 includes the terminator, leaving 3 bytes for text. The first character
        // takes 2 and the next would need 2 more, so the copy stops at 2.
        EXPECT_EQ(control->SendMessage(WM_GETTEXT, 4, reinterpret_cast<LPARAM>(small)), 2);
        EXPECT_EQ(std::string(small), FromUtf8(c.firstCharacter));
    }
    // The template's text is compared as Big5 bytes, so the code page goes back before it is read.
    ASSERT_TRUE(SetProcessCodePage(CP_BIG5));
    EXPECT_EQ(TextOf(*m_dlg.GetDlgItem(kReadOnlyId)), FromUtf8("唯讀")) << "the template's text";
    CEdit edit;
    ASSERT_TRUE(edit.SubclassDlgItem(kEditId, &m_dlg));
    edit.SetWindowText(FromUtf8("台積電").c_str());
    // End puts the caret behind the text, so the letter is appended wherever the caret was before.
    Type(LineOf(kEditId), Qt::Key_End);
    Type(LineOf(kEditId), Qt::Key_A, "a");
    EXPECT_EQ(TextOf(edit), FromUtf8("台積電a")) << "typed text reads back through the wrapper";
}

// Separates three ways for text to arrive: ReplaceSel and typing obey the limit, while
// SetWindowText goes past it.
TEST_F(Controls, LimitTextCountsBytesWithoutSplittingACharacter)
{
    // limit in bytes, text before, text inserted at its end, text after (UTF-8)
    struct Case {
        int limit;
        const char* before;
        const char* inserted;
        const char* after;
    };
    // In the first row "ab" and one Chinese character make 4 bytes, and a second one would make 6,
    // over the limit of 5. In the third, 3 bytes hold one character and the odd byte stays unused.
    // The fourth is already full at 6, and the last shows that a limit of 0 lets 12 bytes in.
    const Case cases[] = {
        { 5, "ab", "台積", "ab台" },
        { 4, "", "abcdef", "abcd" },
        { 3, "", "台積電", "台" },
        { 6, "台積電", "x", "台積電" },
        { 0, "", "台積電台積電", "台積電台積電" },
    };
    CEdit edit;
    ASSERT_TRUE(edit.SubclassDlgItem(kEditId, &m_dlg));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "limit " << c.limit << " before " << c.before << " inserted " << c.inserted);
        edit.LimitText(c.limit);
        edit.SetWindowText(FromUtf8(c.before).c_str());
        // Drops any selection, so that ReplaceSel inserts rather than overwrites; the End key then
        // makes sure that the caret is behind the text.
        edit.SetSel(-1, -1);
        Type(LineOf(kEditId), Qt::Key_End);
        edit.ReplaceSel(FromUtf8(c.inserted).c_str());
        EXPECT_EQ(TextOf(edit), FromUtf8(c.after));
    }
    edit.LimitText(2);
    edit.SetWindowText("abcd");
    EXPECT_EQ(TextOf(edit), "abcd") << "the program's own text is not cut";
    Type(LineOf(kEditId), Qt::Key_X, "x");
    EXPECT_EQ(TextOf(edit), "abcd") << "but the user types nothing past the limit";
    EXPECT_EQ(edit.GetLimitText(), 2u);

    CEdit digits;
    ASSERT_TRUE(digits.Create(WS_VISIBLE | ES_NUMBER, CRect(0, 0, 50, 20), &m_dlg, 200));
    QLineEdit* line = detail::WidgetOf(digits.m_hWnd)->findChild<QLineEdit*>();
    // The characters come from the text of the event, not from its key code. The "a" between the
    // two digits must vanish without stopping the "2" after it.
    for (const char* key : { "1", "a", "2" })
        Type(line, Qt::Key_unknown, QString::fromLatin1(key));
    EXPECT_EQ(TextOf(digits), "12") << "ES_NUMBER takes digits only";
}

TEST_F(Controls, EditSelectionReadOnlyAndNotifications)
{
    CEdit edit;
    ASSERT_TRUE(edit.SubclassDlgItem(kEditId, &m_dlg));
    // Discards what was recorded while the dialog was created and shown, so the next check sees
    // just the change made here.
    m_dlg.commands.clear();
    edit.SetWindowText(FromUtf8("台積電abc").c_str());
    EXPECT_EQ(m_dlg.CodesFrom(kEditId), std::vector<UINT> { EN_CHANGE });

    // start and end given, start and end read back (bytes: each Chinese character is two)
    struct Case {
        int start;
        int end;
        int gotStart;
        int gotEnd;
    };
    // The text is 3 * 2 + 3 = 9 bytes. Offsets 3 and 5 fall inside the second and third characters
    // and move back to their starts, 2 and 4. An end of -1 or 100 becomes 9.
    const Case cases[] = {
        { 0, -1, 0, 9 },
        { 2, 4, 2, 4 },
        { 3, 5, 2, 4 },
        { 7, 100, 7, 9 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "SetSel(" << c.start << ", " << c.end << ")");
        edit.SetSel(c.start, c.end);
        // Starts at -1, a value no row expects, so a GetSel that wrote nothing would fail the
        // check.
        int start = -1;
        int end = -1;
        edit.GetSel(start, end);
        EXPECT_EQ(start, c.gotStart);
        EXPECT_EQ(end, c.gotEnd);
    }
    edit.SetSel(0, -1);
    edit.ReplaceSel("x");
    EXPECT_EQ(TextOf(edit), "x") << "(0, -1) selected all of it";

    CEdit readOnly;
    ASSERT_TRUE(readOnly.SubclassDlgItem(kReadOnlyId, &m_dlg));
    Type(LineOf(kReadOnlyId), Qt::Key_Z, "z");
    EXPECT_EQ(TextOf(readOnly), FromUtf8("唯讀")) << "ES_READONLY from the template";
    readOnly.SetWindowText("set");
    EXPECT_EQ(TextOf(readOnly), "set") << "the program still sets the text";
    readOnly.SetReadOnly(FALSE);
    Type(LineOf(kReadOnlyId), Qt::Key_End);
    Type(LineOf(kReadOnlyId), Qt::Key_Z, "z");
    EXPECT_EQ(TextOf(readOnly), "setz");
    readOnly.SetReadOnly(TRUE);
    Type(LineOf(kReadOnlyId), Qt::Key_Z, "z");
    EXPECT_EQ(TextOf(readOnly), "setz");

    // The ReplaceSel above changed the edit's text, so older entries are cleared before the focus
    // codes are compared.
    m_dlg.commands.clear();
    edit.SetFocus();
    // A focus change may need the event loop to run, so the test waits for it; moving on at once
    // could lose the EN_SETFOCUS that has to come before EN_KILLFOCUS.
    ASSERT_TRUE(PumpUntil([&] { return CWnd::GetFocus() == &edit; }));
    CWnd* button = m_dlg.GetDlgItem(kButtonId);
    button->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return CWnd::GetFocus() == button; }));
    EXPECT_EQ(m_dlg.CodesFrom(kEditId), (std::vector<UINT> { EN_SETFOCUS, EN_KILLFOCUS }));
}

// Follows one list through its changes, so each step depends on those before it. After the four
// insertions the order is "ask", the Chinese entry, "Bid", "last".
TEST_F(Controls, ComboKeepsStringsAndItemData)
{
    CComboBox combo;
    ASSERT_TRUE(combo.SubclassDlgItem(kComboId, &m_dlg));
    EXPECT_EQ(combo.GetCount(), 0);
    EXPECT_EQ(combo.AddString(FromUtf8("成交價").c_str()), 0);
    EXPECT_EQ(combo.AddString("Bid"), 1);
    EXPECT_EQ(combo.InsertString(0, "ask"), 0);
    EXPECT_EQ(combo.InsertString(-1, "last"), 3);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR) << "adding selects nothing";
    EXPECT_EQ(combo.SetItemData(1, 48), CB_OKAY);
    EXPECT_EQ(combo.SetItemData(2, 49), CB_OKAY);

    // index asked for, the text and item data it gives (CB_ERR past the list)
    struct Case {
        int index;
        std::string text;
        int textResult;
        DWORD_PTR data;
    };
    // The result is a length in bytes, hence 6 for three Chinese characters. Index 4 is one past
    // the end of the four entries, and "ask" reads 0 because no item data was set for it.
    const Case cases[] = {
        { 0, "ask", 3, 0 },
        { 1, FromUtf8("成交價"), 6, 48 },
        { 2, "Bid", 3, 49 },
        { 4, "", CB_ERR, static_cast<DWORD_PTR>(CB_ERR) },
        { -1, "", CB_ERR, static_cast<DWORD_PTR>(CB_ERR) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index);
        CString text;
        EXPECT_EQ(combo.GetLBText(c.index, text), c.textResult);
        EXPECT_EQ(std::string(text.GetString()), c.text);
        EXPECT_EQ(combo.GetItemData(c.index), c.data);
    }
    EXPECT_EQ(combo.SetItemData(9, 1), CB_ERR);
    EXPECT_EQ(combo.InsertString(9, "x"), CB_ERR);
    EXPECT_EQ(combo.FindStringExact(-1, "BID"), 2) << "ignoring ASCII case";
    // The search begins after index 2, finds no match in "last" at 3 and goes on from the top to
    // "ask" at 0.
    EXPECT_EQ(combo.FindStringExact(2, "ask"), 0) << "after the start, wrapping round";
    EXPECT_EQ(combo.FindStringExact(-1, "bi"), CB_ERR);
    EXPECT_EQ(combo.FindString(-1, "la"), 3);

    EXPECT_EQ(combo.SetCurSel(2), 2);
    EXPECT_EQ(TextOf(combo), "Bid") << "a drop-down list's text is its selection";
    // DeleteString returns the number of entries left. With "ask" gone, the selected "Bid" moves
    // from 2 to 1.
    EXPECT_EQ(combo.DeleteString(0), 3);
    EXPECT_EQ(combo.GetCurSel(), 1) << "the selection moves with its entry";
    EXPECT_EQ(combo.DeleteString(1), 2);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR) << "deleting the selected entry leaves none";
    EXPECT_EQ(combo.DeleteString(7), CB_ERR);
    EXPECT_EQ(combo.SetCurSel(5), CB_ERR);
    // Passing -1 clears the selection and also returns CB_ERR, so this result does not tell it
    // from a refused index.
    EXPECT_EQ(combo.SetCurSel(-1), CB_ERR);
    combo.ResetContent();
    EXPECT_EQ(combo.GetCount(), 0);

    CComboBox sorted;
    // In plain byte order the capital "C" would come first, so finding "a" first and "C" last
    // shows that the sort ignores case.
    ASSERT_TRUE(sorted.Create(WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT, CRect(0, 0, 80, 80), &m_dlg, 201));
    for (const char* text : { "b", "C", "a" })
        sorted.AddString(text);
    CString first;
    sorted.GetLBText(0, first);
    CString last;
    sorted.GetLBText(2, last);
    EXPECT_STREQ(first.GetString(), "a");
    EXPECT_STREQ(last.GetString(), "C");
}

TEST_F(Controls, ComboSelChangeComesOnlyFromTheUser)
{
    CComboBox combo;
    ASSERT_TRUE(combo.SubclassDlgItem(kComboId, &m_dlg));
    for (const char* text : { "one", "two", "three" })
        combo.AddString(text);
    m_dlg.commands.clear();
    combo.SetCurSel(0);
    combo.InsertString(0, "zero");
    combo.DeleteString(1);
    EXPECT_TRUE(m_dlg.CodesFrom(kComboId).empty()) << "the program's changes do not notify";

    // The list is now "zero", "two", "three". Starting at index 0, one Down press reaches "two" at
    // 1, and the single code recorded afterwards shows that this SetCurSel sent nothing either.
    combo.SetCurSel(0);
    Type(detail::WidgetOf(combo.m_hWnd)->findChild<QComboBox*>(), Qt::Key_Down);
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_EQ(m_dlg.CodesFrom(kComboId), std::vector<UINT> { CBN_SELCHANGE });
    EXPECT_EQ(TextOf(combo), "two");
}

TEST_F(Controls, SpinArrowsStepWithinTheRangeAndTellTheParent)
{
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.SubclassDlgItem(kSpinId, &m_dlg));
    CWnd* buddy = m_dlg.GetDlgItem(kBuddyId);
    EXPECT_EQ(spin.GetBuddy(), buddy) << "UDS_AUTOBUDDY takes the previous control";
    CRect buddyRect;
    buddy->GetWindowRect(&buddyRect);
    CRect spinRect;
    spin.GetWindowRect(&spinRect);
    EXPECT_EQ(spinRect.left, buddyRect.right) << "UDS_ALIGNRIGHT puts the arrows at the buddy's right";
    EXPECT_EQ(spinRect.top, buddyRect.top);

    spin.SetRange32(-1, 2);
    // SetPos32 returns the position before the call, which is still 0 here.
    EXPECT_EQ(spin.SetPos32(1), 0);
    QToolButton* up = nullptr;
    QToolButton* down = nullptr;
    // The arrows are told apart by their direction, since the order of the children is not relied
    // on. The two checks below stop the test if either is absent.
    for (QToolButton* arrow : detail::WidgetOf(spin.m_hWnd)->findChildren<QToolButton*>())
        (arrow->arrowType() == Qt::UpArrow ? up : down) = arrow;
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);

    // arrow pressed, position after it, buddy text after it (UDS_SETBUDDYINT)
    struct Case {
        QToolButton* arrow;
        int pos;
        const char* text;
    };
    // From 1, the first press reaches the upper end at 2 and the second stays there. Going down
    // passes 1 and 0 to -1, where the last press stays.
    const Case cases[] = {
        { up, 2, "2" }, { up, 2, "2" }, { down, 1, "1" }, { down, 0, "0" }, { down, -1, "-1" }, { down, -1, "-1" },
    };
    int step = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "press " << ++step);
        c.arrow->click();
        EXPECT_EQ(spin.GetPos32(), c.pos);
        EXPECT_EQ(TextOf(*buddy), c.text);
    }
    // Six presses give six notifications, so the two that could not move told the parent as well.
    // As a fatal check it also guards the indexing below.
    ASSERT_EQ(m_dlg.spins.size(), std::size(cases));
    // iPos is the position before the step: 1, although the press ended at 2.
    EXPECT_EQ(m_dlg.spins[0].iPos, 1);
    EXPECT_EQ(m_dlg.spins[0].iDelta, 1);
    EXPECT_EQ(m_dlg.spins[2].iDelta, -1);
    EXPECT_EQ(m_dlg.spins[0].hdr.idFrom, static_cast<UINT_PTR>(kSpinId));

    buddy->SetWindowText("2");
    EXPECT_EQ(spin.GetPos32(), 2) << "the buddy's number is the position";
    BOOL error = FALSE;
    buddy->SetWindowText("x");
    spin.GetPos32(&error);
    EXPECT_TRUE(error);

    // The range allows a step from 0 to 1, so the text staying at "0" is due to the parent's
    // answer and not to a limit.
    m_dlg.spinAnswer = 1;
    buddy->SetWindowText("0");
    up->click();
    EXPECT_EQ(TextOf(*buddy), "0") << "a parent's non-zero answer cancels the step";
}

TEST_F(Controls, ToolTipGivesItsToolsTheirTexts)
{
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&m_dlg));
    CWnd* button = m_dlg.GetDlgItem(kButtonId);
    QWidget* widget = detail::WidgetOf(button->m_hWnd);
    EXPECT_TRUE(tip.AddTool(button, FromUtf8("查詢商品").c_str()));
    // A null window is refused and not counted, which is why the count below is still 1.
    EXPECT_FALSE(tip.AddTool(nullptr, "none"));
    EXPECT_EQ(tip.GetToolCount(), 1);
    CString text;
    tip.GetText(text, button);
    EXPECT_EQ(std::string(text.GetString()), FromUtf8("查詢商品"));
    EXPECT_EQ(widget->toolTip(), QString::fromUtf8("查詢商品"));

    // Switching the tips off empties the widget's own tool tip, but the control keeps the text and
    // can give it back on activation.
    tip.Activate(FALSE);
    EXPECT_TRUE(widget->toolTip().isEmpty());
    tip.Activate(TRUE);
    EXPECT_EQ(widget->toolTip(), QString::fromUtf8("查詢商品"));
    tip.UpdateTipText("new", button);
    EXPECT_EQ(widget->toolTip(), "new");
    tip.DelTool(button);
    EXPECT_EQ(tip.GetToolCount(), 0);
    EXPECT_TRUE(widget->toolTip().isEmpty());

    // Saved first, because the wrapper's handle cannot be relied on once the window is gone.
    // TearDown then calls DestroyWindow on this dialog a second time.
    const HWND tipWindow = tip.m_hWnd;
    m_dlg.DestroyWindow();
    EXPECT_FALSE(IsWindow(tipWindow)) << "destroyed with its owner";
}

class FileDialogs : public ::testing::Test {
protected:
    // The test's handlers capture its local variables by reference, so one left installed after a
    // failed assertion would refer to variables that no longer exist.
    void TearDown() override { detail::SetFileDialogHandler({}); }
};

TEST_F(FileDialogs, HandlerSeesTheFieldsAndTheChoiceIsChecked)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before a row asks for it.
    std::ofstream(folder + "/ring.wav") << "RIFF";

    CFileDialog dlg(TRUE, "wav", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "wav Files (*.wav)|*.wav|");
    const std::string title = FromUtf8("選擇路徑");
    // The field is a bare pointer, so the title and folder are named strings that live as long as
    // the dialog uses them.
    dlg.m_ofn.lpstrTitle = title.c_str();
    dlg.m_ofn.lpstrInitialDir = folder.c_str();
    EXPECT_EQ(dlg.m_ofn.Flags, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_EXPLORER);
    // The length is given because the text has embedded NULs, and a std::string built from the
    // bare literal would end at the first one.
    const std::string expectedFilter("wav Files (*.wav)\0*.wav\0\0", 26);
    EXPECT_EQ(std::string(dlg.m_ofn.lpstrFilter, expectedFilter.size()), expectedFilter);

    // what the handler answers, the result, the path read back (relative to the folder)
    struct Case {
        int answer;
        std::string chosen;
        INT_PTR result;
        std::string path;
    };
    // The rows share one dialog and their order counts. The second gets ".wav" from the default
    // extension. The third names a file that is not there, so OFN_FILEMUSTEXIST turns OK into
    // IDCANCEL, and the path accepted before stays.
    const Case cases[] = {
        { IDOK, "/ring.wav", IDOK, "/ring.wav" },
        { IDOK, "/ring", IDOK, "/ring.wav" },
        { IDOK, "/missing.wav", IDCANCEL, "/ring.wav" },
        { IDCANCEL, "/ring.wav", IDCANCEL, "/ring.wav" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "answer " << c.answer << " with " << c.chosen);
        std::string seenTitle;
        std::string seenFolder;
        detail::SetFileDialogHandler([&](CFileDialog& d, CString& chosen) {
            seenTitle = d.m_ofn.lpstrTitle;
            seenFolder = d.m_ofn.lpstrInitialDir;
            chosen = (folder + c.chosen).c_str();
            return c.answer;
        });
        EXPECT_EQ(dlg.DoModal(), c.result);
        EXPECT_EQ(seenTitle, title);
        EXPECT_EQ(seenFolder, folder);
        EXPECT_EQ(std::string(dlg.GetPathName().GetString()), folder + c.path);
    }
    EXPECT_STREQ(dlg.GetFileName().GetString(), "ring.wav");
    EXPECT_STREQ(dlg.GetFileExt().GetString(), "wav");
    const detail::FileDialogHandler previous = detail::SetFileDialogHandler({});
    EXPECT_TRUE(static_cast<bool>(previous)) << "the handler set last comes back";
}

} // namespace
