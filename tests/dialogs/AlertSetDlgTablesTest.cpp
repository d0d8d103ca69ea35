// The settings dialog's value conversions and field tables.
#include "dialogs/AlertSetDlgTables.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(SettingsTables, ValueTextsAndSpinValuesConvertBothWays)
{
    // Columns: scaled value, decimals, stored text; the text reads back as the value.
    const struct {
        int value;
        int decimals;
        const char* text;
    } cases[] = {
        { 125000, 4, "12.5000" }, { 1, 4, "0.0001" }, { 9999999, 0, "9999999" }, { -10001, 2, "-100.01" },
        { -1, 2, "-0.01" },       { 50, 2, "0.50" },  { 999999999, 4, "99999.9999" }, { 7, 1, "0.7" }, { 123, 3, "0.123" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.decimals));
        EXPECT_EQ(detail::ValueText(c.value, c.decimals).str(), c.text);
        EXPECT_EQ(detail::SpinValueOf(c.text, c.decimals), c.value);
    }
    EXPECT_TRUE(detail::ValueText(5, 5).IsEmpty());
}

TEST(SettingsTables, SpinValuesOfOddTexts)
{
    // Columns: stored text, decimals, spin value. A hand-edited file may hold any of these; the text
    // is read as the evaluation reads a threshold, a decimal number and nothing else.
    const struct {
        const char* text;
        int decimals;
        int value;
    } cases[] = {
        { ".5", 2, 50 },  { "", 4, 0 },   { "abc", 2, 0 },     { " 12", 0, 12 },       { "+3", 1, 30 },
        { "1e3", 0, 1000 }, { "1e30", 4, INT_MAX }, { "-1e30", 4, INT_MIN }, { "nan", 2, 0 }, { "0.00009", 4, 0 },
        { "inf", 2, 0 },  { "-Infinity", 1, 0 }, { "0x1p3", 0, 0 }, { "\n12", 0, 12 }, { "1e400", 0, INT_MAX },
    };
    for (const auto& c : cases)
        EXPECT_EQ(detail::SpinValueOf(c.text, c.decimals), c.value) << '"' << c.text << "\" at " << c.decimals;
}

TEST(SettingsTables, FieldsConditionsRangesAndSources)
{
    EXPECT_EQ(detail::ConditionTypesOf(51), std::vector<int> { 3 });
    EXPECT_EQ(detail::ConditionTypesOf(66), (std::vector<int> { 1, 3, 4 }));
    EXPECT_EQ(detail::ConditionTypesOf(48), (std::vector<int> { 1, 2 }));
    EXPECT_TRUE(detail::ConditionTypesOf(1).empty());
    for (const int field : detail::kAlertFields) {
        SCOPED_TRACE(field);
        EXPECT_FALSE(detail::ConditionTypesOf(field).empty());
        EXPECT_NE(detail::ValueRangeOf(field), nullptr);
        EXPECT_TRUE(detail::TickIDOf(field).has_value());
    }
    EXPECT_EQ(detail::ValueRangeOf(1), nullptr);
    EXPECT_EQ(detail::TickIDOf(72), 8);
    EXPECT_EQ(detail::TickIDOf(80), -10);
    EXPECT_EQ(detail::TickIDOf(79), 1);
    EXPECT_FALSE(detail::TickIDOf(1).has_value());
}

} // namespace
