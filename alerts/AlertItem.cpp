// The per-symbol holders of alert conditions and fired entries: their lists, copies and the List
// lines of the XML files (the evaluation members live in Evaluation.cpp).
#include "alerts/AlertItem.h"

#include "alerts/ConditionOptionsXml.h"
#include "host/lmStock.h"
#include "platform/core/Exceptions.h"
#include "xml/LoadReport.h"
#include "xml/XmlText.h"

#include <charconv>
#include <memory>
#include <new>
#include <optional>
#include <string>

namespace {

// A 32-bit number takes at most 11 characters ("-2147483648"), so 16 bytes cannot run out and the
// error code needs no check. The conversion writes no terminator, hence the append by range.
void AppendNumber(std::string& out, std::int32_t value)
{
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

template <std::size_t N>
void AppendField(std::string& out, const char (&field)[N])
{
    detail::AppendEscaped(out, detail::FieldText(field));
}

// Reads a text attribute into a fixed field; false when the attribute is absent.
template <std::size_t N>
bool ReadText(const CXmlNode& node, const char* name, char (&field)[N])
{
    // An absent attribute leaves the field as it was. After InitAlertInfo that means empty text,
    // which is how a List element without a Note loads.
    CString value;
    if (!node.GetAttribute(name, value))
        return false;
    detail::CopyCut(field, value.view());
    return true;
}

// A text attribute the element cannot do without; when it is absent the element is skipped.
template <std::size_t N>
bool ReadRequired(const CXmlNode& node, const char* name, char (&field)[N])
{
    // Only absence is rejected here; whether the text makes sense as a threshold or value is not
    // checked.
    if (ReadText(node, name, field))
        return true;
    detail::ReportSkipped(node, std::string("no ") + name + " attribute");
    return false;
}

// Reads an optional numeric attribute into field, sign-extended; an absent one leaves the field as
// it is. False, the element skipped, when the attribute is present but no number of the width.
template <class Int>
bool ReadNumber(const CXmlNode& node, const char* name, std::int32_t& field)
{
    // Int sets only the width the text must fit; the field is 32 bits either way. With
    // std::int16_t, sizeof(Int) * 8 makes the report say "16-bit number".
    CString value;
    if (!node.GetAttribute(name, value))
        return true;
    std::optional<std::int32_t> number;
    if constexpr (sizeof(Int) == 2)
        number = detail::ParseInt16(value.view());
    else
        number = detail::ParseInt32(value.view());
    if (!number) {
        detail::ReportSkipped(node, std::string(name) + " '" + value.str() + "' is no " + std::to_string(sizeof(Int) * 8)
                                        + "-bit number");
        return false;
    }
    field = *number;
    return true;
}

// Returns FALSE so that a ReadXml can report and reject the element in one return statement.
BOOL OutOfMemory(const CXmlNode& node)
{
    detail::ReportSkipped(node, "out of memory");
    return FALSE;
}

// Appends a record built on the stack to the item; a failed allocation drops it.
template <class Record>
BOOL AppendCopy(CAlertItemBase& item, const Record& record)
{
    try {
        // The unique_ptr keeps the copy until the list has taken the pointer: if the array cannot
        // grow, the copy is freed on the way out. Releasing it earlier would leak it in that case.
        // The record's type picks the AddAlertInfo overload.
        auto copy = std::make_unique<Record>(record);
        item.AddAlertInfo(copy.get());
        copy.release();
        return TRUE;
    } catch (const std::bad_alloc&) {
        return FALSE;
    } catch (CMemoryException* e) {
        // Framework exceptions are thrown by pointer, and the handler that ends one must delete
        // it.
        e->Delete();
        return FALSE;
    }
}

} // namespace

CAlertItemBase::CAlertItemBase(const char* id)
{
    detail::CopyCut(m_szID, id ? std::string_view(id) : std::string_view());
}

// The derived destructors have emptied the list by now.
CAlertItemBase::~CAlertItemBase() = default;

int CAlertItemBase::GetInfoCount() const
{
    // Counts list positions, null entries included, so a loop up to this count must test each
    // entry.
    return static_cast<int>(m_arInfo.GetSize());
}

void*& CAlertItemBase::GetInfoAt(int index)
{
    // The reference is to the list's own slot. Assigning through it neither frees the old record
    // nor sets the new one's Owner, and it must not be kept across an add or a remove.
    return m_arInfo.ElementAt(index);
}

void* CAlertItemBase::GetInfoAt(int index) const
{
    return m_arInfo.GetAt(index);
}

BOOL CAlertItemBase::IsSameID(const char* id) const
{
    // Case is ignored. A null id is compared as empty text, so it matches only an item whose ID is
    // empty.
    return CString(m_szID).CompareNoCase(id ? id : "") == 0 ? TRUE : FALSE;
}

int CAlertItemBase::AddAlertInfo(AlertInfo* info)
{
    // A null pointer is accepted and takes a position in the list like a record.
    if (info)
        info->Owner = this;
    m_arInfo.Add(info);
    return 1;
}

int CAlertItemBase::AddAlertInfo(AlertHistInfo* info)
{
    if (info)
        info->Info.Owner = this;
    m_arInfo.Add(info);
    return 1;
}

// Finds the entry by address, not by content. A null argument removes the first null entry, with
// nothing to free.
BOOL CAlertItemBase::RemoveAlertInfo(void* info)
{
    for (INT_PTR i = 0; i < m_arInfo.GetSize(); ++i) {
        if (m_arInfo[i] == info) {
            // The entry leaves the list before its record is freed, so the list does not hold a
            // dangling pointer while FreeEntry runs. The positions after it have shifted, which is
            // why the loop ends here.
            m_arInfo.RemoveAt(i);
            if (info)
                FreeEntry(info);
            return TRUE;
        }
    }
    return FALSE;
}

// FreeEntry is virtual, so this has to run while the derived part of the item still exists.
void CAlertItemBase::RemoveAllInfo()
{
    for (INT_PTR i = 0; i < m_arInfo.GetSize(); ++i) {
        if (void* const entry = m_arInfo[i])
            FreeEntry(entry);
    }
    m_arInfo.RemoveAll();
}

// Uses the full definition equality, with Check and MarketFired: a condition that differs only in
// being unchecked is not found.
BOOL CAlertItemBase::HasAlertInfo(const AlertInfo& info) const
{
    for (INT_PTR i = 0; i < m_arInfo.GetSize(); ++i) {
        if (void* const entry = m_arInfo[i]; entry && *InfoOf(entry) == info)
            return TRUE;
    }
    return FALSE;
}

// Puts back the starting value of LastTick alone; Armed, FirstData and CrossSide keep their state.
void CAlertItemBase::ResetLastTick()
{
    for (INT_PTR i = 0; i < m_arInfo.GetSize(); ++i) {
        if (void* const entry = m_arInfo[i])
            InfoOf(entry)->LastTick = -1;
    }
}

BOOL CAlertItemBase::ReadXml(const CXmlNode&)
{
    return TRUE;
}

void CAlertItemBase::WriteXml(CString&) const {}

CAlertItem::CAlertItem(const char* id) : CAlertItemBase(id) {}

// The base is built from the ID alone, so the list starts empty and AddAlertInfo makes this item
// the Owner of each copy. Null entries are left out: a list of A, null, B becomes A, B, and
// positions can differ from the source.
CAlertItem::CAlertItem(const CAlertItem& other) : CAlertItemBase(other.m_szID)
{
    for (int i = 0; i < other.GetInfoCount(); ++i) {
        if (const AlertInfo* const info = other.GetAlertInfo(i)) {
            auto copy = std::make_unique<AlertInfo>(*info);
            AddAlertInfo(copy.get());
            // Options are keyed by the record's address, so they have to be entered again under
            // the copy's address. The list already owns the copy, so the unique_ptr gives it up
            // here.
            m_options.CopyFrom(other.m_options, info, copy.release());
        }
    }
}

CAlertItem::~CAlertItem()
{
    // FreeEntry uses m_options, which is still alive in the destructor's body.
    RemoveAllInfo();
    delete m_pStockKey;
}

void CAlertItem::FreeEntry(void* entry)
{
    // The options must go before the record does: a later record allocated at the same address
    // would otherwise inherit them.
    if (!m_options.Empty())
        m_options.Forget(static_cast<AlertInfo*>(entry));
    delete static_cast<AlertInfo*>(entry);
}

// The record is filled on the stack and appended only when every attribute has been read, so a
// rejected element leaves the list untouched.
BOOL CAlertItem::ReadXml(const CXmlNode& node)
{
    try {
        AlertInfo info;
        InitAlertInfo(info);
        if (!ReadRequired(node, "Value1", info.Value1) || !ReadRequired(node, "Value2", info.Value2))
            return FALSE;
        // An absent number keeps its default of 0, so an element without Check loads as a disabled
        // condition. The chain stops at the first bad number, and one element gives one report.
        if (!ReadNumber<std::int16_t>(node, "Type", info.Type) || !ReadNumber<std::int16_t>(node, "Field", info.Field)
            || !ReadNumber<std::int16_t>(node, "Check", info.Check)
            || !ReadNumber<std::int16_t>(node, "TickID", info.TickID))
            return FALSE;
        ReadText(node, "Note", info.Note);
        detail::ConditionOptions options;
        if (!detail::ReadOptionAttributes(node, options))
            return FALSE;
        if (!AppendCopy(*this, info))
            return OutOfMemory(node);
        // Options need the record's final address, so they are set only after the append, which
        // puts the record last.
        AlertInfo* const appended = GetAlertInfo(GetInfoCount() - 1);
        try {
            m_options.Set(appended, options);
        } catch (const std::bad_alloc&) {
            // A condition without the options it was stored with would fire where it should not.
            RemoveAlertInfo(appended);
            return OutOfMemory(node);
        }
        return TRUE;
    } catch (const std::bad_alloc&) {
        return OutOfMemory(node);
    } catch (CException* e) {
        e->Delete();
        return OutOfMemory(node);
    }
}

// "\t<List ID='%s' Type='%d' Field='%d' TickID ='%d' Value1='%s' Value2='%s' Check='%d' Note='%s' />\n", with
// the condition's options, when it has any, as further attributes before the end of the element.
void CAlertItem::WriteXml(CString& out) const
{
    // The text is collected apart and added in one step, so a failure while formatting leaves out
    // unchanged.
    std::string lines;
    for (int i = 0; i < GetInfoCount(); ++i) {
        const AlertInfo* const info = GetAlertInfo(i);
        if (!info)
            continue;
        lines += "\t<List ID='";
        AppendField(lines, m_szID);
        lines += "' Type='";
        AppendNumber(lines, info->Type);
        lines += "' Field='";
        AppendNumber(lines, info->Field);
        // The blank before the equals sign belongs to the line's format; XML allows it.
        lines += "' TickID ='";
        AppendNumber(lines, info->TickID);
        lines += "' Value1='";
        AppendField(lines, info->Value1);
        lines += "' Value2='";
        AppendField(lines, info->Value2);
        // Any non-zero Check is written as 1.
        lines += info->Check != 0 ? "' Check='1' Note='" : "' Check='0' Note='";
        AppendField(lines, info->Note);
        lines += '\'';
        if (const detail::ConditionOptions* const options = m_options.Find(info))
            detail::AppendOptionAttributes(lines, *options);
        lines += " />\n";
    }
    out += lines.c_str();
}

CAlertHistItem::CAlertHistItem(const char* id) : CAlertItemBase(id) {}

CAlertHistItem::~CAlertHistItem()
{
    RemoveAllInfo();
}

AlertInfo* CAlertHistItem::InfoOf(void* entry) const
{
    // HasAlertInfo and ResetLastTick reach the condition inside a fired entry through this.
    return &static_cast<AlertHistInfo*>(entry)->Info;
}

void CAlertHistItem::FreeEntry(void* entry)
{
    // The list holds untyped pointers, so the entry must be cast back to the type it was allocated
    // as before the delete.
    delete static_cast<AlertHistInfo*>(entry);
}

BOOL CAlertHistItem::ReadXml(const CXmlNode& node)
{
    try {
        AlertHistInfo hist;
        InitAlertHistInfo(hist);
        AlertInfo& info = hist.Info;
        if (!ReadRequired(node, "Value1", info.Value1) || !ReadRequired(node, "Value2", info.Value2))
            return FALSE;
        // Date and Time need the 32-bit width: a date such as 20240131, or a time such as 54000
        // (15:00:00), exceeds the 16-bit maximum of 32767.
        if (!ReadNumber<std::int16_t>(node, "Type", info.Type) || !ReadNumber<std::int16_t>(node, "Field", info.Field)
            || !ReadNumber<std::int32_t>(node, "Date", hist.Date) || !ReadRequired(node, "Data", hist.Data)
            || !ReadNumber<std::int32_t>(node, "Time", hist.Time))
            return FALSE;
        ReadText(node, "Note", info.Note);
        return AppendCopy(*this, hist) ? TRUE : OutOfMemory(node);
    } catch (const std::bad_alloc&) {
        return OutOfMemory(node);
    } catch (CException* e) {
        e->Delete();
        return OutOfMemory(node);
    }
}

// "\t<List ID='%s' Type='%d' Field='%d' Value1='%s' Value2='%s' Date='%d' Time='%d' Data='%s' Note='%s'/>\n"
void CAlertHistItem::WriteXml(CString& out) const
{
    // Neither the enable flag nor m_sName is part of a history line.
    std::string lines;
    for (int i = 0; i < GetInfoCount(); ++i) {
        const AlertHistInfo* const hist = GetHistInfo(i);
        if (!hist)
            continue;
        lines += "\t<List ID='";
        AppendField(lines, m_szID);
        lines += "' Type='";
        AppendNumber(lines, hist->Info.Type);
        lines += "' Field='";
        AppendNumber(lines, hist->Info.Field);
        lines += "' Value1='";
        AppendField(lines, hist->Info.Value1);
        lines += "' Value2='";
        AppendField(lines, hist->Info.Value2);
        lines += "' Date='";
        AppendNumber(lines, hist->Date);
        lines += "' Time='";
        AppendNumber(lines, hist->Time);
        lines += "' Data='";
        AppendField(lines, hist->Data);
        lines += "' Note='";
        AppendField(lines, hist->Info.Note);
        lines += "'/>\n";
    }
    out += lines.c_str();
}
