// The "msctls_updown32" window class: two arrow buttons that step a position, or their buddy, and
// CSpinButtonCtrl's messages.
#include "platform/ui/SpinButton.h"

#include "platform/ui/WidgetBridge.h"
#include "platform/ui/WidgetPeer.h"
#include "platform/ui/WindowClass.h"

#include <QEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <charconv>
#include <string>

namespace {

// The width of arrows aligned to a buddy when their own rectangle gives none.
constexpr int kDefaultArrowWidth = 16;

// Stacks two auto-repeating arrow buttons in the host widget and keeps the range, position and
// buddy that the UDM_ messages read and change. A click runs through Press: the parent may cancel
// it, then the buddy may take it, and otherwise the position is refreshed from the buddy's text,
// stepped and written back. CSpinButtonCtrl keeps no state of its own; its methods pack their
// arguments into those messages.
class SpinClass final : public QObject, public detail::ClassBehaviour {
public:
    SpinClass(HWND hwnd, QWidget& host, DWORD style) : m_hwnd(hwnd), m_style(style), m_host(host)
    {
        auto* layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // The up arrow is added first, so the vertical layout puts it on top.
        for (const int delta : { 1, -1 }) {
            auto* arrow = new QToolButton(&host);
            arrow->setArrowType(delta > 0 ? Qt::UpArrow : Qt::DownArrow);
            arrow->setAutoRepeat(true);
            arrow->setFocusPolicy(Qt::NoFocus);
            // Ignored size hints let the layout split the host evenly, however small it is.
            arrow->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
            layout->addWidget(arrow);
            QObject::connect(arrow, &QToolButton::clicked, &host, [this, delta] { Press(delta); });
        }
        if (style & UDS_AUTOBUDDY)
            m_buddy = PreviousSibling(host);
        // The rectangle is set after the class is made; the alignment waits for the first show.
        if (m_buddy != nullptr && (style & (UDS_ALIGNLEFT | UDS_ALIGNRIGHT)))
            host.installEventFilter(this);
    }

    bool WindowProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        switch (message) {
        case UDM_SETRANGE32:
            // The bounds are kept as given, even reversed. The position is pulled into the new
            // range without rewriting the buddy's text: at 50, a range of 0 to 10 makes it 10.
            m_lower = static_cast<int>(wParam);
            m_upper = static_cast<int>(lParam);
            m_pos = Clamp(m_pos);
            result = 0;
            return true;
        case UDM_GETRANGE32:
            if (auto* lower = reinterpret_cast<int*>(wParam))
                *lower = m_lower;
            if (auto* upper = reinterpret_cast<int*>(lParam))
                *upper = m_upper;
            result = 0;
            return true;
        case UDM_SETPOS32: {
            // Read before SetPos overwrites it, since the caller gets the previous position.
            result = m_pos;
            SetPos(Clamp(static_cast<int>(lParam)));
            return true;
        }
        case UDM_GETPOS32: {
            // When the buddy's text is no number, the last known position is still returned and
            // only the error flag tells.
            const bool read = ReadBuddy();
            if (auto* error = reinterpret_cast<BOOL*>(lParam))
                *error = read ? FALSE : TRUE;
            result = m_pos;
            return true;
        }
        case UDM_SETBUDDY:
            result = reinterpret_cast<LRESULT>(m_buddy);
            m_buddy = reinterpret_cast<HWND>(wParam);
            Align();
            return true;
        case UDM_GETBUDDY:
            result = reinterpret_cast<LRESULT>(m_buddy);
            return true;
        default:
            return false;
        }
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Show) {
            // One show only: Align takes the arrows' width off the buddy's current geometry, so
            // running it at each show would narrow the buddy again and again.
            m_host.removeEventFilter(this);
            Align();
        }
        return false;
    }

