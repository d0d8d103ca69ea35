// The bundled dialog-control library: the spin box's scaled values, its arrows and data exchange,
// the icon button's image, the single-instance dialog base, lmDoModal and lmShowDllMessage.
#include "host/lmUI.h"

#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"
#include "platform/ui/BitmapResource.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/QtWidgetApp.h"
#include "platform/ui/SpinButton.h"
#include "platform/ui/WidgetBridge.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace testing_support;

// The template, the dialog's constructor and the Create calls must all use this same ID.
constexpr UINT kSpinDialogId = 9201;
constexpr int kValueId = 742;
constexpr int kArrowsId = 921;
constexpr int kIconId = 801;
constexpr UINT kStripId = 9300;
constexpr UINT kMessageId = 50010;

// UDS_AUTOBUDDY ties the arrows to the control just before them in the dialog's order, so the edit
// field has to stay directly ahead of the up-down control.
constexpr DialogItemTemplate kItems[] = {
    { kValueId, "EDIT", "", WS_VISIBLE | WS_TABSTOP | WS_BORDER, 7, 7, 60, 12 },
    { kArrowsId, "msctls_updown32", "", WS_VISIBLE | UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_ARROWKEYS, 67, 7, 10, 12 },
    { kIconId, "BUTTON", "新增", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 7, 24, 50, 14 },
};

constexpr DialogTemplate kTemplates[] = {
    { kSpinDialogId, LANG_TRADITIONAL_CHINESE, WS_POPUP | WS_CAPTION | DS_SETFONT, "spin", "Sans", 9, 0, 0, 120, 50, kItems },
};

// Three 4 × 4 images: red, then green with a silver (transparent) top row, then blue.
constexpr const char* kStripXpm[] = {
    "12 4 4 1", "r c #FF0000", "g c #00FF00", "b c #0000FF", "s c #C0C0C0",
    "rrrrssssbbbb", "rrrrggggbbbb", "rrrrggggbbbb", "rrrrggggbbbb",
};
// Registered for the first module's state only, so the strip is looked for with that state
// current.
constexpr BitmapResource kBitmaps[] = { { kStripId, kStripXpm } };

// Two modules with the same string ID, as the alert library and the host each have their own.
constexpr StringResource kFirstTraditional[] = { { kMessageId, "數值一不可大於數值二" } };
constexpr StringResource kFirstSimplified[] = { { kMessageId, "数值一不可大於数值二" } };
constexpr StringResource kSecondTraditional[] = { { kMessageId, "另一個模組" } };
const ResourceModule kFirstModule { "first", { kFirstTraditional, kFirstSimplified } };
// The empty second list means that this module has no Simplified text: under the GBK code page its
// message cannot be found.
const ResourceModule kSecondModule { "second", { kSecondTraditional, {} } };

// The statics are built on the first call and in this order, since the registration takes the
// address of the state. Later calls reuse both, so the bitmaps are registered once.
AFX_MODULE_STATE& FirstState()
{
    static AFX_MODULE_STATE state(&kFirstModule);
    static const BitmapResourceRegistration bitmaps(&state, kBitmaps);
    return state;
}

// Built on the first call; the message test calls it just so that the second module's state
// exists.
AFX_MODULE_STATE& SecondState()
{
    static AFX_MODULE_STATE state(&kSecondModule);
    return state;
}

class CSpinDialog : public CSingletonDlg {
public:
    CSpinDialog() : CSingletonDlg("KEY-1", kSpinDialogId, nullptr, 1) {}

    CLMSpinBox m_spnValue;
    CLMIconButton m_btnIcon;
    // Value and range are whole numbers in units of the last decimal: with two decimals the value
    // 1 shows as 0.01 and the range 0 to 2 runs from 0.00 to 0.02.
    int m_nValue { 1 };
    int m_nMin {};
    int m_nMax { 2 };
    int m_nDecimal { 2 };

protected:
    // Runs in both directions. Creating the dialog loads the range, scale and value into the box,
    // and UpdateData(TRUE) stores the box's value back in m_nValue.
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Control(dx, kIconId, m_btnIcon);
        DDX_SpinBox(dx, kValueId, m_spnValue, m_nMin, m_nMax, m_nDecimal, m_nValue);
    }
};

