// Dialogs from templates: controls and their pixel rectangles, modeless and modal life, the
// buttons' notifications, the check box, data exchange, show, size, destruction and rendering.
#include "QtWidgetApp.h"
#include "TestDialog.h"

#include "platform/core/CodePage.h"
#include "platform/ui/WidgetBridge.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <set>

namespace {

using namespace testing_support;

// Creates a dialog from registered templates for each test and checks how it looks, what it
// reports and what remains after it is hidden, ended or destroyed. Input arrives as window
// messages or as Qt events on the widgets, and the results are read from the counters and lists
// the test dialog fills. Control rectangles are compared with values worked out separately from
// font metrics. A recording child window covers mouse, paint and WM_NOTIFY routing through a
// message map. Handles are saved before a window is destroyed, because the checks afterwards need
// them.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureWidgetApp();
        RegisterTestTemplates();
    }
};

// Base units measured here from the template's font, independently of the dialog layer.
CRect ExpectedPixels(const DialogItemTemplate& item)
{
    QFont font;
    font.setFamilies(QStringList { QStringLiteral("Sans") });
    // A pixel size keeps the screen's resolution out of the measurement.
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    // The string has 52 letters, so dividing by 26 gives twice the average width, and adding 1
    // before halving rounds it. A width of 390 gives 15, then 16 / 2 = 8.
    const int bx = (metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 + 1) / 2;
    const int by = metrics.height();
    // Adding half the divisor rounds to the nearest pixel: 7 units with a base of 7 give (49 + 2)
    // / 4 = 12.
    const auto scale = [](int v, int unit, int d) { return (v * unit + d / 2) / d; };
    // The right and bottom edges are scaled as positions, not as a scaled origin plus a scaled
    // size, which can differ by a pixel. With a base of 7, x = 2 and cx = 2 give an edge at 7,
    // while scaling each part gives 4 + 4 = 8.
    return CRect(scale(item.x, bx, 4), scale(item.y, by, 8), scale(item.x + item.cx, bx, 4), scale(item.y + item.cy, by, 8));
}

// Compares each control with its template entry: ID, parent, text and position.
TEST_F(DialogTest, ControlsComeFromTheTemplate)
{
    CTestDialog dlg;
    ASSERT_TRUE(dlg.Create(kTestDialogId));
    CString caption;
    dlg.GetWindowText(caption);
    EXPECT_STREQ(caption.GetString(), FromUtf8("測試對話框").c_str());
    EXPECT_FALSE(dlg.IsWindowVisible()) << "the template is not WS_VISIBLE";

    for (const DialogItemTemplate& item : kTestItems) {
        SCOPED_TRACE(testing::Message() << "control " << item.id << " " << item.text);
        CWnd* control = dlg.GetDlgItem(static_cast<int>(item.id));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->GetDlgCtrlID(), static_cast<int>(item.id));
        EXPECT_EQ(control->GetParent(), &dlg);
        EXPECT_TRUE(dlg.IsChild(control));
        CString text;
        control->GetWindowText(text);
        EXPECT_STREQ(text.GetString(), FromUtf8(item.text).c_str());
        CRect rect;
        control->GetWindowRect(&rect);
        // GetWindowRect answers in screen coordinates, while the template places controls relative
        // to the dialog's client area.
        dlg.ScreenToClient(&rect);
        EXPECT_EQ(rect, ExpectedPixels(item)) << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom;
        // The same units also go through the dialog's own conversion, so the layout must agree
        // with MapDialogRect as well as with the separate calculation.
        CRect mapped(item.x, item.y, item.x + item.cx, item.y + item.cy);
        dlg.MapDialogRect(&mapped);
        EXPECT_EQ(rect, mapped);
    }
    EXPECT_EQ(dlg.GetDlgItem(12345), nullptr);
    EXPECT_FALSE(CDialog(4242).Create(4242)) << "no template has this ID";
}

