// The button cell: drawn with the DC's own edges so that it looks the same on every style.
#include "platform/xtp/RecordItemVirtualButton.h"

#include "platform/ui/DC.h"
#include "platform/xtp/ReportControl.h"

namespace {
constexpr COLORREF kButtonFace = RGB(240, 240, 240);
constexpr COLORREF kHotFace = RGB(229, 241, 251);
constexpr COLORREF kButtonLight = RGB(255, 255, 255);
constexpr COLORREF kButtonShadow = RGB(160, 160, 160);
constexpr COLORREF kButtonText = RGB(0, 0, 0);
constexpr COLORREF kGreyText = RGB(160, 160, 160);
// Pixels between the cell's edges and the button's.
constexpr int kButtonMargin = 2;
} // namespace

// A null action is dropped, so an entry GetAt finds is never null. The pointer must come from new
// and have no other owner, since the vector deletes it.
void CActionArgs::AddAction(CArgs* action)
{
    if (action != nullptr)
        m_actions.emplace_back(action);
}

const CArgs* CActionArgs::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_actions[static_cast<std::size_t>(index)].get() : nullptr;
}

int CDatBaseRecItem::Compare(CXTPReportColumn* column, CXTPReportRecordItem* other)
{
    // Without another item this cell counts as the greater one, which puts the missing one first.
    if (other == nullptr)
        return 1;
    return GetCaption(column).Compare(other->GetCaption(column));
}

CRecordItemVirtualButton::CRecordItemVirtualButton(CActionArgs* actions) : m_pActions(actions) {}

// Drawing and clicking both go by action 0; further actions in the list have no effect on the
// button.
const CArgs* CRecordItemVirtualButton::GetAction() const
{
    return m_pActions ? m_pActions->GetAt(0) : nullptr;
}

void CRecordItemVirtualButton::Draw(XTP_REPORTRECORDITEM_DRAWARGS* args, const XTP_REPORTRECORDITEM_METRICS& metrics)
{
    if (args == nullptr || args->pDC == nullptr)
        return;
    CDC* dc = args->pDC;
    CRect button = args->rcItem;
    // The margin comes off all four sides of a copy: a cell 20 pixels high gives a button of 16,
    // and one of 4 pixels or less leaves nothing to draw.
    button.DeflateRect(kButtonMargin, kButtonMargin);
    if (button.IsRectEmpty())
        return;
    const CArgs* action = GetAction();
    const bool enabled = action != nullptr && action->m_bEnabled;
    // One item may draw many rows, so the hot look depends on the row being drawn, not on the item
    // alone. A disabled button is never hot.
    const bool hot = enabled && args->pRow != nullptr && args->pRow->GetIndex() == m_nHotRow;
    dc->FillSolidRect(&button, hot ? kHotFace : kButtonFace);
    dc->Draw3dRect(&button, kButtonLight, kButtonShadow);
    const COLORREF oldColour = dc->SetTextColor(enabled ? kButtonText : kGreyText);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    // DT_VCENTER works only together with DT_SINGLELINE; DT_NOPREFIX shows an ampersand in the
    // text as it is.
    dc->DrawText(metrics.strText, &button, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldColour);
}

void CRecordItemVirtualButton::OnClick(XTP_REPORTRECORDITEM_CLICKARGS* args)
{
    const CArgs* action = GetAction();
    if (args == nullptr || args->pControl == nullptr || action == nullptr || !action->m_bEnabled)
        return;
    args->pControl->SendNotifyMessage(NM_REPORT_BUTTONCLICK, args->pRow, args->pColumn, this, args->ptClient);
}

void CRecordItemVirtualButton::OnMouseMove(UINT, CPoint, XTP_REPORTRECORDITEM_CLICKARGS* args)
{
    // The control calls this with a null row when the mouse leaves the cell, which resets the hot
    // row to -1; on entering it passes the new row. The control redraws afterwards, so nothing is
    // repainted here.
    m_nHotRow = args != nullptr && args->pRow != nullptr ? args->pRow->GetIndex() : -1;
}