private:
    // The window made just before this one under the same parent: the previous control of a
    // dialog template.
    static HWND PreviousSibling(QWidget& host)
    {
        QWidget* parent = host.parentWidget();
        if (parent == nullptr)
            return nullptr;
        const HWND parentWindow = detail::WindowOfWidget(parent);
        HWND previous = nullptr;
        // Walks the list up to the host, so the last match is the nearest window before it.
        for (QObject* child : parent->children()) {
            if (child == &host)
                return previous;
            // A widget that resolves to the parent's own window is no sibling and is skipped.
            if (auto* widget = qobject_cast<QWidget*>(child))
                if (const HWND hwnd = detail::WindowOfWidget(widget); hwnd != nullptr && hwnd != parentWindow)
                    previous = hwnd;
        }
        return nullptr;
    }

    // A range may run downwards, such as 100 to 0, but std::clamp needs its bounds in ascending
    // order.
    int Low() const { return std::min(m_lower, m_upper); }
    int High() const { return std::max(m_lower, m_upper); }
    int Clamp(int pos) const { return std::clamp(pos, Low(), High()); }

    // Stores the position as given, so callers clamp or wrap it first.
    void SetPos(int pos)
    {
        m_pos = pos;
        if ((m_style & UDS_SETBUDDYINT) && IsWindow(m_buddy))
            ::SendMessage(m_buddy, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(std::to_string(pos).c_str()));
    }

    // Takes the buddy's number as the position, as a Win32 spin control does before it reports
    // one; false when the buddy holds no number.
    bool ReadBuddy()
    {
        // With no buddy text to read, the stored position is already the answer, so this counts as
        // success.
        if (!(m_style & UDS_SETBUDDYINT) || !IsWindow(m_buddy))
            return true;
        // One byte more than the length leaves room for the terminator; the resize then trims the
        // string to the count actually copied.
        std::string text(static_cast<std::size_t>(::SendMessage(m_buddy, WM_GETTEXTLENGTH, 0, 0)) + 1, '\0');
        text.resize(static_cast<std::size_t>(::SendMessage(m_buddy, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
        int value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text must be one int: "42" passes, while an empty text, "42a", " 42", "+42" or
        // a number too large for int fails and leaves the position alone.
        if (error != std::errc() || end != text.data() + text.size())
            return false;
        m_pos = Clamp(value);
        return true;
    }

    void Press(int delta)
    {
        // iPos is the position before the step and before the buddy's text is read.
        NMUPDOWN change { .hdr = {}, .iPos = m_pos, .iDelta = delta };
        change.hdr.code = UDN_DELTAPOS;
        if (detail::NotifyParentNotify(m_hwnd, change.hdr) != 0 || !IsWindow(m_hwnd))
            return;
        if (IsWindow(m_buddy) && ::SendMessage(m_buddy, detail::UDM_STEPBUDDY, static_cast<WPARAM>(delta), 0) != 0)
            return;
        // The result is ignored: if the buddy holds no number, the step starts from the last known
        // position.
        ReadBuddy();
        // Up moves towards the upper bound, whichever way round the range is.
        const long long step = m_upper >= m_lower ? delta : -delta;
        // Widened so that a step from the largest or smallest int cannot overflow before the range
        // check.
        long long next = static_cast<long long>(m_pos) + step;
        // In a range of 0 to 100, up from 100 gives 101, which wraps to 0 with UDS_WRAP and stays
        // at 100 without it. In a range of 100 to 0, up from 0 gives -1, which wraps to 100.
        if (next < Low() || next > High())
            next = (m_style & UDS_WRAP) ? (next < Low() ? High() : Low()) : std::clamp<long long>(next, Low(), High());
        SetPos(static_cast<int>(next));
    }

    // Puts the arrows at the buddy's edge and narrows the buddy by their width.
    void Align()
    {
        // Both windows must share a parent, because the positions below are computed in that
        // parent's coordinates.
        QWidget* buddy = detail::WidgetOf(m_buddy);
        if (buddy == nullptr || buddy->parentWidget() != m_host.parentWidget() ||
            !(m_style & (UDS_ALIGNLEFT | UDS_ALIGNRIGHT)))
            return;
        const QRect around = buddy->geometry();
        // Never wider than the buddy, so the width left for the buddy cannot go negative.
        const int width = std::min(m_host.width() > 0 ? m_host.width() : kDefaultArrowWidth, around.width());
        const bool right = (m_style & UDS_ALIGNRIGHT) != 0;
        // QRect::right() is the last pixel inside, hence the + 1. For a buddy at x 10, 100 wide,
        // with arrows 16 wide: right-aligned arrows start at 94 and the buddy keeps 10 to 93;
        // left-aligned arrows start at 10 and the buddy at 26.
        const int arrowsX = right ? around.right() + 1 - width : around.left();
        const int buddyX = right ? around.left() : around.left() + width;
        if (CWnd* wnd = CWnd::FromHandle(m_buddy))
            wnd->MoveWindow(buddyX, around.top(), around.width() - width, around.height());
        if (CWnd* self = CWnd::FromHandle(m_hwnd))
            self->MoveWindow(arrowsX, around.top(), width, around.height());
    }

    HWND m_hwnd;
    DWORD m_style;
    QWidget& m_host;
    HWND m_buddy {};
    int m_lower {};
    int m_upper { 100 };
    int m_pos {};
};

std::unique_ptr<detail::ClassBehaviour> MakeSpin(HWND hwnd, QWidget& host, DWORD style, const std::string&)
{
    return std::make_unique<SpinClass>(hwnd, host, style);
}

// Registers the class during static initialization; the comma expression only gives the constant a
// value.
[[maybe_unused]] const bool registered = (detail::RegisterWindowClass(UPDOWN_CLASS, &MakeSpin), true);

} // namespace

BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(UPDOWN_CLASS, "", style, rect, parent, id);
}

void CSpinButtonCtrl::SetRange32(int lower, int upper)
{
    // A negative bound survives the trip through WPARAM, since the handler casts it back to int.
    SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(lower), static_cast<LPARAM>(upper));
}

void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const
{
    SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
}

int CSpinButtonCtrl::SetPos32(int pos)
{
    return static_cast<int>(SendMessage(UDM_SETPOS32, 0, static_cast<LPARAM>(pos)));
}

int CSpinButtonCtrl::GetPos32(BOOL* error) const
{
    return static_cast<int>(SendMessage(UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(error)));
}

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy)
{
    // A null buddy is sent as a null handle, which detaches the current one.
    return CWnd::FromHandle(reinterpret_cast<HWND>(
        SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy != nullptr ? buddy->m_hWnd : nullptr))));
}

CWnd* CSpinButtonCtrl::GetBuddy() const
{
    return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(UDM_GETBUDDY)));
}
