// The widget classes of window peers: each turns its Qt events into the window's messages (paint,
// size, mouse, keys, close, timers, button clicks), and the inner widgets of controls route their
// keys alike.
#include "platform/ui/PeerCore.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/WidgetPeer.h"
#include "platform/ui/Wnd.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimerEvent>
#include <QWidget>

namespace detail {

namespace {

// The message of a mouse event; WM_NULL for buttons other than left and right. A widget sees
// moves without a button held only when it tracks the mouse.
UINT MouseMessage(const QMouseEvent& e)
{
    if (e.type() == QEvent::MouseMove)
        return WM_MOUSEMOVE;
    const bool down = e.type() != QEvent::MouseButtonRelease;
    if (e.button() == Qt::LeftButton)
        return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    if (e.button() == Qt::RightButton)
        return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    return WM_NULL;
}

// A check box that toggles itself only when its style says so (BS_AUTOCHECKBOX).
class CheckBoxWidget : public QCheckBox {
public:
    explicit CheckBoxWidget(QWidget* parent) : QCheckBox(parent) {}
    bool m_autoCheck { true };

protected:
    void nextCheckState() override
    {
        if (m_autoCheck)
            QCheckBox::nextCheckState();
    }
};

// Offered to the pre-translation chain first; what it leaves goes to the window and then to the
// widget's own handling (focus moves, a button's space bar). true when the event is done with:
// eaten, or its window destroyed on the way.
bool OfferKey(HWND hwnd, QKeyEvent* e)
{
    const Qt::KeyboardModifiers modifiers = e->modifiers();
    const ScopedKeyModifiers held({ (modifiers & Qt::ShiftModifier) != 0, (modifiers & Qt::ControlModifier) != 0,
                                    (modifiers & Qt::AltModifier) != 0 });
    MSG msg = KeyMessage(hwnd, e->type() == QEvent::KeyPress, e->key(), (e->modifiers() & Qt::AltModifier) != 0,
                         e->isAutoRepeat());
    if (msg.wParam == 0)
        return false;
    if (CWnd::WalkPreTranslateTree(nullptr, &msg)) {
        e->accept();
        return true;
    }
    if (!Find(hwnd))
        return true;
    ::SendMessage(hwnd, msg.message, msg.wParam, msg.lParam);
    return Find(hwnd) == nullptr;
}

// The key event an inner widget's router last offered. A key the inner widget leaves unused
// travels on to the control's own widget as the same event, which must not offer it again.
struct RoutedKey {
    const QKeyEvent* event {};
    QEvent::Type type { QEvent::None };
    int key {};
    quint64 timestamp {};

    bool Is(const QKeyEvent* e) const
    {
        return e == event && e->type() == type && e->key() == key && e->timestamp() == timestamp;
    }
};
thread_local RoutedKey t_routed;

// The key path of an inner widget of a control, as an event filter on it.
class KeyRouter final : public QObject {
public:
    KeyRouter(HWND hwnd, QObject* parent) : QObject(parent), m_hwnd(hwnd) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
            return false;
        auto* key = static_cast<QKeyEvent*>(e);
        if (OfferKey(m_hwnd, key))
            return true;
        t_routed = { key, key->type(), key->key(), key->timestamp() };
        return false;
    }

private:
    HWND m_hwnd;
};

template <class Base>
class Peer final : public Base, public PeerCore {
public:
    Peer(const PeerState& state, QWidget* parent) : Base(parent), PeerCore(state) { Peers()[hwnd] = this; }
    ~Peer() override
    {
        const auto it = Peers().find(hwnd);
        if (it != Peers().end() && it->second == this)
            Peers().erase(it);
        // A class's inner widgets may signal into its behaviour while they go: they go first.
        if (behaviour) {
            for (QObject* child : this->children())
                if (child->isWidgetType() && dynamic_cast<PeerCore*>(child) == nullptr)
                    delete child;
            behaviour.reset();
        }
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    QWidget* Widget() override { return this; }

protected:
    bool event(QEvent* e) override
    {
        // The deferred deletion deletes this object: nothing of it may be touched afterwards.
        if (e->type() == QEvent::DeferredDelete)
            return Base::event(e);
        ++depth;
        const bool handled = Dispatch(e);
        --depth;
        if (dead && depth == 0 && !deleteScheduled) {
            deleteScheduled = true;
            this->deleteLater();
        }
        return handled;
    }

private:
    bool Dispatch(QEvent* e)
    {
        if (dead)
            return Base::event(e);
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return Key(static_cast<QKeyEvent*>(e));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            return Mouse(static_cast<QMouseEvent*>(e));
        case QEvent::Timer:
            // The widget's own Qt timers (a button's auto-repeat) go on to it.
            return FireTimer(*this, static_cast<QTimerEvent*>(e)->timerId()) || Base::event(e);
        case QEvent::Close:
            e->ignore();
            ::SendMessage(hwnd, WM_CLOSE, 0, 0);
            return true;
        case QEvent::Resize: {
            const bool handled = Base::event(e);
            if (!dead)
                ReportSize(hwnd);
            return handled;
        }
        case QEvent::Paint: {
            const bool handled = Base::event(e);
            if (!dead)
                Paint();
            return handled;
        }
        default:
            return Base::event(e);
        }
    }

