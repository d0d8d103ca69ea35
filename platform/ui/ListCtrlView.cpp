// The Qt side of the list view class: a table model on the class's rows, a delegate that draws
// state images, selection and grid lines as the class's states say, the view's mouse input as the
// window's messages, and the geometry that hit tests and item rectangles read.
#include "platform/ui/ListCtrlClass.h"

#include "platform/core/CodePage.h"
#include "platform/ui/DrawTextFormat.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/WidgetBridge.h"
#include "platform/ui/WidgetPeer.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace detail {

// The class's rows and columns as the views see them.
class ListModel final : public QAbstractTableModel {
public:
    explicit ListModel(ListClass& list) : m_list(list) {}
    // The table is flat: a valid parent is a cell, and cells have no children, so the counts are 0
    // for it.
    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;

    using QAbstractTableModel::beginInsertColumns;
    using QAbstractTableModel::beginInsertRows;
    using QAbstractTableModel::beginRemoveColumns;
    using QAbstractTableModel::beginRemoveRows;
    using QAbstractTableModel::beginResetModel;
    using QAbstractTableModel::endInsertColumns;
    using QAbstractTableModel::endInsertRows;
    using QAbstractTableModel::endRemoveColumns;
    using QAbstractTableModel::endRemoveRows;
    using QAbstractTableModel::endResetModel;

private:
    ListClass& m_list;
};

// Keys reach the class as WM_KEYDOWN; the view keeps none for itself, so none travels on to the
// window's widget a second time.
class ListView final : public QTableView {
public:
    explicit ListView(QWidget* parent) : QTableView(parent) {}
    // Set by ListClass once the view exists; until then it is empty, which changeEvent checks for.
    std::function<void()> onFontChange;
    // The view brings its scroll bars up to date with the columns' widths only at its next timer
    // event; a row scrolled into view before then could end up under the horizontal bar.
    void SettleScrollBars() { updateGeometries(); }

protected:
    void keyPressEvent(QKeyEvent* e) override { e->accept(); }
    void changeEvent(QEvent* e) override
    {
        QTableView::changeEvent(e);
        if (e->type() == QEvent::FontChange && onFontChange)
            onFontChange();
    }
};

namespace {

// Space on each side of a cell's text. The delegate insets by it and ContentWidth adds it twice;
// if the two disagreed, a column fitted to its content would cut its text short.
constexpr int kTextMargin = 6;
// Space on each side of the state image: StateWidth counts it twice, the delegate shifts the image
// by it once.
constexpr int kStateMargin = 2;
// The space of a check box drawn without state images (LVS_EX_CHECKBOXES).
constexpr int kCheckBoxSize = 16;
// Room for the header's sort arrow beside its text.
constexpr int kHeaderArrow = 16;

// The class keeps its texts in the code page's encoding, so they go through UTF-8 on the way to
// Qt; setHeaderData makes the reverse trip.
QString ToQt(const std::string& text)
{
    return QString::fromStdString(ToUtf8(text));
}

// QRect::right() is the last pixel inside, while a CRect's right edge lies just outside. Adding
// the width gives the latter: x 10 and width 5 make 15, where right() would say 14.
CRect ToRect(const QRect& r)
{
    return CRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
}

Qt::Alignment AlignmentOf(int format)
{
    // The mask drops the format's other bits, such as HDF_STRING and the sort arrow, which would
    // otherwise keep a right or centred column from matching its case.
    switch (format & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT:
        return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Draws a cell: the state image at column 0's left, the selection, the text, grid lines.
class ListDelegate final : public QStyledItemDelegate {
public:
    ListDelegate(ListClass& list, QObject* parent) : QStyledItemDelegate(parent), m_list(list) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    ListClass& m_list;
};

// The view's mouse input as the window's messages, in the list's client coordinates.
class MouseRouter final : public QObject {
public:
    MouseRouter(HWND hwnd, ListClass& list, QWidget& host, QWidget& viewport)
        : QObject(&viewport), m_hwnd(hwnd), m_list(list), m_host(host), m_viewport(viewport)
    {
        // A table view gets its mouse events on the viewport, so the filter has to sit there and
        // not on the view.
        viewport.installEventFilter(this);
    }

protected:
    // Returning true for presses, releases and moves keeps them from QTableView, whose own click
    // and drag handling would compete with the class's selection.
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const auto* mouse = static_cast<QMouseEvent*>(e);
            // The class expects the host's coordinates, and the header lies above the viewport:
            // under a header 24 pixels high, a press at y 5 in the viewport is y 29 in the list.
            const QPoint p = m_viewport.mapTo(&m_host, mouse->position().toPoint());
            const UINT keys = MouseKeyFlags(*mouse);
            // Only the left button has a double click here. A right double click goes on below and
            // arrives as another WM_RBUTTONDOWN; other buttons are swallowed without a message.
            if (e->type() == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton) {
                m_list.DoubleClick(CPoint(p.x(), p.y()), keys);
                return true;
            }
            UINT message = WM_NULL;
            if (mouse->button() == Qt::LeftButton)
                message = WM_LBUTTONDOWN;
            else if (mouse->button() == Qt::RightButton)
                message = WM_RBUTTONDOWN;
            // The handlers may destroy the list: nothing of it is touched afterwards.
            if (message != WM_NULL)
                ::SendMessage(m_hwnd, message, keys, MAKELPARAM(static_cast<UINT>(p.x()), static_cast<UINT>(p.y())));
            return true;
        }
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            return true;
        default:
            return false;
        }
    }

private:
    HWND m_hwnd;
    ListClass& m_list;
    QWidget& m_host;
    QWidget& m_viewport;
};

} // namespace

int ListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_list.Rows().size());
}

int ListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_list.Columns().size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const
{
    // Views may ask with an index that no longer fits the rows, so it is checked against the
    // present counts before it is used.
    if (!index.isValid() || index.row() >= rowCount({}) || index.column() >= columnCount({}))
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(AlignmentOf(m_list.Columns()[static_cast<std::size_t>(index.column())].format));
    if (role != Qt::DisplayRole)
        return {};
    const ListRow& row = m_list.Rows()[static_cast<std::size_t>(index.row())];
    const auto column = static_cast<std::size_t>(index.column());
    // A row may hold fewer texts than there are columns; the cells beyond its last text are empty.
    return column < row.texts.size() ? ToQt(row.texts[column]) : QString();
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount({}))
        return {};
    const ListColumn& column = m_list.Columns()[static_cast<std::size_t>(section)];
    switch (role) {
    case Qt::DisplayRole:
        return ToQt(column.text);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(AlignmentOf(column.format));
    // Hands out the whole format, sort arrow included, where the alignment role gives only the
    // part Qt understands.
    case kHeaderFormatRole:
        return column.format;
    default:
        return {};
    }
}

// Writes straight into the class's columns, so a header text or format set through the header's
// model is what the list itself then reports. The signal makes the headers on this model read it
// again; other roles change nothing and return false.
bool ListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount({}))
        return false;
    ListColumn& column = m_list.Columns()[static_cast<std::size_t>(section)];
    if (role == Qt::DisplayRole)
        column.text = FromUtf8(value.toString().toStdString());
    else if (role == kHeaderFormatRole)
        column.format = value.toInt();
    else
        return false;
    emit headerDataChanged(Qt::Horizontal, section, section);
    return true;
}

void ListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const ListRow& row = m_list.Rows()[static_cast<std::size_t>(index.row())];
    const QRect cell = option.rect;
    QRect label = cell;
    if (index.column() == 0) {
        const int width = m_list.StateWidth(row);
        // The label is what remains right of the state image; with a width of 0 it is the whole
        // cell.
        label.setLeft(cell.left() + width);
        if (width > 0) {
            // The state image bits hold a number counted from 1, where 0 means none. A state of
            // 0x2000 gives 2, less 1 is image 1 of the list.
            const int image = static_cast<int>((row.state & LVIS_STATEIMAGEMASK) >> 12) - 1;
            const CImageList* images = m_list.StateImages();
            if (images != nullptr) {
                // An index without a picture draws nothing, but its space stays reserved, so the
                // text does not move.
                if (const QImage* picture = images->Image(image)) {
                    const int top = cell.top() + (cell.height() - picture->height()) / 2;
                    painter->drawImage(QPoint(cell.left() + kStateMargin, top), *picture);
                }
            } else {
                // Without an image list the style draws a check box 13 pixels in size: image 0 is
                // unchecked, image 1 checked.
                QStyleOptionButton box;
                box.rect = QRect(cell.left() + kStateMargin, cell.top() + (cell.height() - 13) / 2, 13, 13);
                box.state = QStyle::State_Enabled | (image == 1 ? QStyle::State_On : QStyle::State_Off);
                QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter);
            }
        }
    }
    const bool selected = (row.state & LVIS_SELECTED) != 0;
    const bool fullRow = (m_list.ExStyle() & LVS_EX_FULLROWSELECT) != 0;
    // Without LVS_EX_FULLROWSELECT a selected row shows it in column 0 alone. There the fill
    // covers only the label, so the state image keeps the plain background.
    const bool highlight = selected && (fullRow || index.column() == 0);
    if (highlight)
        painter->fillRect(index.column() == 0 ? label : cell, option.palette.highlight());
    painter->setPen(option.palette.color(highlight ? QPalette::HighlightedText : QPalette::Text));
    const QRect textRect = label.adjusted(kTextMargin, 0, -kTextMargin, 0);
    const QString text = option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, textRect.width());
    painter->drawText(textRect, static_cast<int>(AlignmentOf(m_list.Columns()[static_cast<std::size_t>(index.column())].format)), text);
    // Each cell draws just its right and bottom edge, as the neighbours to the left and above
    // supply the others. Coming last, the lines stay visible over the highlight.
    if (m_list.ExStyle() & LVS_EX_GRIDLINES) {
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(cell.topRight(), cell.bottomRight());
        painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    }
}

ListClass::ListClass(HWND hwnd, QWidget& host, DWORD style)
    : m_hwnd(hwnd), m_host(host), m_style(style), m_model(std::make_unique<ListModel>(*this)), m_view(new ListView(&host))
{
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_header = std::make_unique<CHeaderCtrl>();
    if (m_header->Create(WC_HEADER, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), CWnd::FromHandle(hwnd), 0)) {
        m_headerWindow = m_header->GetSafeHwnd();
        QWidget* headerWidget = WidgetOf(m_headerWindow);
        // Added before the view, so the vertical layout puts the header on top.
        layout->addWidget(headerWidget);
    }
    layout->addWidget(m_view);
    m_view->setModel(m_model.get());
    // The view does not take ownership of a delegate; being its child is what gets this one
    // deleted.
    m_view->setItemDelegate(new ListDelegate(*this, m_view));
    // The view's own header stays hidden but still holds the column widths that ColumnWidth and
    // RestWidth read. The header window above shows the titles in its place.
    m_view->horizontalHeader()->hide();
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->setShowGrid(false);
    // Selection lives in the rows' state bits and is drawn by the delegate. Qt's own selection
    // would be a second one that the parent never hears of.
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setTabKeyNavigation(false);
    m_view->setWordWrap(false);
    m_view->setMouseTracking(false);
    m_view->onFontChange = [this] { UpdateRowHeight(); };
    // Focus given to the window's widget goes on to the view.
    host.setFocusProxy(m_view);
    RouteKeys(hwnd, *m_view);
    // The viewport owns the router as its child, so the two go together.
    new MouseRouter(hwnd, *this, host, *m_view->viewport());
    if (QHeaderView* header = HeaderView()) {
        header->setModel(m_model.get());
        // A header of no columns yet has no height of its own to offer.
        header->parentWidget()->setFixedHeight(std::max(header->sizeHint().height(), header->fontMetrics().height() + 8));
        // Dragging a divider in the header window resizes the view's column. This does not loop,
        // since setColumnWidth acts on the view's hidden header, not on this one.
        QObject::connect(header, &QHeaderView::sectionResized, m_view,
                         [view = m_view](int section, int, int size) { view->setColumnWidth(section, size); });
        // The header window is no part of the view's scrolling, so its offset has to follow the
        // scroll bar or titles and columns would drift apart.
        QObject::connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, header,
                         [header](int value) { header->setOffset(value); });
    }
    UpdateRowHeight();
}

ListClass::~ListClass() = default;

// Found through the window handle on each call and not through m_header, which may have given up
// the window to a wrapper. Callers must expect null.
QHeaderView* ListClass::HeaderView() const
{
    QWidget* widget = WidgetOf(m_headerWindow);
    return widget ? widget->findChild<QHeaderView*>() : nullptr;
}

void ListClass::Repaint()
{
    m_view->viewport()->update();
}

