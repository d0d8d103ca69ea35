// CXTSortClass: each row's item data is swapped for its key while the list sorts, and put back
// afterwards, so that the list's own sort moves texts, states and data together.
#include "platform/xtp/SortClass.h"

#include "platform/ui/ListCtrl.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace detail {

namespace {

// The data member holds the row's own item data while the list carries the row's index in its
// place.
struct SortKey {
    std::string text;
    DWORD_PTR data {};
};

// Reaches CompareRows as a pointer packed into an integer, so it and the keys it points to must
// outlive the SortItems call.
struct SortContext {
    const std::vector<SortKey>* keys {};
    XTSortType type { xtSortString };
    bool ascending { true };
};

int CompareFolded(const std::string& a, const std::string& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // The cast keeps bytes above 127 from going negative, which std::tolower does not accept.
        const int x = std::tolower(static_cast<unsigned char>(a[i]));
        const int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When one text is a prefix of the other, the shorter sorts first: "ab" before "abc".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

template <class T>
int Order(T a, T b)
{
    // Comparing rather than subtracting avoids overflow for integers far apart.
    return a < b ? -1 : (b < a ? 1 : 0);
}

int CompareKeys(const std::string& a, const std::string& b, XTSortType type)
{
    switch (type) {
    case xtSortInt:
        // Parsing stops at the first character that does not fit, so "12abc" counts as 12 and
        // "1,234" as 1.
        return Order(std::strtoll(a.c_str(), nullptr, 10), std::strtoll(b.c_str(), nullptr, 10));
    case xtSortDecimal:
        return Order(std::strtod(a.c_str(), nullptr), std::strtod(b.c_str(), nullptr));
    case xtSortDateTime:
        return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    case xtSortString:
        break;
    }
    return CompareFolded(a, b);
}

// Both row arguments are item data, which Sort has set to indices into keys.
int CompareRows(LPARAM a, LPARAM b, LPARAM context)
{
    const auto& sort = *reinterpret_cast<const SortContext*>(context);
    const std::vector<SortKey>& keys = *sort.keys;
    const int order = CompareKeys(keys[static_cast<std::size_t>(a)].text, keys[static_cast<std::size_t>(b)].text, sort.type);
    return sort.ascending ? order : -order;
}

} // namespace

} // namespace detail

CXTSortClass::CXTSortClass(CListCtrl* list, int column) : m_pList(list), m_nColumn(column) {}

void CXTSortClass::Sort(BOOL ascending, XTSortType type)
{
    if (m_pList == nullptr)
        return;
    const int count = m_pList->GetItemCount();
    std::vector<detail::SortKey> keys(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row) {
        keys[static_cast<std::size_t>(row)] = { m_pList->GetItemText(row, m_nColumn).str(), m_pList->GetItemData(row) };
        m_pList->SetItemData(row, static_cast<DWORD_PTR>(row));
    }
    detail::SortContext context { &keys, type, ascending != FALSE };
    m_pList->SortItems(&detail::CompareRows, reinterpret_cast<DWORD_PTR>(&context));
    // Each row still carries its former index wherever it moved: a row now first that holds 2 gets
    // keys[2].data back.
    for (int row = 0; row < count; ++row)
        m_pList->SetItemData(row, keys[m_pList->GetItemData(row)].data);
}
