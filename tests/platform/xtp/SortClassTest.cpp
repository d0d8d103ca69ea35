// The sort helper on a real list: rows ordered by one column's text in either direction, each
// row's other texts, item data and states moving with it, equal keys keeping their order.
#include "../ui/QtWidgetApp.h"

#include "platform/ui/ListCtrl.h"
#include "platform/xtp/SortClass.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct Shown {
    std::string key;
    std::string other;
    DWORD_PTR data;
    UINT state;
    bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& row, std::ostream* out)
{
    *out << "{" << row.key << ", " << row.other << ", " << row.data << ", 0x" << std::hex << row.state << std::dec << "}";
}

std::vector<Shown> RowsOf(const CListCtrl& list)
{
    std::vector<Shown> rows;
    for (int row = 0; row < list.GetItemCount(); ++row)
        rows.push_back({ list.GetItemText(row, 0).str(), list.GetItemText(row, 1).str(), list.GetItemData(row),
                         list.GetItemState(row, LVIS_STATEIMAGEMASK | LVIS_SELECTED) });
    return rows;
}

TEST(SortClass, SortsByColumnTextBothWaysStablyWithDataAndStates)
{
    testing_support::EnsureWidgetApp();
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, "", "parent", WS_OVERLAPPED, 0, 0, 300, 200, nullptr, nullptr));
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &parent, 5));
    list.InsertColumn(0, "key");
    list.InsertColumn(1, "other");

    // Keys: ASCII letters fold to one case ("b" and "B" are equal and keep their order), bytes of
    // a double-byte text compare unsigned and so after ASCII, numbers compare as text for strings;
    // as integers, texts that are no number count as 0.
    const std::vector<Shown> rows = {
        { "b", "first b", 1, INDEXTOSTATEIMAGEMASK(2) },
        { "\xA4\xA4", "big5", 2, INDEXTOSTATEIMAGEMASK(1) | LVIS_SELECTED },
        { "A", "a", 3, INDEXTOSTATEIMAGEMASK(1) },
        { "B", "second b", 4, INDEXTOSTATEIMAGEMASK(1) },
        { "10", "ten", 5, INDEXTOSTATEIMAGEMASK(2) },
        { "9", "nine", 6, INDEXTOSTATEIMAGEMASK(2) },
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int row = static_cast<int>(i);
        list.InsertItem(row, rows[i].key.c_str());
        list.SetItemText(row, 1, rows[i].other.c_str());
        list.SetItemData(row, rows[i].data);
        list.SetItemState(row, rows[i].state, LVIS_STATEIMAGEMASK | LVIS_SELECTED);
    }

    // Columns: direction and type; the expected order as indices into rows.
    const struct {
        BOOL ascending;
        XTSortType type;
        std::vector<std::size_t> order;
    } cases[] = {
        { TRUE, xtSortString, { 4, 5, 2, 0, 3, 1 } },
        { FALSE, xtSortString, { 1, 0, 3, 2, 5, 4 } },
        { TRUE, xtSortInt, { 0, 1, 2, 3, 5, 4 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "ascending " << c.ascending << " type " << c.type);
        // Each case starts from the rows as inserted, so stability is seen against that order.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const int row = static_cast<int>(i);
            list.SetItemText(row, 0, rows[i].key.c_str());
            list.SetItemText(row, 1, rows[i].other.c_str());
            list.SetItemData(row, rows[i].data);
            list.SetItemState(row, rows[i].state, LVIS_STATEIMAGEMASK | LVIS_SELECTED);
        }
        CXTSortClass sort(&list, 0);
        sort.Sort(c.ascending, c.type);
        std::vector<Shown> expected;
        for (const std::size_t i : c.order)
            expected.push_back(rows[i]);
        EXPECT_EQ(RowsOf(list), expected);
    }
    parent.DestroyWindow();
}

} // namespace
