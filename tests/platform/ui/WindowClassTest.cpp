// Registered window classes: a control made by class name gets its class's widget and default
// processing, its inner widget's keys take the window's path, and its notifications reach the
// parent's map.
#include "QtWidgetApp.h"

#include "platform/ui/WindowClass.h"
#include "platform/ui/Wnd.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace testing_support;

// Exercises a window class registered by name, from creation through text, keys and notifications.
// LineClass stands behind the control and answers its messages from a line edit, CKeyed is the
// window object for that control and logs the keys offered to it, and CParent logs what the
// control reports upwards. The test registers the class first, since Create looks the behaviour up
// by name. One kPing then runs the whole round trip: control to parent and back with the parent's
// answer.
constexpr UINT kPing = WM_USER + 7;
constexpr UINT kNotifyCode = 0x1234;

// A class whose content is a line edit: text is the edit's, kPing answers 42 and notifies.
class LineClass final : public detail::ClassBehaviour {
public:
    LineClass(HWND hwnd, QWidget& host, const std::string& text) : m_hwnd(hwnd), m_edit(new QLineEdit(&host))
    {
        auto* layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_edit);
        // Focus given to the host widget lands on the edit, which is where typed text has to go.
        host.setFocusProxy(m_edit);
        m_edit->setText(QString::fromStdString(text));
        detail::RouteKeys(hwnd, *m_edit);
    }
    // Returning true means the message is dealt with and result is the answer. False leaves it to
    // the default processing, so result is not set on that path.
    bool WindowProc(UINT message, WPARAM, LPARAM lParam, LRESULT& result) override
    {
        switch (message) {
        case WM_SETTEXT:
            m_edit->setText(QString::fromLatin1(reinterpret_cast<const char*>(lParam)));
            result = TRUE;
            return true;
        case WM_GETTEXTLENGTH:
            result = m_edit->text().size();
            return true;
        case kPing: {
            // Arrives at the parent as WM_COMMAND with 9 in the high word of wParam.
            detail::NotifyParentCommand(m_hwnd, 9);
            NMHDR header {};
            header.code = kNotifyCode;
            // Adds the parent's own answer, so the sender can tell that the notification was both
            // delivered and answered: 42 + 1 = 43. Only the code is filled in above, yet the test
            // expects the parent to see the control's ID, 77, in the header.
            result = 42 + detail::NotifyParentNotify(m_hwnd, header);
            return true;
        }
        default:
            return false;
        }
    }

private:
    HWND m_hwnd;
    // Owned by the host widget as its Qt parent, so there is no delete here.
    QLineEdit* m_edit;
};

std::unique_ptr<detail::ClassBehaviour> MakeLine(HWND hwnd, QWidget& host, DWORD, const std::string& text)
{
    return std::make_unique<LineClass>(hwnd, host, text);
}

class CParent : public CWnd {
public:
    std::vector<UINT> commands;
    std::vector<UINT_PTR> notifiedIds;
    std::vector<UINT> keys;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Only recorded, then passed on to the base class, unlike WM_NOTIFY, which is answered
        // here.
        if (message == WM_COMMAND)
            commands.push_back(HIWORD(wParam));
        if (message == WM_NOTIFY) {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            // A notification with some other code is logged as 0, which cannot be mistaken for the
            // control's ID 77.
            notifiedIds.push_back(header->code == kNotifyCode ? header->idFrom : 0);
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class CKeyed : public CWnd {
public:
    // Borrowed, and must be set before the first key arrives. The test points it at the parent's
    // list.
    std::vector<UINT>* keys {};
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message == WM_KEYDOWN)
            keys->push_back(static_cast<UINT>(msg->wParam));
        // Lets the key travel on to the edit, which is why the test finds the typed letter in its
        // text.
        return FALSE;
    }
};

TEST(WindowClass, RegisteredClassGetsItsBehaviourKeysAndNotifications)
{
    EnsureWidgetApp();
    detail::RegisterWindowClass("TestLine", &MakeLine);
    CParent parent;
    ASSERT_TRUE(parent.CreateEx(0, "", "parent", WS_OVERLAPPED, 0, 0, 200, 100, nullptr, nullptr));
    CKeyed line;
    line.keys = &parent.keys;
    // Class names compare without regard to case.
    ASSERT_TRUE(line.Create("TESTLINE", "first", WS_VISIBLE, CRect(0, 0, 100, 20), &parent, 77));
    parent.ShowWindow(SW_SHOW);

    EXPECT_EQ(line.GetWindowTextLength(), 5) << "the class's text, not the window's record";
    line.SetWindowText("ab");
    EXPECT_EQ(line.GetWindowTextLength(), 2);

    EXPECT_EQ(line.SendMessage(kPing), 43);
    EXPECT_EQ(parent.commands, std::vector<UINT>{ 9 });
    EXPECT_EQ(parent.notifiedIds, std::vector<UINT_PTR>{ 77 });

    auto* edit = detail::WidgetOf(line.GetSafeHwnd())->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    // The two halves of the event are checked apart: the window's chain sees the key code 'X',
    // while the edit inserts the text "x".
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    QCoreApplication::sendEvent(edit, &press);
    EXPECT_EQ(parent.keys, std::vector<UINT>{ 'X' }) << "the inner edit's key reached the window's chain";
    EXPECT_EQ(edit->text(), "abx") << "and then the edit itself";
    // A key the edit leaves unused goes on to the control's widget without a second offer.
    QKeyEvent unused(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(edit, &unused);
    // 0x71 is the virtual key code of F2. Exactly one new entry shows that the key was not offered
    // again on its way up to the host widget.
    EXPECT_EQ(parent.keys, (std::vector<UINT>{ 'X', 0x71 }));

    // Unregistered names still make plain windows.
    CWnd plain;
    ASSERT_TRUE(plain.Create("NoSuchClass", "", 0, CRect(0, 0, 10, 10), &parent, 78));
    // Without a registered behaviour nothing answers kPing, so the default result 0 comes back.
    EXPECT_EQ(plain.SendMessage(kPing), 0);
    parent.DestroyWindow();
}

} // namespace
