// Row and notice texts of the history window, from an alert-center item and the symbol services.
#include "dialogs/HistRowTexts.h"

#include "host/HVProxy.h"
#include "host/lmSymbol.h"
#include "manager/CVuRedodMgr.h"
#include "resources/Resource.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace detail {

namespace {

// An item's text field as "%s" prints it, up to the first NUL byte.
CString Text(const HostString& text) { return CString(text.c_str()); }

CString Loaded(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// A bid or ask price can hold two markers besides the no-value one: the market price, shown by
// its caption, and no price at all, shown empty.
CString QuotePriceText(double price)
{
    constexpr double kMarketPrice = 999999999.0;
    constexpr double kNoPrice = -999999999.0;
    if (price == kMarketPrice)
        return Loaded(IDS_MARKET_PRICE);
    if (price == kNoPrice)
        return {};
    return HistRowTexts::NumberText(price);
}

} // namespace

CVirtualListData HistRowTexts::BuildRow(const KTSymbolAlertCenterDataItem& item) const
{
    const CString symbolID = Text(item.m_sSymbolID);
    CVirtualListData row(SymbolDisplayText(symbolID, SymbolName(symbolID)), TimeText(item.m_nTriggerTime),
                         Text(item.m_sCondition), Text(item.m_sTriggerField), TrigValueText(item), Text(item.m_sSource),
                         Text(item.m_sDirection), Text(item.m_sNote), 0, symbolID);
    row.m_move = MoveOf(item);
    return row;
}

CString HistRowTexts::HeadlineText(const KTSymbolAlertCenterDataItem& item) const
{
    CString text;
    text.Format("%s %s ", SymbolName(Text(item.m_sSymbolID)).GetString(), item.m_sCondition.c_str());
    return text;
}

CString HistRowTexts::NoticeTimeText(const KTSymbolAlertCenterDataItem& item)
{
    CString text;
    text.Format("%s%s", Loaded(IDS_NOTICE_TIME_LABEL).GetString(), TimeText(item.m_nTriggerTime).GetString());
    return text;
}

CString HistRowTexts::DetailText(const KTSymbolAlertCenterDataItem& item) { return Text(item.m_sDetail); }

CString HistRowTexts::SymbolName(const CString& symbolID)
{
    SymbolInfo info {};
    if (HVGetSymbolInfo(symbolID, &info) == 0)
        return {};
    // The host need not terminate a name that fills its field.
    return CString(info.szName, static_cast<int>(strnlen(info.szName, sizeof info.szName)));
}

CString HistRowTexts::SymbolDisplayText(const CString& symbolID, const CString& name) const
{
    if (name.IsEmpty())
        return symbolID;
    CString text;
    text.Format("%s (%s)", name.GetString(), SymbolCode(symbolID).GetString());
    return text;
}

CString HistRowTexts::SymbolCode(const CString& symbolID) const
{
    if (m_pAlertMgr == nullptr)
        return symbolID;
    const CLMSymbolListMgr* list = m_pAlertMgr->GetLMSymbolListMgr();
    SymbolInfo info {};
    if (m_pAlertMgr->GetSymbolInfo(symbolID, info) == 0 || list == nullptr)
        return symbolID;
    const CString code(info.szSymbolID, static_cast<int>(strnlen(info.szSymbolID, sizeof info.szSymbolID)));
    return list->IsDefaultExchange(info.nExchange) ? StripExchange(code) : code;
}

CString HistRowTexts::StripExchange(const CString& code) const
{
    if (m_pSymbolTable != nullptr) {
        // The table's pair is (symbol, exchange ID): the symbol is the part the user knows.
        const CString symbol = m_pSymbolTable->GetSymbolAndExchID(code).first;
        return symbol.IsEmpty() ? code : symbol;
    }
    const int point = code.ReverseFind('.');
    return point >= 1 ? code.Left(point) : code;
}

CString HistRowTexts::TrigValueText(const KTSymbolAlertCenterDataItem& item)
{
    switch (item.m_nValueType) {
    case 1: return NumberText(item.m_dLastPrice);
    case 2: return NumberText(item.m_dChange);
    case 3: return NumberText(item.m_dChangePercent);
    case 4: return NumberText(item.m_dTickVolume);
    case 5: return NumberText(item.m_dTotalVolume);
    case 6: return QuotePriceText(item.m_dBid);
    case 7: return QuotePriceText(item.m_dAsk);
    case 8: return NumberText(item.m_dTotalBidQty);
    case 9: return NumberText(item.m_dTotalAskQty);
    case 10: return NumberText(item.m_dInnerVolume);
    case 11: return NumberText(item.m_dOuterVolume);
    case 12: return NumberText(item.m_dInnerOuterRatio);
    case 13: return NumberText(item.m_dBasis);
    default: return NumberText(item.m_dLastPrice);
    }
}

CString HistRowTexts::NumberText(double x)
{
    constexpr double kNoValue = -2147483648.0;
    if (x == kNoValue)
        return {};
    // A whole number that a 32-bit integer holds prints as one; a value outside that range is not
    // converted (the conversion would be undefined) and prints with decimals like any fraction.
    if (x >= -2147483648.0 && x <= 2147483647.0) {
        const auto whole = static_cast<std::int32_t>(x);
        if (static_cast<double>(whole) == x) {
            CString text;
            text.Format("%d", whole);
            return text;
        }
    }
    // Six decimals as "%f" prints them, but with a '.' whatever locale the host application set;
    // the largest double has 309 digits before the point.
    char buffer[400];
    const std::to_chars_result printed = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 6);
    std::string_view text(buffer, static_cast<std::size_t>(printed.ptr - buffer));
    if (text.find('.') != std::string_view::npos) {
        while (text.ends_with('0'))
            text.remove_suffix(1);
        if (text.ends_with('.'))
            text.remove_suffix(1);
    }
    return CString(text);
}

CString HistRowTexts::TimeText(int hhmmss)
{
    const int hours = hhmmss / 10000;
    const int minutes = (hhmmss - hours * 10000) / 100;
    const int seconds = hhmmss - (hours * 100 + minutes) * 100;
    CString text;
    text.Format("%02d:%02d:%02d", hours, minutes, seconds);
    return text;
}

} // namespace detail
