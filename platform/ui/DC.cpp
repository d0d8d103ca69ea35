// CDC on Qt: the DCs' handles, the objects and colours selected into a DC, and the kinds of DC
// (on a window's paint, on a window, on an image); the paint-event bridge of CPaintDC. What a DC
// draws is in DCDrawing.cpp.
#include "platform/ui/DC.h"

#include "platform/ui/DcState.h"
#include "platform/ui/WidgetBridge.h"
#include "platform/ui/Wnd.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace detail {

namespace {

// The paints in progress on this thread, innermost last.
thread_local std::vector<std::pair<HWND, QPainter*>> t_paints;

} // namespace

// Keeps a bare pointer to the painter, so the painter has to stay alive until the matching
// EndPaint. Nested paints simply stack up, even for the same window.
void BeginPaint(HWND hwnd, QPainter& painter)
{
    t_paints.emplace_back(hwnd, &painter);
}

// Searches from the innermost paint outwards, so when a window appears twice its latest entry goes
// and the outer one becomes active again. A window with no entry is ignored.
void EndPaint(HWND hwnd)
{
    for (auto it = t_paints.rbegin(); it != t_paints.rend(); ++it) {
        if (it->first == hwnd) {
            // A reverse iterator's base() points one element further on, so it is advanced first
            // to name the element found. With entries A and B and it at B, it.base() is end()
            // while std::next(it).base() is B. The erase invalidates the iterators, hence the
            // immediate return.
            t_paints.erase(std::next(it).base());
            return;
        }
    }
}

// The list is per thread, so a window being painted on another thread yields null here.
QPainter* ActivePainter(HWND hwnd)
{
    for (auto it = t_paints.rbegin(); it != t_paints.rend(); ++it) {
        if (it->first == hwnd)
            return it->second;
    }
    return nullptr;
}

namespace {

// The live DCs by handle. Handles count up and are never reused.
class DcRegistry {
public:
    static DcRegistry& Instance()
    {
        static DcRegistry registry;
        return registry;
    }
    HDC Add(CDC* dc)
    {
        const std::lock_guard lock(m_mutex);
        // Incremented before use, so the first handle is 1 and no DC gets the null handle.
        const auto handle = reinterpret_cast<HDC>(static_cast<std::uintptr_t>(++m_last));
        m_dcs.emplace(handle, dc);
        return handle;
    }
    void Remove(HDC handle)
    {
        const std::lock_guard lock(m_mutex);
        m_dcs.erase(handle);
    }
    // The lock covers the lookup, not the DC found: the pointer is good only while its owner keeps
    // the DC alive.
    CDC* Find(HDC handle) const
    {
        const std::lock_guard lock(m_mutex);
        const auto it = m_dcs.find(handle);
        return it != m_dcs.end() ? it->second : nullptr;
    }

private:
    mutable std::mutex m_mutex;
    std::uint64_t m_last {};
    std::unordered_map<HDC, CDC*> m_dcs;
};

} // namespace

} // namespace detail

CDC::CDC() : m_state(std::make_unique<detail::DcState>())
{
    m_state->Init(nullptr, QFont());
    m_hDC = detail::DcRegistry::Instance().Add(this);
}

CDC::CDC(std::unique_ptr<detail::DcState> state) : m_hDC(detail::DcRegistry::Instance().Add(this)), m_state(std::move(state)) {}

// The handle leaves the registry before m_state is destroyed, so FromHandle cannot return a DC
// whose state is already gone.
CDC::~CDC()
{
    detail::DcRegistry::Instance().Remove(m_hDC);
}

CDC* CDC::FromHandle(HDC dc)
{
    return detail::DcRegistry::Instance().Find(dc);
}

BOOL CDC::CreateCompatibleDC(CDC* dc)
{
    // Setting hasDevice makes a second call fail as well. Window and image DCs are refused because
    // their state already has a device.
    if (m_state->hasDevice || m_state->painter != nullptr)
        return FALSE;
    m_state->hasDevice = true;
    if (dc != nullptr) {
        m_state->dpiX = dc->GetDeviceCaps(LOGPIXELSX);
        m_state->dpiY = dc->GetDeviceCaps(LOGPIXELSY);
    }
    return TRUE;
}

CFont* CDC::SelectObject(CFont* font)
{
    QFont qfont;
    // The font is looked up into a local first, so a failure leaves the selection as it was.
    if (font == nullptr || !detail::GetFont(font->m_hObject, nullptr, &qfont))
        return nullptr;
    // The old wrapper must be fetched before the handle is overwritten. The state holds both the
    // handle, to report as the previous object next time, and the QFont that measuring and drawing
    // use.
    CFont* const previous = CFont::FromHandle(static_cast<HFONT>(m_state->font));
    m_state->font = font->m_hObject;
    m_state->qfont = qfont;
    return previous;
}

