// The report control's item view: a table view on a model of no data of its own. Cells are drawn
// by the control through a paint DC on the view's painter; mouse and key events go through the
// control's own widget, whose peer turns them into the window's messages.
#include "platform/xtp/ReportWidgets.h"

#include "platform/core/CodePage.h"
#include "platform/ui/DC.h"
#include "platform/ui/WidgetBridge.h"
#include "platform/xtp/ReportControl.h"

#include <QAbstractTableModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTableView>

#include <algorithm>

namespace detail {

namespace {

// QString::fromStdString reads UTF-8, so the text is converted to that first.
QString ToQt(const CString& text)
{
    return QString::fromStdString(ToUtf8(text.GetString()));
}

// Right and bottom are exclusive and come from the size, because QRect::right() is one less: a
// rectangle at 10, 5 of size 20 by 8 becomes 10, 5, 30, 13, where right() would give 29.
CRect ToRect(const QRect& r)
{
    return CRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
}

// Rows and columns as counts only: every text comes from the control when it is asked for.
class ReportModel final : public QAbstractTableModel {
public:
    ReportModel(CXTPReportControl& control, QObject* parent) : QAbstractTableModel(parent), m_control(control) {}

    void Reset(int rows, int columns)
    {
        // The reset signals enclose the new counts, so that the attached view drops what it knew
        // of the old ones. Negative counts become 0.
        beginResetModel();
        m_rows = std::max(rows, 0);
        m_columns = std::max(columns, 0);
        endResetModel();
    }
    void HeaderChanged()
    {
        // With no columns the range would run from 0 to -1, so nothing is signalled.
        if (m_columns > 0)
            emit headerDataChanged(Qt::Horizontal, 0, m_columns - 1);
    }

    // The table is flat: a cell as parent has no children, and the counts belong to the invalid
    // root index.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_columns; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // A tooltip gets the same text as its cell, or none while the control's tooltips are off.
        // Other roles get an empty value, since the delegate leaves the drawing to the control.
        const bool wanted = role == Qt::DisplayRole || (role == Qt::ToolTipRole && m_control.IsToolTipsEnabled());
        if (!index.isValid() || !wanted)
            return {};
        return ToQt(m_control.GetCellText(index.row(), m_control.GetColumns()->GetVisibleAt(index.column())));
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        // section counts visible columns, so a hidden column leaves no gap among the captions.
        const CXTPReportColumn* column = m_control.GetColumns()->GetVisibleAt(section);
        return column != nullptr ? QVariant(ToQt(column->GetCaption())) : QVariant();
    }

private:
    CXTPReportControl& m_control;
    int m_rows {};
    int m_columns {};
};

// Each cell is drawn by the control on a paint DC that borrows the view's painter.
class ReportDelegate final : public QStyledItemDelegate {
public:
    ReportDelegate(CXTPReportControl& control, QObject* parent) : QStyledItemDelegate(parent), m_control(control) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const HWND hwnd = m_control.GetSafeHwnd();
        BeginPaint(hwnd, *painter);
        {
            // The inner block destroys the DC before EndPaint, while the painter handed to
            // BeginPaint is still lent to the window.
            CPaintDC dc(&m_control);
            m_control.DrawCell(&dc, index.row(), m_control.GetColumns()->GetVisibleAt(index.column()), ToRect(option.rect));
        }
        EndPaint(hwnd);
    }

private:
    CXTPReportControl& m_control;
};

// Mouse and key events are handed to the control's widget rather than sent as messages from
// here: its peer defers the widgets' deletion while it is in an event, so a handler may destroy
// the window safely.
class ReportView final : public QTableView {
public:
    ReportView(CXTPReportControl& control, QWidget* peer) : QTableView(peer), m_control(control), m_peer(peer) {}

    // A model reset lays the view out on a later event; scrolling and hit tests need it now.
    void LayOutNow()
    {
        executeDelayedItemsLayout();
        updateGeometries();
    }

