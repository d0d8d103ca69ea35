// A window's remembered layout in the host's option store (service 20): its place (and size) and
// the widths of its grid's columns, for any of the library's windows to keep across runs.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/Geometry.h"

#include <optional>
#include <vector>

class CWnd;
class IKTAppOptionService;

namespace detail {

// The options of window name are "<name>.x" and "<name>.y" (the frame's top left, screen
// coordinates), "<name>.cx" and "<name>.cy" (the client size: what MoveWindow takes), and
// "<name>.col<N>" for column N's width, N being the column's item index. Without an option
// service nothing is read and nothing written.
class WindowLayout {
public:
    WindowLayout(IKTAppOptionService* options, const char* name) : m_pOptions(options), m_sName(name) {}

    bool HasStore() const { return m_pOptions != nullptr; }

    // Sizes window as saved, no larger than the work area of its screen allows, and moves it where
    // it was saved when enough of it lands on some screen (else it stays where it is). False when
    // no size is saved; a saved position alone is not used.
    bool RestorePlacement(CWnd& window) const;
    void SavePlacement(const CWnd& window) const;

    // For a window of fixed size, which keeps no ".cx" and ".cy": moves window to its saved place
    // when enough of it lands on some screen. Returns where the window stands afterwards, for
    // SavePosition to tell a place the user chose from the one it was given.
    CPoint RestorePosition(CWnd& window) const;
    // Saves the window's place unless it still stands at placed, where RestorePosition left it,
    // so that only a place the user chose is kept; values the store holds already are not written.
    void SavePosition(const CWnd& window, const CPoint& placed) const;

    // The saved width of column N, for N from 0 to count - 1; 0 where none was saved.
    std::vector<int> ReadColumnWidths(int count) const;
    void SaveColumnWidth(int column, int width) const;
    // As SaveColumnWidth, but not written when the store holds the width already.
    void UpdateColumnWidth(int column, int width) const;

    // A whole number stored under "<name>.<key>"; none when it never was.
    std::optional<int> ReadValue(const char* key) const;
    void SaveValue(const char* key, int value) const;
    // As SaveValue, but not written when the store holds value already: every write rewrites the
    // host's options file, and an unchanged layout should leave it alone.
    void UpdateValue(const char* key, int value) const;

    // "<name>.<key>".
    CString OptionName(const char* key) const;

private:
    IKTAppOptionService* m_pOptions {};
    CString m_sName;
};

// How much of a window must show on a screen for its saved place to be used, across and down:
// enough to catch its title bar and drag it.
inline constexpr int kMinVisibleOnScreen = 48;

// The frame rectangle frame moved and shrunk, as little as it takes, to lie within area; frame
// as it is when area is empty.
CRect KeepInside(const CRect& frame, const CRect& area);

} // namespace detail
