// The "SysHeader32" class: a Qt header view showing the columns of the model its list gives it,
// its clicks sent to the parent as HDN_ITEMCLICK, and the HDM_ messages on those columns.
#include "platform/ui/HeaderCtrl.h"

#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/WindowClass.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace detail {

namespace {

// A click is a press and a release of one button over one section, with no resizing between.
class ClickFilter final : public QObject {
public:
    // The view is the filter's QObject parent and deletes it. The filter sits on the viewport
    // because that is the widget of a scroll area that receives the mouse events.
    ClickFilter(HWND hwnd, QHeaderView& view) : QObject(&view), m_hwnd(hwnd), m_view(view)
    {
        // Dragging a divider resizes a section, and this flag keeps the release that ends the drag
        // from counting as a click.
        QObject::connect(&view, &QHeaderView::sectionResized, this, [this] { m_resized = true; });
        view.viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress) {
            const auto* mouse = static_cast<QMouseEvent*>(e);
            m_button = mouse->button();
            m_section = m_view.logicalIndexAt(mouse->position().toPoint());
            m_resized = false;
            // The view must still see the press, or it could not start resizing a section.
            return false;
        }
        if (e->type() != QEvent::MouseButtonRelease)
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(e);
        const int button = ButtonIndex(mouse->button());
        // A press on section 1 released over section 2 sends nothing, nor does a press beyond the
        // last section, where logicalIndexAt gives -1.
        if (m_resized || mouse->button() != m_button || button < 0 || m_section < 0 ||
            m_view.logicalIndexAt(mouse->position().toPoint()) != m_section)
            return false;
        NMHEADER notify {};
        notify.hdr.code = HDN_ITEMCLICKA;
        notify.iItem = m_section;
        notify.iButton = button;
        // Cleared before the notification, while this filter surely still exists; a further
        // release without a new press then finds no section.
        m_section = -1;
        // The parent may destroy this header: nothing of it is touched afterwards.
        NotifyParentNotify(m_hwnd, notify.hdr);
        // Consuming the release stops it from going on to a view that the parent may have
        // destroyed.
        return true;
    }

private:
    static int ButtonIndex(Qt::MouseButton button)
    {
        switch (button) {
        case Qt::LeftButton:
            return 0;
        case Qt::RightButton:
            return 1;
        case Qt::MiddleButton:
            return 2;
        default:
            // Other buttons, such as back and forward, have no number in the notification, and the
            // caller drops their clicks.
            return -1;
        }
    }

    HWND m_hwnd;
    QHeaderView& m_view;
    Qt::MouseButton m_button { Qt::NoButton };
    int m_section { -1 };
    bool m_resized {};
};

// Answers the header messages for one window by translating them into calls on its Qt view. The
// texts and formats live in the view's model and the widths in the view, so this class keeps no
// copy of a column that could fall out of step.
class HeaderClass final : public ClassBehaviour {
public:
    HeaderClass(HWND hwnd, QWidget& host) : m_view(new QHeaderView(Qt::Horizontal, &host))
    {
        auto* layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_view);
        // ClickFilter reports the clicks, so Qt's own section clicking stays off.
        m_view->setSectionsClickable(false);
        m_view->setSectionsMovable(false);
        m_view->setStretchLastSection(false);
        m_view->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_view->setSectionResizeMode(QHeaderView::Interactive);
        new ClickFilter(hwnd, *m_view);
    }

    bool WindowProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        switch (message) {
        case HDM_GETITEMCOUNT:
            result = m_view->count();
            return true;
        case HDM_GETITEMA:
            result = GetItem(static_cast<int>(wParam), reinterpret_cast<HDITEM*>(lParam));
            return true;
        case HDM_SETITEMA:
            result = SetItem(static_cast<int>(wParam), reinterpret_cast<const HDITEM*>(lParam));
            return true;
        case HDM_GETITEMRECT:
            result = GetItemRect(static_cast<int>(wParam), reinterpret_cast<RECT*>(lParam));
            return true;
        default:
            return false;
        }
    }