    // Gives the peer a copy of the event with the position in the peer's coordinates. Under a
    // header 24 pixels high and with no frame, the viewport point 10, 5 arrives as 10, 29.
    void ForwardMouse(QMouseEvent* e, QWidget* from)
    {
        const QPointF local = from->mapTo(m_peer, e->position().toPoint());
        QMouseEvent copy(e->type(), local, e->globalPosition(), e->button(), e->buttons(), e->modifiers());
        // The call goes through QObject because QWidget declares event as protected; being
        // virtual, it still reaches the peer's own override.
        static_cast<QObject*>(m_peer)->event(&copy);
    }

protected:
    bool viewportEvent(QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            ForwardMouse(static_cast<QMouseEvent*>(e), viewport());
            // Returning true without calling the base class keeps the table view's own press and
            // drag handling from running beside the control's.
            return true;
        case QEvent::Leave: {
            // Leaving the rows is a move to where no cell is.
            QMouseEvent away(QEvent::MouseMove, QPointF(-1, -1), QPointF(-1, -1), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            // Sent directly and not through ForwardMouse, which would shift the position by the
            // viewport's offset, so that it would no longer be -1, -1.
            static_cast<QObject*>(m_peer)->event(&away);
            return QTableView::viewportEvent(e);
        }
        default:
            return QTableView::viewportEvent(e);
        }
    }

    // The window's pre-translation and message map see a key first; what they leave moves
    // through the rows. Keys stop here, as they stop at the focus window.
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
            return QTableView::event(e);
        // A key handler may destroy this view; the guarded pointer then turns null, and no member
        // is touched after that.
        const QPointer<ReportView> self(this);
        // Marked accepted beforehand, so that a key the peer ignores can be told from one it has
        // handled.
        e->setAccepted(true);
        static_cast<QObject*>(m_peer)->event(e);
        if (self && !e->isAccepted()) {
            e->setAccepted(true);
            QTableView::event(e);
        }
        // A key left ignored would go on to the parent widget, the peer, which has already seen
        // it.
        e->accept();
        return true;
    }

    void paintEvent(QPaintEvent* e) override
    {
        // The base class paints first, so the text of an empty grid lies on top of the cleared
        // background.
        QTableView::paintEvent(e);
        const CXTPReportPaintManager* paint = m_control.GetPaintManager();
        if (model()->rowCount() != 0 || paint->m_strNoItems.IsEmpty())
            return;
        QPainter painter(viewport());
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::Text));
        // The text is centred in a band two default rows high at the top of the viewport: rows of
        // 22 pixels give a band of 44.
        const QRect area(0, 0, viewport()->width(), verticalHeader()->defaultSectionSize() * 2);
        painter.drawText(area, Qt::AlignHCenter | Qt::AlignVCenter, ToQt(paint->m_strNoItems));
    }

private:
    CXTPReportControl& m_control;
    QWidget* m_peer;
};

// The header keeps its own dragging of column widths; its presses and releases also reach the
// window as messages.
class HeaderFilter final : public QObject {
public:
    HeaderFilter(ReportView& view, QObject* parent) : QObject(parent), m_view(view) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        const auto type = e->type();
        // Moves are left out, so the window hears of a divider drag by its press and release. The
        // position is relative to watched, the header's viewport.
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::MouseButtonRelease)
            m_view.ForwardMouse(static_cast<QMouseEvent*>(e), static_cast<QWidget*>(watched));
        // False lets the header handle the event as well; without that its dividers could not be
        // dragged.
        return false;
    }

private:
    ReportView& m_view;
};

} // namespace

