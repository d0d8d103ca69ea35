// The history grid's row store: where new rows go, re-sorting per column and direction, the
// selection that survives both, the watch-list text and the look-ups by index.
#include "dialogs/HistRowStore.h"
#include "dialogs/RowSelection.h"

#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Column = HistRowStore::Column;

// A row as the cases give it; the label goes into the alert-name column so that an order reads as
// a list of labels.
struct RowCase {
    const char* label;
    const char* symbol;
    const char* value;
    const char* direction;
    const char* symbolID;
};

CVirtualListData MakeRow(const RowCase& given, const char* time = "09:30:00")
{
    return CVirtualListData(given.symbol, time, given.label, "trigger field", given.value, "source", given.direction,
                            "note", 0, given.symbolID);
}

std::string Order(const HistRowStore& store)
{
    std::string order;
    for (int i = 0; i < store.GetRowCount(); ++i) {
        if (!order.empty())
            order += ' ';
        order += store.GetCellText(i, Column::kAlertName).str();
    }
    return order;
}

std::string Describe(const std::vector<int>& clicks)
{
    std::string text = "clicks:";
    for (const int c : clicks)
        text += ' ' + std::to_string(c);
    return text;
}

// The caption "下單" in Big5: its bytes sort above every time text, as in the running window.
class RowStore : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SetProcessCodePage(CP_BIG5));
        store.SetActionCaption(CString(Utf8ToCodePage("下單", CP_BIG5)));
    }
    void TearDown() override { SetProcessCodePage(m_savedCodePage); }

    void AddAll(const std::vector<RowCase>& rows)
    {
        for (const RowCase& row : rows)
            store.AddRow(MakeRow(row));
    }

    HistRowStore store;

private:
    const unsigned m_savedCodePage { GetACP() };
};

const std::string kMarketPrice = Utf8ToCodePage("市價", CP_BIG5);

TEST_F(RowStore, SortColumnAndDirectionsFollowTheClicks)
{
    // columns: header clicks from a fresh store, sort column, whether it is ascending, whether the
    // time column is (time starts descending; the first click on any other column makes it
    // ascending; a click on the current column reverses it)
    const struct {
        std::vector<int> clicks;
        int column;
        bool ascending;
        bool timeAscending;
    } cases[] = {
        { {}, 2, false, false },
        { { 2 }, 2, true, true },
        { { 2, 2 }, 2, false, false },
        { { 1 }, 1, true, true },
        { { 1, 1 }, 1, false, true },
        { { 1, 2 }, 2, true, true },
        { { 1, 2, 2 }, 2, false, false },
        { { 2, 1 }, 1, true, true },
        { { 5, 1, 5 }, 5, true, true },
        { { 0, 0 }, 0, false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Describe(c.clicks));
        HistRowStore fresh;
        for (const int click : c.clicks)
            EXPECT_TRUE(fresh.SetSortColumn(click));
        EXPECT_EQ(fresh.GetSortColumn(), c.column);
        EXPECT_EQ(fresh.IsAscending(c.column), c.ascending);
        EXPECT_EQ(fresh.IsAscending(Column::kTime), c.timeAscending);
    }
}

TEST_F(RowStore, SortColumnOutsideTheGridIsRefused)
{
    for (const int column : { -1, 9, 100 }) {
        SCOPED_TRACE(column);
        EXPECT_FALSE(store.SetSortColumn(column));
        EXPECT_EQ(store.GetSortColumn(), Column::kTime);
        EXPECT_FALSE(store.IsAscending(Column::kTime));
    }
    // The refusals did not use up the first click: it still turns time ascending.
    EXPECT_TRUE(store.SetSortColumn(Column::kTime));
    EXPECT_TRUE(store.IsAscending(Column::kTime));
}