TEST_F(DialogTest, ModelessCancelHidesAndKeepsTheWindow)
{
    CTestDialog dlg;
    ASSERT_TRUE(dlg.Create(kTestDialogId));
    // ShowWindow returns whether the window was visible before, not whether the call worked, so
    // the first call gives FALSE.
    EXPECT_FALSE(dlg.ShowWindow(SW_SHOW));
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_TRUE(dlg.ShowWindow(SW_SHOW)) << "was visible";
    EXPECT_EQ(dlg.shows, (std::vector<BOOL> { TRUE })) << "no WM_SHOWWINDOW without a change";

    // Cancel, the close box and Esc all hide the dialog without destroying it.
    const struct {
        const char* how;
        void (*act)(CTestDialog&);
    } ways[] = {
        { "cancel button", [](CTestDialog& d) { d.SendDlgItemMessage(IDCANCEL, BM_CLICK); } },
        { "close box", [](CTestDialog& d) { d.SendMessage(WM_CLOSE); } },
        { "escape", [](CTestDialog& d) { PressKey(d.m_hWnd, Qt::Key_Escape); } },
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        // The way before has hidden the dialog, so it is shown again, and the record of that
        // showing is cleared before the action.
        dlg.ShowWindow(SW_SHOWNORMAL);
        ASSERT_TRUE(dlg.IsWindowVisible());
        dlg.shows.clear();
        way.act(dlg);
        EXPECT_FALSE(dlg.IsWindowVisible());
        EXPECT_TRUE(IsWindow(dlg.m_hWnd));
        EXPECT_EQ(dlg.shows, (std::vector<BOOL> { FALSE }));
    }
}

// Runs the modal loop once for each way of ending it and checks that the window and its bound
// controls are gone afterwards.
TEST_F(DialogTest, DoModalReturnsTheEndDialogCode)
{
    // What OnInitDialog posts, and the code DoModal must return for it.
    const struct {
        UINT message;
        WPARAM wParam;
        INT_PTR expected;
    } cases[] = {
        { kEndWith42, 0, 42 },
        { WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), IDOK },
        { WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), IDCANCEL },
        { WM_CLOSE, 0, IDCANCEL },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "message " << c.message << " wParam " << c.wParam);
        class CPostingDialog : public CTestDialog {
        public:
            UINT post {};
            WPARAM wParam {};
            BOOL OnInitDialog() override
            {
                CTestDialog::OnInitDialog();
                // The message is queued rather than sent, so it is handled after initialisation,
                // once the modal loop is running. Without it DoModal would wait for a user.
                PostMessage(post, wParam);
                return TRUE;
            }
        } dlg;
        dlg.post = c.message;
        dlg.wParam = c.wParam;
        EXPECT_EQ(dlg.DoModal(), c.expected);
        EXPECT_EQ(dlg.m_hWnd, nullptr) << "destroyed when the loop ends";
        EXPECT_EQ(dlg.m_check.m_hWnd, nullptr);
    }
}

// Clicks a button through its widget and through BM_CLICK, and expects one notification from each,
// with the button's handle as sender.
TEST_F(DialogTest, ButtonClicksReachTheParentsMap)
{
    CTestDialog dlg;
    ASSERT_TRUE(dlg.Create(kTestDialogId));
    dlg.ShowWindow(SW_SHOW);
    CWnd* apply = dlg.GetDlgItem(kApplyId);
    ASSERT_NE(apply, nullptr);
    Click(apply->m_hWnd);
    EXPECT_EQ(dlg.applyClicks, 1);
    EXPECT_EQ(dlg.applySender, reinterpret_cast<LPARAM>(apply->m_hWnd));
    apply->SendMessage(BM_CLICK);
    EXPECT_EQ(dlg.applyClicks, 2);
    apply->EnableWindow(FALSE);
    // The count stays at 2, so disabling the button stops a click on the widget before it becomes
    // a notification.
    Click(apply->m_hWnd);
    EXPECT_EQ(dlg.applyClicks, 2) << "a disabled button is not clicked";
}

