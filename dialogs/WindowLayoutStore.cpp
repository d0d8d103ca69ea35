// The remembered layout of a window, read from and written to the host's option store.
#include "dialogs/WindowLayoutStore.h"

#include "host/KTApp.h"
#include "platform/ui/Screens.h"
#include "platform/ui/Wnd.h"

#include <climits>

namespace {

// Stands for "never stored": no place or width a window saves is this far left.
constexpr int kAbsent = INT_MIN;

} // namespace

detail::WindowLayoutStore::WindowLayoutStore(IKTAppOptionService* options, std::string window)
    : m_pOptions(options), m_sWindow(std::move(window))
{
}

std::optional<int> detail::WindowLayoutStore::Read(std::string_view what) const
{
    if (m_pOptions == nullptr)
        return std::nullopt;
    const std::string name = m_sWindow + "." + std::string(what);
    const int value = m_pOptions->GetAppOption(name.c_str(), kAbsent);
    return value == kAbsent ? std::nullopt : std::optional<int>(value);
}

void detail::WindowLayoutStore::Write(std::string_view what, int value)
{
    if (m_pOptions == nullptr || Read(what) == value)
        return;
    const std::string name = m_sWindow + "." + std::string(what);
    m_pOptions->SetAppOption(name.c_str(), value);
}

bool detail::WindowLayoutStore::Restore(CWnd& window, bool withSize)
{
    Remember(window);
    m_bPlaced = true;

    const std::optional<int> x = Read("x");
    const std::optional<int> y = Read("y");
    if (!x || !y)
        return false;
    int width = m_nWidth;
    int height = m_nHeight;
    if (withSize) {
        // A size that is no size is left alone, and the window keeps the one it was made with.
        const std::optional<int> w = Read("w");
        const std::optional<int> h = Read("h");
        if (w && h && *w > 0 && *h > 0) {
            width = *w;
            height = *h;
        }
    }
    // The far corner of a place near the end of the int range would overflow: no screen is there.
    const long long right = static_cast<long long>(*x) + width;
    const long long bottom = static_cast<long long>(*y) + height;
    if (right > INT_MAX || bottom > INT_MAX)
        return false;
    const RECT placed { *x, *y, static_cast<LONG>(right), static_cast<LONG>(bottom) };
    if (!TouchesAScreen(placed))
        return false;
    if (withSize)
        window.MoveWindow(*x, *y, width, height);
    else
        window.SetWindowPos(nullptr, *x, *y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Remember(window);
    return true;
}

void detail::WindowLayoutStore::Save(const CWnd& window, bool withSize)
{
    if (!m_bPlaced || window.GetSafeHwnd() == nullptr)
        return;
    CRect frame;
    window.GetWindowRect(&frame);
    CRect client;
    window.GetClientRect(&client);
    if (frame.left != m_nLeft || frame.top != m_nTop) {
        Write("x", frame.left);
        Write("y", frame.top);
    }
    if (withSize && (client.Width() != m_nWidth || client.Height() != m_nHeight)) {
        Write("w", client.Width());
        Write("h", client.Height());
    }
}

void detail::WindowLayoutStore::Remember(const CWnd& window)
{
    CRect frame;
    window.GetWindowRect(&frame);
    CRect client;
    window.GetClientRect(&client);
    m_nLeft = frame.left;
    m_nTop = frame.top;
    m_nWidth = client.Width();
    m_nHeight = client.Height();
}

std::string detail::WindowLayoutStore::ColumnOption(int column) { return "col" + std::to_string(column); }
