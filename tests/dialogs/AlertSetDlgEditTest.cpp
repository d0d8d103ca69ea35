// The settings dialog's editing: fields and their conditions and ranges, value scaling both ways,
// the value checks and their messages, duplicates, modify (also to another symbol), delete, and
// how a typed symbol is resolved.
#include "AlertSetDlgFixture.h"

#include "alerts/ConditionText.h"

#include <cstring>

namespace {

using testing_support::ConditionText;
using testing_support::kBidBetween;
using testing_support::kList;
using testing_support::kPriceCross;
using testing_support::kVolumeCross;
using testing_support::MakeCondition;
using testing_support::SetDlgDriver;
using testing_support::SetDlgTest;
using testing_support::Stored;
using testing_support::StringText;
using testing_support::Utf8;

// Drives the alert settings dialog through its controls and checks what the user sees (rows, spin
// values, message boxes, searches) against the conditions in the dialog's working map. Each test
// first calls Start with the conditions to begin from, then Run with a callback that acts on the
// open dialog. Edits go to the working map; the manager's conditions are compared only after the
// callback has pressed OK. Table-driven tests open the dialog again for separate cases, and the
// recorded boxes and searches are cleared wherever a loop compares them as whole lists.
std::string ConditionName(int type) { return StringText(IDS_CONDITION_NAME_BASE + static_cast<UINT>(type)); }

// Sets the editing controls to one condition of the symbol typed.
void Enter(SetDlgDriver& d, const std::string& symbol, int field, int type, const std::string& value1,
           const std::string& value2 = "", const std::string& note = "")
{
    // The order matters: choosing a field refills the condition list and puts the field's bounds
    // into the value controls, so the condition comes after the field and the values after both.
    d.SetText(IDC_SET_SYMBOL, symbol);
    // A failed ASSERT here returns from Enter only; the calling test goes on with the controls as
    // they stand.
    ASSERT_TRUE(d.Choose(IDC_SET_FIELD, field)) << field;
    ASSERT_TRUE(d.Choose(IDC_SET_CONDITION, type)) << type;
    d.SetText(IDC_SET_VALUE1, value1);
    // Type 1 is the between condition, the one that takes two values. For other types value2 is
    // ignored, since that control is disabled.
    if (type == 1)
        d.SetText(IDC_SET_VALUE2, value2);
    d.SetText(IDC_SET_NOTE, note);
}

class SettingsEditing : public SetDlgTest {};

TEST_F(SettingsEditing, EachFieldOffersItsConditionsAndRange)
{
    Start({});
    // Columns: field, condition types offered, whether value two is enabled after the change (the
    // first type is selected), values one and two shown (the range's bounds, scaled). From the
    // condition and value range tables of the settings dialog.
    const struct {
        // Values are whole numbers scaled by the field's decimals. Field 48 has four, so its upper
        // bound 999999999 stands for 99999.9999; field 79 has two, so -10000 to 20000 stands for
        // -100.00 to 200.00.
        int field;
        std::vector<int> types;
        bool value2Enabled;
        int value1;
        int value2;
    } cases[] = {
        { 51, { 3 }, false, 0, 9999999 },
        { 72, { 2 }, false, 0, 9999999 },
        { 48, { 1, 2 }, true, 0, 999999999 },
        { 66, { 1, 3, 4 }, true, -500000, 500000 },
        { 79, { 2, 3, 4 }, false, -10000, 20000 },
        { 80, { 2, 3, 4 }, false, 0, 10000 },
    };
    Run("", [&](SetDlgDriver& d) {
        for (const auto& c : cases) {
            SCOPED_TRACE("field " + std::to_string(c.field));
            // One change of field must update everything checked below: the condition names in
            // their order, the first of them as the selection, and both values.
            ASSERT_TRUE(d.Choose(IDC_SET_FIELD, c.field));
            std::vector<std::string> names;
            for (const int type : c.types)
                names.push_back(ConditionName(type));
            EXPECT_EQ(d.ComboTexts(IDC_SET_CONDITION), names);
            EXPECT_EQ(d.Selected(IDC_SET_CONDITION), c.types.front());
            // Value two and its spin button are enabled together, and only where the first type
            // offered is 1. The value itself is filled with the upper bound even while disabled.
            EXPECT_EQ(d.Enabled(IDC_SET_VALUE2), c.value2Enabled);
            EXPECT_EQ(d.Enabled(IDC_SET_SPIN2), c.value2Enabled);
            EXPECT_EQ(d.Value(IDC_SET_VALUE1), c.value1);
            EXPECT_EQ(d.Value(IDC_SET_VALUE2), c.value2);
        }
        // The loop ended on field 80, so choosing 48 starts again at type 1 with value two
        // enabled. Changing just the condition to 2 must then disable it.
        ASSERT_TRUE(d.Choose(IDC_SET_FIELD, 48));
        ASSERT_TRUE(d.Choose(IDC_SET_CONDITION, 2));
        EXPECT_FALSE(d.Enabled(IDC_SET_VALUE2)) << "cross takes one value";
    });
}

TEST_F(SettingsEditing, StoredValueTextsLoadScaledByTheFieldsDecimals)
{
    // Columns: stored condition, the spin values it loads as.
    const struct {
        // The text is multiplied by ten to the power of the field's decimals: "12.5" on field 48
        // gives 125000, ".5" on field 80 gives 50, "-0.01" on field 66 gives -1. An empty second
        // value loads as 0.
        AlertInfo info;
        int value1;
        int value2;
    } cases[] = {
        { MakeCondition(2, 48, 1, "0.0001", "", 1, ""), 1, 0 },
        { MakeCondition(2, 48, 1, "12.5", "", 1, ""), 125000, 0 },
        { MakeCondition(2, 80, -10, ".5", "", 1, ""), 50, 0 },
        { MakeCondition(4, 79, 1, "-1.5", "", 1, ""), -150, 0 },
        { MakeCondition(1, 66, 1, "-0.01", "3", 1, ""), -1, 300 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.info.Value1) + " on field " + std::to_string(c.info.Field));
        Start({ { "2330.TW", c.info } });
        // Nothing is clicked: the dialog is expected to open with its only condition already in
        // the controls.
        Run("", [&](SetDlgDriver& d) {
            EXPECT_EQ(d.Selected(IDC_SET_FIELD), c.info.Field);
            EXPECT_EQ(d.Value(IDC_SET_VALUE1), c.value1);
            EXPECT_EQ(d.Value(IDC_SET_VALUE2), c.value2);
        });
        // Start runs once per case in this loop, so the manager is finished before the next one.
        manager.Fini();
    }
}

