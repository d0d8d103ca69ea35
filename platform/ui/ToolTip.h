// CToolTipCtrl: tool tips for the windows of a dialog ("tooltips_class32"). A tool is a window
// (TTF_IDISHWND | TTF_SUBCLASS); its widget shows the text when the mouse rests on it.
#pragma once

#include "platform/core/ModuleState.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Wnd.h"

// Tool-tip messages (the multibyte forms).
inline constexpr UINT TTM_ACTIVATE = WM_USER + 1;
inline constexpr UINT TTM_ADDTOOL = WM_USER + 4;
inline constexpr UINT TTM_DELTOOL = WM_USER + 5;
inline constexpr UINT TTM_GETTEXT = WM_USER + 11;
inline constexpr UINT TTM_UPDATETIPTEXT = WM_USER + 12;
inline constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;

// Tool flags: uId is the tool's window handle; the tool tip watches the window's mouse itself.
inline constexpr UINT TTF_IDISHWND = 0x0001;
inline constexpr UINT TTF_SUBCLASS = 0x0010;

struct TOOLINFO {
    UINT cbSize { sizeof(TOOLINFO) };
    UINT uFlags {};
    // The window that holds the tool.
    HWND hwnd {};
    // With TTF_IDISHWND, the tool's own window handle.
    UINT_PTR uId {};
    RECT rect {};
    HINSTANCE hinst {};
    // In the process code page; TTM_GETTEXT copies into it (at least 80 bytes, as Win32 asks).
    LPTSTR lpszText {};
    LPARAM lParam {};
};

class CToolTipCtrl : public CWnd {
public:
    // A hidden pop-up owned by parent and destroyed with it; style: TTS_ bits.
    BOOL Create(CWnd* parent, DWORD style = 0);

    // tool's window becomes a tool; its text is string resource textId of the current module
    // (as resources load) or text. A tool added again gets the new text. FALSE without a tool
    // window or a tool-tip window.
    BOOL AddTool(CWnd* tool, UINT textId);
    BOOL AddTool(CWnd* tool, LPCTSTR text);
    void DelTool(CWnd* tool);
    void UpdateTipText(LPCTSTR text, CWnd* tool);
    // The tool's text; empty for a window that is no tool.
    void GetText(CString& text, CWnd* tool) const;
    int GetToolCount() const;

    // An inactive tool tip shows nothing; its tools keep their texts for when it is active again.
    void Activate(BOOL activate);
};
