// The coloured quote line: a plain window that draws its own text, since a static control draws
// in the dialog's one text colour.
#include "dialogs/QuoteLabel.h"

#include "platform/ui/DC.h"

BEGIN_MESSAGE_MAP(detail::QuoteLabel, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL detail::QuoteLabel::Create(const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("VuRedodQuoteLabel", "", WS_VISIBLE, rect, parent, id);
}

void detail::QuoteLabel::Show(const CString& text, std::optional<COLORREF> colour)
{
    CString shown;
    GetWindowText(shown);
    if (shown == text && m_colour == colour)
        return;
    m_colour = colour;
    SetWindowText(text);
    Invalidate();
}

void detail::QuoteLabel::OnPaint()
{
    CPaintDC dc(this);
    CString text;
    GetWindowText(text);
    if (text.IsEmpty())
        return;
    CRect client;
    GetClientRect(&client);
    dc.SetBkMode(TRANSPARENT);
    if (m_colour)
        dc.SetTextColor(*m_colour);
    dc.DrawText(text, &client, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
}