TEST_F(SettingsEditing, AddChecksTheValuesAgainstTheFieldsBounds)
{
    // One Start serves all cases because none of them presses OK. Every dialog opens with the same
    // three rows again, and 2454 has no condition until the case adds one.
    Start(kList);
    // Columns: field, type, values typed, answers to the boxes, messages shown, and the Value1 and
    // Value2 texts stored (none: nothing is added). Bounds from the value range table.
    const struct {
        // Bounds are inclusive: "-100" on field 79 is exactly -10000 and passes, while "-100.01"
        // gives -10001 and fails. "100000" on field 48 scales to 1000000000, one above the
        // maximum. An empty text counts as below the minimum, although 0 is within field 48's
        // range.
        int field;
        // For type 1 the bounds are checked before the order of the values: "1" with "-5000.01"
        // reports only the second value's minimum, not that the first is larger. With "10" and "5"
        // in range, Yes stores them swapped and any other answer adds nothing.
        int type;
        const char* value1;
        const char* value2;
        std::deque<int> answers;
        std::vector<UINT> messages;
        const char* stored1;
        const char* stored2;
    } cases[] = {
        { 48, 2, "12.5", "", {}, {}, "12.5000", "0.0000" },
        { 48, 1, "10", "5", { IDYES }, { IDS_VALUE1_ABOVE_VALUE2 }, "5.0000", "10.0000" },
        { 48, 1, "10", "5", { IDNO }, { IDS_VALUE1_ABOVE_VALUE2 }, nullptr, nullptr },
        { 48, 1, "10", "5", { IDCANCEL }, { IDS_VALUE1_ABOVE_VALUE2 }, nullptr, nullptr },
        { 48, 1, "7", "7", {}, { IDS_BETWEEN_VALUES_EQUAL }, nullptr, nullptr },
        { 79, 4, "-100.01", "", {}, { IDS_VALUE1_BELOW_MIN }, nullptr, nullptr },
        { 79, 4, "-100", "", {}, {}, "-100.00", "0.00" },
        { 48, 2, "100000", "", {}, { IDS_VALUE1_ABOVE_MAX }, nullptr, nullptr },
        { 48, 1, "1", "100000", {}, { IDS_VALUE2_ABOVE_MAX }, nullptr, nullptr },
        { 66, 1, "1", "-5000.01", {}, { IDS_VALUE2_BELOW_MIN }, nullptr, nullptr },
        { 48, 2, "", "", {}, { IDS_VALUE1_BELOW_MIN }, nullptr, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.field) + "/" + std::to_string(c.type) + " " + c.value1 + " " + c.value2);
        // The boxes are compared as a complete list, so those of the case before must go.
        boxes.clear();
        answers = c.answers;
        Run("", [&](SetDlgDriver& d) {
            Enter(d, "2454", c.field, c.type, c.value1, c.value2);
            d.Command(IDC_SET_ADD);
            std::vector<std::string> expected;
            for (const UINT id : c.messages)
                expected.push_back(StringText(id));
            EXPECT_EQ(boxes, expected);
            const std::vector<AlertInfo> added = ConditionsIn(d.Dialog().WorkingMap(), "2454.TW");
            // A refused entry must leave both the map and the list alone. The return leaves only
            // the callback, and the loop goes on to the next case.
            if (c.stored1 == nullptr) {
                EXPECT_TRUE(added.empty());
                EXPECT_EQ(d.Rows(), 3);
                return;
            }
            ASSERT_EQ(added.size(), 1U);
            EXPECT_STREQ(added[0].Value1, c.stored1);
            EXPECT_STREQ(added[0].Value2, c.stored2);
            EXPECT_EQ(added[0].Check, 1);
            EXPECT_EQ(d.Rows(), 4);
            // The row is looked up by its condition text, so the test does not depend on where the
            // list places a new row. The two trailing spaces belong to the cell's text.
            EXPECT_EQ(d.Cell(d.RowOf(ConditionText(added[0])), 0), "聯發科(2454)  ");
        });
    }
}