TEST_F(RowStore, NewRowsGoWhereTheOrderWantsThem)
{
    const std::vector<RowCase> plain = { { "a", "S", "1", "1", "" }, { "b", "S", "1", "1", "" }, { "c", "S", "1", "1", "" } };
    // Symbols B, A, B, C arrive in this order; so do trigger values 10, 9, 市價 (counting as 0), 9.
    const std::vector<RowCase> symbols = {
        { "a", "B", "1", "1", "" }, { "b", "A", "1", "1", "" }, { "c", "B", "1", "1", "" }, { "d", "C", "1", "1", "" }
    };
    const std::vector<RowCase> values = { { "a", "S", "10", "1", "" },
                                          { "b", "S", "9", "1", "" },
                                          { "c", "S", kMarketPrice.c_str(), "1", "" },
                                          { "d", "S", "9", "1", "" } };
    // columns: what, header clicks on the empty store, rows in arrival order, display order after
    // the arrivals (worked out by hand from the insertion rules: equal texts go above the older
    // rows, numbers compare as numbers)
    const struct {
        const char* what;
        std::vector<int> clicks;
        const std::vector<RowCase>& rows;
        const char* order;
    } cases[] = {
        { "fresh grid: newest first", {}, plain, "c b a" },
        { "time clicked once: oldest first", { 2 }, plain, "a b c" },
        { "time clicked twice: newest first again", { 2, 2 }, plain, "c b a" },
        { "time after another column: ascending", { 1, 2 }, plain, "a b c" },
        { "symbol ascending", { 1 }, symbols, "b c a d" },
        { "symbol descending", { 1, 1 }, symbols, "d c a b" },
        { "value ascending", { 5 }, values, "c d b a" },
        { "value descending", { 5, 5 }, values, "a d b c" },
        { "action ascending: on top", { 0 }, plain, "c b a" },
        { "action descending: at the bottom", { 0, 0 }, plain, "a b c" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << ", " << Describe(c.clicks));
        HistRowStore fresh;
        fresh.SetActionCaption(store.GetActionCaption());
        for (const int click : c.clicks)
            fresh.SetSortColumn(click);
        for (const RowCase& row : c.rows)
            fresh.AddRow(MakeRow(row));
        EXPECT_EQ(Order(fresh), c.order);
    }
}

TEST_F(RowStore, ResortOrdersEveryColumnBothWays)
{
    // Arrival order a to e, shown newest first.
    const std::vector<RowCase> rows = { { "a", "B", "10", "1", "" },
                                        { "b", "A", "9", "2", "" },
                                        { "c", "B", kMarketPrice.c_str(), "1", "" },
                                        { "d", "C", "9", "2", "" },
                                        { "e", "B", "0.5", "1", "" } };
    // columns: header clicks, each followed by a re-sort, and the order then (equal texts show
    // the newest first in either direction; 市價 counts as 0; the action column sorts nothing)
    const struct {
        std::vector<int> clicks;
        const char* order;
    } cases[] = {
        { {}, "e d c b a" },
        { { 2 }, "a b c d e" },
        { { 2, 2 }, "e d c b a" },
        { { 1 }, "b e c a d" },
        { { 1, 1 }, "d e c a b" },
        { { 5 }, "c e d b a" },
        { { 5, 5 }, "a d b e c" },
        { { 7 }, "e c a d b" },
        { { 7, 7 }, "d b e c a" },
        { { 0 }, "e d c b a" },
        { { 1, 0 }, "b e c a d" },
        { { 3, 3 }, "e d c b a" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Describe(c.clicks));
        HistRowStore sorted;
        for (const RowCase& row : rows)
            sorted.AddRow(MakeRow(row));
        for (const int click : c.clicks) {
            ASSERT_TRUE(sorted.SetSortColumn(click));
            sorted.ResortRows();
        }
        EXPECT_EQ(Order(sorted), c.order);
    }
}

TEST_F(RowStore, ArrivalsAfterAResortKeepTheOrder)
{
    AddAll({ { "a", "B", "1", "1", "" }, { "b", "A", "1", "1", "" }, { "c", "C", "1", "1", "" } });
    store.SetSortColumn(Column::kSymbol);
    store.ResortRows();
    ASSERT_EQ(Order(store), "b a c");
    store.AddRow(MakeRow({ "d", "B", "1", "1", "" }));
    store.AddRow(MakeRow({ "e", "0", "1", "1", "" }));
    store.AddRow(MakeRow({ "f", "Z", "1", "1", "" }));
    EXPECT_EQ(Order(store), "e b d a c f");
}

