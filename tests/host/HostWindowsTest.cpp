// The bundled host's window calls: the message filter's windows, message boxes, and fitting a
// font to a rectangle with real metrics.
#include "host/bundled/HostWindows.h"
#include "host/lmCommonWindows.h"
#include "host/lmUtil.h"

#include "platform/core/CodePage.h"
#include "platform/ui/DrawingTestApp.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Wnd.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using testing_support::DrawingTest;

// Runs the host's window helpers against real window handles and font metrics, with the setup
// inherited from DrawingTest. The filter test follows handles from registration to destruction,
// the message box test swaps in a handler that records the request and plays the user, and the
// font tests measure text again to judge what CalcFontSize chose. Windows are destroyed explicitly
// and the previous message box handler is put back, since both outlast a single check.
class HostWindows : public DrawingTest {};

// A child of HWND_MESSAGE is a message-only window: it has a real handle but is never shown.
bool MakeMessageWindow(CWnd& wnd)
{
    return wnd.CreateEx(0, nullptr, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr) != FALSE;
}

TEST_F(HostWindows, FilterKeepsTheLiveWindowsHandedOver)
{
    CWnd first, second, never;
    ASSERT_TRUE(MakeMessageWindow(first));
    ASSERT_TRUE(MakeMessageWindow(second));
    ASSERT_TRUE(MakeMessageWindow(never));
    CPtrList handles;
    handles.AddTail(first.GetSafeHwnd());
    handles.AddTail(second.GetSafeHwnd());
    // The repeated handle must not count twice, so three entries give 2.
    handles.AddTail(first.GetSafeHwnd());
    EXPECT_EQ(lmSetFilterHwnd(&handles, 0), 2);
    EXPECT_EQ(lmSetFilterHwnd(&handles, 0), 0) << "known already";
    EXPECT_EQ(lmSetFilterHwnd(nullptr, 0), 0);
    EXPECT_TRUE(bundled::IsFilterWindow(first.GetSafeHwnd()));
    EXPECT_TRUE(bundled::IsFilterWindow(second.GetSafeHwnd()));
    EXPECT_FALSE(bundled::IsFilterWindow(never.GetSafeHwnd()));
    EXPECT_FALSE(bundled::IsFilterWindow(nullptr));

    // The handle is saved first because the CWnd no longer holds it once the window is destroyed.
    const HWND gone = first.GetSafeHwnd();
    ASSERT_TRUE(first.DestroyWindow());
    EXPECT_FALSE(bundled::IsFilterWindow(gone));
    // The destroyed window has also left the list, without any call to remove it.
    const std::vector<HWND> expected { second.GetSafeHwnd() };
    EXPECT_EQ(bundled::FilterWindows(), expected);

    CPtrList stale;
    stale.AddTail(gone);
    EXPECT_EQ(lmSetFilterHwnd(&stale, 0), 0) << "a destroyed window is not learnt";
    second.DestroyWindow();
    never.DestroyWindow();
}

TEST_F(HostWindows, MessageBoxShowsTheTextOwnedByTheWindow)
{
    // Columns: the type passed, the buttons, the icon shown, the user's answer, the result.
    const struct {
        UINT type;
        std::vector<int> buttons;
        detail::MessageBoxIcon icon;
        // 0 stands for a box closed without choosing a button; for a yes/no box the result is then
        // IDNO.
        int answer;
        int result;
    } cases[] = {
        { MB_OK, { IDOK }, detail::MessageBoxIcon::None, IDOK, IDOK },
        { MB_OK | MB_ICONEXCLAMATION, { IDOK }, detail::MessageBoxIcon::Warning, IDOK, IDOK },
        { MB_YESNO, { IDYES, IDNO }, detail::MessageBoxIcon::None, IDYES, IDYES },
        { MB_YESNO, { IDYES, IDNO }, detail::MessageBoxIcon::None, 0, IDNO },
    };
    CWnd owner;
    ASSERT_TRUE(MakeMessageWindow(owner));
    // 目前無警示觸發個股 in Big5, the process code page of the test.
    const std::string text = Utf8ToCodePage("目前無警示觸發個股", CP_BIG5);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type 0x" << std::hex << c.type << ", answer " << std::dec << c.answer);
        // Declared inside the loop so that it starts empty for each row; a handler that was never
        // called is then noticed.
        std::optional<detail::MessageBoxRequest> seen;
        const detail::MessageBoxHandler previous = detail::SetMessageBoxHandler([&](const detail::MessageBoxRequest& r) {
            seen = r;
            return c.answer;
        });
        EXPECT_EQ(lmShowMessageStr(owner.GetSafeHwnd(), text.c_str(), c.type), c.result);
        // Restored before the assertion below can leave the test, because the handler refers to
        // locals of this loop.
        detail::SetMessageBoxHandler(previous);
        ASSERT_TRUE(seen.has_value());
        EXPECT_EQ(seen->owner, owner.GetSafeHwnd());
        // The text went in as Big5 and must arrive as UTF-8, so this also checks the conversion.
        EXPECT_EQ(seen->textUtf8, "目前無警示觸發個股");
        EXPECT_EQ(seen->buttons, c.buttons);
        EXPECT_EQ(seen->icon, c.icon);
    }
    owner.DestroyWindow();
}

