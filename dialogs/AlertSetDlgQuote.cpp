// The settings dialog's quote line: the last price and change of the symbol being edited, read
// through a quote key once a second and coloured as the market shows them.
#include "dialogs/AlertSetDlg.h"

#include "dialogs/AlertHistDlg.h"
#include "dialogs/HistColours.h"
#include "host/KTApp.h"
#include "host/lmStock.h"
#include "manager/CVuRedodMgr.h"
#include "records/Field.h"
#include "resources/DialogTemplates.h"
#include "resources/Resource.h"

namespace {

// Right of the symbol box and its search button, to the right edge of the condition's controls;
// dialog units. The template keeps the place free.
constexpr RECT kQuoteUnits { 172, 7, 250, 21 };
// The quote store is fed as ticks arrive; once a second keeps the line current while the user
// edits a condition, at the cost of one look-up a second.
constexpr UINT_PTR kQuoteTimer = 1;
constexpr UINT kQuoteRefreshMs = 1000;

} // namespace

IKTAppOptionService* CAlertSetDlg::OptionService() const
{
    const CAlertHistDlg* const history = m_pAlertMgr != nullptr ? m_pAlertMgr->AlertHistDlg() : nullptr;
    IKTApp* const app = history != nullptr ? history->GetKTApp() : nullptr;
    return app != nullptr ? static_cast<IKTAppOptionService*>(app->GetAppService(IKTApp::kOptionService)) : nullptr;
}

void CAlertSetDlg::CreateQuoteLabel()
{
    CRect rect(kQuoteUnits);
    MapDialogRect(&rect);
    if (m_lblQuote.Create(rect, this, IDC_SET_QUOTE)) {
        m_tipSearch.AddTool(&m_lblQuote, IDS_SET_QUOTE_TIP);
        SetTimer(kQuoteTimer, kQuoteRefreshMs, nullptr);
    }
}

void CAlertSetDlg::StopQuoteTimer() { KillTimer(kQuoteTimer); }

void CAlertSetDlg::OnSymbolChange() { ShowQuote(); }

void CAlertSetDlg::OnTimer(UINT_PTR nIDEvent)
{
    // The label repaints only when the text or its colour changed, so a quiet market costs no paint.
    if (nIDEvent == kQuoteTimer)
        ShowQuote();
    else
        CSingletonDlg::OnTimer(nIDEvent);
}

void CAlertSetDlg::ShowQuote()
{
    if (m_lblQuote.GetSafeHwnd() == nullptr)
        return;
    CString shown;
    std::optional<COLORREF> colour;
    // A text typed over the symbol names no symbol yet: the quote of the last one would mislead.
    const CString typed = GetControlText(IDC_SET_SYMBOL);
    CStockKey key;
    if (!m_sSymbolID.IsEmpty() && !typed.IsEmpty() && typed.CompareNoCase(m_sSymbolText) == 0
        && key.Setup(m_sSymbolID, 1, nullptr, CVuRedodMgr::GetOwnerID(), 1, true) != 0) {
        CString last;
        if (key.GetTickFieldString(0, 0, FIELD_TRADE, last, 0) != detail::kNoValue) {
            CString change;
            const std::int32_t raw = key.GetTickFieldString(0, 0, FIELD_CHANGE, change, CStockKey::kSignPlus);
            shown = last;
            if (raw != detail::kNoValue) {
                shown += "  " + change;
                IKTAppOptionService* const options = OptionService();
                const bool upGreen = options != nullptr && options->GetAppOption(detail::kUpGreenOption, 0) != 0;
                if (raw != 0)
                    colour = detail::MoveColour(raw > 0 ? detail::PriceMove::Up : detail::PriceMove::Down, upGreen);
            }
        }
    }
    m_lblQuote.Show(shown, colour);
}
