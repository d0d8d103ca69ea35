// The settings dialog's condition rules, kept here in the shape the host application needs.
#include "apps/vuredod-host/ConditionChecks.h"

#include "host/bundled/SpinText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

namespace detail {
namespace {

struct RangeRow {
    std::vector<int> fields;
    FieldRange range;
};

// Bounds in scaled units: 999999999 at four decimals is 99999.9999.
const std::vector<RangeRow>& RangeRows()
{
    static const std::vector<RangeRow> rows {
        { { 48, 49, 50 }, { 4, 0, 999999999 } },
        { { 72, 74, 51, 52, 14, 15 }, { 0, 0, 9999999 } },
        { { 66 }, { 2, -500000, 500000 } },
        { { 80 }, { 2, 0, 10000 } },
        { { 78 }, { 4, -999999999, 999999999 } },
        { { 79 }, { 2, -10000, 20000 } },
    };
    return rows;
}

std::optional<int> WholeNumber(const std::string& text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A value box's text read and held to the range, as the dialog's check does; the reason names
// the box ("value 1") and the bound.
std::optional<int> CheckValue(const std::string& text, const char* box, const FieldRange& range, std::string& why)
{
    int value = 0;
    // A box whose text is no number is refused as out of range, as the dialog refuses it.
    if (!bundled::ParseSpinText(text, range.decimals, value) || value < range.lower) {
        why = std::string(box) + " '" + text + "' is not a number of at least " + StoredValueText(range.lower, range.decimals);
        return std::nullopt;
    }
    if (value > range.upper) {
        why = std::string(box) + " '" + text + "' is above the upper bound " + StoredValueText(range.upper, range.decimals);
        return std::nullopt;
    }
    return value;
}

} // namespace

const std::vector<int>& OfferedFields()
{
    static const std::vector<int> fields { 48, 49, 50, 72, 74, 78, 79, 14, 15, 80, 51, 52, 66 };
    return fields;
}

std::optional<FieldRange> RangeOf(int field)
{
    for (const RangeRow& row : RangeRows())
        if (std::find(row.fields.begin(), row.fields.end(), field) != row.fields.end())
            return row.range;
    return std::nullopt;
}

std::optional<int> TickClassOf(int field)
{
    switch (field) {
    case 48: case 49: case 50: case 51: case 52: case 66: case 78: case 79:
        return 1;
    case 72: case 74:
        return 8;
    case 14: case 15: case 80:
        return -10;
    default:
        return std::nullopt;
    }
}

std::string StoredValueText(int value, int decimals)
{
    // A point whatever the locale, as the stored texts always have.
    char buffer[48];
    std::to_chars_result result {};
    if (decimals == 0)
        result = std::to_chars(std::begin(buffer), std::end(buffer), value);
    else if (decimals >= 1 && decimals <= 4)
        result = std::to_chars(std::begin(buffer), std::end(buffer), value / std::pow(10.0, decimals),
                               std::chars_format::fixed, decimals);
    else
        return {};
    return std::string(buffer, result.ptr);
}

std::optional<CheckedCondition> CheckCondition(const ConditionInput& input, std::string& why)
{
    const std::optional<int> field = WholeNumber(input.field);
    const std::vector<int>& fields = OfferedFields();
    if (!field || std::find(fields.begin(), fields.end(), *field) == fields.end()) {
        why = "field '" + input.field + "' is not one the settings offer";
        return std::nullopt;
    }
    // Every type on every field, as the alert files hold them and the evaluation reads them: the
    // dialog offers fewer for some fields (no "greater" on the last price), yet keeps and saves
    // such conditions, and the sample list has them.
    const std::optional<int> type = WholeNumber(input.type);
    if (!type || *type < 1 || *type > 4) {
        why = "condition '" + input.type + "' is not 1 (between), 2 (cross), 3 (greater) or 4 (less)";
        return std::nullopt;
    }
    const FieldRange range = *RangeOf(*field);
    const std::optional<int> a = CheckValue(input.value1, "value 1", range, why);
    if (!a)
        return std::nullopt;
    CheckedCondition checked;
    checked.field = *field;
    checked.type = *type;
    checked.tickClass = TickClassOf(*field).value_or(0);
    checked.value1 = StoredValueText(*a, range.decimals);
    // The dialog keeps the second box at 0 for anything but between.
    int b = 0;
    if (*type == 1) {
        const std::optional<int> second = CheckValue(input.value2, "value 2", range, why);
        if (!second)
            return std::nullopt;
        b = *second;
        if (*a > b) {
            why = "value 1 " + input.value1 + " is above value 2 " + input.value2 + " (the bounds are swapped)";
            return std::nullopt;
        }
        if (*a == b) {
            why = "the two values of a between condition are equal";
            return std::nullopt;
        }
    }
    checked.value2 = StoredValueText(b, range.decimals);
    return checked;
}

} // namespace detail
