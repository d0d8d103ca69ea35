// The value an alert condition watches on a record, read by the rule its plan resolved, and the
// text a firing records.
#pragma once

#include "alerts/ConditionPlan.h"
#include "alerts/FieldText.h"
#include "alerts/Reading.h"
#include "alerts/RecordFacts.h"
#include "platform/core/CString.h"
#include "records/Field.h"

#include <cstdint>

namespace detail {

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
[[gnu::always_inline]] inline bool ReadCondition(const ConditionPlan& plan, const AlertInfo& c, RecordFacts& facts, Reading& out)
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

// ReadOther, made once per record for each field with a slot and the rule that reads it, and kept
// by the facts for the other conditions of that field, since these rules cost more than the
// comparison; null when the condition is skipped for the record. A field without a slot, or a
// slot kept by another rule, is read into scratch.
const Reading* ReadOtherOnce(const ConditionPlan& plan, const AlertInfo& c, RecordFacts& facts, Reading& scratch);

// ReadCondition, the costly rules read once per record (ReadOtherOnce); null when the condition
// is skipped for the record.
inline const Reading* ReadConditionOnce(const ConditionPlan& plan, const AlertInfo& c, RecordFacts& facts,
                                        Reading& scratch)
{
    switch (plan.read) {
    case ValueRead::Skip:
    case ValueRead::Plain:
    case ValueRead::BidAsk:
        return ReadCondition(plan, c, facts, scratch) ? &scratch : nullptr;
    default:
        return ReadOtherOnce(plan, c, facts, scratch);
    }
}

// The text the value was read from, as the history and the alert center record it: printed only
// for a condition that fired, from the same record and so the same as the reading's.
CString ValueText(RecordFacts& facts, const Reading& reading);

} // namespace detail
