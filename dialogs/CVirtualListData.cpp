// The history grid's row.
#include "dialogs/CVirtualListData.h"

// Copies the texts and the sequence number into the row and leaves m_move Unknown. Eight CString
// parameters stand side by side, symbol before time, so a swapped pair would still compile.
CVirtualListData::CVirtualListData(const CString& symbol, const CString& time, const CString& alertName,
                                   const CString& trigField, const CString& trigValue, const CString& source,
                                   const CString& direction, const CString& note, int seq, const CString& symbolID)
    : m_sTime(time)
    , m_sSymbol(symbol)
    , m_sAlertName(alertName)
    , m_sTrigField(trigField)
    , m_sTrigValue(trigValue)
    , m_sSource(source)
    , m_sDirection(direction)
    , m_sNote(note)
    , m_sSymbolID(symbolID)
    , m_nSeq(seq)
{
}