void ListClass::SetUpdates(bool on)
{
    m_view->setUpdatesEnabled(on);
    // Changes made while updates were off were not painted, so the whole viewport is drawn again.
    if (on)
        Repaint();
}

void ListClass::TakeFocus()
{
    m_view->setFocus(Qt::MouseFocusReason);
}

void ListClass::ScrollTo(int row)
{
    m_view->SettleScrollBars();
    m_view->scrollTo(m_model->index(row, 0));
}

int ListClass::PageRows() const
{
    // One row less than fits, so that a page step keeps a row of context: 205 pixels at 20 a row
    // hold 10, giving 9. The inner max prevents a division by zero; the outer one lets the page
    // keys move even in a tiny view.
    return std::max(1, m_view->viewport()->height() / std::max(1, m_view->verticalHeader()->defaultSectionSize()) - 1);
}

int ListClass::ColumnWidth(int column) const
{
    return m_view->columnWidth(column);
}

// Qt requires this call before m_rows changes and EndRows, with the same insert flag, after it.
// Both first and last belong to the range.
void ListClass::BeginRows(bool insert, int first, int last)
{
    if (insert)
        m_model->beginInsertRows({}, first, last);
    else
        m_model->beginRemoveRows({}, first, last);
}

void ListClass::EndRows(bool insert)
{
    if (insert)
        m_model->endInsertRows();
    else
        m_model->endRemoveRows();
}

void ListClass::BeginColumns(bool insert, int column)
{
    if (insert)
        m_model->beginInsertColumns({}, column, column);
    else
        m_model->beginRemoveColumns({}, column, column);
}

void ListClass::EndColumns(bool insert)
{
    if (insert)
        m_model->endInsertColumns();
    else
        m_model->endRemoveColumns();
}

void ListClass::BeginReset()
{
    m_model->beginResetModel();
}

void ListClass::EndReset()
{
    m_model->endResetModel();
}

// Qt's pair for items that change places while the table keeps its size; a change in the number of
// rows needs BeginRows or BeginReset.
void ListClass::BeginLayout()
{
    emit m_model->layoutAboutToBeChanged();
}

void ListClass::EndLayout()
{
    emit m_model->layoutChanged();
    Repaint();
}

void ListClass::CellChanged(int row, int column)
{
    const QModelIndex index = m_model->index(row, column);
    emit m_model->dataChanged(index, index);
}

void ListClass::ColumnChanged(int column)
{
    emit m_model->headerDataChanged(Qt::Horizontal, column, column);
    // The signal reaches only the headers, but the cells take their alignment from the column's
    // format, so they must be drawn again too.
    Repaint();
}

// Painting, hit tests, item rectangles and content widths all take the state image's space from
// here, which keeps them in agreement. Images 16 wide take 16 + 2 * 2 = 20, as does a check box
// without images; a row with no state image bits takes 0.
int ListClass::StateWidth(const ListRow& row) const
{
    if ((row.state & LVIS_STATEIMAGEMASK) == 0)
        return 0;
    if (const CImageList* images = StateImages())
        return images->GetImageSize().cx + 2 * kStateMargin;
    return (m_exStyle & LVS_EX_CHECKBOXES) ? kCheckBoxSize + 2 * kStateMargin : 0;
}

void ListClass::UpdateRowHeight()
{
    // The taller of text and state image decides: a font height of 16 gives 20, and images 24 high
    // raise that to 26.
    int height = m_view->fontMetrics().height() + 4;
    if (const CImageList* images = StateImages())
        height = std::max(height, images->GetImageSize().cy + 2);
    m_view->verticalHeader()->setDefaultSectionSize(height);
    m_view->verticalHeader()->setMinimumSectionSize(height);
}

void ListClass::SetWidth(int column, int width)
{
    width = std::max(width, 0);
    // The view is set directly and not left to the header's sectionResized signal, so the width
    // also holds when there is no header.
    m_view->setColumnWidth(column, width);
    if (QHeaderView* header = HeaderView())
        header->resizeSection(column, width);
}