    bool Key(QKeyEvent* e)
    {
        if (t_routed.Is(e))
            return Base::event(e);
        if (OfferKey(hwnd, e))
            return true;
        return Base::event(e);
    }

    bool Mouse(QMouseEvent* e)
    {
        const UINT message = MouseMessage(*e);
        if (message != WM_NULL) {
            const QPoint p = e->position().toPoint();
            ::SendMessage(hwnd, message, MouseKeyFlags(*e), MAKELPARAM(static_cast<UINT>(p.x()), static_cast<UINT>(p.y())));
            if (dead)
                return true;
        }
        return Base::event(e);
    }

    // The widget has drawn itself; the window's WM_PAINT draws on top with the same painter.
    void Paint()
    {
        QPainter painter(this);
        BeginPaint(hwnd, painter);
        ::SendMessage(hwnd, WM_PAINT, 0, 0);
        EndPaint(hwnd);
    }
};

} // namespace

QWidget* MakeWidget(const PeerState& core, QWidget* parent)
{
    switch (core.kind) {
    case PeerKind::Static: {
        auto* label = new Peer<QLabel>(core, parent);
        SetUpStatic(*label, core.style);
        return label;
    }
    case PeerKind::PushButton: {
        auto* button = new Peer<QPushButton>(core, parent);
        button->setAutoDefault(false);
        button->setDefault((core.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        QObject::connect(button, &QAbstractButton::clicked, button, [hwnd = core.hwnd] { NotifyParent(hwnd, BN_CLICKED); });
        return button;
    }
    case PeerKind::CheckBox: {
        auto* box = new Peer<CheckBoxWidget>(core, parent);
        box->m_autoCheck = (core.style & BS_TYPEMASK) == BS_AUTOCHECKBOX;
        QObject::connect(box, &QAbstractButton::clicked, box, [hwnd = core.hwnd] { NotifyParent(hwnd, BN_CLICKED); });
        return box;
    }
    case PeerKind::Window:
        break;
    }
    const bool child = (core.style & WS_CHILD) != 0;
    const Qt::WindowFlags flags = child ? Qt::Widget : (parent ? Qt::Dialog : Qt::Window);
    auto* widget = new Peer<QWidget>(core, parent);
    widget->setWindowFlags(flags);
    return widget;
}

UINT MouseKeyFlags(const QMouseEvent& e)
{
    UINT flags = 0;
    if (e.buttons() & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (e.buttons() & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (e.modifiers() & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (e.modifiers() & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

void RouteKeys(HWND hwnd, QWidget& widget)
{
    widget.installEventFilter(new KeyRouter(hwnd, &widget));
}

} // namespace detail
