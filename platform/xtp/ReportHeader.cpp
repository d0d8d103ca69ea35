// Header hit tests and best fit; widths are measured in the paint manager's text font, the font
// the cells are drawn in.
#include "platform/xtp/ReportHeader.h"

#include "platform/ui/DC.h"
#include "platform/xtp/ReportControl.h"
#include "platform/xtp/ReportWidgets.h"

#include <algorithm>

namespace {
// A cell's margins around its text.
constexpr int kFitPadding = 12;
} // namespace

CXTPReportHeader::CXTPReportHeader(CXTPReportControl* control) : m_pControl(control) {}

CXTPReportColumn* CXTPReportHeader::HitTest(CPoint point) const
{
    if (!m_pControl->m_pWidgets)
        return nullptr;
    return m_pControl->GetColumns()->GetVisibleAt(m_pControl->m_pWidgets->HeaderColumnAt(point));
}

CRect CXTPReportHeader::GetColumnRect(const CXTPReportColumn* column) const
{
    const int position = m_pControl->VisiblePosition(column);
    return m_pControl->m_pWidgets && position >= 0 ? m_pControl->m_pWidgets->HeaderSectionRect(position) : CRect();
}

void CXTPReportHeader::BestFit(CXTPReportColumn* column)
{
    if (column == nullptr || !column->IsResizable() || m_pControl->GetColumns()->IndexOf(column) < 0)
        return;
    CClientDC dc(m_pControl);
    CFont* old = dc.SelectObject(m_pControl->GetPaintManager()->GetTextFont());
    LONG widest = dc.GetTextExtent(column->GetCaption()).cx;
    const int rows = m_pControl->GetRows()->GetCount();
    for (int i = 0; i < rows; ++i)
        widest = std::max(widest, dc.GetTextExtent(m_pControl->GetCellText(i, column)).cx);
    if (old != nullptr)
        dc.SelectObject(old);
    // Room for the caption beside the sort arrow, whether or not the column is sorted now: a
    // click on the header later must not push the caption out.
    const int header = m_pControl->m_pWidgets ? m_pControl->m_pWidgets->HeaderSectionWidth(column->GetCaption()) : 0;
    column->SetWidth(std::max(static_cast<int>(widest) + kFitPadding, header));
}
