// A window's remembered layout in the host's option store: its place (and size) and the widths of
// its list's columns, each a whole number under "<window>.<what>".
#pragma once

#include <optional>
#include <string>
#include <string_view>

class CWnd;
class IKTAppOptionService;

namespace detail {

class WindowLayoutStore {
public:
    // window names the options ("AlertSetDlg" gives "AlertSetDlg.x"); without a service the store
    // reads nothing and writes nothing.
    WindowLayoutStore(IKTAppOptionService* options, std::string window);

    // The value stored under "<window>.<what>"; none when it never was.
    std::optional<int> Read(std::string_view what) const;
    // Stores value unless the store holds it already, so that an unchanged layout rewrites no file.
    void Write(std::string_view what, int value);

    // Moves the window to its stored place (and, with withSize, gives its client area the stored
    // size); a place where the window would lie off every screen is ignored. Whether it moved.
    bool Restore(CWnd& window, bool withSize);
    // Stores the window's place (and size) when it differs from the one it had after Restore,
    // that is when the user moved (or sized) it.
    void Save(const CWnd& window, bool withSize);

    // "col0", "col1" ...: the option of a column's width.
    static std::string ColumnOption(int column);

private:
    void Remember(const CWnd& window);

    IKTAppOptionService* m_pOptions {};
    std::string m_sWindow;
    // The window's place (its frame's top left corner) and client size as Restore left them; Save
    // compares with them. The size is the client area's, as MoveWindow takes it for a window.
    int m_nLeft {}, m_nTop {}, m_nWidth {}, m_nHeight {};
    bool m_bPlaced {};
};

} // namespace detail
