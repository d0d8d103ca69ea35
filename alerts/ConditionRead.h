// The value an alert condition watches on a record, read by the rule its plan resolved, and the
// text a firing records.
#pragma once

#include "alerts/ConditionPlan.h"
#include "alerts/FieldText.h"
#include "alerts/RecordFacts.h"
#include "platform/core/CString.h"
#include "records/Field.h"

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
enum class Source {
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

// Whether a number truncates toward zero to the market-price marker, as atol of its text reads.
inline bool TruncatesToMarket(double v) { return v >= kMarketPrice && v < kMarketPrice + 1.0; }

// A number from GetFieldNumber, with the integer reading of its text: for the decimal texts the
// plain fields print, atol's integer is the number truncated toward zero.
inline bool ReadPlain(std::int32_t field, const FieldNumber& number, Reading& out)
{
    if (number.raw == kNoValue || !number.shown)
        return false;
    out.field = field;
    out.value.x = number.value;
    out.value.marketText = TruncatesToMarket(number.value);
    return true;
}

// Reads a condition by any rule other than the plain and the bid or ask readings, which
// ReadCondition makes itself.
bool ReadOther(const ConditionPlan& plan, const AlertInfo& c, RecordFacts& facts, Reading& out);

// The value of condition c, planned as plan, on the record; false when the condition is skipped
// for this record (no value, or "--"). The plain and bid or ask readings, which most conditions
// make, are read here in line.
inline bool ReadCondition(const ConditionPlan& plan, const AlertInfo& c, RecordFacts& facts, Reading& out)
{
    constexpr std::int32_t kNegativeMarketPrice = -999999999;
    const std::int32_t field = c.Field;
    switch (plan.read) {
    case ValueRead::Skip:
        return false;
    case ValueRead::Plain:
        return ReadPlain(field, facts.Number(field, plan.slot), out);
    case ValueRead::BidAsk: {
        const FieldNumber quote = facts.Number(field, plan.slot);
        if (quote.raw == kMarketPrice) {
            out.value.marketQuote = true;
            return ReadPlain(48, facts.Number(48), out);
        }
        if (quote.raw == kNegativeMarketPrice)
            return false;
        return ReadPlain(field, quote, out);
    }
    default:
        return ReadOther(plan, c, facts, out);
    }
}

// The text the value was read from, as the history and the alert center record it: printed only
// for a condition that fired, from the same record and so the same as the reading's.
CString ValueText(RecordFacts& facts, const Reading& reading);

} // namespace detail
