// What each window's Qt peer keeps beside its widget, the table from window handles to peers, and
// the pieces the peer sources share. For platform/ui's peer sources only.
#pragma once

#include "platform/ui/WidgetBridge.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WinMessages.h"

#include <QSize>

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class QLabel;
class QWidget;

namespace detail {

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
    // The window's timers as (its id, the Qt timer of the widget); a window has a few at most.
    std::vector<std::pair<UINT_PTR, int>> timers;
};

// The peers by window handle. Peers live on the GUI thread only, as their widgets do.
std::unordered_map<HWND, PeerCore*>& Peers();
// The peer of a window; null for a window without a widget.
PeerCore* Find(HWND hwnd);

// Sends the parent window WM_COMMAND with the window's control ID and code.
void NotifyParent(HWND hwnd, UINT code);

// Makes the widget of the peer's kind under parent; the widget enters itself in Peers().
// Defined with the widget classes in PeerEvents.cpp.
QWidget* MakeWidget(const PeerState& core, QWidget* parent);

// The window text as the peer's widget shows it, and read back (PeerText.cpp).
void ShowText(PeerCore& core);
void SetUpStatic(QLabel& label, DWORD style);
LRESULT GetText(const PeerCore& core, WPARAM capacity, LPARAM buffer);

// The window's timers on its widget (WndTimer.cpp). Start sets or restarts the window's timer
// id; false when Qt gives no timer. Fire sends WM_TIMER for the widget's Qt timer qtId; false
// when that is none of the window's. StopTimers kills them all, as the window goes.
bool StartTimer(PeerCore& core, UINT_PTR id, UINT elapse);
bool StopTimer(PeerCore& core, UINT_PTR id);
bool FireTimer(PeerCore& core, int qtId);
void StopTimers(PeerCore& core);

} // namespace detail
