// The sortable header's arrow and direction, and the flat look of the settings list's header.
#include "platform/xtp/FlatHeader.h"

#include "platform/ui/WidgetBridge.h"

#include <QHeaderView>
#include <QWidget>

namespace {

// Finds the Qt header view among the widget's descendants; null when the window has no widget or
// the widget holds no header view, so callers test the result.
QHeaderView* HeaderViewOf(HWND hwnd)
{
    QWidget* widget = detail::WidgetOf(hwnd);
    return widget ? widget->findChild<QHeaderView*>() : nullptr;
}

} // namespace

// Walks the whole header, so the previous arrow goes without being tracked: SetSortImage(2, FALSE)
// after a sort by column 0 clears column 0, puts HDF_SORTDOWN on column 2 and returns 0.
int CXTHeaderCtrl::SetSortImage(int column, BOOL ascending)
{
    const int previous = m_nSortedCol;
    m_nSortedCol = column;
    m_bAscending = ascending;
    for (int i = 0; i < GetItemCount(); ++i) {
        HDITEM item;
        // With only HDI_FORMAT in the mask, the read and the write back leave each item's text and
        // width alone.
        item.mask = HDI_FORMAT;
        GetItem(i, &item);
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (i == column)
            item.fmt |= ascending ? HDF_SORTUP : HDF_SORTDOWN;
        SetItem(i, &item);
    }
    return previous;
}

void CXTHeaderCtrl::InitializeHeader(BOOL boldFont)
{
    if (QHeaderView* view = HeaderViewOf(m_hWnd)) {
        // The font is changed on a copy, so it takes effect only through setFont.
        QFont font = view->font();
        font.setBold(boldFont != FALSE);
        view->setFont(font);
    }
}

void CXTFlatHeaderCtrl::InitializeHeader(BOOL boldFont)
{
    // The base sets the weight first; the flat look is then added as a style sheet.
    CXTHeaderCtrl::InitializeHeader(boldFont);
    if (QHeaderView* view = HeaderViewOf(m_hWnd))
        view->setStyleSheet("QHeaderView::section { border: none; border-right: 1px solid palette(mid);"
                            " border-bottom: 1px solid palette(mid); background: palette(button); padding: 2px 6px; }");
}
