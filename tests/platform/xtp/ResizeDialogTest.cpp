// The resize dialog's anchors: each corner of a control moves by its share of the dialog's
// growth or shrinkage, from where the control lay when it was anchored.
#include "platform/ui/QtWidgetApp.h"

#include "platform/ui/Controls.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/xtp/ResizeDialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr UINT kDialogId = 9101;
// Row i of kAnchors belongs to the control with id kFirstControl + i, so the ids in kItems must
// run on from 40 without gaps, one for each row.
constexpr int kFirstControl = 40;
constexpr int kLateControl = 99;

constexpr DialogItemTemplate kItems[] = {
    { 40, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 10, 60, 20 },
    { 41, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 40, 60, 20 },
    { 42, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 70, 60, 20 },
    { 43, "STATIC", "", WS_CHILD | WS_VISIBLE, 80, 10, 60, 20 },
    { 44, "STATIC", "", WS_CHILD | WS_VISIBLE, 80, 40, 60, 20 },
    { 45, "STATIC", "", WS_CHILD | WS_VISIBLE, 80, 70, 60, 20 },
};
constexpr DialogTemplate kTemplates[] = {
    { kDialogId, LANG_TRADITIONAL_CHINESE, WS_POPUP | WS_CAPTION | WS_THICKFRAME | DS_SETFONT, "縮放", "Sans", 9, 0, 0, 160,
      100, kItems },
};

// Columns: top-left and bottom-right anchors; the moves of the left, top, right and bottom
// edges when the client area grows by (100, 50), the shares of that growth the anchors name.
struct AnchorCase {
    CXTResizePoint topLeft, bottomRight;
    int left, top, right, bottom;
};
// A middle anchor takes half of the growth: of (100, 50) that is 50 across and 25 down, for both
// corners, so the control moves without changing size.
const AnchorCase kAnchors[] = {
    { SZ_TOP_LEFT, SZ_TOP_LEFT, 0, 0, 0, 0 },
    { SZ_TOP_LEFT, SZ_TOP_RIGHT, 0, 0, 100, 0 },
    { SZ_BOTTOM_RIGHT, SZ_BOTTOM_RIGHT, 100, 50, 100, 50 },
    { SZ_BOTTOM_LEFT, SZ_BOTTOM_LEFT, 0, 50, 0, 50 },
    { SZ_TOP_LEFT, SZ_BOTTOM_RIGHT, 0, 0, 100, 50 },
    { SZ_MIDDLE_CENTER, SZ_MIDDLE_CENTER, 50, 25, 50, 25 },
};

class AnchoredDialog : public CXTResizeDialog {
public:
    AnchoredDialog() : CXTResizeDialog(kDialogId, nullptr, 0) {}

    // The anchors are set while the dialog still has its first size, which makes that size the
    // base the growth is measured from.
    BOOL OnInitDialog() override
    {
        CXTResizeDialog::OnInitDialog();
        for (int i = 0; i < static_cast<int>(std::size(kAnchors)); ++i)
            SetResize(kFirstControl + i, kAnchors[i].topLeft, kAnchors[i].bottomRight);
        return TRUE;
    }
    using CXTResizeDialog::SetResize;
};

class ResizeDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::EnsureWidgetApp();
        // Static, so the template is registered once although SetUp runs before each test; it has
        // to come before Create, which names the dialog only by its id.
        static const DialogTemplateRegistration registration { AfxGetAppModuleState(), kTemplates };
        ASSERT_TRUE(dialog.Create(kDialogId));
        dialog.GetClientRect(&initialClient);
        // Kept in kAnchors order, so that initial[i] is the starting rectangle of control
        // kFirstControl + i.
        for (int i = 0; i < static_cast<int>(std::size(kAnchors)); ++i)
            initial.push_back(ChildRect(kFirstControl + i));
    }
    void TearDown() override { dialog.DestroyWindow(); }

    // GetWindowRect answers in screen coordinates; converting them to the dialog's client area
    // leaves the dialog's own position out of the comparison.
    CRect ChildRect(int id) const
    {
        CRect r;
        dialog.GetDlgItem(id)->GetWindowRect(&r);
        dialog.ScreenToClient(&r);
        return r;
    }
    void ResizeClient(int cx, int cy)
    {
        CRect frame;
        dialog.GetWindowRect(&frame);
        dialog.MoveWindow(frame.left, frame.top, cx, cy);
    }

    AnchoredDialog dialog;
    CRect initialClient;
    std::vector<CRect> initial;
};

