// Popup menus: the items a menu is made of, the choice returned or sent to the owner, a dismissal,
// through the test seam and on a real Qt menu.
#include "QtWidgetApp.h"

#include "platform/ui/Menu.h"
#include "platform/ui/WinMessages.h"
#include "platform/ui/WndConstants.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A window that records the commands it is sent.
class CCommandSink : public CWnd {
public:
    std::vector<UINT> commands;

protected:
    // Each message still goes on to the base class after WM_COMMAND has been noted, so the window
    // behaves like a plain CWnd apart from the recording.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Win32 puts the command ID in the low 16 bits of wParam and a notification code in the
        // high ones, so the high word is cut off before the ID is kept.
        if (message == WM_COMMAND)
            commands.push_back(LOWORD(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class Menus : public ::testing::Test {
protected:
    void SetUp() override { testing_support::EnsureWidgetApp(); }
    // The handlers capture locals of the test body by reference, so none may stay installed after
    // the body returns. The test on a real Qt menu also needs the seam empty.
    void TearDown() override { detail::SetPopupMenuHandler({}); }

    // The ASSERT macros return from this function alone, which is why it must be void. The IDs 11,
    // 0 and 12 in this order are what the tests below expect.
    static void Fill(CMenu& menu)
    {
        ASSERT_TRUE(menu.CreatePopupMenu());
        ASSERT_TRUE(menu.AppendMenu(MF_STRING, 11, "first"));
        ASSERT_TRUE(menu.AppendMenu(MF_SEPARATOR));
        ASSERT_TRUE(menu.AppendMenu(MF_STRING, 12, "second"));
    }
};

TEST_F(Menus, TheChoiceIsReturnedOrSentToTheOwner)
{
    CCommandSink owner;
    ASSERT_TRUE(owner.Create("Pane", "", 0, CRect(0, 0, 10, 10), nullptr, 0));
    // Columns: what the seam answers, the flags, the result, the commands the owner gets.
    const struct {
        // An answer counts only if an item has that ID: 99 matches none of 11 and 12, so it gives
        // 0 just as a dismissal does.
        UINT_PTR answer;
        UINT flags;
        // With TPM_RETURNCMD this is the chosen ID itself and the owner gets no command; without
        // it, it only tells whether something was chosen, and the ID travels in WM_COMMAND.
        BOOL result;
        std::vector<UINT> commands;
    } cases[] = {
        { 12, TPM_RETURNCMD, 12, {} },
        { 0, TPM_RETURNCMD, 0, {} },
        { 99, TPM_RETURNCMD, 0, {} },
        { 11, TPM_LEFTALIGN, TRUE, { 11 } },
        { 0, TPM_LEFTALIGN, FALSE, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "answer " << c.answer << ", flags " << c.flags);
        // One owner serves all the rows, so commands left from the row before would spoil the
        // comparison.
        owner.commands.clear();
        std::vector<detail::PopupMenuRequest> shown;
        detail::SetPopupMenuHandler([&](const detail::PopupMenuRequest& request) {
            shown.push_back(request);
            return c.answer;
        });
        CMenu menu;
        Fill(menu);
        EXPECT_EQ(menu.GetMenuItemCount(), 3u);
        EXPECT_EQ(menu.TrackPopupMenu(c.flags, 30, 40, &owner), c.result);
        // No event loop runs between the call and this check, so the command must have reached the
        // owner before TrackPopupMenu returned.
        EXPECT_EQ(owner.commands, c.commands);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].owner, owner.GetSafeHwnd());
        EXPECT_EQ(shown[0].x, 30);
        EXPECT_EQ(shown[0].y, 40);
        // The separator keeps its place with ID 0 and an empty text, so the two lists stay
        // parallel.
        EXPECT_EQ(shown[0].ids, (std::vector<UINT_PTR> { 11, 0, 12 }));
        EXPECT_EQ(shown[0].textsUtf8, (std::vector<std::string> { "first", "", "second" }));
    }
    EXPECT_TRUE(owner.DestroyWindow());
}

TEST_F(Menus, AMenuNotCreatedShowsNothing)
{
    int shown = 0;
    detail::SetPopupMenuHandler([&](const detail::PopupMenuRequest&) -> UINT_PTR {
        ++shown;
        return 1;
    });
    CMenu menu;
    EXPECT_FALSE(menu.AppendMenu(MF_STRING, 1, "x"));
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, nullptr), 0);
    EXPECT_EQ(shown, 0);
}

TEST_F(Menus, AQtMenuGivesTheItemChosenAndNothingWhenClosed)
{
    // Columns: the item chosen on the real menu (-1: the menu is closed), the result.
    const struct {
        // An index that skips separators: 1 means "second" with ID 12, though that action is third
        // on the menu.
        int chosen;
        BOOL result;
    } cases[] = { { 1, 12 }, { -1, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        std::vector<std::string> texts;
        // Queued beforehand because TrackPopupMenu returns only once the menu has closed; the
        // lambda runs from the event loop inside that call, while the locals it refers to are
        // still alive.
        QTimer::singleShot(0, [&] {
            QMenu* popup = nullptr;
            for (QWidget* const widget : QApplication::topLevelWidgets())
                if (auto* const menu = qobject_cast<QMenu*>(widget); menu != nullptr && menu->isVisible())
                    popup = menu;
            ASSERT_NE(popup, nullptr);
            std::vector<QAction*> items;
            for (QAction* action : popup->actions()) {
                if (action->isSeparator())
                    continue;
                texts.push_back(action->text().toStdString());
                items.push_back(action);
            }
            if (c.chosen < 0) {
                popup->close();
                return;
            }
            // The user moves to the item and presses Enter.
            popup->setActiveAction(items[static_cast<std::size_t>(c.chosen)]);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            // sendEvent delivers before it returns, so the event can live on the stack.
            QCoreApplication::sendEvent(popup, &enter);
        });
        CMenu menu;
        Fill(menu);
        EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, nullptr), c.result);
        // Also shows that the lambda ran and found the menu, which a result of 0 alone would not
        // prove.
        EXPECT_EQ(texts, (std::vector<std::string> { "first", "second" }));
    }
}

} // namespace