TEST_F(DialogTest, CheckBoxStateAndNotifications)
{
    CTestDialog dlg;
    ASSERT_TRUE(dlg.Create(kTestDialogId));
    dlg.ShowWindow(SW_SHOW);
    EXPECT_EQ(dlg.m_check.GetCheck(), BST_UNCHECKED);
    Click(dlg.m_check.m_hWnd);
    EXPECT_EQ(dlg.m_check.SendMessage(BM_GETCHECK), BST_CHECKED);
    EXPECT_EQ(dlg.checkClicks, 1);
    dlg.CheckDlgButton(kCheckId, BST_UNCHECKED);
    EXPECT_EQ(dlg.IsDlgButtonChecked(kCheckId), static_cast<UINT>(BST_UNCHECKED));
    dlg.m_check.SetCheck(BST_CHECKED);
    EXPECT_EQ(dlg.m_check.GetCheck(), BST_CHECKED);
    // The count is still the 1 from the real click, which covers both CheckDlgButton and SetCheck
    // above.
    EXPECT_EQ(dlg.checkClicks, 1) << "setting the state is no click";
    EXPECT_EQ(dlg.GetDlgItem(kApplyId)->SendMessage(BM_GETCHECK), BST_UNCHECKED) << "a push button has no check";
}

// Binding happens during Create: the member objects take over the controls' handles, so looking a
// control up by its ID gives the address of the member.
TEST_F(DialogTest, DataExchangeBindsMembersToControls)
{
    CTestDialog dlg;
    ASSERT_TRUE(dlg.Create(kTestDialogId));
    CWnd* check = dlg.GetDlgItem(kCheckId);
    ASSERT_EQ(check, &dlg.m_check) << "the control's handle now belongs to the member";
    EXPECT_EQ(CWnd::FromHandle(dlg.m_check.m_hWnd), &dlg.m_check);
    EXPECT_EQ(dlg.GetDlgItem(kLabelId), &dlg.m_label);
    const HWND bound = dlg.m_check.m_hWnd;
    // The handle was saved first to show that another exchange neither detaches the member nor
    // moves it to a different window.
    EXPECT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(dlg.m_check.m_hWnd, bound) << "a second exchange leaves the binding";

    // Makes the next exchange ask for a control the dialog does not have. It must report failure
    // and leave that member without a window.
    dlg.bindMissing = TRUE;
    EXPECT_FALSE(dlg.UpdateData(FALSE)) << "no control 99";
    EXPECT_EQ(dlg.m_missing.m_hWnd, nullptr);
}

