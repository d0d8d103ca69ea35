// CXTResizeDialog: a dialog whose controls follow its size by anchors, each corner of a control
// moving by a fraction of the dialog's growth.
#pragma once

#include "platform/ui/Dialog.h"

#include <vector>

// A corner's share of the dialog's growth: x of the width's, y of the height's (0 stays, 1 moves
// all the way, 0.5 half).
struct CXTResizePoint {
    double x {};
    double y {};
};

inline constexpr CXTResizePoint SZ_TOP_LEFT { 0, 0 };
inline constexpr CXTResizePoint SZ_TOP_CENTER { 0.5, 0 };
inline constexpr CXTResizePoint SZ_TOP_RIGHT { 1, 0 };
inline constexpr CXTResizePoint SZ_MIDDLE_LEFT { 0, 0.5 };
inline constexpr CXTResizePoint SZ_MIDDLE_CENTER { 0.5, 0.5 };
inline constexpr CXTResizePoint SZ_MIDDLE_RIGHT { 1, 0.5 };
inline constexpr CXTResizePoint SZ_BOTTOM_LEFT { 0, 1 };
inline constexpr CXTResizePoint SZ_BOTTOM_CENTER { 0.5, 1 };
inline constexpr CXTResizePoint SZ_BOTTOM_RIGHT { 1, 1 };

class CXTResizeDialog : public CDialog {
public:
    // flags: accepted for the framework's shape; no flag changes the behaviour.
    explicit CXTResizeDialog(UINT templateId, CWnd* parent = nullptr, UINT flags = 0);

    // Anchors the child control id as it lies now: from here on each corner moves by its share
    // of how much the client area grows or shrinks from its present size. A control anchored
    // again keeps only the newer anchors. FALSE when the dialog has no such child.
    BOOL SetResize(int id, const CXTResizePoint& topLeft, const CXTResizePoint& bottomRight);

protected:
    // Places every anchored control for the new client size.
    void OnSize(UINT type, int cx, int cy);
    // The anchors go with the window.
    void OnDestroy();

    UINT m_nFlags {};

    DECLARE_MESSAGE_MAP()

private:
    struct Anchor {
        int id {};
        CXTResizePoint topLeft;
        CXTResizePoint bottomRight;
        // The control's rectangle (client coordinates) and the client size when it was anchored.
        CRect rect;
        CSize client;
    };
    std::vector<Anchor> m_anchors;
};