TEST_F(SettingsEditing, AddOfAnExistingConditionIsRefusedAndSelectsItsRow)
{
    Start(kList);
    Run("", [&](SetDlgDriver& d) {
        const int price = d.RowOf(ConditionText(kPriceCross));
        const int volume = d.RowOf(ConditionText(kVolumeCross));
        // Another row is selected first, so that finding the price row selected afterwards shows
        // that the refusal moved the selection.
        d.ClickRow(volume, false);
        // This entry counts as the same condition as kPriceCross, even though the value is typed
        // without its decimals.
        Enter(d, "2330", 48, 2, "600", "", "n1");
        d.Command(IDC_SET_ADD);
        EXPECT_EQ(boxes, std::vector<std::string> { StringText(IDS_CONDITION_EXISTS) });
        EXPECT_EQ(d.SelectedRows(), std::vector<int> { price });
        EXPECT_EQ(ConditionsIn(d.Dialog().WorkingMap(), "2330.TW").size(), 2U);
        EXPECT_EQ(d.Rows(), 3);
    });
}

TEST_F(SettingsEditing, ModifyWithoutChangeDoesNothingAndWithOneRewritesTheRow)
{
    Start(kList);
    Run("", [&](SetDlgDriver& d) {
        const int price = d.RowOf(ConditionText(kPriceCross));
        d.ClickRow(price, false);
        // The click has filled the controls from the row, so this press finds nothing changed. It
        // must not report the condition as a duplicate of itself, and the working map must still
        // equal the manager's.
        d.Command(IDC_SET_MODIFY);
        EXPECT_TRUE(boxes.empty());
        EXPECT_TRUE(d.Dialog().WorkingMap().IsEqual(CVuRedodMgr::AlertMap()));

        d.SetText(IDC_SET_VALUE1, "700");
        d.SetText(IDC_SET_NOTE, "higher");
        d.Command(IDC_SET_MODIFY);
        EXPECT_TRUE(boxes.empty());
        // The same row index is used before and after, since a modified condition keeps its row.
        const AlertInfo& changed = d.ConditionOf(price);
        EXPECT_STREQ(changed.Value1, "700.0000");
        EXPECT_STREQ(changed.Note, "higher");
        EXPECT_EQ(d.Cell(price, 1), ConditionText(changed));
        EXPECT_EQ(d.Cell(price, 2), "higher");
        // Still two conditions: the old one was rewritten, not joined by a new one.
        EXPECT_EQ(ConditionsIn(d.Dialog().WorkingMap(), "2330.TW").size(), 2U);
        // OK hands the working map over to the manager, which is checked once the dialog has
        // closed.
        d.Ok();
    });
    const std::vector<AlertInfo> stored = ManagerConditions("2330.TW");
    ASSERT_EQ(stored.size(), 2U);
    // The order of the symbol's conditions is not assumed, so either of the two may be the changed
    // one.
    EXPECT_TRUE(std::strcmp(stored[0].Value1, "700.0000") == 0 || std::strcmp(stored[1].Value1, "700.0000") == 0);
}

