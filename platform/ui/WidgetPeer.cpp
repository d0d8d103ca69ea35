// The Qt side of windows: one widget class per window class, each turning its Qt events into the
// window's messages (paint, size, mouse, keys, close, button clicks) and doing the class's default
// processing of text, fonts and button state.
#include "platform/ui/WidgetPeer.h"

#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/WidgetBridge.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowTable.h"
#include "platform/ui/Wnd.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <unordered_map>

namespace detail {

namespace {

enum class PeerKind { Window, Static, PushButton, CheckBox };

// What every peer keeps besides its widget.
struct PeerState {
    HWND hwnd {};
    PeerKind kind { PeerKind::Window };
    UINT id {};
    DWORD style {};
    // The window text as given, in the process code page, so that reading it back is exact.
    std::string text;
    HFONT font {};
    QSize reported { -1, -1 };
    // How deep the widget is in events of its own; a destroy inside one waits for the way out.
    int depth {};
    bool dead {};
    bool deleteScheduled {};
};

struct PeerCore : PeerState {
    explicit PeerCore(const PeerState& state) : PeerState(state) {}
    virtual ~PeerCore() = default;
    PeerCore(const PeerCore&) = delete;
    PeerCore& operator=(const PeerCore&) = delete;
    virtual QWidget* Widget() = 0;

