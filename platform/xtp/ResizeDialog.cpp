// The resize dialog's anchors: recorded against the client size of their moment, applied on
// every WM_SIZE from the rectangles recorded, so rounding never accumulates.
#include "platform/xtp/ResizeDialog.h"

#include <algorithm>
#include <cmath>

BEGIN_MESSAGE_MAP(CXTResizeDialog, CDialog)
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CXTResizeDialog::CXTResizeDialog(UINT templateId, CWnd* parent, UINT flags) : CDialog(templateId, parent), m_nFlags(flags) {}

BOOL CXTResizeDialog::SetResize(int id, const CXTResizePoint& topLeft, const CXTResizePoint& bottomRight)
{
    CWnd* control = GetDlgItem(id);
    if (control == nullptr)
        return FALSE;
    CRect rect;
    control->GetWindowRect(&rect);
    ScreenToClient(&rect);
    CRect client;
    GetClientRect(&client);
    std::erase_if(m_anchors, [id](const Anchor& a) { return a.id == id; });
    m_anchors.push_back(Anchor { id, topLeft, bottomRight, rect, client.Size() });
    return TRUE;
}

void CXTResizeDialog::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    const auto shift = [](LONG edge, int growth, double share) {
        return static_cast<int>(edge + std::lround(growth * share));
    };
    for (const Anchor& a : m_anchors) {
        CWnd* control = GetDlgItem(a.id);
        if (control == nullptr)
            continue;
        const int dx = cx - a.client.cx;
        const int dy = cy - a.client.cy;
        const int left = shift(a.rect.left, dx, a.topLeft.x);
        const int top = shift(a.rect.top, dy, a.topLeft.y);
        // A dialog shrunk far enough would turn a control inside out: it keeps no size instead.
        const int right = std::max(left, shift(a.rect.right, dx, a.bottomRight.x));
        const int bottom = std::max(top, shift(a.rect.bottom, dy, a.bottomRight.y));
        control->MoveWindow(left, top, right - left, bottom - top, TRUE);
    }
}

void CXTResizeDialog::OnDestroy()
{
    m_anchors.clear();
    CDialog::OnDestroy();
}
