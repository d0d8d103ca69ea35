// The alert condition record and the fired-entry record of the history, with the byte layout they
// keep across the library's interface and their default states.
#pragma once

#include <cstddef>
#include <cstdint>

class CAlertItemBase;

#pragma pack(push, 4)

// One alert condition: the definition (Field to Check, stored in the alert list) and the runtime
// state of its evaluation (Owner to LastTick, never stored). Copied as a whole by byte copy.
struct AlertInfo {
    std::int32_t Field;        // the quote field watched (Field ID)
    std::int32_t TickID;       // data-source class (detail::TickSource): 1, 5, 8 or -10
    std::int32_t Type;         // detail::ConditionType: 1 between, 2 cross, 3 greater, 4 less
    char Value1[13];           // first threshold, decimal text, at most 12 bytes
    char Value2[13];           // second threshold (between only)
    char Note[256];            // the user's note in the process code page, at most 255 bytes
    char reserved1[2];
    std::int32_t Check;        // non-zero: the condition is evaluated
    CAlertItemBase* Owner;     // the item whose list holds the record
    std::int32_t Armed;        // the value has been outside since the last firing
    std::int32_t FirstData;    // the starting state has not been settled yet
    std::int32_t CrossSide;    // detail::CrossingSide: 0 below, 1 above, 2 not yet known
    std::uint8_t MarketFired;  // the last evaluation was made on a market-price value
    char reserved2[3];
    std::int32_t LastTick;     // nTickNo of the record last evaluated; -1 after a reset
};

// A fired condition in today's history: the whole condition record, then when and at what value.
struct AlertHistInfo {
    AlertInfo Info;
    std::int32_t Date;         // YYYYMMDD of the data that fired it
    char Data[13];             // the value that fired it, as text, at most 12 bytes
    char reserved3[3];
    std::int32_t Time;         // seconds after midnight
};

#pragma pack(pop)

namespace detail {
// Only the Owner pointer is native width; the runtime fields after it move by its extra bytes.
inline constexpr std::size_t kPointerExtra = sizeof(void*) - 4;
}

static_assert(offsetof(AlertInfo, TickID) == 4 && offsetof(AlertInfo, Type) == 8);
static_assert(offsetof(AlertInfo, Value1) == 12 && offsetof(AlertInfo, Value2) == 25);
static_assert(offsetof(AlertInfo, Note) == 38 && offsetof(AlertInfo, Check) == 296);
static_assert(offsetof(AlertInfo, Owner) == 300);
static_assert(offsetof(AlertInfo, Armed) == 304 + detail::kPointerExtra);
static_assert(offsetof(AlertInfo, FirstData) == 308 + detail::kPointerExtra);
static_assert(offsetof(AlertInfo, CrossSide) == 312 + detail::kPointerExtra);
static_assert(offsetof(AlertInfo, MarketFired) == 316 + detail::kPointerExtra);
static_assert(offsetof(AlertInfo, LastTick) == 320 + detail::kPointerExtra);
static_assert(sizeof(AlertInfo) == 324 + detail::kPointerExtra);
static_assert(offsetof(AlertHistInfo, Date) == 324 + detail::kPointerExtra);
static_assert(offsetof(AlertHistInfo, Data) == 328 + detail::kPointerExtra);
static_assert(offsetof(AlertHistInfo, Time) == 344 + detail::kPointerExtra);
static_assert(sizeof(AlertHistInfo) == 348 + detail::kPointerExtra);

// Sets a record to its default state: every byte zero, then FirstData 1, CrossSide 2, LastTick -1.
void InitAlertInfo(AlertInfo& info);
void InitAlertHistInfo(AlertHistInfo& info);
// The history copy: the condition's 324 bytes, Date, Data and Time.
void CopyAlertHistInfo(AlertHistInfo& to, const AlertHistInfo& from);
// Equal definitions: Field, TickID, Type, Check and MarketFired, and Value1, Value2 and Note as
// byte strings. The other runtime fields take no part.
bool operator==(const AlertInfo& a, const AlertInfo& b);
namespace detail {
// The same condition as the user wrote it: Field, TickID, Type, and Value1, Value2 and Note as byte
// strings. Unlike the equality above, the enable flag and all runtime state take no part, so that
// a history entry (a copy made when the condition fired) finds its condition after a "once"
// firing has unchecked it.
bool SameCondition(const AlertInfo& a, const AlertInfo& b);
} // namespace detail