TEST_F(RowStore, ADrainPlacesRowsAsArrivalsOneByOneDo)
{
    const std::vector<RowCase> present = { { "a", "B", "10", "1", "" }, { "b", "A", "9", "2", "" }, { "c", "B", "0.5", "1", "" } };
    const std::vector<RowCase> drained = { { "d", "B", "9", "2", "" },
                                           { "e", "A", kMarketPrice.c_str(), "1", "" },
                                           { "f", "C", "10", "1", "" },
                                           { "g", "B", "9", "2", "" },
                                           { "h", "0", "-1", "3", "" } };
    // columns: header clicks before the drain, whether each click re-sorts (a click that does not
    // leaves the rows in another column's order, where the one-by-one rules still decide)
    const struct {
        std::vector<int> clicks;
        bool resort;
    } cases[] = {
        { {}, true },       { { 2 }, true },    { { 1 }, true },     { { 1, 1 }, true }, { { 5 }, true },
        { { 5, 5 }, true }, { { 7 }, true },    { { 7, 7 }, false }, { { 0 }, true },    { { 0, 0 }, true },
        { { 1 }, false },   { { 5 }, false },   { { 5, 5 }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << Describe(c.clicks) << (c.resort ? ", re-sorted" : ", not re-sorted"));
        HistRowStore oneByOne;
        HistRowStore batch;
        std::vector<CVirtualListData> rows;
        for (HistRowStore* s : { &oneByOne, &batch }) {
            s->SetActionCaption(store.GetActionCaption());
            for (const RowCase& row : present)
                s->AddRow(MakeRow(row));
            for (const int click : c.clicks) {
                s->SetSortColumn(click);
                if (c.resort)
                    s->ResortRows();
            }
        }
        for (const RowCase& row : drained) {
            oneByOne.AddRow(MakeRow(row));
            rows.push_back(MakeRow(row));
        }
        batch.AddRows(std::move(rows));
        EXPECT_EQ(Order(batch), Order(oneByOne));
        ASSERT_EQ(batch.GetRowCount(), 8);
        for (int i = 0; i < batch.GetRowCount(); ++i)
            EXPECT_EQ(batch.GetRowCopy(i)->m_nSeq, oneByOne.GetRowCopy(i)->m_nSeq) << "row " << i;
    }
}

TEST_F(RowStore, SelectionSurvivesResortsAndArrivals)
{
    AddAll({ { "a", "B", "10", "1", "" }, { "b", "A", "9", "1", "" }, { "c", "C", "8", "1", "" } });
    detail::RowSelection selection;
    EXPECT_EQ(selection.Restore(store), -1);

    // The user selects "b", shown second of "c b a".
    selection.Remember(store, 1);
    ASSERT_TRUE(selection.HasSelection());
    const auto labelAt = [this](int index) { return store.GetCellText(index, Column::kAlertName).str(); };

    // columns: what happens to the store, where "b" is afterwards
    const struct {
        const char* what;
        void (*change)(HistRowStore&);
        int index;
    } steps[] = {
        { "symbol ascending", [](HistRowStore& s) { s.SetSortColumn(1); s.ResortRows(); }, 0 },
        { "value descending", [](HistRowStore& s) { s.SetSortColumn(5); s.ResortRows(); s.SetSortColumn(5); s.ResortRows(); }, 1 },
        { "an arrival above it", [](HistRowStore& s) { s.AddRow(MakeRow({ "d", "S", "9.5", "1", "" })); }, 2 },
        { "an arrival below it", [](HistRowStore& s) { s.AddRow(MakeRow({ "e", "S", "1", "1", "" })); }, 2 },
        { "time ascending", [](HistRowStore& s) { s.SetSortColumn(2); s.ResortRows(); }, 1 },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(store);
        EXPECT_EQ(selection.Restore(store), step.index) << Order(store);
        EXPECT_EQ(selection.SelectedRow(), step.index);
        EXPECT_EQ(labelAt(step.index), "b");
    }

    // A clear detaches the memory: a new row that looks like the old one is not re-selected.
    store.RemoveAll();
    selection.Detach();
    store.AddRow(MakeRow({ "b", "A", "9", "1", "" }));
    EXPECT_EQ(selection.Restore(store), -1);
    EXPECT_EQ(selection.SelectedRow(), 1);
}

