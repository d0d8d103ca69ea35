// The value an alert condition reads from a record, with what a firing needs to print its text:
// shared by the readers of the conditions and by the record facts that keep readings per record.
#pragma once

#include <cstdint>

namespace detail {

// The value of one condition on a record: the number compared, and what decides the comparison.
struct ConditionValue {
    double x {};
    bool abbreviated {};  // the text came from FormatAbbrev and carries its K or M
    bool marketQuote {};  // a bid or ask at market: the last price stands in for it
    bool marketText {};   // the value text reads as the integer 999999999
};

// Where a value comes from, so that a firing can print the text the number was read from.
enum class Source : std::uint8_t {
    Plain,        // GetFieldText of the field
    Scaled,       // GetFieldText of the field, then FormatFieldValue of its raw value
    InnerOuter,   // TickID -10 inner or outer volume, through FormatFieldValue
    LotAndShare,  // type-12 lots plus odd shares
};

struct Reading {
    ConditionValue value;
    Source source { Source::Plain };
    std::int32_t field {};  // the field the text is read from (48 for a bid or ask at market)
    std::int32_t raw {};    // Scaled and InnerOuter: the value FormatFieldValue prints
};

} // namespace detail