// The extent of text drawn with font on a measuring DC.
CSize ExtentWith(CFont& font, const CString& text)
{
    CDC dc;
    dc.SelectObject(&font);
    return dc.GetTextExtent(text);
}

TEST_F(HostWindows, FittedFontIsTheLargestThatFits)
{
    // Columns: the text (UTF-8), the rectangle's width and height; the starting font is the
    // history window's headline font (36 pixels, bold).
    const struct {
        const char* text;
        int width;
        int height;
    } cases[] = {
        { "台積電 (2330) 成交大於600 ", 311, 41 }, // the headline box of the window at 96 dpi
        { "台積電 (2330) 成交大於600 ", 120, 41 }, // narrow: the width decides
        { "AB", 400, 20 },                         // wide: the height decides
        { "", 200, 30 },
        { "a long headline that cannot fit", 4, 40 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "\"" << c.text << "\" in " << c.width << " x " << c.height);
        const CString text(Utf8ToCodePage(c.text, CP_BIG5).c_str());
        // Placed away from the origin so that mistaking the right edge for the width would show:
        // the first row spans 100 to 411, a width of 311.
        const CRect rect(100, 200, 100 + c.width, 200 + c.height);
        CFont font;
        ASSERT_TRUE(font.CreateFont(36, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, ""));
        CDC dc;
        // The font is passed by reference and holds the fitted font afterwards, so each row
        // creates its own starting font.
        ASSERT_TRUE(CalcFontSize(&dc, text, rect, font));

        LOGFONT fitted {};
        ASSERT_NE(font.GetLogFont(&fitted), 0);
        // Weight and face must carry over from the starting font; fitting may change only the
        // size.
        EXPECT_EQ(fitted.lfWeight, FW_BOLD);
        EXPECT_STREQ(fitted.lfFaceName, "");
        const CSize extent = ExtentWith(font, text);
        // A height of 1 is the smallest possible, and text may overflow even then, as a long
        // headline in 4 pixels can. The fit is therefore checked only above it.
        if (fitted.lfHeight > 1) {
            EXPECT_LE(extent.cx, rect.Width());
            EXPECT_LE(extent.cy, rect.Height());
        }
        // Proves the font is the largest: one unit more must overflow the width or the height.
        // Adding 1 enlarges the font because the height is positive, as in the starting 36.
        LOGFONT bigger = fitted;
        ++bigger.lfHeight;
        CFont larger;
        ASSERT_TRUE(larger.CreateFontIndirect(&bigger));
        const CSize largerExtent = ExtentWith(larger, text);
        EXPECT_TRUE(largerExtent.cx > rect.Width() || largerExtent.cy > rect.Height())
            << "height " << fitted.lfHeight << " + 1 still fits: " << largerExtent.cx << " x " << largerExtent.cy;
    }
}

TEST_F(HostWindows, NothingToFitLeavesTheFont)
{
    CFont font;
    ASSERT_TRUE(font.CreateFont(36, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, ""));
    const HGDIOBJ before = font.GetSafeHandle();
    // Left and right are both 10, so the width is 0; in the next call top and bottom coincide
    // instead.
    EXPECT_FALSE(CalcFontSize(nullptr, "AB", CRect(10, 10, 10, 40), font)) << "no width";
    EXPECT_FALSE(CalcFontSize(nullptr, "AB", CRect(10, 10, 50, 10), font)) << "no height";
    // The unchanged handle shows that a refused call leaves the caller's font object in place
    // instead of recreating it.
    EXPECT_EQ(font.GetSafeHandle(), before);
    // No font was ever created in this object, so there is nothing to start the fitting from and
    // the call fails despite a usable rectangle.
    CFont empty;
    EXPECT_FALSE(CalcFontSize(nullptr, "AB", CRect(0, 0, 50, 50), empty));
    EXPECT_TRUE(CalcFontSize(nullptr, "AB", CRect(0, 0, 50, 50), font)) << "a null DC measures on the screen";
}

} // namespace
