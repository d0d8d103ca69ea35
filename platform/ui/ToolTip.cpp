// The "tooltips_class32" window class: a hidden window that keeps its tools' texts and hands them
// to the tools' widgets as Qt tool tips, and CToolTipCtrl's messages.
#include "platform/ui/ToolTip.h"

#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"
#include "platform/ui/WidgetBridge.h"
#include "platform/ui/WindowClass.h"

#include <QWidget>

#include <cstring>
#include <map>
#include <string>

namespace {

// What TTM_GETTEXT may write when the caller gives no buffer size, as Win32 assumes.
constexpr std::size_t kDefaultTextCapacity = 80;

// Maps each tool's window handle to its text and mirrors that text into the tool widget's Qt tool
// tip, so Qt does the showing. Adding and updating store the text and then apply it, while
// activation reapplies the whole map, with empty tips when switched off. CToolTipCtrl's methods
// wrap the tool and text in a TOOLINFO and send it here as a message.
class ToolTipClass final : public detail::ClassBehaviour {
public:
    bool WindowProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        auto* info = reinterpret_cast<TOOLINFO*>(lParam);
        switch (message) {
        case TTM_ADDTOOL: {
            const HWND tool = Tool(info);
            // Adding a tool again replaces its text, and a null text counts as empty.
            if (tool != nullptr)
                Show(tool, info->lpszText != nullptr ? info->lpszText : "");
            result = tool != nullptr ? TRUE : FALSE;
            return true;
        }
        case TTM_UPDATETIPTEXT:
            // Unlike adding, an update ignores a tool that is not in the map.
            if (HWND tool = Tool(info); tool != nullptr && m_tools.contains(tool))
                Show(tool, info->lpszText != nullptr ? info->lpszText : "");
            result = 0;
            return true;
        case TTM_DELTOOL:
            // The widget's tip is cleared only if this control had the tool, so a tip set
            // elsewhere stays.
            if (HWND tool = Tool(info); tool != nullptr && m_tools.erase(tool) != 0)
                if (QWidget* widget = detail::WidgetOf(tool))
                    widget->setToolTip(QString());
            result = 0;
            return true;
        case TTM_GETTEXT:
            CopyText(Tool(info), info, wParam != 0 ? wParam : kDefaultTextCapacity);
            result = 0;
            return true;
        case TTM_GETTOOLCOUNT:
            // Entries of destroyed windows stay in the map until a count drops them; TTM_DELTOOL
            // cannot, because Tool rejects dead handles.
            std::erase_if(m_tools, [](const auto& tool) { return !IsWindow(tool.first); });
            result = static_cast<LRESULT>(m_tools.size());
            return true;
        case TTM_ACTIVATE:
            // Switching off empties the widgets' tips but keeps the texts in the map, so switching
            // on again restores them.
            m_active = wParam != 0;
            for (const auto& [tool, text] : m_tools)
                Apply(tool);
            result = 0;
            return true;
        default:
            return false;
        }
    }

private:
    // Only window tools are kept: their ID is their handle.
    static HWND Tool(const TOOLINFO* info)
    {
        if (info == nullptr || !(info->uFlags & TTF_IDISHWND))
            return nullptr;
        const auto tool = reinterpret_cast<HWND>(info->uId);
        return IsWindow(tool) ? tool : nullptr;
    }

    void Show(HWND tool, const std::string& text)
    {
        // Stored even while inactive; Apply decides whether the widget shows it.
        m_tools[tool] = text;
        Apply(tool);
    }

    void Apply(HWND tool) const
    {
        QWidget* widget = detail::WidgetOf(tool);
        const auto it = m_tools.find(tool);
        if (widget != nullptr && it != m_tools.end())
            widget->setToolTip(m_active ? QString::fromStdString(ToUtf8(it->second)) : QString());
    }

    // An unknown tool yields an empty string. The capacity counts the terminator and must be at
    // least 1, or the subtraction would wrap round; with the default of 80 at most 79 bytes of
    // text are copied.
    void CopyText(HWND tool, TOOLINFO* info, std::size_t capacity) const
    {
        if (info == nullptr || info->lpszText == nullptr)
            return;
        const auto it = m_tools.find(tool);
        const std::string text = it != m_tools.end() ? it->second : std::string();
        const std::size_t n = detail::CutAtCharacter(text, capacity - 1).size();
        std::memcpy(info->lpszText, text.data(), n);
        info->lpszText[n] = '\0';
    }

    std::map<HWND, std::string> m_tools;
    bool m_active { true };
};

std::unique_ptr<detail::ClassBehaviour> MakeToolTip(HWND, QWidget&, DWORD, const std::string&)
{
    return std::make_unique<ToolTipClass>();
}

[[maybe_unused]] const bool registered = (detail::RegisterWindowClass(TOOLTIPS_CLASS, &MakeToolTip), true);

TOOLINFO WindowTool(const CWnd* tool, const char* text)
{
    TOOLINFO info {};
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = tool != nullptr && tool->GetParent() != nullptr ? tool->GetParent()->m_hWnd : nullptr;
    info.uId = reinterpret_cast<UINT_PTR>(tool != nullptr ? tool->m_hWnd : nullptr);
    // The field is writable because TTM_GETTEXT fills it; adding and updating only read through
    // it.
    info.lpszText = const_cast<LPTSTR>(text);
    return info;
}

} // namespace

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style)
{
    // Created with no size, as the tips appear on the tools' own widgets.
    return CreateEx(0, TOOLTIPS_CLASS, "", WS_POPUP | style, 0, 0, 0, 0, parent != nullptr ? parent->m_hWnd : nullptr,
                    nullptr);
}

BOOL CToolTipCtrl::AddTool(CWnd* tool, UINT textId)
{
    std::string text;
    AfxLoadString(textId, text);
    return AddTool(tool, text.c_str());
}

BOOL CToolTipCtrl::AddTool(CWnd* tool, LPCTSTR text)
{
    TOOLINFO info = WindowTool(tool, text);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info)));
}

void CToolTipCtrl::DelTool(CWnd* tool)
{
    // No text is needed: deletion looks at the handle alone.
    TOOLINFO info = WindowTool(tool, nullptr);
    SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(LPCTSTR text, CWnd* tool)
{
    TOOLINFO info = WindowTool(tool, text);
    SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::GetText(CString& text, CWnd* tool) const
{
    // Holds up to 1023 bytes of text and the terminator; longer texts are cut at a character
    // boundary. The text is then taken up to the first zero byte, so the unused rest of the buffer
    // is left out.
    std::string buffer(1024, '\0');
    TOOLINFO info = WindowTool(tool, buffer.data());
    SendMessage(TTM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(&info));
    text = buffer.c_str();
}

int CToolTipCtrl::GetToolCount() const
{
    return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT));
}

void CToolTipCtrl::Activate(BOOL activate)
{
    SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(activate));
}
