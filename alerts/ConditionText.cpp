// Condition and symbol texts from the string resources and the manager's symbol services.
#include "alerts/ConditionText.h"

#include "alerts/AlertInfo.h"
#include "alerts/ConditionTypes.h"
#include "alerts/FieldNames.h"
#include "alerts/ManagerLink.h"
#include "host/lmSymbol.h"
#include "platform/core/Mbcs.h"
#include "resources/Resource.h"

#include <cstring>

namespace {

// Resource texts reach the user through a 256-byte buffer: at most 255 bytes, cut before a
// double-byte character rather than through it.
CString LoadName(UINT id)
{
    constexpr std::size_t kMaxBytes = 255;
    CString text;
    text.LoadString(id);
    if (text.GetLength() <= static_cast<int>(kMaxBytes))
        return text;
    return CString(detail::CutAtCharacter(text.view(), kMaxBytes));
}

// A threshold array filled from a file or another library need not hold its terminator.
template <std::size_t N>
CString FixedText(const char (&bytes)[N])
{
    return CString(bytes, static_cast<int>(strnlen(bytes, N)));
}

} // namespace

CString FormatCondition(const AlertInfo* c)
{
    CString text;
    if (c == nullptr || c->Type < detail::kBetween || c->Type > detail::kLess)
        return text;
    const CString typeName = LoadName(IDS_CONDITION_NAME_BASE + static_cast<UINT>(c->Type));
    const CString fieldName = LoadName(detail::FieldNameResource(c->Field));
    if (c->Type == detail::kBetween)
        text.Format("%s%s%s%s%s", fieldName.GetString(), typeName.GetString(), FixedText(c->Value1).GetString(),
                    LoadName(IDS_RANGE_TO).GetString(), FixedText(c->Value2).GetString());
    else
        text.Format("%s%s%s", fieldName.GetString(), typeName.GetString(), FixedText(c->Value1).GetString());
    return text;
}

CString GetSymbolCode(CVuRedodMgr* g, const CString& id)
{
    const CSymbolTableMgr* table = detail::SymbolTableOf(g);
    if (table != nullptr) {
        // The pair is (symbol code, exchange ID); the code is what the user knows the symbol by.
        CString code = table->GetSymbolAndExchID(id).first;
        return code.IsEmpty() ? id : code;
    }
    const int point = id.ReverseFind('.');
    return point > 0 ? id.Left(point) : id;
}

CString FormatSymbolText(CVuRedodMgr* g, const CString& id, const CString& name)
{
    if (name.IsEmpty())
        return id;
    CString code = id;
    if (g != nullptr) {
        SymbolInfo info {};
        const CLMSymbolListMgr* list = detail::SymbolListOf(g);
        if (list != nullptr && detail::SymbolInfoOf(*g, id, info) != 0) {
            const CString own(info.szSymbolID, static_cast<int>(strnlen(info.szSymbolID, sizeof info.szSymbolID)));
            code = list->IsDefaultExchange(info.nExchange) ? GetSymbolCode(g, own) : own;
        }
    }
    CString text;
    text.Format("%s (%s)", name.GetString(), code.GetString());
    return text;
}
