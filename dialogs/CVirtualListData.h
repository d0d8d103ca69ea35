// One row of the alert history grid: the texts of its eight columns, the alert's symbol ID, its
// arrival sequence number and how its value stands against the previous close.
#pragma once

#include "dialogs/HistColours.h"
#include "platform/core/CString.h"

// A value type, copied whole. The grid's columns are, in order: the action (not stored: every row
// shows the same caption), then the members from m_sSymbol to m_sNote below.
class CVirtualListData {
public:
    CVirtualListData() = default;
    CVirtualListData(const CString& symbol, const CString& time, const CString& alertName, const CString& trigField,
                     const CString& trigValue, const CString& source, const CString& direction, const CString& note,
                     int seq, const CString& symbolID);

    CString m_sTime;
    CString m_sSymbol;
    CString m_sAlertName;
    CString m_sTrigField;
    CString m_sTrigValue;
    CString m_sSource;
    CString m_sDirection;
    CString m_sNote;
    CString m_sSymbolID;
    int m_nSeq {};
    // Set from the item when the row is built; the row's texts do not tell it.
    detail::PriceMove m_move { detail::PriceMove::Unknown };
};