class ReportWidgetsImpl {
public:
    // Members are initialised in declaration order, so m_view exists when m_model takes it as
    // parent. The delegate and the header filter are children of the view too and are deleted with
    // it.
    ReportWidgetsImpl(CXTPReportControl& control, QWidget* peer, bool border)
        : m_control(control), m_peer(peer), m_view(new ReportView(control, peer)), m_model(new ReportModel(control, m_view))
    {
        m_view->setModel(m_model);
        m_view->setItemDelegate(new ReportDelegate(control, m_view));
        m_view->setFrameShape(border ? QFrame::StyledPanel : QFrame::NoFrame);
        // The selection lives in the control's rows, so the view keeps none of its own.
        m_view->setSelectionMode(QAbstractItemView::NoSelection);
        m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        m_view->setShowGrid(false);
        m_view->setWordWrap(false);
        // Without tracking, moves would arrive only while a button is held, and items would not
        // learn that the mouse passes over them.
        m_view->viewport()->setMouseTracking(true);
        m_view->setTabKeyNavigation(false);
        m_view->verticalHeader()->hide();
        m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        m_view->verticalHeader()->setMinimumSectionSize(1);
        QHeaderView* header = m_view->horizontalHeader();
        header->setSectionsClickable(false);
        // Sections that cannot be moved keep Qt's logical index equal to the position among the
        // visible columns, which is what GetVisibleAt takes.
        header->setSectionsMovable(false);
        header->setHighlightSections(false);
        header->setStretchLastSection(false);
        // Lets a drag narrow a column down to nothing instead of stopping at the style's minimum
        // width.
        header->setMinimumSectionSize(0);
        header->viewport()->installEventFilter(new HeaderFilter(*m_view, m_view));
        // A user's drag is stored in the column before the notification goes out, so that a
        // handler reads the new width. Layout raises the same signal through resizeSection;
        // m_applying keeps it from being taken for a drag.
        QObject::connect(header, &QHeaderView::sectionResized, m_view, [this](int section, int, int size) {
            if (m_applying)
                return;
            if (CXTPReportColumn* column = m_control.GetColumns()->GetVisibleAt(section)) {
                column->SetWidth(size);
                m_control.SendNotifyMessage(XTP_NM_REPORT_COLUMNWIDTHCHANGED, nullptr, column, nullptr, CPoint());
            }
        });
        // Focus meant for the control's window goes to the view, whose event method offers keys to
        // the window first.
        m_peer->setFocusProxy(m_view);
        m_view->setGeometry(0, 0, m_peer->width(), m_peer->height());
        m_view->show();
    }

    ReportView* View() const { return m_view.data(); }
    // The model is a child of the view and is deleted with it, so m_model may be used only after
    // this test or a test of View().
    ReportModel* Model() const { return m_view ? m_model : nullptr; }

    // mapFrom needs m_peer to be an ancestor of to, which holds for the view, its viewport and its
    // header.
    QPoint FromClient(const QWidget* to, CPoint point) const { return to->mapFrom(m_peer, QPoint(point.x, point.y)); }

    CXTPReportControl& m_control;
    // Usable as long as m_view is set: the view is its child and cannot outlive it.
    QWidget* m_peer;
    // The view belongs to the control's widget, which may be gone before this object is.
    QPointer<ReportView> m_view;
    ReportModel* m_model;
    bool m_applying {};
};

// Needs the control's window: without a widget the result is null, which users of the pointer must
// test for.
std::unique_ptr<ReportWidgets> ReportWidgets::Make(CXTPReportControl& control, bool border)
{
    QWidget* peer = WidgetOf(control.GetSafeHwnd());
    if (peer == nullptr)
        return nullptr;
    return std::unique_ptr<ReportWidgets>(new ReportWidgets(std::make_unique<ReportWidgetsImpl>(control, peer, border)));
}

ReportWidgets::ReportWidgets(std::unique_ptr<ReportWidgetsImpl> impl) : m_impl(std::move(impl)) {}

// Defined here because the unique_ptr needs the complete ReportWidgetsImpl to delete it.
ReportWidgets::~ReportWidgets() = default;

void ReportWidgets::Reset(int rows, int visibleColumns)
{
    if (ReportModel* model = m_impl->Model()) {
        model->Reset(rows, visibleColumns);
        m_impl->View()->LayOutNow();
    }
}

