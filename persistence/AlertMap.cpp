// The alert maps' ownership, copy, comparison and the reading and writing of their XML files.
#include "persistence/AlertMap.h"

#include "alerts/AlertItem.h"
#include "host/lmCommon.h"
#include "persistence/AlertFiles.h"
#include "platform/core/MapWalk.h"
#include "xml/LoadReport.h"

#include <optional>
#include <string>

template <class T>
CAlertMap<T>::~CAlertMap()
{
    RemoveAllItems();
}

template <>
CAlertMap<CAlertItem>& CAlertMap<CAlertItem>::operator=(const CAlertMap& other)
{
    // Emptying the target first would otherwise empty the source of a self-assignment.
    if (&other == this)
        return *this;
    RemoveAllItems();
    m_bSoundEnable = other.m_bSoundEnable;
    m_sSoundPath = other.m_sSoundPath;
    detail::ForEachItem<const CAlertItem>(other, [this](const CString& key, const CAlertItem* item) {
        if (item)
            SetAt(key, new CAlertItem(*item));
    });
    return *this;
}

namespace {

// Whether two conditions have the same options, or none.
bool SameOptions(const CAlertItem& a, const AlertInfo* x, const CAlertItem& b, const AlertInfo* y)
{
    const detail::ConditionOptions* const p = a.Options().Find(x);
    const detail::ConditionOptions* const q = b.Options().Find(y);
    return p == nullptr || q == nullptr ? p == q : *p == *q;
}

// Whether two items hold equal records with the same options at every position; a null entry
// equals only a null entry, and a null item counts as one without records.
bool SameRecords(const CAlertItem* a, const CAlertItem* b)
{
    const int count = a ? a->GetInfoCount() : 0;
    if (count != (b ? b->GetInfoCount() : 0))
        return false;
    for (int i = 0; i < count; ++i) {
        const AlertInfo* const x = a->GetAlertInfo(i);
        const AlertInfo* const y = b->GetAlertInfo(i);
        if ((x == nullptr) != (y == nullptr) || (x && !(*x == *y)))
            return false;
        if (x && (!a->Options().Empty() || !b->Options().Empty()) && !SameOptions(*a, x, *b, y))
            return false;
    }
    return true;
}

} // namespace

template <>
BOOL CAlertMap<CAlertItem>::IsEqual(const CAlertMap& other) const
{
    if (m_bSoundEnable != other.m_bSoundEnable || m_sSoundPath != other.m_sSoundPath)
        return FALSE;
    if (IsEmpty() || other.IsEmpty() || GetCount() != other.GetCount())
        return FALSE;
    // The base map's order depends only on the keys held, so equal key sets enumerate in step.
    POSITION mine = GetStartPosition();
    POSITION theirs = other.GetStartPosition();
    CString myKey;
    CString theirKey;
    CObject* myItem = nullptr;
    CObject* theirItem = nullptr;
    while (mine && theirs) {
        GetNextAssoc(mine, myKey, myItem);
        other.GetNextAssoc(theirs, theirKey, theirItem);
        if (myKey != theirKey
            || !SameRecords(static_cast<const CAlertItem*>(myItem), static_cast<const CAlertItem*>(theirItem)))
            return FALSE;
    }
    return mine == nullptr && theirs == nullptr ? TRUE : FALSE;
}

template <class T>
void CAlertMap<T>::RemoveAllItems()
{
    m_bSoundEnable = 0;
    m_sSoundPath.Empty();
    detail::ForEachItem<T>(*this, [](const CString&, T* item) { delete item; });
    RemoveAll();
}

template <class T>
void CAlertMap<T>::ReadListNodes(const CXmlNodeList& nodes)
{
    for (const CXmlNode& node : nodes) {
        // An element without ID is skipped like a rejected one, so that the rest of the file loads.
        CString id;
        if (!node.GetAttribute("ID", id)) {
            detail::ReportSkipped(node, "List element without ID");
            continue;
        }
        if (id.IsEmpty()) {
            detail::ReportSkipped(node, "List element with an empty ID");
            continue;
        }
        if (id.GetLength() > static_cast<int>(detail::kMaxSymbolIDLength))
            id = CString(detail::CutAtCharacter(id.view(), detail::kMaxSymbolIDLength));
        CObject*& slot = (*this)[id];
        if (!slot)
            slot = new T(id);
        // A rejected element leaves the item in the map, even when it was just created for it.
        static_cast<T*>(slot)->ReadXml(node);
    }
}

template <class T>
void CAlertMap<T>::ReadSoundNodes(const CXmlNodeList& nodes)
{
    if (nodes.empty()) {
        m_bSoundEnable = 0;
        m_sSoundPath.Empty();
        return;
    }
    // An element without Path, or whose Enable is no 16-bit number, is skipped as a whole.
    for (const CXmlNode& node : nodes) {
        std::optional<std::int16_t> enable;
        CString value;
        if (node.GetAttribute("Enable", value)) {
            enable = detail::ParseInt16(value.view());
            if (!enable) {
                detail::ReportSkipped(node, "Enable '" + value.str() + "' is no 16-bit number");
                continue;
            }
        }
        CString path;
        if (!node.GetAttribute("Path", path)) {
            detail::ReportSkipped(node, "sound element without Path");
            continue;
        }
        if (enable)
            m_bSoundEnable = *enable;
        m_sSoundPath = path;
    }
}

template <class T>
BOOL CAlertMap<T>::WriteXmlText(CString list, CString sound, CString& out)
{
    out = IsTraditionChinese() ? "<?xml version='1.0' encoding='big5' ?>\n"
                               : "<?xml version='1.0' encoding='gb2312' ?>\n";
    out += "<Result>\n<";
    out += list;
    out += ">\n";
    detail::ForEachItem<const T>(*this, [&out](const CString&, const T* item) {
        if (item)
            item->WriteXml(out);
    });
    std::string tail = "</";
    tail += list.view();
    tail += ">\n<";
    tail += sound.view();
    tail += ">\n\t<List Enable='";
    tail += m_bSoundEnable != 0 ? '1' : '0';
    tail += "' Path='";
    detail::AppendEscaped(tail, m_sSoundPath.view());
    tail += "'/>\n</";
    tail += sound.view();
    tail += ">\n</Result>\n";
    out += tail.c_str();
    return TRUE;
}

template class CAlertMap<CAlertItem>;
template class CAlertMap<CAlertHistItem>;
