// What the report control draws with: the text font of cells and header, the grid lines, and the
// texts of an empty grid and of the sort line.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Object.h"
#include "platform/ui/Font.h"

class CXTPReportControl;

enum XTPReportGridStyle {
    xtpReportGridNoLines = 0,
    xtpReportGridSmallDots = 1,
    xtpReportGridLargeDots = 2,
    xtpReportGridDashes = 3,
    xtpReportGridSolid = 4,
};

class CXTPReportPaintManager : public CObject {
public:
    // Starts with the application's font (a font of its own exists only with a Qt GUI
    // application).
    explicit CXTPReportPaintManager(CXTPReportControl* control);

    // A copy of the record becomes the text font; the rows take its height.
    void SetTextFont(LOGFONT& logFont);
    CFont* GetTextFont() { return &m_fontText; }

    XTPReportGridStyle GetGridStyle(BOOL vertical) const { return vertical ? m_verticalGrid : m_horizontalGrid; }
    void SetGridStyle(BOOL vertical, XTPReportGridStyle style);

    // Shown in the middle of an empty grid; nothing when empty.
    CString m_strNoItems;
    // The caption of the sort line, kept for the owner; the grid shows its sort column by the
    // header's arrow.
    CString m_strSortBy;

private:
    CXTPReportControl* m_pControl;
    CFont m_fontText;
    XTPReportGridStyle m_verticalGrid { xtpReportGridNoLines };
    XTPReportGridStyle m_horizontalGrid { xtpReportGridSolid };
};