void ReportWidgets::Layout()
{
    ReportView* view = m_impl->View();
    if (view == nullptr)
        return;
    CXTPReportControl& control = m_impl->m_control;
    CXTPReportColumns* columns = control.GetColumns();
    const int count = columns->GetVisibleColumnsCount();
    // Set before the first change and cleared after LayOutNow, so that no width applied in between
    // is written back to a column or notified.
    m_impl->m_applying = true;
    // Showing or hiding a column changes the count. The sections must match it before the loop
    // below addresses them by index; the row count stays as it was.
    if (m_impl->m_model->columnCount(QModelIndex()) != count)
        m_impl->m_model->Reset(m_impl->m_model->rowCount(QModelIndex()), count);
    if (const QFont* font = FontOf(*control.GetPaintManager()->GetTextFont())) {
        view->setFont(*font);
        view->horizontalHeader()->setFont(*font);
        // The rows are the font's height plus 6 pixels: 16 gives 22. One default size serves them
        // all, so no row has to be measured.
        view->verticalHeader()->setDefaultSectionSize(QFontMetrics(*font).height() + 6);
    }
    QHeaderView* header = view->horizontalHeader();
    // Stays -1 when no visible column is sorted, which hides the arrow even if a hidden column is
    // the sort column.
    int sortSection = -1;
    for (int i = 0; i < count; ++i) {
        const CXTPReportColumn* column = columns->GetVisibleAt(i);
        header->setSectionResizeMode(i, column->IsResizable() ? QHeaderView::Interactive : QHeaderView::Fixed);
        header->resizeSection(i, column->GetWidth());
        if (column->IsSorted())
            sortSection = i;
    }
    const CXTPReportColumn* sorted = columns->GetSortColumn();
    header->setSortIndicatorShown(sortSection >= 0);
    header->setSortIndicator(sortSection, sorted != nullptr && !sorted->IsSortedIncreasing() ? Qt::DescendingOrder : Qt::AscendingOrder);
    m_impl->m_model->HeaderChanged();
    view->LayOutNow();
    m_impl->m_applying = false;
}

void ReportWidgets::Redraw()
{
    if (ReportView* view = m_impl->View()) {
        // update() queues a repaint, so several calls in a row end in one. The header paints on a
        // viewport of its own and has to be asked separately.
        view->viewport()->update();
        view->horizontalHeader()->viewport()->update();
    }
}

void ReportWidgets::SetUpdatesEnabled(bool enabled)
{
    if (ReportView* view = m_impl->View())
        view->setUpdatesEnabled(enabled);
}

void ReportWidgets::Resize(int cx, int cy)
{
    if (ReportView* view = m_impl->View())
        view->setGeometry(0, 0, std::max(cx, 0), std::max(cy, 0));
}

int ReportWidgets::RowAt(CPoint point) const
{
    ReportView* view = m_impl->View();
    if (view == nullptr)
        return -1;
    const QPoint p = m_impl->FromClient(view->viewport(), point);
    // rowAt looks at y alone, so the rectangle test keeps out points on the header or the scroll
    // bars. Below the last row rowAt itself gives -1.
    return view->viewport()->rect().contains(p) ? view->rowAt(p.y()) : -1;
}

int ReportWidgets::ColumnAt(CPoint point) const
{
    ReportView* view = m_impl->View();
    if (view == nullptr)
        return -1;
    const QPoint p = m_impl->FromClient(view->viewport(), point);
    return view->viewport()->rect().contains(p) ? view->columnAt(p.x()) : -1;
}

int ReportWidgets::HeaderColumnAt(CPoint point) const
{
    ReportView* view = m_impl->View();
    if (view == nullptr)
        return -1;
    const QHeaderView* header = view->horizontalHeader();
    const QPoint p = m_impl->FromClient(header, point);
    // logicalIndexAt allows for horizontal scrolling and gives -1 to the right of the last
    // section.
    return header->isVisible() && header->rect().contains(p) ? header->logicalIndexAt(p.x()) : -1;
}

bool ReportWidgets::OnHeaderDivider(CPoint point) const
{
    ReportView* view = m_impl->View();
    const int section = HeaderColumnAt(point);
    if (view == nullptr || section < 0)
        return false;
    const QHeaderView* header = view->horizontalHeader();
    const int x = m_impl->FromClient(header, point).x();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, header);
    // A divider can be gripped from both sides, so the left neighbour's edge is tried as well as
    // the section's own. With widths 100 and 80 and a margin of 4, x 97 lies in section 0 and x
    // 102 in section 1, yet both are near the edge at 100. The section left of the edge decides,
    // as it is the one a drag resizes.
    for (const int s : { section - 1, section }) {
        if (s < 0 || header->sectionResizeMode(s) != QHeaderView::Interactive)
            continue;
        const int edge = header->sectionViewportPosition(s) + header->sectionSize(s);
        if (std::abs(x - edge) <= margin)
            return true;
    }
    return false;
}