class LmUI : public ::testing::Test {
protected:
    // The application object has to exist before any widget is made. The registration is static
    // because SetUp runs for every test but the templates are to be registered once.
    void SetUp() override
    {
        EnsureWidgetApp();
        static const DialogTemplateRegistration registration { AfxGetAppModuleState(), kTemplates };
        SetProcessCodePage(CP_BIG5);
    }
    // A handler set by a test refers to that test's locals, so it is removed before another test
    // could call it. The message test also leaves its own choice of code page behind.
    void TearDown() override
    {
        detail::SetMessageBoxHandler({});
        SetProcessCodePage(CP_BIG5);
    }

    static std::string TextOf(const CWnd& wnd)
    {
        CString text;
        wnd.GetWindowText(text);
        return text.GetString();
    }
};

TEST_F(LmUI, SpinBoxShowsAndReadsScaledValues)
{
    CSpinDialog dlg;
    ASSERT_TRUE(dlg.Create(kSpinDialogId));
    CLMSpinBox& box = dlg.m_spnValue;

    // decimals, value set, text shown (value / 10^decimals with exactly that many decimals)
    struct Shown {
        int decimals;
        int value;
        const char* text;
    };
    // The value -5 with two decimals has a whole part of 0, so the sign cannot be taken from that
    // part. INT_MIN has no positive counterpart in an int, so negating it as an int would
    // overflow.
    const Shown shown[] = {
        { 4, 125000, "12.5000" }, { 4, 1, "0.0001" }, { 2, -10001, "-100.01" }, { 2, -5, "-0.05" },
        { 0, 9999999, "9999999" }, { 0, -500000, "-500000" }, { 2, INT_MIN, "-21474836.48" },
    };
    for (const Shown& c : shown) {
        SCOPED_TRACE(testing::Message() << c.decimals << " decimals, value " << c.value);
        // The scale comes first because SetValue takes a number in units of the current scale:
        // 125000 is 12.5000 with four decimals but would be 1250.00 with two.
        box.SetDP(c.decimals);
        box.SetValue(c.value);
        EXPECT_EQ(TextOf(box), c.text);
        int back = 0;
        EXPECT_TRUE(box.GetValue(back));
        EXPECT_EQ(back, c.value);
    }

    // decimals, text typed, whether it is a number, its value (rounded half away from zero,
    // limited to the int range; the box's range does not apply)
    struct Read {
        int decimals;
        const char* text;
        BOOL ok;
        int value;
    };
    // With four decimals 1.23456 is 12345.6 units and rounds to 12346, and -1.23455 is -12345.5
    // units, a half that goes away from zero to -12346. Spaces around a number are accepted; a
    // thousands separator, a second point or a lone sign is not.
    const Read reads[] = {
        { 4, "12.5", TRUE, 125000 },  { 4, "0.0001", TRUE, 1 },       { 2, ".5", TRUE, 50 },
        { 2, "-100.01", TRUE, -10001 }, { 2, " 7. ", TRUE, 700 },      { 2, "+3", TRUE, 300 },
        { 4, "1.23456", TRUE, 12346 }, { 4, "-1.23455", TRUE, -12346 }, { 0, "500", TRUE, 500 },
        { 0, "99999999999", TRUE, INT_MAX }, { 0, "-99999999999", TRUE, INT_MIN },
        { 2, "", FALSE, 0 },           { 2, "  ", FALSE, 0 },         { 2, "abc", FALSE, 0 },
        { 2, "1.2.3", FALSE, 0 },      { 2, "-", FALSE, 0 },          { 2, ".", FALSE, 0 },
        { 2, "1,000", FALSE, 0 },      { 2, "--1", FALSE, 0 },
    };
    // Far narrower than most values of the table, so a GetValue that limited its result to the
    // range would fail here.
    box.SetRange(0, 100);
    for (const Read& c : reads) {
        SCOPED_TRACE(testing::Message() << c.decimals << " decimals, text \"" << c.text << "\"");
        // Set before the text, because changing the scale rewrites what the box shows, as the end
        // of this test checks.
        box.SetDP(c.decimals);
        box.SetWindowText(c.text);
        // A marker that no row expects, so an untouched variable can be told from one set to 0.
        int value = -7;
        EXPECT_EQ(box.GetValue(value), c.ok);
        EXPECT_EQ(value, c.ok ? c.value : -7) << "no value leaves the variable alone";
    }

    box.SetDP(4);
    // 125000 units of 0.0001 are 12.5, which the scale of two decimals shows as 12.50; keeping the
    // raw 125000 would show 1250.00.
    box.SetValue(125000);
    box.SetDP(2);
    EXPECT_EQ(TextOf(box), "12.50") << "a new scale keeps the number";
    dlg.DestroyWindow();
}

