// A line of text in a colour of its own, beside a control: the settings dialog shows the symbol's
// last price and change in it, red or green as the market shows them.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Wnd.h"

#include <optional>

namespace detail {

class QuoteLabel : public CWnd {
public:
    // A visible child of parent at rect (its client coordinates).
    BOOL Create(const RECT& rect, CWnd* parent, UINT id);
    // text in the process code page, in colour (none: the dialog's text colour); the window text
    // is the text, for whoever reads it.
    void Show(const CString& text, std::optional<COLORREF> colour);
    std::optional<COLORREF> Colour() const { return m_colour; }

protected:
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    std::optional<COLORREF> m_colour;
};

} // namespace detail