TEST_F(DialogTest, SizeChangesSendWmSize)
{
    CTestDialog dlg;
    ASSERT_TRUE(dlg.Create(kTestDialogId));
    ASSERT_FALSE(dlg.sizes.empty()) << "WM_SIZE follows creation";
    CRect client;
    dlg.GetClientRect(&client);
    EXPECT_EQ(dlg.sizes.back(), client.Size());
    dlg.sizes.clear();

    CRect window;
    dlg.GetWindowRect(&window);
    dlg.MoveWindow(window.left, window.top, 500, 300);
    // The one recorded size equals the size passed to MoveWindow, with nothing taken off for a
    // frame.
    EXPECT_EQ(dlg.sizes, (std::vector<CSize> { CSize(500, 300) }));
    dlg.SetWindowPos(nullptr, 0, 0, 500, 300, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(dlg.sizes.size(), 1U) << "no WM_SIZE without a change";
    // SWP_NOSIZE makes the two zeros ignored; without that flag they would ask for an empty
    // window.
    dlg.SetWindowPos(nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(dlg.sizes.size(), 1U) << "a move is no size change";
    dlg.ShowWindow(SW_SHOW);
    dlg.SetWindowPos(nullptr, 0, 0, 420, 260, SWP_NOMOVE | SWP_NOZORDER);
    // Checks just the newest entry, since showing the window may have added sizes of its own.
    EXPECT_EQ(dlg.sizes.back(), CSize(420, 260));
}

// Covers controls from the template and one added by code, as both must go when the parent does.
TEST_F(DialogTest, ChildrenAreDestroyedWithTheParent)
{
    CTestDialog dlg;
    ASSERT_TRUE(dlg.Create(kTestDialogId));
    // The handles are collected while the dialog exists, because GetDlgItem cannot find the
    // controls afterwards.
    std::vector<HWND> controls;
    for (const DialogItemTemplate& item : kTestItems)
        controls.push_back(dlg.GetDlgItem(static_cast<int>(item.id))->m_hWnd);
    CStatic extra;
    ASSERT_TRUE(extra.Create("x", WS_VISIBLE, CRect(0, 0, 10, 10), &dlg, 77));
    controls.push_back(extra.m_hWnd);
    ASSERT_TRUE(dlg.DestroyWindow());
    EXPECT_EQ(dlg.messages, (std::vector<UINT> { WM_DESTROY }));
    for (const HWND hwnd : controls) {
        EXPECT_FALSE(IsWindow(hwnd)) << hwnd;
        EXPECT_EQ(detail::WidgetOf(hwnd), nullptr) << hwnd;
    }
    // The wrapper objects outlive their windows, so their handles must be reset to null rather
    // than keep an old value.
    EXPECT_EQ(dlg.m_check.m_hWnd, nullptr);
    EXPECT_EQ(extra.m_hWnd, nullptr);
}

TEST_F(DialogTest, DestroyingFromItsOwnClickIsSafe)
{
    // The button's widget is in its own click when the dialog goes; it must outlive the event.
    class CClosingDialog : public CTestDialog {
    public:
        // Replaces the usual cancel handling, which hides a modeless dialog, with destruction in
        // the middle of the button's click.
        void OnCancel() override { DestroyWindow(); }
    } dlg;
    ASSERT_TRUE(dlg.Create(kTestDialogId));
    dlg.ShowWindow(SW_SHOW);
    Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    // Widgets set aside for later deletion are deleted now, so a fault in that step shows up in
    // this test and not in a later one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(DialogTest, RendersToAPicture)
{
    CTestDialog dlg;
    ASSERT_TRUE(dlg.Create(kTestDialogId));
    dlg.ShowWindow(SW_SHOW);
    dlg.SetDlgItemText(kLabelId, FromUtf8("價格").c_str());
    const QImage image = detail::WidgetOf(dlg.m_hWnd)->grab().toImage();
    ASSERT_FALSE(image.isNull());
    // Counting distinct colours avoids a stored reference picture, which would depend on fonts and
    // style. Sampling alternate rows and columns reads about a quarter of the pixels.
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 2U) << "the picture is blank";
    QTemporaryDir dir;
    const QString path = dir.filePath("dialog.png");
    ASSERT_TRUE(image.save(path));
    // Loading the file again shows that a readable picture was written, beyond save reporting
    // success.
    EXPECT_EQ(QImage(path).size(), image.size());
}

} // namespace

namespace {

using namespace testing_support;

// A child window that records the mouse, paint and notification messages of its map.
class CRecordingPane : public CWnd {
public:
    // Runs parallel to flags: entry i of both lists describes the same mouse message.
    std::vector<std::pair<UINT, CPoint>> mouse;
    std::vector<UINT> flags;
    int paints {};
    std::vector<UINT_PTR> notified;

protected:
    void OnLButtonDown(UINT f, CPoint p) { Record(WM_LBUTTONDOWN, f, p); }
    void OnLButtonUp(UINT f, CPoint p) { Record(WM_LBUTTONUP, f, p); }
    void OnRButtonDown(UINT f, CPoint p) { Record(WM_RBUTTONDOWN, f, p); }
    void OnRButtonUp(UINT f, CPoint p) { Record(WM_RBUTTONUP, f, p); }
    // Counts without drawing, since the test asks whether WM_PAINT arrives and not what it shows.
    void OnPaint() { ++paints; }
    // The value stored in result becomes the return value of SendMessage, so a caller can tell a
    // handled notification from an ignored one.
    void OnPing(NMHDR* header, LRESULT* result)
    {
        notified.push_back(header->idFrom);
        *result = 7;
    }
    DECLARE_MESSAGE_MAP()

private:
    // Appends to both lists in one place, so they stay the same length.
    void Record(UINT message, UINT f, CPoint p)
    {
        mouse.emplace_back(message, p);
        flags.push_back(f);
    }
};

// The ON_NOTIFY entry needs both the code 0x560 and the ID 911 to match; the test below varies one
// at a time.
BEGIN_MESSAGE_MAP(CRecordingPane, CWnd)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_WM_PAINT()
ON_NOTIFY(0x560, 911, &CRecordingPane::OnPing)
END_MESSAGE_MAP()

void SendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPointF at)
{
    // The held argument describes the buttons after the event, so a press includes its own button
    // and a release leaves it out.
    QMouseEvent e(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &e);
}

TEST_F(DialogTest, MousePaintAndNotificationsReachTheMap)
{
    CTestDialog dlg;
    ASSERT_TRUE(dlg.Create(kTestDialogId));
    CRecordingPane pane;
    ASSERT_TRUE(pane.Create("Pane", "", WS_VISIBLE, CRect(5, 5, 105, 65), &dlg, 500));
    dlg.ShowWindow(SW_SHOW);
    QWidget* widget = detail::WidgetOf(pane.m_hWnd);
    SendMouse(widget, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(10, 20));
    SendMouse(widget, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPointF(11, 21));
    SendMouse(widget, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, QPointF(30, 40));
    SendMouse(widget, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, QPointF(31, 41));
    // The map has no entry for the middle button, so this press must add nothing to the four
    // messages expected.
    SendMouse(widget, QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton, QPointF(1, 1));
    const std::vector<std::pair<UINT, CPoint>> expected {
        { WM_LBUTTONDOWN, CPoint(10, 20) },
        { WM_LBUTTONUP, CPoint(11, 21) },
        { WM_RBUTTONDOWN, CPoint(30, 40) },
        { WM_RBUTTONUP, CPoint(31, 41) },
    };
    EXPECT_EQ(pane.mouse, expected);
    // Each press carries its own button's flag and each release carries 0, since by then no button
    // is held.
    EXPECT_EQ(pane.flags, (std::vector<UINT> { MK_LBUTTON, 0, MK_RBUTTON, 0 }));

    // Grabbing renders the whole window, child widgets included, before it returns, so the paint
    // count can be read at once.
    widget->window()->grab();
    EXPECT_GT(pane.paints, 0) << "a paint of the widget is a WM_PAINT";

    NMHDR ping { .hwndFrom = nullptr, .idFrom = 911, .code = 0x560 };
    EXPECT_EQ(pane.SendMessage(WM_NOTIFY, 911, reinterpret_cast<LPARAM>(&ping)), 7);
    NMHDR otherCode { .hwndFrom = nullptr, .idFrom = 911, .code = 0x561 };
    NMHDR otherId { .hwndFrom = nullptr, .idFrom = 912, .code = 0x560 };
    // With the wrong code or the wrong ID the answer is 0 instead of 7, and the list below still
    // has its single entry.
    EXPECT_EQ(pane.SendMessage(WM_NOTIFY, 911, reinterpret_cast<LPARAM>(&otherCode)), 0);
    EXPECT_EQ(pane.SendMessage(WM_NOTIFY, 912, reinterpret_cast<LPARAM>(&otherId)), 0);
    EXPECT_EQ(pane.notified, (std::vector<UINT_PTR> { 911 }));
}

TEST_F(DialogTest, FocusEnableAndChildRelations)
{
    CTestDialog dlg;
    ASSERT_TRUE(dlg.Create(kTestDialogId));
    dlg.ShowWindow(SW_SHOW);
    CWnd* apply = dlg.GetDlgItem(kApplyId);
    apply->SetFocus();
    // Focus may arrive through the event loop, so events are processed until it does. The limit of
    // 100 rounds of up to 10 ms turns a lost focus change into a failed check rather than a hang.
    for (int i = 0; i < 100 && CWnd::GetFocus() != apply; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(CWnd::GetFocus(), apply);

    // EnableWindow returns whether the window was disabled before, so FALSE is the right answer
    // for a button that was enabled.
    EXPECT_FALSE(apply->EnableWindow(FALSE)) << "was enabled";
    EXPECT_FALSE(apply->IsWindowEnabled());
    EXPECT_TRUE(apply->GetStyle() & WS_DISABLED);
    EXPECT_TRUE(apply->EnableWindow(TRUE)) << "was disabled";

    CTestDialog other;
    // Giving a parent to a pop-up dialog makes that parent its owner: GetParent returns it, yet
    // IsChild does not count the pop-up or its controls, and destruction still passes down.
    ASSERT_TRUE(other.Create(kTestDialogId, &dlg));
    EXPECT_EQ(other.GetParent(), &dlg) << "the owner";
    EXPECT_FALSE(dlg.IsChild(&other)) << "an owned pop-up is no child";
    EXPECT_FALSE(dlg.IsChild(other.GetDlgItem(kApplyId)));
    EXPECT_TRUE(other.IsChild(other.GetDlgItem(kApplyId)));
    const HWND owned = other.m_hWnd;
    dlg.DestroyWindow();
    EXPECT_FALSE(IsWindow(owned)) << "owned windows go with their owner";
}

} // namespace

namespace {

TEST_F(DialogTest, LastActivePopupIsTheModalWindowAboveIt)
{
    CTestDialog owner;
    ASSERT_TRUE(owner.Create(kTestDialogId));
    owner.ShowWindow(SW_SHOW);
    EXPECT_EQ(owner.GetLastActivePopup(), &owner) << "nothing above it";

    // A modal dialog of ours above it, asked from inside that dialog's loop.
    class CAskingDialog : public CTestDialog {
    public:
        CWnd* asked {};
        CWnd* seen {};
        // Sets the parent that DoModal will use, so it has to be called before DoModal.
        void Under(CWnd* parent) { m_pParentWnd = parent; }
        BOOL OnInitDialog() override
        {
            CTestDialog::OnInitDialog();
            // A zero timer fires once the loop processes events, when the dialog is up above its
            // owner. EndDialog then lets DoModal return, so the question is asked exactly once.
            QTimer::singleShot(0, [this] {
                seen = asked->GetLastActivePopup();
                EndDialog(IDOK);
            });
            return TRUE;
        }
    } modal;
    modal.Under(&owner);
    modal.asked = &owner;
    ASSERT_EQ(modal.DoModal(), IDOK);
    EXPECT_EQ(modal.seen, &modal);

    // A box that is none of our windows.
    {
        // The box is a local object with the owner's widget as its Qt parent. The inner block
        // destroys it before owner.DestroyWindow, since a parent widget deletes its remaining
        // children and must not do that to an object on the stack.
        QMessageBox box(QMessageBox::Information, "t", "text", QMessageBox::Ok, detail::WidgetOf(owner.m_hWnd));
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        // The box has no CWnd of its own, so the answer is the shared object that represents such
        // windows, which still differs from the owner.
        EXPECT_EQ(owner.GetLastActivePopup(), &detail::ForeignPopup());
        box.hide();
        EXPECT_EQ(owner.GetLastActivePopup(), &owner);
    }
    owner.DestroyWindow();
}

} // namespace