TEST_F(LmUI, DataExchangeLoadsAndArrowsStepWithinTheRange)
{
    CSpinDialog dlg;
    ASSERT_TRUE(dlg.Create(kSpinDialogId));
    CLMSpinBox& box = dlg.m_spnValue;
    EXPECT_EQ(TextOf(box), "0.01") << "loaded with decimals 2 and value 1";
    int min = -1;
    int max = -1;
    box.GetRange(min, max);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 2);

    QToolButton* up = nullptr;
    QToolButton* down = nullptr;
    // The two buttons are told apart by their arrow type alone, and any that does not point up is
    // taken as the down arrow.
    for (QToolButton* arrow : detail::WidgetOf(dlg.GetDlgItem(kArrowsId)->m_hWnd)->findChildren<QToolButton*>())
        (arrow->arrowType() == Qt::UpArrow ? up : down) = arrow;
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    QLineEdit* line = detail::WidgetOf(box.m_hWnd)->findChild<QLineEdit*>();
    // The event goes straight to the line edit and is handled before sendEvent returns, so the key
    // needs no focus and the text can be checked at once.
    const auto key = [line](int qtKey) {
        QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
        QCoreApplication::sendEvent(line, &press);
    };

    // the step, the text after it (range 0 to 2 in units of 0.01)
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* text;
    };
    // Each row starts from the text the row before it left, beginning at 0.01, so the rows cannot
    // be reordered on their own.
    const Step steps[] = {
        { "up arrow", [up] { up->click(); }, "0.02" },
        { "up arrow at the top", [up] { up->click(); }, "0.02" },
        { "Down key", [&key] { key(Qt::Key_Down); }, "0.01" },
        { "down arrow", [down] { down->click(); }, "0.00" },
        { "down arrow at the bottom", [down] { down->click(); }, "0.00" },
        { "Up key", [&key] { key(Qt::Key_Up); }, "0.01" },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(TextOf(box), s.text);
    }
    // With two decimals this is 900 units against a maximum of 2, so even a step up has to end at
    // 2.
    box.SetWindowText("9");
    up->click();
    EXPECT_EQ(TextOf(box), "0.02") << "a value past the range steps back into it";

    box.SetWindowText("0.02");
    // Set to something other than the box's value, so that the 2 found afterwards can only have
    // come from the box.
    dlg.m_nValue = 0;
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_nValue, 2) << "saving stores the box's value";
    dlg.DestroyWindow();
}

TEST_F(LmUI, IconButtonShowsOneImageOfTheStrip)
{
    // Makes the first module current until the end of the test, since the strip is registered with
    // its state.
    AFX_MANAGE_STATE(&FirstState());
    CSpinDialog dlg;
    ASSERT_TRUE(dlg.Create(kSpinDialogId));
    CLMIconButton& button = dlg.m_btnIcon;
    // The strip is 12 pixels wide, so images of 4 pixels have the indexes 0 to 2 and 3 is the
    // first one out of range.
    EXPECT_FALSE(button.SetBitmap(kStripId, 4, 4, 3, RGB(192, 192, 192))) << "the strip has three images";
    EXPECT_FALSE(button.SetBitmap(kStripId + 1, 4, 4, 0, RGB(192, 192, 192))) << "no such bitmap";
    CLMIconButton unmade;
    EXPECT_FALSE(unmade.SetBitmap(kStripId, 4, 4, 0, RGB(192, 192, 192))) << "no window";

    // Image 1 covers columns 4 to 7 of the strip. Its top row has the colour passed as
    // transparent, and the rows below it are green.
    ASSERT_TRUE(button.SetBitmap(kStripId, 4, 4, 1, RGB(192, 192, 192)));
    auto* widget = qobject_cast<QAbstractButton*>(detail::WidgetOf(button.m_hWnd));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->iconSize(), QSize(4, 4));
    // A fixed format with separate alpha lets the pixels be compared exactly, whatever format the
    // pixmap has.
    const QImage image = widget->icon().pixmap(QSize(4, 4)).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(4, 4));
    // Column 1 of the image is column 5 of the strip, which is silver in row 0 and green in row 2.
    EXPECT_EQ(qAlpha(image.pixel(1, 0)), 0) << "the transparent colour";
    EXPECT_EQ(image.pixel(1, 2), qRgb(0, 255, 0)) << "image 1 of the strip";
    EXPECT_EQ(widget->text(), QString::fromUtf8("新增")) << "the caption beside it";
    dlg.DestroyWindow();
}