CRect ReportWidgets::CellRect(int row, int visibleColumn) const
{
    ReportView* view = m_impl->View();
    if (view == nullptr)
        return CRect();
    const QRect r = view->visualRect(m_impl->m_model->index(row, visibleColumn));
    // A row or column out of range gives an invalid index and so an invalid rectangle. A cell
    // scrolled wholly out of sight gives an empty result too, while one partly in sight keeps its
    // full rectangle, not cut to the viewport.
    if (!r.isValid() || !r.intersects(view->viewport()->rect()))
        return CRect();
    return ToRect(QRect(view->viewport()->mapTo(m_impl->m_peer, r.topLeft()), r.size()));
}

CRect ReportWidgets::HeaderSectionRect(int visibleColumn) const
{
    ReportView* view = m_impl->View();
    // Unlike in CellRect, a section scrolled out of sight keeps its rectangle, which may then lie
    // outside the client area.
    if (view == nullptr || visibleColumn < 0 || visibleColumn >= m_impl->m_model->columnCount(QModelIndex()))
        return CRect();
    const QHeaderView* header = view->horizontalHeader();
    const QRect r(header->sectionViewportPosition(visibleColumn), 0, header->sectionSize(visibleColumn), header->height());
    return ToRect(QRect(header->viewport()->mapTo(m_impl->m_peer, r.topLeft()), r.size()));
}

int ReportWidgets::HeaderSectionWidth(const CString& caption) const
{
    ReportView* view = m_impl->View();
    if (view == nullptr)
        return 0;
    const QHeaderView* header = view->horizontalHeader();
    QStyleOptionHeader option;
    // Takes over the header's font metrics, which follow the text font once Layout has run; the
    // width is measured with them.
    option.initFrom(header);
    option.orientation = Qt::Horizontal;
    option.text = ToQt(caption);
    // The arrow of either direction takes the same room.
    option.sortIndicator = QStyleOptionHeader::SortDown;
    return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width();
}

CSize ReportWidgets::FittedSize(int rows, int width) const
{
    ReportView* view = m_impl->View();
    if (view == nullptr)
        return CSize();
    const QHeaderView* header = view->horizontalHeader();
    const QStyle* style = view->style();
    const QScrollBar* bar = view->verticalScrollBar();
    // Room for the vertical scroll bar is counted whether or not it is shown. Some styles also
    // leave a gap between the frame and the bar.
    int scroll = style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
    if (style->styleHint(QStyle::SH_ScrollView_FrameOnlyAroundContents, nullptr, view))
        scroll += style->pixelMetric(QStyle::PM_ScrollView_ScrollBarSpacing, nullptr, view);
    const int frame = view->frameWidth() * 2;
    // A visible header counts with the larger of its present height and its size hint, so one not
    // yet laid out is not taken as too low.
    const int headerHeight = header->isHidden() ? 0 : std::max(header->height(), header->sizeHint().height());
    const int fullWidth = header->length() + scroll + frame;
    // A horizontal bar adds its height when the width on offer is too small. Sections of 300 in
    // total, a bar of 16 and a frame of 2 need a width of 318; ten rows of 22 under a header of 24
    // need a height of 246, or 262 at a width of 200. A width of 0 or less adds no bar.
    const int barHeight = width > 0 && width < fullWidth ? scroll : 0;
    return CSize(fullWidth, headerHeight + std::max(rows, 0) * view->verticalHeader()->defaultSectionSize() + frame + barHeight);
}

void ReportWidgets::EnsureVisible(int row)
{
    // A row out of range, or a grid with no visible column, gives an invalid index, and scrollTo
    // then does nothing.
    if (ReportView* view = m_impl->View())
        view->scrollTo(m_impl->m_model->index(row, 0), QAbstractItemView::EnsureVisible);
}

void ReportWidgets::SetTopRow(int row)
{
    if (ReportView* view = m_impl->View())
        view->scrollTo(m_impl->m_model->index(row, 0), QAbstractItemView::PositionAtTop);
}

int ReportWidgets::TopRow() const
{
    ReportView* view = m_impl->View();
    // rowAt gives -1 for an empty grid, which becomes 0, so a result of 0 does not prove that
    // there is a row.
    return view != nullptr ? std::max(view->rowAt(0), 0) : 0;
}

void ReportWidgets::TakeFocus()
{
    if (ReportView* view = m_impl->View())
        view->setFocus(Qt::MouseFocusReason);
}

} // namespace detail
