// How an alert condition is evaluated, resolved once from its definition and kept with it: which
// rule reads its value, the slot its field is kept in, and its parsed thresholds.
#pragma once

#include "alerts/AlertInfo.h"
#include "alerts/Evaluation.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace detail {

// Which rule gives a condition its value, by its Field and TickID.
enum class ValueRead : std::uint8_t {
    Skip,        // a TickID or field that is never evaluated
    Plain,       // the field's number as its text reads
    BidAsk,      // a bid or ask, the last price standing in for one at market
    InnerOuter,  // TickID -10 inner or outer volume, scaled
    Volume,      // tick or total volume: lots and odd shares for type 12, else scaled
    Scaled,      // the field's raw value scaled by the trade unit
};

// The bytes of a condition that decide how it is read and compared: Field, TickID, Type and the
// two threshold texts, which lie at the front of the record.
inline constexpr std::size_t kDefinitionBytes = offsetof(AlertInfo, Note);
static_assert(offsetof(AlertInfo, Field) == 0 && kDefinitionBytes == 38);

// A condition resolved for evaluation. Anyone holding the record may rewrite it, so the plan
// keeps the definition bytes it was made from and is made again when they differ.
struct ConditionPlan {
    Thresholds thresholds;
    std::array<unsigned char, kDefinitionBytes> definition {};
    std::int8_t slot { -1 };  // the record facts' slot of the field, -1 for a field kept in none
    // In one byte with the flags, so that a plan takes 56 bytes: there is one for every condition.
    ValueRead read : 4 { ValueRead::Skip };
    bool kindOneField : 1 {};    // evaluated on a record of kind 1 too
    bool lastPriceCross : 1 {};  // a cross on the last price, compared by IsFirstDataMatch
    bool filled : 1 {};
};
static_assert(sizeof(ConditionPlan) == 56);

void MakePlan(ConditionPlan& plan, const AlertInfo& c);

// Compares the definition bytes as three overlapping sixteen-byte blocks on each side, because a
// call to memcmp for every condition of every record costs more.
inline bool SameDefinition(const ConditionPlan& plan, const AlertInfo& c)
{
    using Block = std::uint64_t __attribute__((vector_size(16)));
    const unsigned char* const a = plan.definition.data();
    const auto* const b = reinterpret_cast<const unsigned char*>(&c);
    const auto differs = [a, b](std::size_t at) {
        Block x, y;
        std::memcpy(&x, a + at, sizeof x);
        std::memcpy(&y, b + at, sizeof y);
        return x ^ y;
    };
    static_assert(kDefinitionBytes == 22 + 16);
    const Block d = differs(0) | differs(16) | differs(22);
    return (d[0] | d[1]) == 0;
}

// The plan of c: the one kept while c's definition holds the same bytes, else one made anew.
inline const ConditionPlan& PlanOf(ConditionPlan& plan, const AlertInfo& c)
{
    if (!plan.filled || !SameDefinition(plan, c))
        MakePlan(plan, c);
    return plan;
}

} // namespace detail
