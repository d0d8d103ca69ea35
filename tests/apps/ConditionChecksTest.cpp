// The host's copy of the settings dialog's condition rules agrees with the dialog's own tables,
// and its checks of one condition.
#include "apps/vuredod-host/ConditionChecks.h"
#include "dialogs/AlertSetDlgTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Compares the host's condition rules with the dialog's tables field by field and value by value,
// then runs CheckCondition on single conditions given as text. The first test catches the two sets
// of rules drifting apart; the second pins the stored texts and the exact wording of each refusal.
TEST(ConditionChecks, AgreeWithTheSettingsDialogsTables)
{
    EXPECT_EQ(detail::OfferedFields(), std::vector<int>(detail::kAlertFields.begin(), detail::kAlertFields.end()));
    // The span runs past both ends of the offered fields, so the two sides must also agree on
    // which numbers they refuse.
    for (int field = -20; field <= 1200; ++field) {
        SCOPED_TRACE(field);
        const detail::ValueRange* const dialog = detail::ValueRangeOf(field);
        const std::optional<detail::FieldRange> host = detail::RangeOf(field);
        // An ASSERT, since the reads of host below need it to hold a value whenever the dialog has
        // a range.
        ASSERT_EQ(dialog != nullptr, host.has_value());
        if (dialog != nullptr) {
            EXPECT_EQ(host->decimals, dialog->decimals);
            EXPECT_EQ(host->lower, dialog->lower);
            EXPECT_EQ(host->upper, dialog->upper);
        }
        EXPECT_EQ(detail::TickClassOf(field), detail::TickIDOf(field));
    }
    // The values include both ends of int, and -1 is a count of decimals that no number can have.
    // The lowest int is written as a subtraction because 2147483648 does not fit in an int.
    for (const int decimals : { 0, 1, 2, 3, 4, 5, -1 })
        for (const int value : { 0, 1, -1, 5, 10450, -10450, 999999999, -999999999, 2147483647, -2147483647 - 1 }) {
            SCOPED_TRACE(std::to_string(value) + " at " + std::to_string(decimals) + " decimals");
            EXPECT_EQ(detail::StoredValueText(value, decimals), std::string(detail::ValueText(value, decimals).view()));
        }
}

TEST(ConditionChecks, OneConditionAsTheDialogChecksAndStoresIt)
{
    // Columns: field, type, value 1, value 2; then the stored values, or the reason.
    const struct {
        const char* field;
        const char* type;
        const char* value1;
        const char* value2;
        const char* stored1;
        const char* stored2;
        // Null marks a condition that must be accepted; otherwise the whole reason must match and
        // the stored columns are not read.
        const char* why;
    } cases[] = {
        { "48", "3", "1048", "", "1048.0000", "0.0000", nullptr },
        { "48", "1", " 10.12345 ", "20", "10.1235", "20.0000", nullptr }, // read as the spin box rounds
        { "51", "3", "100000", "junk", "100000", "0", nullptr },          // value 2 means nothing but for between
        { "66", "4", "-5000", "", "-5000.00", "0.00", nullptr },
        { "79", "2", "200", "", "200.00", "0.00", nullptr },
        { "79", "2", "200.01", "", nullptr, nullptr, "value 1 '200.01' is above the upper bound 200.00" },
        { "66", "4", "-5000.01", "", nullptr, nullptr, "value 1 '-5000.01' is not a number of at least -5000.00" },
        { "48", "1", "20", "", nullptr, nullptr, "value 2 '' is not a number of at least 0.0000" },
        { "48", "1", "1e3", "2000", nullptr, nullptr, "value 1 '1e3' is not a number of at least 0.0000" },
        { "48", "1", "20", "10", nullptr, nullptr, "value 1 20 is above value 2 10 (the bounds are swapped)" },
        { "48", "1", "10.00001", "10", nullptr, nullptr, "the two values of a between condition are equal" },
        { "6", "3", "1", "", nullptr, nullptr, "field '6' is not one the settings offer" },
        { "48x", "3", "1", "", nullptr, nullptr, "field '48x' is not one the settings offer" },
        { "48", "0", "1", "", nullptr, nullptr, "condition '0' is not 1 (between), 2 (cross), 3 (greater) or 4 (less)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.type + " '" + c.value1 + "' '" + c.value2 + "'");
        std::string why;
        // Bounds are compared after rounding to the field's decimals: for field 48, 10.00001
        // becomes 10.0000, so against 10 the reason is equal values and not swapped ones. The
        // bounds themselves are allowed, as 200 passes for field 79 while 200.01 does not.
        const std::optional<detail::CheckedCondition> checked = detail::CheckCondition({ c.field, c.type, c.value1, c.value2 }, why);
        if (c.why != nullptr) {
            EXPECT_FALSE(checked);
            EXPECT_EQ(why, c.why);
            continue;
        }
        ASSERT_TRUE(checked) << why;
        EXPECT_EQ(checked->value1, c.stored1);
        EXPECT_EQ(checked->value2, c.stored2);
        // A field without a tick class is stored with class 0.
        EXPECT_EQ(checked->tickClass, detail::TickIDOf(checked->field).value_or(0));
    }
}

} // namespace