TEST_F(SettingsEditing, ModifyToAnotherSymbolMovesTheCondition)
{
    Start(kList);
    // Columns: condition moved, the symbol typed, conditions left with the old symbol and held by
    // the new one afterwards, the new row's first column. The old item stays even when empty.
    const struct {
        AlertInfo moved;
        const char* from;
        const char* typed;
        const char* to;
        // At the start 2330.TW holds two conditions and 2317.TW one. Moving the price condition
        // leaves 1 and makes 2; moving the volume condition leaves 0 and makes 3.
        std::size_t left;
        std::size_t held;
        const char* rowSymbol;
    } cases[] = {
        { kPriceCross, "2330.TW", "2317", "2317.TW", 1, 2, "鴻海(2317)  " },
        { kVolumeCross, "2317.TW", "2330 台積電", "2330.TW", 0, 3, "台積電(2330)  " },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ConditionText(c.moved) + " to " + c.to);
        // Each case opens the dialog afresh and does not press OK, so the second case does not see
        // the first one's move.
        Run("", [&](SetDlgDriver& d) {
            const int row = d.RowOf(ConditionText(c.moved));
            d.ClickRow(row, false);
            d.SetText(IDC_SET_SYMBOL, c.typed);
            d.Command(IDC_SET_MODIFY);
            EXPECT_TRUE(boxes.empty());
            const CAlertMap<CAlertItem>& map = d.Dialog().WorkingMap();
            CObject* old = nullptr;
            // The lookup must succeed even where no condition is left. Delete behaves differently
            // and takes an emptied symbol out of the map.
            ASSERT_TRUE(map.Lookup(c.from, old));
            EXPECT_NE(old, nullptr);
            EXPECT_EQ(ConditionsIn(map, c.from).size(), c.left);
            EXPECT_EQ(ConditionsIn(map, c.to).size(), c.held);
            EXPECT_EQ(d.Rows(), 3);
            EXPECT_EQ(d.Cell(row, 0), c.rowSymbol);
            // The condition's Owner has to follow the move; a pointer to the old item would still
            // name the old symbol.
            EXPECT_EQ(static_cast<CAlertItem*>(d.ConditionOf(row).Owner)->GetID(), std::string(c.to));
        });
    }
}

