// The Qt side of the report control: an item view on a virtual table model inside the control's
// widget. The model asks the control for each cell as it is drawn; the view hands its mouse and
// key events to the control's window, so they arrive as messages.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/WinMessages.h"

#include <memory>

class CXTPReportControl;

namespace detail {

class ReportWidgetsImpl;

class ReportWidgets {
public:
    // The view inside the widget of control's window; null when the window has no widget.
    static std::unique_ptr<ReportWidgets> Make(CXTPReportControl& control, bool border);
    ~ReportWidgets();
    ReportWidgets(const ReportWidgets&) = delete;
    ReportWidgets& operator=(const ReportWidgets&) = delete;

    // New rows and columns: every cell is asked anew when drawn.
    void Reset(int rows, int visibleColumns);
    // Captions, widths, resizability, sort arrow and font of the control's present columns.
    void Layout();
    void Redraw();
    void SetUpdatesEnabled(bool enabled);
    void Resize(int cx, int cy);

    // In the control's client coordinates; -1 where there is no row or column.
    int RowAt(CPoint point) const;
    int ColumnAt(CPoint point) const;
    int HeaderColumnAt(CPoint point) const;
    // On the divider at a header section's right edge, where dragging resizes it.
    bool OnHeaderDivider(CPoint point) const;
    CRect CellRect(int row, int visibleColumn) const;
    CRect HeaderSectionRect(int visibleColumn) const;
    // The width a header section needs to show caption whole beside a sort arrow, in the
    // header's style and font; 0 without a view.
    int HeaderSectionWidth(const CString& caption) const;

    // See CXTPReportControl::GetFittedSize.
    CSize FittedSize(int rows, int width) const;

    void EnsureVisible(int row);
    void SetTopRow(int row);
    int TopRow() const;
    // Input goes to the view.
    void TakeFocus();

private:
    explicit ReportWidgets(std::unique_ptr<ReportWidgetsImpl> impl);
    std::unique_ptr<ReportWidgetsImpl> m_impl;
};

} // namespace detail
