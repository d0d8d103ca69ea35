// The remembered window layout: options read with a default that no saved value can take, so that
// a missing option is told from a stored one, and a saved place checked against today's screens.
#include "dialogs/WindowLayout.h"

#include "host/KTApp.h"
#include "platform/ui/Screens.h"
#include "platform/ui/Wnd.h"

#include <algorithm>
#include <climits>
#include <string>

namespace detail {
namespace {

// Never stored: every saved coordinate, size and width is a window's, far from INT_MIN.
constexpr int kAbsent = INT_MIN;

std::string ColumnKey(int column)
{
    return "col" + std::to_string(column);
}

// The rectangle of size at (x, y); none when its far corner lies past the end of the int range,
// where no screen is and the sum would overflow. Saved values come from a file anyone can edit.
std::optional<CRect> RectAt(int x, int y, long long width, long long height)
{
    if (x + width > INT_MAX || y + height > INT_MAX)
        return std::nullopt;
    return CRect(x, y, static_cast<int>(x + width), static_cast<int>(y + height));
}

} // namespace

CString WindowLayout::OptionName(const char* key) const
{
    return m_sName + "." + key;
}

std::optional<int> WindowLayout::ReadValue(const char* key) const
{
    if (m_pOptions == nullptr)
        return std::nullopt;
    const int value = m_pOptions->GetAppOption(OptionName(key), kAbsent);
    return value != kAbsent ? std::optional<int>(value) : std::nullopt;
}

void WindowLayout::SaveValue(const char* key, int value) const
{
    if (m_pOptions != nullptr)
        m_pOptions->SetAppOption(OptionName(key), value);
}

void WindowLayout::UpdateValue(const char* key, int value) const
{
    if (ReadValue(key) != value)
        SaveValue(key, value);
}

bool WindowLayout::RestorePlacement(CWnd& window) const
{
    const std::optional<int> cx = ReadValue("cx");
    const std::optional<int> cy = ReadValue("cy");
    if (!cx || !cy || *cx <= 0 || *cy <= 0)
        return false;
    CRect frame;
    window.GetWindowRect(&frame);
    CRect client;
    window.GetClientRect(&client);
    // The frame's own share of the window, which the saved client size does not hold.
    const CSize border(frame.Width() - client.Width(), frame.Height() - client.Height());
    // A size larger than any screen is cut to the work area below; the far corner must not
    // overflow on the way there.
    const CRect area = WorkAreaFor(frame);
    const long long width = std::min<long long>(static_cast<long long>(*cx) + border.cx, std::max(area.Width(), frame.Width()));
    const long long height = std::min<long long>(static_cast<long long>(*cy) + border.cy, std::max(area.Height(), frame.Height()));
    const std::optional<CRect> here = RectAt(frame.left, frame.top, width, height);
    if (!here)
        return false;
    CRect wanted = *here;
    const std::optional<int> x = ReadValue("x");
    const std::optional<int> y = ReadValue("y");
    if (x && y) {
        const std::optional<CRect> saved = RectAt(*x, *y, width, height);
        if (saved && IsOnSomeScreen(*saved, kMinVisibleOnScreen))
            wanted = *saved;
    }
    wanted = KeepInside(wanted, WorkAreaFor(wanted));
    window.MoveWindow(wanted.left, wanted.top, wanted.Width() - border.cx, wanted.Height() - border.cy, TRUE);
    return true;
}

void WindowLayout::SavePlacement(const CWnd& window) const
{
    CRect frame;
    window.GetWindowRect(&frame);
    CRect client;
    window.GetClientRect(&client);
    SaveValue("x", frame.left);
    SaveValue("y", frame.top);
    SaveValue("cx", client.Width());
    SaveValue("cy", client.Height());
}

CPoint WindowLayout::RestorePosition(CWnd& window) const
{
    CRect frame;
    window.GetWindowRect(&frame);
    const std::optional<int> x = ReadValue("x");
    const std::optional<int> y = ReadValue("y");
    const std::optional<CRect> saved = x && y ? RectAt(*x, *y, frame.Width(), frame.Height()) : std::nullopt;
    if (saved && IsOnSomeScreen(*saved, kMinVisibleOnScreen)) {
        window.SetWindowPos(nullptr, *x, *y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        window.GetWindowRect(&frame);
    }
    return frame.TopLeft();
}

void WindowLayout::SavePosition(const CWnd& window, const CPoint& placed) const
{
    if (window.GetSafeHwnd() == nullptr)
        return;
    CRect frame;
    window.GetWindowRect(&frame);
    if (frame.TopLeft() == placed)
        return;
    UpdateValue("x", frame.left);
    UpdateValue("y", frame.top);
}

std::vector<int> WindowLayout::ReadColumnWidths(int count) const
{
    std::vector<int> widths(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        const std::optional<int> width = ReadValue(ColumnKey(i).c_str());
        widths[static_cast<std::size_t>(i)] = width && *width > 0 ? *width : 0;
    }
    return widths;
}

void WindowLayout::SaveColumnWidth(int column, int width) const
{
    SaveValue(ColumnKey(column).c_str(), width);
}

void WindowLayout::UpdateColumnWidth(int column, int width) const
{
    UpdateValue(ColumnKey(column).c_str(), width);
}

CRect KeepInside(const CRect& frame, const CRect& area)
{
    if (area.IsRectEmpty())
        return frame;
    const int cx = std::min(frame.Width(), area.Width());
    const int cy = std::min(frame.Height(), area.Height());
    const int left = std::clamp(static_cast<int>(frame.left), static_cast<int>(area.left), static_cast<int>(area.right) - cx);
    const int top = std::clamp(static_cast<int>(frame.top), static_cast<int>(area.top), static_cast<int>(area.bottom) - cy);
    return CRect(left, top, left + cx, top + cy);
}

} // namespace detail