private:
    // Guards each access to a column: GetItem and SetItem dereference the model right after it,
    // and a view has none until one is set.
    bool Exists(int index) const { return m_view->model() != nullptr && index >= 0 && index < m_view->count(); }

    BOOL GetItem(int index, HDITEM* item) const
    {
        if (item == nullptr || !Exists(index))
            return FALSE;
        const QAbstractItemModel& model = *m_view->model();
        // Only the fields named in the mask are written; the others keep what the caller put
        // there.
        if (item->mask & HDI_WIDTH)
            item->cxy = m_view->sectionSize(index);
        if (item->mask & HDI_TEXT) {
            const QString text = model.headerData(index, Qt::Horizontal, Qt::DisplayRole).toString();
            CopyTextOut(FromUtf8(text.toStdString()), item->pszText, item->cchTextMax);
        }
        if (item->mask & HDI_FORMAT)
            item->fmt = model.headerData(index, Qt::Horizontal, kHeaderFormatRole).toInt();
        // No per-column value is stored: SetItem ignores lParam, and a query reads 0.
        if (item->mask & HDI_LPARAM)
            item->lParam = 0;
        return TRUE;
    }

    BOOL SetItem(int index, const HDITEM* item)
    {
        if (item == nullptr || !Exists(index))
            return FALSE;
        QAbstractItemModel& model = *m_view->model();
        // A negative width is taken as 0. HDI_HEIGHT is the same bit, so cxy is handled as a width
        // under either name.
        if (item->mask & HDI_WIDTH)
            m_view->resizeSection(index, std::max(item->cxy, 0));
        if ((item->mask & HDI_TEXT) && item->pszText != nullptr)
            model.setHeaderData(index, Qt::Horizontal, QString::fromStdString(ToUtf8(item->pszText)), Qt::DisplayRole);
        if (item->mask & HDI_FORMAT) {
            model.setHeaderData(index, Qt::Horizontal, item->fmt, kHeaderFormatRole);
            // Looks at all the columns again, because clearing this column's arrow may uncover one
            // that a later column asks for.
            ShowSortArrow(model);
        }
        return TRUE;
    }

    // Qt shows one arrow: that of the first column whose format asks for one.
    void ShowSortArrow(const QAbstractItemModel& model)
    {
        // The lowest index wins. To move the arrow from column 0 to column 2, a caller must also
        // clear the sort bits of column 0, or the arrow stays there. If a format has both bits,
        // HDF_SORTUP wins.
        for (int i = 0; i < m_view->count(); ++i) {
            const int format = model.headerData(i, Qt::Horizontal, kHeaderFormatRole).toInt();
            if (format & (HDF_SORTUP | HDF_SORTDOWN)) {
                m_view->setSortIndicator(i, (format & HDF_SORTUP) ? Qt::AscendingOrder : Qt::DescendingOrder);
                m_view->setSortIndicatorShown(true);
                return;
            }
        }
        m_view->setSortIndicatorShown(false);
    }

    BOOL GetItemRect(int index, RECT* rect) const
    {
        if (rect == nullptr || !Exists(index))
            return FALSE;
        // The viewport position takes scrolling into account: a column starting at 120 and 80
        // wide, in a header scrolled by 50, spans 70 to 150. Left is negative for a column
        // scrolled partly out.
        const int left = m_view->sectionViewportPosition(index);
        *rect = RECT { left, 0, left + m_view->sectionSize(index), m_view->height() };
        return TRUE;
    }

    // Owned by the host widget through Qt's parent link, so it is not deleted here.
    QHeaderView* m_view;
};

std::unique_ptr<ClassBehaviour> MakeHeader(HWND hwnd, QWidget& host, DWORD, const std::string&)
{
    return std::make_unique<HeaderClass>(hwnd, host);
}

// The comma expression runs the registration during static initialisation; the variable only gives
// it a place to run.
[[maybe_unused]] const bool registered = (RegisterWindowClass(WC_HEADER, &MakeHeader), true);

} // namespace

int CopyTextOut(const std::string& text, char* out, int capacity)
{
    if (out == nullptr || capacity <= 0)
        return 0;
    // One byte is held back for the terminator: "Name" with a capacity of 3 becomes "Na" and
    // returns 2. Only the length of the cut is used, and the bytes are copied from the start of
    // text.
    const std::size_t n = CutAtCharacter(text, static_cast<std::size_t>(capacity - 1)).size();
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return static_cast<int>(n);
}

} // namespace detail

int CHeaderCtrl::GetItemCount() const
{
    // Like the other wrappers below, this asks by message and never touches the Qt view, so the
    // request takes the same path as one sent by any other code.
    return static_cast<int>(SendMessage(HDM_GETITEMCOUNT));
}

BOOL CHeaderCtrl::GetItem(int index, HDITEM* item) const
{
    return static_cast<BOOL>(SendMessage(HDM_GETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
}

BOOL CHeaderCtrl::SetItem(int index, HDITEM* item)
{
    return static_cast<BOOL>(SendMessage(HDM_SETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
}

BOOL CHeaderCtrl::GetItemRect(int index, LPRECT rect) const
{
    return static_cast<BOOL>(SendMessage(HDM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
}
