// The bundled CalcFontSize: a search over the font's cell height with the DC's own text metrics.
#include "host/lmUtil.h"

#include <optional>

namespace bundled {
namespace {

// Measures text in a candidate font on the DC, putting the DC's font back afterwards.
class Fitter {
public:
    Fitter(CDC& dc, const CString& text, const CRect& rect, const LOGFONT& base)
        : m_dc(dc), m_text(text), m_rect(rect), m_base(base)
    {
    }

    // Whether text fits at cell height `height` pixels.
    bool Fits(int height) const
    {
        LOGFONT candidate = m_base;
        // The sign says which height the record means; the fit is taken on the cell (positive).
        candidate.lfHeight = height;
        candidate.lfWidth = 0;
        CFont font;
        if (!font.CreateFontIndirect(&candidate))
            return false;
        CFont* const previous = m_dc.SelectObject(&font);
        const CSize extent = m_dc.GetTextExtent(m_text);
        TEXTMETRIC metrics {};
        m_dc.GetTextMetrics(&metrics);
        if (previous != nullptr)
            m_dc.SelectObject(previous);
        const LONG tall = extent.cy > metrics.tmHeight ? extent.cy : metrics.tmHeight;
        return extent.cx <= m_rect.Width() && tall <= m_rect.Height();
    }

private:
    CDC& m_dc;
    const CString& m_text;
    const CRect& m_rect;
    const LOGFONT& m_base;
};

} // namespace
} // namespace bundled

BOOL CalcFontSize(CDC* dc, const CString& text, const CRect& rect, CFont& font)
{
    LOGFONT base {};
    if (rect.IsRectEmpty() || font.GetLogFont(&base) == 0)
        return FALSE;
    std::optional<CDC> measuring;
    if (dc == nullptr)
        dc = &measuring.emplace();
    const bundled::Fitter fitter(*dc, text, rect, base);

    // Text grows with the height but not strictly (hinting rounds each size on its own), so the
    // search finds a height that fits and then climbs while the next one fits too. No cell is
    // taller than the rectangle.
    int low = 1;
    int high = rect.Height();
    if (fitter.Fits(low)) {
        while (low < high) {
            const int middle = low + (high - low + 1) / 2;
            if (fitter.Fits(middle))
                low = middle;
            else
                high = middle - 1;
        }
        while (low < rect.Height() && fitter.Fits(low + 1))
            ++low;
    }

    LOGFONT fitted = base;
    fitted.lfHeight = low;
    fitted.lfWidth = 0;
    CFont replacement;
    if (!replacement.CreateFontIndirect(&fitted))
        return FALSE;
    font.DeleteObject();
    font.Attach(replacement.Detach());
    return TRUE;
}