TEST_F(SettingsEditing, DeleteAsksThenRemovesRowsAndEmptiedSymbols)
{
    Start(kList);
    Run("", [&](SetDlgDriver& d) {
        // Index -1 applies the state to every item, which clears whatever selection the dialog
        // opened with before the two rows are picked.
        d.List().SetItemState(-1, 0, LVIS_SELECTED);
        for (const AlertInfo& info : { kPriceCross, kVolumeCross })
            d.List().SetItemState(d.RowOf(ConditionText(info)), LVIS_SELECTED, LVIS_SELECTED);
        answers = { IDNO };
        d.Command(IDC_SET_DELETE);
        EXPECT_EQ(d.Rows(), 3);
        answers = { IDYES };
        // The rows are not selected again: answering No must have kept the selection for this
        // second press.
        d.Command(IDC_SET_DELETE);
        // Two boxes for two presses: the question is asked once per press, not once per selected
        // row.
        EXPECT_EQ(boxes, std::vector<std::string>(2, StringText(IDS_CONFIRM_DELETE)));
        ASSERT_EQ(d.Rows(), 1);
        EXPECT_EQ(d.Cell(0, 1), ConditionText(kBidBetween));
        CObject* gone = nullptr;
        EXPECT_FALSE(d.Dialog().WorkingMap().Lookup("2317.TW", gone)) << "a symbol without conditions leaves the map";
        EXPECT_EQ(ConditionsIn(d.Dialog().WorkingMap(), "2330.TW").size(), 1U);
        // After a delete the selection passes to a remaining row and its condition is loaded into
        // the controls.
        EXPECT_EQ(d.SelectedRows(), std::vector<int> { 0 });
        EXPECT_EQ(d.Selected(IDC_SET_FIELD), 49) << "the remaining row is shown";

        answers = { IDYES };
        // Deleting the last row leaves nothing to act on, so Modify and Delete must both become
        // disabled.
        d.Command(IDC_SET_DELETE);
        EXPECT_EQ(d.Rows(), 0);
        EXPECT_FALSE(d.Enabled(IDC_SET_MODIFY));
        EXPECT_FALSE(d.Enabled(IDC_SET_DELETE));
        EXPECT_TRUE(d.Dialog().WorkingMap().IsEmpty());
    });
}

