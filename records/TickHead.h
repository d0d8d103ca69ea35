// Where each tick record type keeps the fields of the tick head that the evaluation reads on
// every record (time, last price, bid, ask, tick and total volume), so that a reader finds them
// by offset without a getter call per field.
#pragma once

#include "records/RecordBody.h"
#include "records/TickGetters.h"

#include <array>
#include <cstdint>

namespace detail {

// The fields in the order of their entries: 47 to 52.
inline constexpr std::int32_t kFirstHeadField = 47;
inline constexpr std::size_t kHeadFields = 6;

// For each field the offset of its int32 in the tick record, -1 where the type does not carry it.
// A field read here reads as the type's getter reads it (kTickGetters).
using TickHeadOffsets = std::array<std::int8_t, kHeadFields>;
extern const std::array<TickHeadOffsets, kTickGetterCount> kTickHeadOffsets;
// The head fields of a tick record of the given type (one with a getter), in the order of their
// entries, each as the type's getter reads it: the no-value marker for a field the type does not
// carry or the record is too short to hold. Written into the caller's array, which a reader keeps.
using TickHeadValues = std::array<std::int32_t, kHeadFields>;
void ReadTickHead(const RecordBody& body, std::int32_t tickType, TickHeadValues& head);

} // namespace detail