    // The default processing of a registered window class; none for the built-in classes.
    std::unique_ptr<ClassBehaviour> behaviour;
};

std::string UpperName(const char* name)
{
    std::string upper = name ? name : "";
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// Filled by static initialisers of the controls' sources and read on the GUI thread afterwards.
std::map<std::string, ClassBehaviourFactory>& WindowClasses()
{
    static std::map<std::string, ClassBehaviourFactory> classes;
    return classes;
}

ClassBehaviourFactory FindWindowClass(LPCTSTR name)
{
    const auto it = WindowClasses().find(UpperName(name));
    return it == WindowClasses().end() ? nullptr : it->second;
}

// Peers live on the GUI thread only, as their widgets do.
std::unordered_map<HWND, PeerCore*>& Peers()
{
    static std::unordered_map<HWND, PeerCore*> peers;
    return peers;
}

PeerCore* Find(HWND hwnd)
{
    const auto it = Peers().find(hwnd);
    return it == Peers().end() ? nullptr : it->second;
}

// A static's text shows '&' as the mnemonic marker it is, unless the style says otherwise: a
// lone '&' vanishes and "&&" shows one.
std::string StaticDisplayText(const std::string& text, DWORD style)
{
    if (style & SS_NOPREFIX)
        return text;
    std::string shown;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = CharLength(text.data(), i, text.size());
        if (n == 1 && text[i] == '&') {
            const bool doubled = i + 1 < text.size() && text[i + 1] == '&';
            if (doubled)
                shown += '&';
            i += doubled ? 2 : 1;
            continue;
        }
        shown.append(text, i, n);
        i += n;
    }
    return shown;
}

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

void NotifyParent(HWND hwnd, UINT code)
{
    const std::optional<WindowRecord> window = WindowTable::Instance().Find(hwnd);
    const PeerCore* core = Find(hwnd);
    if (!window || !core || !window->parent)
        return;
    ::SendMessage(window->parent, WM_COMMAND, MAKEWPARAM(core->id, code), reinterpret_cast<LPARAM>(hwnd));
}

// Buttons take no shortcuts of their own: a mnemonic reaches the dialog as WM_SYSKEYDOWN, as the
// Parts' keyboard tables expect, rather than being clicked by Qt first.
template <class Button>
void ShowButtonText(Button& button, const std::string& text)
{
    button.setText(QString::fromStdString(ToUtf8(text)));
    button.setShortcut(QKeySequence());
}

void ShowText(PeerCore& core)
{
    QWidget* widget = core.Widget();
    switch (core.kind) {
    case PeerKind::Window:
        widget->setWindowTitle(QString::fromStdString(ToUtf8(core.text)));
        break;
    case PeerKind::Static:
        static_cast<QLabel*>(widget)->setText(QString::fromStdString(ToUtf8(StaticDisplayText(core.text, core.style))));
        break;
    case PeerKind::PushButton:
        ShowButtonText(*static_cast<QPushButton*>(widget), core.text);
        break;
    case PeerKind::CheckBox:
        ShowButtonText(*static_cast<QCheckBox*>(widget), core.text);
        break;
    }
}

void SetUpStatic(QLabel& label, DWORD style)
{
    const DWORD type = style & SS_TYPEMASK;
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (type == SS_CENTER)
        horizontal = Qt::AlignHCenter;
    else if (type == SS_RIGHT)
        horizontal = Qt::AlignRight;
    const bool single = (style & SS_CENTERIMAGE) != 0;
    label.setAlignment(horizontal | (single ? Qt::AlignVCenter : Qt::AlignTop));
    label.setWordWrap(!single && type <= SS_RIGHT);
    label.setTextFormat(Qt::PlainText);
    if (type == SS_BLACKFRAME || type == SS_BLACKRECT)
        label.setFrameStyle(QFrame::Box | QFrame::Plain);
    else if (type == SS_ETCHEDFRAME)
        label.setFrameStyle(QFrame::Box | QFrame::Sunken);
    if (style & SS_SUNKEN)
        label.setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

PeerKind KindOf(LPCTSTR className, DWORD style)
{
    const std::string name = className ? className : "";
    const auto is = [&name](const char* other) {
        return name.size() == std::strlen(other) &&
               std::equal(name.begin(), name.end(), other, [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
    };
    if (is("STATIC"))
        return PeerKind::Static;
    if (is("BUTTON")) {
        const DWORD type = style & BS_TYPEMASK;
        return (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX) ? PeerKind::CheckBox : PeerKind::PushButton;
    }
    return PeerKind::Window;
}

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

QAbstractButton* ButtonOf(PeerCore& core)
{
    if (core.kind != PeerKind::PushButton && core.kind != PeerKind::CheckBox)
        return nullptr;
    return static_cast<QAbstractButton*>(core.Widget());
}

LRESULT GetText(const PeerCore& core, WPARAM capacity, LPARAM buffer)
{
    auto* out = reinterpret_cast<char*>(buffer);
    if (out == nullptr || capacity == 0)
        return 0;
    // Cut at a character boundary, so no half of a double-byte character is handed out.
    const std::size_t n = CutAtCharacter(core.text, capacity - 1).size();
    std::memcpy(out, core.text.data(), n);
    out[n] = '\0';
    return static_cast<LRESULT>(n);
}

} // namespace

QWidget* WidgetOf(HWND hwnd)
{
    PeerCore* core = Find(hwnd);
    return core ? core->Widget() : nullptr;
}

bool CreatePeer(HWND hwnd, const CREATESTRUCT& create)
{
    // Without a widget application (a process that runs only Qt's core event loop) every window
    // is a window of messages only.
    if (create.hwndParent == HWND_MESSAGE || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return false;
    QWidget* parent = create.hwndParent ? WidgetOf(create.hwndParent) : nullptr;
    const auto style = static_cast<DWORD>(create.style);
    if (create.hwndParent && !parent)
        return false;
    if ((style & WS_CHILD) && !parent)
        return false;
    PeerState core {};
    core.hwnd = hwnd;
    core.kind = KindOf(create.lpszClass, style);
    core.id = (style & WS_CHILD) ? static_cast<UINT>(reinterpret_cast<UINT_PTR>(create.hMenu)) : 0;
    core.style = style;
    core.text = create.lpszName ? create.lpszName : "";
    QWidget* widget = MakeWidget(core, parent);
    PeerCore& made = *Find(hwnd);
    ShowText(made);
    if (core.kind == PeerKind::Window)
        if (const ClassBehaviourFactory factory = FindWindowClass(create.lpszClass))
            made.behaviour = factory(hwnd, *widget, style, core.text);
    widget->setGeometry(create.x, create.y, std::max(create.cx, 0), std::max(create.cy, 0));
    if (style & WS_DISABLED)
        widget->setEnabled(false);
    if (style & WS_VISIBLE)
        widget->setVisible(true);
    else if (style & WS_CHILD)
        widget->setVisible(false);
    return true;
}

void DestroyPeer(HWND hwnd)
{
    PeerCore* core = Find(hwnd);
    if (!core)
        return;
    Peers().erase(hwnd);
    core->dead = true;
    QWidget* widget = core->Widget();
    if (core->depth == 0) {
        delete widget;
        return;
    }
    // Out from under its parent, so that the parent's deletion cannot take it mid-event.
    widget->hide();
    widget->setParent(nullptr);
}

std::vector<HWND> ChildWindows(HWND hwnd)
{
    std::vector<HWND> children;
    QWidget* widget = WidgetOf(hwnd);
    if (!widget)
        return children;
    for (QObject* child : widget->children())
        if (auto* core = dynamic_cast<PeerCore*>(child); core && !core->dead)
            children.push_back(core->hwnd);
    return children;
}

HWND WindowOfWidget(QWidget* widget)
{
    for (; widget != nullptr; widget = widget->parentWidget())
        if (const auto* core = dynamic_cast<PeerCore*>(widget); core && !core->dead)
            return core->hwnd;
    return nullptr;
}

UINT PeerControlId(HWND hwnd)
{
    const PeerCore* core = Find(hwnd);
    return core ? core->id : 0;
}

int PeerButtonType(HWND hwnd)
{
    const PeerCore* core = Find(hwnd);
    if (!core || (core->kind != PeerKind::PushButton && core->kind != PeerKind::CheckBox))
        return -1;
    return static_cast<int>(core->style & BS_TYPEMASK);
}

DWORD PeerStyle(HWND hwnd)
{
    PeerCore* core = Find(hwnd);
    if (!core)
        return 0;
    DWORD style = core->style & ~(WS_VISIBLE | WS_DISABLED);
    const QWidget* widget = core->Widget();
    if (!widget->isHidden())
        style |= WS_VISIBLE;
    if (!widget->isEnabled())
        style |= WS_DISABLED;
    return style;
}

void ReportSize(HWND hwnd)
{
    PeerCore* core = Find(hwnd);
    if (!core)
        return;
    const QSize size = core->Widget()->size();
    if (size == core->reported)
        return;
    core->reported = size;
    ::SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<UINT>(size.width()), static_cast<UINT>(size.height())));
}

void SetPeerFont(HWND hwnd, const QFont& font)
{
    if (QWidget* widget = WidgetOf(hwnd))
        widget->setFont(font);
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

void RegisterWindowClass(const char* name, ClassBehaviourFactory factory)
{
    WindowClasses()[UpperName(name)] = factory;
}

void RouteKeys(HWND hwnd, QWidget& widget)
{
    widget.installEventFilter(new KeyRouter(hwnd, &widget));
}

void NotifyParentCommand(HWND hwnd, UINT code)
{
    NotifyParent(hwnd, code);
}

LRESULT NotifyParentNotify(HWND hwnd, NMHDR& header)
{
    const std::optional<WindowRecord> window = WindowTable::Instance().Find(hwnd);
    if (!window || !window->parent)
        return 0;
    header.hwndFrom = hwnd;
    header.idFrom = static_cast<UINT_PTR>(PeerControlId(hwnd));
    return ::SendMessage(window->parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

LRESULT PeerDefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    PeerCore* core = Find(hwnd);
    if (!core)
        return 0;
    if (core->behaviour) {
        LRESULT result = 0;
        if (core->behaviour->WindowProc(message, wParam, lParam, result))
            return result;
        // The call may have destroyed the window.
        core = Find(hwnd);
        if (!core)
            return 0;
    }
    switch (message) {
    case WM_SETTEXT:
        core->text = lParam ? reinterpret_cast<LPCTSTR>(lParam) : "";
        ShowText(*core);
        return TRUE;
    case WM_GETTEXT:
        return GetText(*core, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(core->text.size());
    case WM_SETFONT: {
        core->font = reinterpret_cast<HFONT>(wParam);
        if (const QFont* font = FontOf(core->font))
            core->Widget()->setFont(*font);
        if (lParam)
            core->Widget()->update();
        return 0;
    }
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(core->font);
    case WM_CLOSE:
        if (CWnd* wnd = CWnd::FromHandle(hwnd))
            wnd->DestroyWindow();
        return 0;
    case BM_GETCHECK:
        if (QAbstractButton* button = ButtonOf(*core))
            return button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
        return 0;
    case BM_SETCHECK:
        if (QAbstractButton* button = ButtonOf(*core); button && button->isCheckable())
            button->setChecked(wParam == static_cast<WPARAM>(BST_CHECKED));
        return 0;
    case BM_CLICK:
        if (QAbstractButton* button = ButtonOf(*core))
            button->click();
        return 0;
    default:
        return 0;
    }
}

} // namespace detail
