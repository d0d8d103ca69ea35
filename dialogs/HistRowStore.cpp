// The history grid's row store: ordered insertion, re-sorting, look-ups and the watch list.
#include "dialogs/HistRowStore.h"

#include "platform/core/NumberText.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace detail {

double SortNumber(const CString& text)
{
    const double value = ReadCNumber(text.GetString());
    return std::isnan(value) ? 0.0 : value;
}

} // namespace detail

int HistRowStore::AddRow(CVirtualListData row)
{
    row.m_nSeq = m_nRowCount;
    const int pos = FindInsertPos(NewRowKey(row), row.m_nSeq);
    m_arRows.InsertAt(pos, row);
    ++m_nRowCount;
    return pos;
}

void HistRowStore::AddRows(std::vector<CVirtualListData> rows)
{
    if (rows.empty())
        return;
    const INT_PTR present = m_arRows.GetSize();
    const std::size_t total = static_cast<std::size_t>(present) + rows.size();
    // Everything that can fail is allocated first, so that a failure leaves the store as it was.
    std::vector<CVirtualListData*> order;
    order.reserve(total);
    std::vector<CVirtualListData> merged;
    merged.reserve(total);
    m_arRows.SetSize(static_cast<INT_PTR>(total));

    // The insertions run on pointers, in the display order they build up; the rows move once.
    for (INT_PTR i = 0; i < present; ++i)
        order.push_back(&m_arRows.ElementAt(i));
    int seq = m_nRowCount;
    for (CVirtualListData& row : rows) {
        row.m_nSeq = seq++;
        const auto rowAt = [&order](int i) -> const CVirtualListData& { return *order[static_cast<std::size_t>(i)]; };
        const int pos = FindInsertPosIn(static_cast<int>(order.size()), rowAt, NewRowKey(row), row.m_nSeq);
        order.insert(order.begin() + pos, &row);
    }
    for (CVirtualListData* row : order)
        merged.push_back(std::move(*row));
    for (std::size_t i = 0; i < total; ++i)
        m_arRows.ElementAt(static_cast<INT_PTR>(i)) = std::move(merged[i]);
    m_nRowCount = seq;
}

const CString& HistRowStore::NewRowKey(const CVirtualListData& row) const
{
    return m_nSortColumn == kAction ? row.m_sTime : CellText(row, m_nSortColumn);
}

void HistRowStore::RemoveAll()
{
    m_arRows.RemoveAll();
    m_nRowCount = 0;
}

CString HistRowStore::GetCellText(int row, int column) const
{
    if (row < 0 || row >= m_arRows.GetSize())
        return {};
    return CellText(m_arRows[row], column);
}

CString HistRowStore::GetSortKey(int row) const { return GetCellText(row, m_nSortColumn); }

int HistRowStore::FindInsertPos(const CString& key, int seq) const
{
    const CVirtualListData* rows = m_arRows.GetData();
    return FindInsertPosIn(static_cast<int>(m_arRows.GetSize()), [rows](int i) -> const CVirtualListData& { return rows[i]; },
                           key, seq);
}

template <class RowAt>
int HistRowStore::FindInsertPosIn(int n, RowAt rowAt, const CString& key, int seq) const
{
    const int c = m_nSortColumn;
    const bool ascending = IsAscending(c);

    if (c == kTime) {
        // Every row present is older than a new one: it goes below the last of them when the
        // oldest come first, above the first of them when the newest do.
        if (ascending) {
            for (int i = n - 1; i >= 0; --i)
                if (rowAt(i).m_nSeq < seq)
                    return i + 1;
            return 0;
        }
        for (int i = 0; i < n; ++i)
            if (rowAt(i).m_nSeq < seq)
                return i;
        return n;
    }

    if (c == kTrigValue) {
        // Above the first row that does not precede it, so that equal values show the newest first.
        const double value = detail::SortNumber(key);
        for (int i = 0; i < n; ++i) {
            const double rowValue = detail::SortNumber(rowAt(i).m_sTrigValue);
            if (ascending ? rowValue >= value : rowValue <= value)
                return i;
        }
        return n;
    }

    // Above the first older row with the same text (so equal texts show the newest first), else
    // above the first row that the order puts after it, else below the last that it puts before.
    int firstAfter = -1;
    int belowLastBefore = -1;
    for (int i = 0; i < n; ++i) {
        const CVirtualListData& row = rowAt(i);
        const int comparison = CellText(row, c).Compare(key);
        if (comparison == 0 && row.m_nSeq < seq)
            return i;
        const bool after = ascending ? comparison > 0 : comparison < 0;
        const bool before = ascending ? comparison < 0 : comparison > 0;
        if (after && firstAfter < 0)
            firstAfter = i;
        if (before)
            belowLastBefore = i + 1;
    }
    if (firstAfter >= 0)
        return firstAfter;
    if (belowLastBefore >= 0)
        return belowLastBefore;
    return 0;
}