TEST_F(LmUI, SingletonDialogRunsModallyThroughLmDoModal)
{
    CSpinDialog dlg;
    EXPECT_STREQ(dlg.GetSingletonKey().GetString(), "KEY-1");
    // Queued before the call that blocks: the timer fires once the modal loop runs, and ending the
    // dialog from there is what lets lmDoModal return.
    QTimer::singleShot(0, [&dlg] { dlg.EndDialog(IDOK); });
    EXPECT_EQ(lmDoModal(&dlg, 0, 1, 0), IDOK);
    QTimer::singleShot(0, [&dlg] { dlg.EndDialog(IDCANCEL); });
    EXPECT_EQ(lmDoModal(&dlg, 0, 1, 0), IDCANCEL) << "a second run after the first";
    // Without a dialog no loop is started, so no timer is needed to end it.
    EXPECT_EQ(lmDoModal(nullptr, 0, 1, 0), -1);
}

TEST_F(LmUI, DllMessageLoadsTheStringOfTheNamedModule)
{
    // code page, module asked for, box type, the button the user presses, the text shown and the
    // result (0 and no box when the module lacks the string)
    struct Case {
        unsigned codePage;
        HINSTANCE module;
        UINT type;
        int pressed;
        const char* shown;
        int result;
    };
    const Case cases[] = {
        { CP_BIG5, &kFirstModule, MB_YESNOCANCEL, IDYES, "數值一不可大於數值二", IDYES },
        { CP_BIG5, &kSecondModule, MB_YESNO, IDNO, "另一個模組", IDNO },
        { CP_GBK, &kFirstModule, MB_OK, IDOK, "数值一不可大於数值二", IDOK },
        { CP_GBK, &kSecondModule, MB_OK, IDOK, nullptr, 0 },
        { CP_BIG5, nullptr, MB_OK, IDOK, nullptr, 0 },
    };
    // The current module is the first one throughout: the named module decides.
    AFX_MANAGE_STATE(&FirstState());
    (void)SecondState();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code page " << c.codePage << " module "
                                        << (c.module ? c.module->name : "none") << " type " << c.type);
        // The code page decides which of a module's two string lists is used: Traditional for
        // Big5, Simplified for GBK.
        ASSERT_TRUE(SetProcessCodePage(c.codePage));
        std::vector<detail::MessageBoxRequest> shown;
        // Takes the place of the real box, so nothing waits for a user: it records the request and
        // answers with the button of the row.
        detail::SetMessageBoxHandler([&](const detail::MessageBoxRequest& request) {
            shown.push_back(request);
            return c.pressed;
        });
        EXPECT_EQ(lmShowDllMessage(nullptr, c.module, kMessageId, c.type), c.result);
        // A null text marks the rows where the string is not found, and there the box must not
        // have been asked for at all.
        if (c.shown == nullptr) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        // The request holds UTF-8 under either code page, so it can be compared with the literals
        // of this file directly.
        EXPECT_EQ(shown[0].textUtf8, c.shown);
        EXPECT_EQ(shown[0].buttons, detail::DescribeMessageBox(c.type).buttons);
    }
    // The last row left the code page at Big5, for which this module does have strings, so the
    // unknown ID is the only reason for the 0.
    EXPECT_EQ(lmShowDllMessage(nullptr, &kFirstModule, kMessageId + 1, MB_OK), 0) << "no such string";
}

} // namespace