TEST_F(ResizeDialog, AnchorsMoveAndStretchByTheirShareOfTheGrowth)
{
    // Growing, then shrinking below the first size: the same shares, scaled by the change.
    for (const double scale : { 1.0, -0.2 }) {
        // Rounded, not truncated, because -0.2 has no exact binary form: a move of 25 must come
        // out as -5.
        const auto scaled = [scale](int move) { return static_cast<int>(std::lround(move * scale)); };
        const int dx = scaled(100);
        const int dy = scaled(50);
        // Both passes count from initialClient, not from the size the pass before left: the second
        // goes from +100 straight to -20 across, and the edges must still match the first layout.
        ResizeClient(initialClient.Width() + dx, initialClient.Height() + dy);
        for (int i = 0; i < static_cast<int>(std::size(kAnchors)); ++i) {
            const AnchorCase& a = kAnchors[i];
            SCOPED_TRACE(testing::Message() << "control " << kFirstControl + i << " anchors (" << a.topLeft.x << "," << a.topLeft.y
                                            << ")-(" << a.bottomRight.x << "," << a.bottomRight.y << ") change " << dx << "," << dy);
            const CRect was = initial[static_cast<std::size_t>(i)];
            const CRect now = ChildRect(kFirstControl + i);
            EXPECT_EQ(now.left - was.left, scaled(a.left));
            EXPECT_EQ(now.top - was.top, scaled(a.top));
            EXPECT_EQ(now.right - was.right, scaled(a.right));
            EXPECT_EQ(now.bottom - was.bottom, scaled(a.bottom));
        }
    }
}

TEST_F(ResizeDialog, LaterControlsAnchorFromWhereTheyAreThen)
{
    // The dialog has already grown by (40, 20) when the late control is anchored. The next resize
    // brings it to (70, 30), so only (30, 10) counts: right 105 + 30 = 135, bottom 55 + 10 = 65.
    ResizeClient(initialClient.Width() + 40, initialClient.Height() + 20);
    CStatic late;
    ASSERT_TRUE(late.Create("", WS_VISIBLE, CRect(5, 5, 105, 55), &dialog, kLateControl));
    // No control has this id, so there is nothing to anchor and the call must report failure.
    EXPECT_FALSE(dialog.SetResize(12345, SZ_TOP_LEFT, SZ_BOTTOM_RIGHT));
    ASSERT_TRUE(dialog.SetResize(kLateControl, SZ_TOP_LEFT, SZ_TOP_LEFT));
    // Anchored again: only the newer anchors count.
    ASSERT_TRUE(dialog.SetResize(kLateControl, SZ_TOP_LEFT, SZ_BOTTOM_RIGHT));
    ResizeClient(initialClient.Width() + 70, initialClient.Height() + 30);
    EXPECT_EQ(ChildRect(kLateControl), CRect(5, 5, 135, 65));

    // Shrunk past its size, a stretching control keeps no size rather than turning inside out.
    ResizeClient(initialClient.Width() - 200, initialClient.Height() - 100);
    // Measured from the anchoring size the change is (-240, -120), more than the control's 100 by
    // 50; unclamped it would be -140 wide and -70 high.
    const CRect squeezed = ChildRect(kLateControl);
    EXPECT_EQ(squeezed.Width(), 0);
    EXPECT_EQ(squeezed.Height(), 0);
    // The control is a local object, so its window is destroyed here, before the object goes out
    // of scope and before TearDown destroys the parent dialog.
    late.DestroyWindow();
}

} // namespace
