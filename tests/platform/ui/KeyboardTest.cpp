// Keys as messages: virtual-key codes, WM_KEYDOWN and WM_SYSKEYDOWN reaching the pre-translation
// chain from the focused control up to its dialog, eaten on TRUE, and the dialog's own keys.
#include "QtWidgetApp.h"
#include "TestDialog.h"

#include "platform/ui/Keyboard.h"

#include <gtest/gtest.h>

namespace {

using namespace testing_support;

// Presses keys on a test dialog's check box and checks who is offered the message and what the
// dialog then does. The check box and the dialog log into one list, dlg.offered, so its growth
// tells how far a key travelled: one entry for the control alone, two when the dialog saw it too.
// The eat flags stop a key at either stage; otherwise the dialog's own handling of Escape, Enter
// and mnemonics follows. Other tests call the key conversion directly or pass hand-made messages
// to AfxPreTranslateMessage.
class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureWidgetApp();
        // The templates must be registered before Create looks for kTestDialogId.
        RegisterTestTemplates();
        ASSERT_TRUE(dlg.Create(kTestDialogId));
        dlg.ShowWindow(SW_SHOW);
        // Makes the check box log into the dialog's own list, which keeps the order of the offers
        // across both.
        dlg.m_check.log = &dlg.offered;
    }
    CTestDialog dlg;
};

TEST(Keyboard, VirtualKeysOfQtKeys)
{
    // Qt key, virtual-key code (the Win32 VK_ table).
    const struct {
        int qt;
        // Letters and digits use their ASCII codes; 0 means the key has no virtual-key code here,
        // as for F13 and yen.
        UINT vk;
    } keys[] = {
        { Qt::Key_A, 'A' }, { Qt::Key_S, 'S' }, { Qt::Key_Z, 'Z' }, { Qt::Key_0, '0' }, { Qt::Key_9, '9' },
        { Qt::Key_Escape, VK_ESCAPE }, { Qt::Key_Return, VK_RETURN }, { Qt::Key_Enter, VK_RETURN },
        { Qt::Key_Tab, VK_TAB }, { Qt::Key_Left, VK_LEFT }, { Qt::Key_Up, VK_UP }, { Qt::Key_Right, VK_RIGHT },
        { Qt::Key_Down, VK_DOWN }, { Qt::Key_F1, VK_F1 }, { Qt::Key_F5, 0x74 }, { Qt::Key_F12, VK_F12 },
        { Qt::Key_Space, VK_SPACE }, { Qt::Key_Delete, VK_DELETE }, { Qt::Key_Alt, VK_MENU },
        { Qt::Key_F13, 0 }, { Qt::Key_yen, 0 },
    };
    for (const auto& k : keys)
        EXPECT_EQ(detail::VirtualKeyFromQt(k.qt), k.vk) << "Qt key 0x" << std::hex << k.qt;
}

TEST_F(KeyboardTest, KeysReachTheChainAsMessages)
{
    // Qt key and modifiers pressed on the check box, the message and code the chain must see.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        UINT message;
        UINT vk;
    } cases[] = {
        { Qt::Key_Escape, Qt::NoModifier, WM_KEYDOWN, VK_ESCAPE },
        { Qt::Key_S, Qt::AltModifier, WM_SYSKEYDOWN, 'S' },
        { Qt::Key_M, Qt::AltModifier, WM_SYSKEYDOWN, 'M' },
        { Qt::Key_F2, Qt::NoModifier, WM_KEYDOWN, 0x71 },
        { Qt::Key_Down, Qt::ShiftModifier, WM_KEYDOWN, VK_DOWN },
    };
    // The dialog eats each key, so the Escape of the first case does not close it and the later
    // cases still have a visible dialog.
    dlg.eatKeys = TRUE;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key 0x" << std::hex << c.key);
        dlg.offered.clear();
        PressKey(dlg.m_check.m_hWnd, c.key, c.modifiers);
        ASSERT_EQ(dlg.offered.size(), 2U) << "the control first, then its dialog";
        for (const MSG& msg : dlg.offered) {
            // The message keeps the focused control's handle even when the dialog is the one being
            // offered it.
            EXPECT_EQ(msg.hwnd, dlg.m_check.m_hWnd);
            EXPECT_EQ(msg.message, c.message);
            EXPECT_EQ(msg.wParam, c.vk);
            // The Alt flag in lParam must agree with the message: set for Alt+S, clear for
            // Shift+Down.
            EXPECT_EQ((msg.lParam & KF_ALTDOWN_LPARAM) != 0, c.message == WM_SYSKEYDOWN);
        }
        EXPECT_TRUE(dlg.IsWindowVisible()) << "an eaten key does nothing more";
    }
}