TEST_F(SettingsEditing, TypedSymbolsResolveByCodeNameOrTheSearch)
{
    Start(kList);
    // Columns: text typed, the search's choice (empty: the user cancels), the symbol the condition
    // is added to (none: nothing added), the texts the search opened with.
    const struct {
        // Text after the code is ignored, the suffix is accepted in lower case, and a known name
        // resolves without a search. Only a text that matches nothing opens the search.
        const char* typed;
        const char* chosen;
        const char* symbol;
        std::vector<std::string> searched;
    } cases[] = {
        { "2454 anything after the code", "", "2454.TW", {} },
        { "2603.tw", "", "2603.TW", {} },
        { "聯發科", "", "2454.TW", {} },
        { "nosuch", "2882.TW", "2882.TW", { "nosuch" } },
        { "nosuch", "", nullptr, { "nosuch" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        searches.clear();
        searchAnswer = c.chosen;
        Run("", [&](SetDlgDriver& d) {
            // The value is well within field 48's range, so the symbol alone decides whether the
            // condition is added.
            Enter(d, c.typed, 48, 2, "1");
            d.Command(IDC_SET_ADD);
            EXPECT_EQ(searches, c.searched);
            // Cancelling the search ends the add quietly, without a message box.
            EXPECT_TRUE(boxes.empty());
            if (c.symbol == nullptr) {
                EXPECT_EQ(d.Rows(), 3);
                EXPECT_EQ(d.Text(IDC_SET_SYMBOL), c.typed) << "the edit keeps what was typed";
                return;
            }
            EXPECT_EQ(ConditionsIn(d.Dialog().WorkingMap(), c.symbol).size(), 1U);
            EXPECT_EQ(d.Dialog().SymbolID().str(), c.symbol);
        });
    }
}

TEST_F(SettingsEditing, SearchButtonAndEnterOpenTheSearch)
{
    Start(kList);
    searchAnswer = "2603.TW";
    Run("2330.TW", [&](SetDlgDriver& d) {
        ASSERT_EQ(d.Text(IDC_SET_SYMBOL), "2330 台積電");
        d.Command(IDC_SET_SEARCH);
        EXPECT_EQ(searches, std::vector<std::string> { "" }) << "the symbol shown opens an empty search";
        EXPECT_EQ(d.Text(IDC_SET_SYMBOL), "2603 長榮");

        d.SetText(IDC_SET_SYMBOL, "nosuch");
        // Enter would normally press a dialog's default button; in this edit it must start the
        // search with the typed text instead.
        testing_support::PressKey(d.Item(IDC_SET_SYMBOL), Qt::Key_Return);
        // The list was not cleared in between, so it holds the button's search followed by this
        // one.
        EXPECT_EQ(searches, (std::vector<std::string> { "", "nosuch" }));
        EXPECT_TRUE(d.Dialog().IsWindowVisible()) << "Enter in the symbol edit does not end the dialog";
    });
}

TEST_F(SettingsEditing, NoteIsCutOnACharacterBoundary)
{
    Start({});
    // 128 two-byte characters are 256 bytes in Big5: the stored note keeps 127 of them.
    std::string note;
    // The character takes three bytes in this UTF-8 string but two in Big5, so the lengths below
    // differ by encoding.
    for (int i = 0; i < 128; ++i)
        note += "台";
    Run("", [&](SetDlgDriver& d) {
        Enter(d, "2330", 48, 2, "1");
        d.Dialog().GetDlgItem(IDC_SET_NOTE)->SetWindowText(testing_support::Local(note));
        d.Command(IDC_SET_ADD);
        const std::vector<AlertInfo> added = ConditionsIn(d.Dialog().WorkingMap(), "2330.TW");
        ASSERT_EQ(added.size(), 1U);
        // 127 characters of two bytes make 254. A cut at 255 bytes would keep half of the 128th
        // character.
        EXPECT_EQ(std::strlen(added[0].Note), 254U);
        EXPECT_EQ(Utf8(CString(added[0].Note)), note.substr(0, 127 * 3));
    });
}

TEST_F(SettingsEditing, AnAddedConditionSurvivesOkAndARestart)
{
    Start(kList);
    Run("", [&](SetDlgDriver& d) {
        Enter(d, "2454", 48, 2, "12.5", "");
        d.Command(IDC_SET_ADD);
        d.Ok();
    });
    // This order imitates a restart: finish the manager, empty the map in memory, then load again
    // from the same folder. Without the emptying, conditions left in memory could pass for loaded
    // ones.
    manager.Fini();
    CVuRedodMgr::AlertMap().RemoveAllItems();
    ASSERT_EQ(manager.Init(folder.c_str(), "u", nullptr, (folder.string() + "/sounds/").c_str()), 1);
    const std::vector<AlertInfo> loaded = ManagerConditions("2454.TW");
    ASSERT_EQ(loaded.size(), 1U);
    EXPECT_EQ(loaded[0].Field, 48);
    EXPECT_EQ(loaded[0].Type, 2);
    EXPECT_STREQ(loaded[0].Value1, "12.5000");
    EXPECT_EQ(ManagerConditions("2330.TW").size(), 2U) << "the other symbols' conditions stay";
}

} // namespace
