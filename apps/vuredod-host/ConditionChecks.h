// The settings dialog's rules for one condition, as the host application applies them to
// conditions that come from a file: the fields it offers, the value ranges and decimals, the
// data-source class and the stored value texts. The dialog's own tables are inside the library;
// tests hold the two to agreement.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace detail {

// The fields the dialog offers, in its order.
const std::vector<int>& OfferedFields();

struct FieldRange {
    int decimals {};
    int lower {}; // scaled by 10^decimals
    int upper {};
};
std::optional<FieldRange> RangeOf(int field);
// The data-source class a condition on the field watches; none for a field the dialog leaves it for.
std::optional<int> TickClassOf(int field);
// A scaled value as the dialog stores it: "%d" without decimals, fixed with 1 to 4.
std::string StoredValueText(int value, int decimals);

// A condition as a file gives it, before the checks.
struct ConditionInput {
    std::string field;
    std::string type;
    std::string value1;
    std::string value2;
};

// The checked condition, its values as the dialog stores them.
struct CheckedCondition {
    int field {};
    int type {};
    int tickClass {};
    std::string value1;
    std::string value2;
};

// The dialog's checks in its order: a field it offers, a condition type 1 to 4, value 1 (and for
// between value 2) a number within the field's range, and for between value 1 below value 2.
// Values are read as the spin box reads them. An empty result with the reason in why when a check
// fails.
std::optional<CheckedCondition> CheckCondition(const ConditionInput& input, std::string& why);

} // namespace detail