TEST_F(KeyboardTest, TrueEatsTheKeyOnTheWay)
{
    dlg.m_check.eat = TRUE;
    PressKey(dlg.m_check.m_hWnd, Qt::Key_Escape);
    EXPECT_EQ(dlg.offered.size(), 1U) << "the dialog never sees it";
    EXPECT_TRUE(dlg.IsWindowVisible());

    dlg.m_check.eat = FALSE;
    PressKey(dlg.m_check.m_hWnd, Qt::Key_Escape);
    // The list is not cleared between the presses: one entry from the eaten key plus two from this
    // one.
    EXPECT_EQ(dlg.offered.size(), 3U);
    EXPECT_FALSE(dlg.IsWindowVisible()) << "the dialog's own handling cancels it";
}

TEST_F(KeyboardTest, DialogKeysEnterAndMnemonics)
{
    PressKey(dlg.m_check.m_hWnd, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(dlg.applyClicks, 1) << "Alt+A clicks 套用(&A)";
    PressKey(dlg.m_check.m_hWnd, Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(dlg.m_check.GetCheck(), BST_CHECKED) << "Alt+X clicks the check box";
    EXPECT_EQ(dlg.checkClicks, 1);
    PressKey(dlg.m_check.m_hWnd, Qt::Key_Q, Qt::AltModifier);
    // Still 1 from the Alt+A above, so the unknown mnemonic clicked nothing.
    EXPECT_EQ(dlg.applyClicks, 1) << "no mnemonic Q";
    EXPECT_TRUE(dlg.IsWindowVisible());

    // Comes last because it closes the dialog that the earlier presses need open.
    PressKey(dlg.m_check.m_hWnd, Qt::Key_Return);
    EXPECT_FALSE(dlg.IsWindowVisible()) << "Enter is the default button, IDOK";
}

TEST_F(KeyboardTest, ModuleEntryRunsTheChain)
{
    MSG esc { .hwnd = dlg.m_check.m_hWnd, .message = WM_KEYDOWN, .wParam = VK_ESCAPE };
    EXPECT_TRUE(AfxPreTranslateMessage(&esc));
    EXPECT_EQ(dlg.offered.size(), 2U);
    EXPECT_FALSE(dlg.IsWindowVisible());

    MSG other { .hwnd = dlg.m_check.m_hWnd, .message = WM_KEYDOWN, .wParam = 'K' };
    EXPECT_FALSE(AfxPreTranslateMessage(&other));

    CTestDialog gone;
    ASSERT_TRUE(gone.Create(kTestDialogId));
    // The handle is copied while the window exists, so after DestroyWindow the message names a
    // window that is gone. The chain must return FALSE for it, although the same Escape is handled
    // for a live dialog.
    MSG stale { .hwnd = gone.m_hWnd, .message = WM_KEYDOWN, .wParam = VK_ESCAPE };
    gone.DestroyWindow();
    EXPECT_FALSE(AfxPreTranslateMessage(&stale));
    EXPECT_FALSE(AfxPreTranslateMessage(nullptr));
}

} // namespace
