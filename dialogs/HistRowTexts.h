// The texts the history window shows for one alert-center item: the cells of its grid row, and
// the headline, time and detail of the notice area.
#pragma once

#include "dialogs/CVirtualListData.h"
#include "host/KTSymbolAlertCenterDataItem.h"
#include "platform/core/CString.h"

class CSymbolTableMgr;
class CVuRedodMgr;

namespace detail {

// The history dialog owns one, made with its manager and the symbol table it fetched from the
// manager once at initialisation; either may be null. Texts are in the process code page.
class HistRowTexts {
public:
    HistRowTexts() = default;
    HistRowTexts(CVuRedodMgr* alertMgr, CSymbolTableMgr* symbolTable)
        : m_pAlertMgr(alertMgr)
        , m_pSymbolTable(symbolTable)
    {
    }

    // The row of item, with sequence number 0 (the store numbers the rows it takes).
    CVirtualListData BuildRow(const KTSymbolAlertCenterDataItem& item) const;

    // "name condition " (with the trailing blank); the name is empty for an unknown symbol.
    CString HeadlineText(const KTSymbolAlertCenterDataItem& item) const;
    // The time label followed by the trigger time, "時間 : 09:30:15".
    static CString NoticeTimeText(const KTSymbolAlertCenterDataItem& item);
    static CString DetailText(const KTSymbolAlertCenterDataItem& item);

    // The display name the market-data proxy has for the symbol, or empty.
    static CString SymbolName(const CString& symbolID);
    // "name (code)", or the symbol ID when the name is empty.
    CString SymbolDisplayText(const CString& symbolID, const CString& name) const;
    // The code inside the parentheses: short for the default exchange, the full ID elsewhere.
    CString SymbolCode(const CString& symbolID) const;
    CString StripExchange(const CString& code) const;

    // The value that fired, from the double the item's value type names.
    static CString TrigValueText(const KTSymbolAlertCenterDataItem& item);
    // A whole number without decimals, else up to six decimals without trailing zeros; empty for
    // the no-value marker.
    static CString NumberText(double x);
    // HHMMSS as "%02d:%02d:%02d".
    static CString TimeText(int hhmmss);

private:
    CVuRedodMgr* m_pAlertMgr {};
    CSymbolTableMgr* m_pSymbolTable {};
};

} // namespace detail