// Measures every row, so the cost grows with the list. In column 0 a text of 50 with a state width
// of 20 needs 50 + 20 + 12 = 82; an empty list gives just the margins, 12.
int ListClass::ContentWidth(int column) const
{
    const QFontMetricsF metrics(m_view->font());
    int widest = 0;
    for (const ListRow& row : m_rows) {
        const auto c = static_cast<std::size_t>(column);
        const int text = c < row.texts.size() ? TextWidth(ToQt(row.texts[c]), metrics) : 0;
        widest = std::max(widest, text + (column == 0 ? StateWidth(row) : 0));
    }
    return widest + 2 * kTextMargin;
}

int ListClass::HeaderWidth(int column) const
{
    const QHeaderView* header = HeaderView();
    // Measured in the font the title is drawn with; the view's font stands in when there is no
    // header. The column must be valid, as it indexes m_columns unchecked.
    const QWidget& font = header ? static_cast<const QWidget&>(*header) : static_cast<const QWidget&>(*m_view);
    const std::string& text = m_columns[static_cast<std::size_t>(column)].text;
    return TextWidth(ToQt(text), QFontMetricsF(font.font())) + 2 * kTextMargin + kHeaderArrow;
}

int ListClass::RestWidth(int column) const
{
    // A layout still pending would leave the viewport at its old size, so it is applied before
    // measuring. With 300 pixels and other columns of 100 and 80, 120 remain.
    if (QLayout* layout = m_host.layout())
        layout->activate();
    int rest = m_view->viewport()->width();
    for (int other = 0; other < static_cast<int>(m_columns.size()); ++other)
        if (other != column)
            rest -= m_view->columnWidth(other);
    return std::max(rest, 0);
}

ListClass::Hit ListClass::HitAt(CPoint point) const
{
    if (QLayout* layout = m_host.layout())
        layout->activate();
    const QPoint inView = m_view->viewport()->mapFrom(&m_host, QPoint(point.x, point.y));
    // Points over the header or a scroll bar lie outside the viewport and give the default Hit:
    // row -1 and LVHT_NOWHERE. So do points beyond the last row or column, through the invalid
    // index below.
    if (!m_view->viewport()->rect().contains(inView))
        return {};
    const QModelIndex index = m_view->indexAt(inView);
    if (!index.isValid())
        return {};
    Hit hit { index.row(), index.column(), LVHT_ONITEMLABEL };
    if (index.column() == 0) {
        const int stateRight = m_view->visualRect(index).left() + StateWidth(m_rows[static_cast<std::size_t>(index.row())]);
        // Without a state image the limit is the cell's left edge, so the hit stays on the label.
        if (inView.x() < stateRight)
            hit.flags = LVHT_ONITEMSTATEICON;
    }
    return hit;
}

BOOL ListClass::ItemRect(int row, int column, int part, RECT& rect) const
{
    if (!ValidRow(row) || !ValidColumn(column))
        return FALSE;
    if (QLayout* layout = m_host.layout())
        layout->activate();
    const QModelIndex index = m_model->index(row, column);
    QRect cell = m_view->visualRect(index);
    // The bounds of column 0 stand for the whole row and reach to the last column's right edge;
    // for other columns they are the cell alone.
    if (part == LVIR_BOUNDS && column == 0 && !m_columns.empty()) {
        const QRect last = m_view->visualRect(m_model->index(row, static_cast<int>(m_columns.size()) - 1));
        cell.setRight(std::max(cell.right(), last.right()));
    }
    const int state = column == 0 ? StateWidth(m_rows[static_cast<std::size_t>(row)]) : 0;
    if (part == LVIR_LABEL)
        cell.setLeft(cell.left() + state);
    else if (part == LVIR_ICON)
        cell = QRect(cell.left() + state, cell.top(), 0, cell.height());
    // Back from the viewport to the host's coordinates, the same ones HitAt takes.
    const QPoint topLeft = m_view->viewport()->mapTo(&m_host, cell.topLeft());
    rect = ToRect(QRect(topLeft, cell.size()));
    return TRUE;
}

namespace {

std::unique_ptr<ClassBehaviour> MakeList(HWND hwnd, QWidget& host, DWORD style, const std::string&)
{
    return std::make_unique<ListClass>(hwnd, host, style);
}

// The initializer registers the class while the program's static objects are set up, before any
// list is created from main. The comma expression only supplies a value for the constant.
[[maybe_unused]] const bool registered = (RegisterWindowClass(WC_LISTVIEW, &MakeList), true);

} // namespace

} // namespace detail