TEST_F(RowStore, SelectionOfARowThatIsGone)
{
    AddAll({ { "a", "B", "1", "1", "" } });
    detail::RowSelection selection;
    // A click outside the rows notes the index but remembers nothing.
    selection.Remember(store, 5);
    EXPECT_FALSE(selection.HasSelection());
    EXPECT_EQ(selection.SelectedRow(), 5);
    EXPECT_EQ(selection.Restore(store), -1);

    selection.Remember(store, 0);
    store.RemoveAll();
    EXPECT_EQ(selection.Restore(store), -1);
    EXPECT_EQ(selection.SelectedRow(), 0);
}

TEST_F(RowStore, CollectSymbolIDsNamesEachSymbolOnce)
{
    // columns: symbol IDs in arrival order, the watch-list text (display order, newest first)
    const struct {
        std::vector<const char*> ids;
        const char* text;
    } cases[] = {
        { { "A", "B", "A" }, "A,B" },
        { { "2330.TW", "2317.TW", "0050.TW" }, "0050.TW,2317.TW,2330.TW" },
        { { "2330.TW" }, "2330.TW" },
        { { "2330.TW", "2330.T" }, "2330.T,2330.TW" },
        { { "A", "", "B", "" }, "B,A" },
        { { "" }, "" },
        { {}, "" },
    };
    for (const auto& c : cases) {
        std::string ids;
        for (const char* id : c.ids)
            ids += std::string("[") + id + "]";
        SCOPED_TRACE(ids);
        HistRowStore fresh;
        for (const char* id : c.ids)
            fresh.AddRow(MakeRow({ "x", "S", "1", "1", id }));
        CString text = "left over";
        EXPECT_EQ(fresh.CollectSymbolIDs(text), *c.text != '\0');
        EXPECT_EQ(text.str(), c.text);
    }
}

TEST_F(RowStore, LookUpsByIndexAndContent)
{
    AddAll({ { "a", "S", "1", "2", "2330.TW" }, { "b", "T", "3", "1", "2317.TW" } });
    // columns: row, column, text (rows shown "b a"; column 0 is the caption; outside: empty)
    const struct {
        int row;
        int column;
        std::string text;
    } cells[] = {
        { 0, 0, store.GetActionCaption().str() }, { 0, 1, "T" }, { 0, 2, "09:30:00" }, { 0, 3, "b" },
        { 0, 4, "trigger field" }, { 0, 5, "3" }, { 0, 6, "source" }, { 0, 7, "1" }, { 0, 8, "note" },
        { 1, 7, "2" }, { 1, 9, "" }, { 1, -1, "" }, { 2, 1, "" }, { -1, 1, "" },
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.column);
        EXPECT_EQ(store.GetCellText(c.row, c.column).str(), c.text);
    }
    EXPECT_EQ(store.GetSortKey(0).str(), "09:30:00");

    const auto copy = store.GetRowCopy(1);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->m_sSymbolID.str(), "2330.TW");
    EXPECT_EQ(copy->m_nSeq, 0);
    EXPECT_FALSE(store.GetRowCopy(2));
    EXPECT_FALSE(store.GetRowCopy(-1));

    // The symbol ID is not compared; every column text and the sequence number are.
    CVirtualListData wanted = *copy;
    wanted.m_sSymbolID = "other";
    EXPECT_EQ(store.FindRow(wanted), 1);
    wanted.m_nSeq = 1;
    EXPECT_EQ(store.FindRow(wanted), -1);
    wanted = *copy;
    wanted.m_sNote = "changed";
    EXPECT_EQ(store.FindRow(wanted), -1);
}

TEST_F(RowStore, ClearKeepsTheOrderAndRestartsTheNumbers)
{
    store.SetSortColumn(Column::kTime);
    AddAll({ { "a", "S", "1", "1", "" }, { "b", "S", "1", "1", "" } });
    store.RemoveAll();
    EXPECT_EQ(store.GetRowCount(), 0);
    EXPECT_EQ(store.GetCellText(0, 3).str(), "");
    EXPECT_EQ(store.GetSortColumn(), Column::kTime);
    EXPECT_TRUE(store.IsAscending(Column::kTime));
    AddAll({ { "c", "S", "1", "1", "" }, { "d", "S", "1", "1", "" } });
    EXPECT_EQ(Order(store), "c d");
    EXPECT_EQ(store.GetRowCopy(0)->m_nSeq, 0);
    EXPECT_EQ(store.GetRowCopy(1)->m_nSeq, 1);
}

} // namespace
