// The paint manager's font and grid settings; a change lays the control out again.
#include "platform/xtp/ReportPaintManager.h"

#include "platform/xtp/ReportControl.h"

#include <QApplication>
#include <QFont>

// Keeps the text font and the grid line styles, and tells the control, when there is one, after a
// setter has stored its value: a new font can change the row height and needs a layout, a grid
// style just a redraw.
CXTPReportPaintManager::CXTPReportPaintManager(CXTPReportControl* control) : m_pControl(control)
{
    if (detail::HasGuiApp()) {
        const LOGFONT logFont = detail::LogFontOf(QApplication::font());
        m_fontText.CreateFontIndirect(&logFont);
    }
}

void CXTPReportPaintManager::SetTextFont(LOGFONT& logFont)
{
    // Frees the old font before the same object takes the new one.
    m_fontText.DeleteObject();
    m_fontText.CreateFontIndirect(&logFont);
    if (m_pControl != nullptr)
        m_pControl->AdjustLayout();
}

void CXTPReportPaintManager::SetGridStyle(BOOL vertical, XTPReportGridStyle style)
{
    (vertical ? m_verticalGrid : m_horizontalGrid) = style;
    if (m_pControl != nullptr)
        m_pControl->RedrawControl();
}
