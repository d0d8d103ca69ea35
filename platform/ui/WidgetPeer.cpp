// The window layer's side of the Qt peers: making and destroying a window's widget, what the
// window layer asks of it, the registered window classes, and the default processing of text,
// fonts and button state. The widget classes are in PeerEvents.cpp, the text display in PeerText.cpp.
#include "platform/ui/WidgetPeer.h"

#include "platform/ui/PeerCore.h"
#include "platform/ui/WindowTable.h"
#include "platform/ui/Wnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

namespace detail {

namespace {

// Registration and lookup both fold names through here, so a class registered as "MyList" is found
// as "MYLIST" or "mylist". A null name becomes the empty string.
std::string UpperName(const char* name)
{
    std::string upper = name ? name : "";
    // The cast to unsigned char matters: std::toupper is undefined for negative values, which
    // bytes above 127 have where char is signed.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// Filled by static initialisers of the controls' sources and read on the GUI thread afterwards.
std::map<std::string, ClassBehaviourFactory>& WindowClasses()
{
    // Built on the first call, so a static initialiser in another source file can register a class
    // whatever order the files are initialised in.
    static std::map<std::string, ClassBehaviourFactory> classes;
    return classes;
}

ClassBehaviourFactory FindWindowClass(LPCTSTR name)
{
    const auto it = WindowClasses().find(UpperName(name));
    return it == WindowClasses().end() ? nullptr : it->second;
}

PeerKind KindOf(LPCTSTR className, DWORD style)
{
    const std::string name = className ? className : "";
    // Only the left side is folded, so the names passed to this lambda must be in upper case. The
    // length test comes first because std::equal reads as many characters from other as name has.
    const auto is = [&name](const char* other) {
        return name.size() == std::strlen(other) &&
               std::equal(name.begin(), name.end(), other, [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
    };
    if (is("STATIC"))
        return PeerKind::Static;
    if (is("BUTTON")) {
        // The button type is a value in the low style bits, not a set of flags, so it is masked
        // out and compared whole. Each type other than the two check boxes becomes a push button.
        const DWORD type = style & BS_TYPEMASK;
        return (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX) ? PeerKind::CheckBox : PeerKind::PushButton;
    }
    return PeerKind::Window;
}

QAbstractButton* ButtonOf(PeerCore& core)
{
    // The kind must be tested first: the static_cast below checks nothing itself, and a plain
    // window's widget is no button.
    if (core.kind != PeerKind::PushButton && core.kind != PeerKind::CheckBox)
        return nullptr;
    return static_cast<QAbstractButton*>(core.Widget());
}

} // namespace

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

// Needs both records of the window: the table knows the parent, the peer knows the control ID.
// Without either, or without a parent, nothing is sent. The ID travels in the low word and the
// code in the high word, which is how CWnd's map matching takes them apart. The peer is not
// touched after the send, as the parent's handler may destroy the control.
void NotifyParent(HWND hwnd, UINT code)
{
    const std::optional<WindowRecord> window = WindowTable::Instance().Find(hwnd);
    const PeerCore* core = Find(hwnd);
    if (!window || !core || !window->parent)
        return;
    ::SendMessage(window->parent, WM_COMMAND, MAKEWPARAM(core->id, code), reinterpret_cast<LPARAM>(hwnd));
}

QWidget* WidgetOf(HWND hwnd)
{
    PeerCore* core = Find(hwnd);
    return core ? core->Widget() : nullptr;
}

// Returning false is not an error: CreateEx carries on with a window that has a table entry but no
// widget. The steps run from widget to text, class behaviour, geometry and state, with visibility
// last, so that the widget is complete when it first shows.
bool CreatePeer(HWND hwnd, const CREATESTRUCT& create)
{
    // Without a widget application (a process that runs only Qt's core event loop) every window
    // is a window of messages only.
    if (create.hwndParent == HWND_MESSAGE || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return false;
    QWidget* parent = create.hwndParent ? WidgetOf(create.hwndParent) : nullptr;
    const auto style = static_cast<DWORD>(create.style);
    // An owner without a widget rules out a widget for an owned pop-up too; the next test catches
    // a child style with no parent at all.
    if (create.hwndParent && !parent)
        return false;
    if ((style & WS_CHILD) && !parent)
        return false;
    PeerState core {};
    core.hwnd = hwnd;
    core.kind = KindOf(create.lpszClass, style);
    // hMenu carries the control ID for child windows only. For others it would be a menu handle,
    // so their ID stays 0.
    core.id = (style & WS_CHILD) ? static_cast<UINT>(reinterpret_cast<UINT_PTR>(create.hMenu)) : 0;
    core.style = style;
    core.text = create.lpszName ? create.lpszName : "";
    QWidget* widget = MakeWidget(core, parent);
    // Looked up again because the live record is the one in the peer map, not the local core.
    // MakeWidget must have entered the handle there, as the result is used unchecked.
    PeerCore& made = *Find(hwnd);
    ShowText(made);
    // Statics and buttons have their behaviour from their kind, so a factory registered under one
    // of those names is not consulted. A class without a factory stays a plain window.
    if (core.kind == PeerKind::Window)
        if (const ClassBehaviourFactory factory = FindWindowClass(create.lpszClass))
            made.behaviour = factory(hwnd, *widget, style, core.text);
    // Negative extents are clamped: a cx of -5 gives a width of 0.
    widget->setGeometry(create.x, create.y, std::max(create.cx, 0), std::max(create.cy, 0));
    if (style & WS_DISABLED)
        widget->setEnabled(false);
    // Qt shows a child along with its parent unless the child was hidden explicitly, hence the
    // explicit hide for a child without WS_VISIBLE. A top-level widget stays hidden until it is
    // shown.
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
    // Leaves the map first, so that anything run by the widget's deletion or hiding finds no peer
    // for this handle, and a second call does nothing.
    Peers().erase(hwnd);
    // A widget whose deletion waits must not tick on for the window that is gone.
    StopTimers(*core);
    // ChildWindows and WindowOfWidget skip a peer marked dead, though its widget may exist a
    // little longer.
    core->dead = true;
    QWidget* widget = core->Widget();
    // A depth of 0 means that none of the widget's own events is running. Otherwise deleting it
    // here would pull the object from under the event code still on the stack.
    if (core->depth == 0) {
        delete widget;
        return;
    }
    // Out from under its parent, so that the parent's deletion cannot take it mid-event.
    widget->hide();
    widget->setParent(nullptr);
}

// Returns a snapshot of handles, so a caller such as DestroyWindow can destroy windows while it
// walks the list. The dynamic_cast drops child objects that are not peers, such as a control's
// inner widgets.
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
    // The stored bits for visible and disabled date from creation, so they are dropped and read
    // afresh from the widget. A window created with WS_DISABLED and enabled since therefore
    // reports no WS_DISABLED.
    DWORD style = core->style & ~(WS_VISIBLE | WS_DISABLED);
    const QWidget* widget = core->Widget();
    // isHidden rather than isVisible: a child not hidden itself still counts as visible while its
    // parent is not on screen.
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
    // Recorded before the send, so that a WM_SIZE handler that leads back here with the size
    // unchanged does not send the message again. Nothing uses core after the send, because the
    // handler may destroy the window.
    core->reported = size;
    ::SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<UINT>(size.width()), static_cast<UINT>(size.height())));
}

void SetPeerFont(HWND hwnd, const QFont& font)
{
    if (QWidget* widget = WidgetOf(hwnd))
        widget->setFont(font);
}

void RegisterWindowClass(const char* name, ClassBehaviourFactory factory)
{
    WindowClasses()[UpperName(name)] = factory;
}

void NotifyParentCommand(HWND hwnd, UINT code)
{
    NotifyParent(hwnd, code);
}

// The caller sets header.code, on which the parent's message map matches. The return value is the
// parent's answer.
LRESULT NotifyParentNotify(HWND hwnd, NMHDR& header)
{
    const std::optional<WindowRecord> window = WindowTable::Instance().Find(hwnd);
    if (!window || !window->parent)
        return 0;
    header.hwndFrom = hwnd;
    header.idFrom = static_cast<UINT_PTR>(PeerControlId(hwnd));
    return ::SendMessage(window->parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

// The end of the line for messages that no map entry handled, and for handlers that call Default.
// The class behaviour gets the first say, and only what it declines reaches the common handling
// below.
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
        // Counts bytes in the process code page, without the terminating null.
        return static_cast<LRESULT>(core->text.size());
    case WM_SETFONT: {
        // The handle is kept even if it names no font, so WM_GETFONT returns what was set while
        // the widget keeps its earlier font.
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
        // Goes through the object that holds the handle now, which may be a later one that
        // subclassed the window. core is invalid after this call.
        if (CWnd* wnd = CWnd::FromHandle(hwnd))
            wnd->DestroyWindow();
        return 0;
    case BM_GETCHECK:
        if (QAbstractButton* button = ButtonOf(*core))
            return button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
        return 0;
    case BM_SETCHECK:
        // Only BST_CHECKED sets the mark; another value, such as BST_INDETERMINATE (2), clears it.
        // Buttons that cannot be checked ignore the message.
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
