// The report control's column header: which column lies under a point, and the width a column's
// texts need.
#pragma once

#include "platform/core/Object.h"
#include "platform/ui/Geometry.h"

class CXTPReportColumn;
class CXTPReportControl;

class CXTPReportHeader : public CObject {
public:
    explicit CXTPReportHeader(CXTPReportControl* control);

    // The visible column whose header holds point (the control's client coordinates); null
    // outside the header.
    CXTPReportColumn* HitTest(CPoint point) const;
    // The header section of column in client coordinates; empty when the column is hidden.
    CRect GetColumnRect(const CXTPReportColumn* column) const;
    // Sets a resizable column to the width its caption and the texts of all its rows need, in the
    // paint manager's text font; a column that is not resizable keeps its width.
    void BestFit(CXTPReportColumn* column);

private:
    CXTPReportControl* m_pControl;
};