CPen* CDC::SelectObject(CPen* pen)
{
    detail::PenSpec spec;
    if (pen == nullptr || !detail::GetPen(pen->m_hObject, spec))
        return nullptr;
    // As with fonts, the handle serves the next caller's restore and penSpec is what LineTo reads.
    CPen* const previous = CPen::FromHandle(static_cast<HPEN>(m_state->pen));
    m_state->pen = pen->m_hObject;
    m_state->penSpec = spec;
    return previous;
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    detail::BrushSpec spec;
    if (brush == nullptr || !detail::GetBrush(brush->m_hObject, spec))
        return nullptr;
    CBrush* const previous = CBrush::FromHandle(static_cast<HBRUSH>(m_state->brush));
    m_state->brush = brush->m_hObject;
    m_state->brushSpec = spec;
    return previous;
}

CGdiObject* CDC::SelectStockObject(int index)
{
    CGdiObject* const stock = CGdiObject::FromHandle(GetStockObject(index));
    if (stock == nullptr)
        return nullptr;
    // The object's type decides the cast, so each overload gets a wrapper of the kind it expects.
    // Kinds other than pen, brush and font are not selected.
    switch (stock->GetObjectType()) {
    case OBJ_PEN:
        return SelectObject(static_cast<CPen*>(stock));
    case OBJ_BRUSH:
        return SelectObject(static_cast<CBrush*>(stock));
    case OBJ_FONT:
        return SelectObject(static_cast<CFont*>(stock));
    default:
        return nullptr;
    }
}

CFont* CDC::GetCurrentFont() const
{
    return CFont::FromHandle(static_cast<HFONT>(m_state->font));
}

COLORREF CDC::SetTextColor(COLORREF color)
{
    return std::exchange(m_state->textColor, color);
}

COLORREF CDC::GetTextColor() const
{
    return m_state->textColor;
}

COLORREF CDC::SetBkColor(COLORREF color)
{
    return std::exchange(m_state->bkColor, color);
}

COLORREF CDC::GetBkColor() const
{
    return m_state->bkColor;
}

int CDC::SetBkMode(int mode)
{
    // 0 is neither TRANSPARENT (1) nor OPAQUE (2), so a caller can tell a refusal from a previous
    // mode.
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return std::exchange(m_state->bkMode, mode);
}

int CDC::GetBkMode() const
{
    return m_state->bkMode;
}

int CDC::GetDeviceCaps(int index) const
{
    switch (index) {
    case LOGPIXELSX:
        return m_state->dpiX;
    case LOGPIXELSY:
        return m_state->dpiY;
    default:
        return 0;
    }
}

namespace {

// Tries three sources in turn: the paint in progress (only if paint is set), the window's widget,
// then no device at all. A null wnd is looked up as a null handle.
std::unique_ptr<detail::DcState> WindowState(CWnd* wnd, bool paint)
{
    auto state = std::make_unique<detail::DcState>();
    const HWND hwnd = wnd != nullptr ? wnd->m_hWnd : nullptr;
    QPainter* const painter = paint ? detail::ActivePainter(hwnd) : nullptr;
    if (painter != nullptr) {
        // The painter belongs to the paint event, so its state is saved before this DC changes its
        // pen, font or hints, and borrowed marks it as not owned.
        painter->save();
        state->painter = painter;
        state->borrowed = true;
        state->hasDevice = true;
        state->Init(painter->device(), painter->font());
        return state;
    }
    // No painter is set on this path, so drawing calls do nothing while measuring uses the
    // widget's font.
    if (QWidget* const widget = detail::WidgetOf(hwnd)) {
        state->hasDevice = true;
        state->Init(widget, widget->font());
        return state;
    }
    state->Init(nullptr, QFont());
    return state;
}

std::unique_ptr<detail::DcState> ImageState(QImage& image)
{
    auto state = std::make_unique<detail::DcState>();
    // The state owns this painter, so it ends with the DC. Qt allows one active painter per image,
    // so no other may be open on it meanwhile.
    state->ownPainter = std::make_unique<QPainter>(&image);
    state->painter = state->ownPainter.get();
    state->hasDevice = true;
    state->Init(&image, QFont());
    return state;
}

} // namespace

CPaintDC::CPaintDC(CWnd* wnd) : CDC(WindowState(wnd, true)) {}

CClientDC::CClientDC(CWnd* wnd) : CDC(WindowState(wnd, false)) {}

namespace detail {

ImageDC::ImageDC(QImage& image) : CDC(ImageState(image)) {}

} // namespace detail
