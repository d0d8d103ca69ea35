// Popup menus in the framework's shape: items appended with their command IDs and tracked at a
// screen point until the user picks one or dismisses the menu; shown with Qt, a test seam picks
// in place of the user.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"
#include "platform/ui/Wnd.h"

#include <functional>
#include <string>
#include <vector>

// AppendMenu flags: a text item, or a line between items.
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_SEPARATOR = 0x0800;
// TrackPopupMenu flags: the menu's left edge at x; the chosen ID returned rather than sent.
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

class CMenu {
public:
    CMenu() = default;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    BOOL CreatePopupMenu();
    // text in the process code page; FALSE before CreatePopupMenu.
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCTSTR text = nullptr);
    UINT GetMenuItemCount() const { return static_cast<UINT>(m_items.size()); }
    // Shows the menu at the screen point and waits for the choice. With TPM_RETURNCMD the chosen
    // item's ID, 0 when the menu was dismissed; without it the choice reaches owner as WM_COMMAND
    // and the result is non-zero when an item was chosen. 0 when no menu can be shown: none
    // created, off the GUI thread, or without a Qt widget application.
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner);

private:
    struct Item {
        UINT flags {};
        UINT_PTR id {};
        CString text;
    };
    bool m_created {};
    std::vector<Item> m_items;
};

namespace detail {

// A popup menu as the user would see it: its items' IDs and texts (0 and empty for a separator).
struct PopupMenuRequest {
    HWND owner {};
    int x {};
    int y {};
    std::vector<UINT_PTR> ids;
    std::vector<std::string> textsUtf8;
};

// Answers in place of the user with an item's ID, or 0 to dismiss the menu; an ID that is no item
// of the menu dismisses it too. An empty handler restores the real menus. Returns the handler it
// replaces.
using PopupMenuHandler = std::function<UINT_PTR(const PopupMenuRequest&)>;
PopupMenuHandler SetPopupMenuHandler(PopupMenuHandler handler);

} // namespace detail