bool HistRowStore::SetSortColumn(int column)
{
    if (column < 0 || column >= kColumnCount)
        return false;
    const int old = m_nSortColumn;
    m_nSortColumn = column;
    if (m_bFirstSort) {
        m_bFirstSort = 0;
        if (column != kTime)
            m_bAscending[kTime] = 1;
    }
    if (old == column)
        m_bAscending[column] = m_bAscending[column] == 1 ? 0 : 1;
    return true;
}

bool HistRowStore::IsAscending(int column) const
{
    return column >= 0 && column < kColumnCount && m_bAscending[column] == 1;
}

void HistRowStore::ResortRows()
{
    const int c = m_nSortColumn;
    const INT_PTR n = m_arRows.GetSize();
    if (c == kAction || n < 2)
        return;
    const bool ascending = IsAscending(c);

    // The rows are sorted through small keys and then moved once into their places, rather than
    // swapped whole (ten texts each) at every step of the sort.
    struct Key {
        double number;
        const CString* text;
        int seq;
        INT_PTR index;
    };
    std::vector<Key> keys;
    keys.reserve(static_cast<std::size_t>(n));
    for (INT_PTR i = 0; i < n; ++i) {
        const CVirtualListData& row = m_arRows[i];
        keys.push_back({ c == kTrigValue ? detail::SortNumber(row.m_sTrigValue) : 0.0, &CellText(row, c), row.m_nSeq, i });
    }

    const auto ordered = [ascending](auto a, auto b) { return ascending ? a < b : b < a; };
    if (c == kTime) {
        std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) { return ordered(a.seq, b.seq); });
    } else {
        // Ties go newest first in either direction: the order a sort by text followed by a sort
        // of every run of equal texts by sequence number, newest first, gives.
        std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
            if (c == kTrigValue) {
                if (a.number != b.number)
                    return ordered(a.number, b.number);
            } else if (const int comparison = a.text->Compare(*b.text); comparison != 0) {
                return ordered(comparison, 0);
            }
            return a.seq > b.seq;
        });
    }

    std::vector<CVirtualListData> sorted;
    sorted.reserve(keys.size());
    for (const Key& key : keys)
        sorted.push_back(std::move(m_arRows.ElementAt(key.index)));
    for (INT_PTR i = 0; i < n; ++i)
        m_arRows.ElementAt(i) = std::move(sorted[static_cast<std::size_t>(i)]);
}

boost::shared_ptr<CVirtualListData> HistRowStore::GetRowCopy(int row) const
{
    if (row < 0 || row >= m_arRows.GetSize())
        return {};
    return boost::make_shared<CVirtualListData>(m_arRows[row]);
}

int HistRowStore::FindRow(const CVirtualListData& wanted) const
{
    for (INT_PTR i = 0; i < m_arRows.GetSize(); ++i) {
        const CVirtualListData& row = m_arRows[i];
        if (row.m_nSeq == wanted.m_nSeq && row.m_sTime == wanted.m_sTime && row.m_sSymbol == wanted.m_sSymbol
            && row.m_sAlertName == wanted.m_sAlertName && row.m_sTrigField == wanted.m_sTrigField
            && row.m_sTrigValue == wanted.m_sTrigValue && row.m_sSource == wanted.m_sSource
            && row.m_sDirection == wanted.m_sDirection && row.m_sNote == wanted.m_sNote)
            return static_cast<int>(i);
    }
    return -1;
}

bool HistRowStore::CollectSymbolIDs(CString& out) const
{
    out.Empty();
    // A row without a symbol ID would only leave an empty entry between two commas.
    std::unordered_set<std::string_view> listed;
    for (INT_PTR i = 0; i < m_arRows.GetSize(); ++i) {
        const CString& id = m_arRows[i].m_sSymbolID;
        if (id.IsEmpty() || !listed.insert(id.view()).second)
            continue;
        if (!out.IsEmpty())
            out += ',';
        out += id;
    }
    return !out.IsEmpty();
}

const CString& HistRowStore::CellText(const CVirtualListData& row, int column) const
{
    static const CString kEmpty;
    switch (column) {
    case kAction: return m_sActionCaption;
    case kSymbol: return row.m_sSymbol;
    case kTime: return row.m_sTime;
    case kAlertName: return row.m_sAlertName;
    case kTrigField: return row.m_sTrigField;
    case kTrigValue: return row.m_sTrigValue;
    case kSource: return row.m_sSource;
    case kDirection: return row.m_sDirection;
    case kNote: return row.m_sNote;
    default: return kEmpty;
    }
}
