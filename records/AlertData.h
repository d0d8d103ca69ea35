// The packed record in which the market-data proxy delivers every quote or alert event: a 55-byte
// header, then the quote record, then the tick record.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

// The record crosses a library boundary as little-endian bytes; the members and the readers of the
// bodies use native integers, which is only right on a little-endian machine.
static_assert(std::endian::native == std::endian::little, "records are little-endian");

// A namespace, not a class: CVuRedodMgr has a member function of the same name, and qualified
// lookup of AlertDataNotify::AlertData only considers namespaces and types.
namespace AlertDataNotify {

#pragma pack(push, 1)
struct AlertData {
    std::int32_t nKind = 0;
    std::int16_t nExchange = 0;
    char szCode[17] = {};
    std::int32_t nUnitFlag = 0;
    std::int32_t nQuoteType = 0;
    std::int32_t nQuoteLen = 0; // bytes of the quote record behind the header
    std::int32_t nTime = 0;     // HHMMSS
    std::int32_t nTickType = 0;
    std::int32_t nTickLen = 0;  // bytes of the tick record behind the quote record
    std::int32_t nTickNo = 0;
    std::int32_t nReserved = 0; // not read by this library
};
#pragma pack(pop)

static_assert(sizeof(AlertData) == 55);
static_assert(offsetof(AlertData, nKind) == 0);
static_assert(offsetof(AlertData, nExchange) == 4);
static_assert(offsetof(AlertData, szCode) == 6);
static_assert(offsetof(AlertData, nUnitFlag) == 23);
static_assert(offsetof(AlertData, nQuoteType) == 27);
static_assert(offsetof(AlertData, nQuoteLen) == 31);
static_assert(offsetof(AlertData, nTime) == 35);
static_assert(offsetof(AlertData, nTickType) == 39);
static_assert(offsetof(AlertData, nTickLen) == 43);
static_assert(offsetof(AlertData, nTickNo) == 47);
static_assert(offsetof(AlertData, nReserved) == 51);

} // namespace AlertDataNotify

namespace detail {
// The quote record begins right behind the header.
inline constexpr std::size_t kQuoteRecordOffset = sizeof(AlertDataNotify::AlertData);

// AlertData::nKind. Only these two kinds are evaluated; records of other kinds are looked up and
// go no further.
enum RecordKind : std::int32_t {
    kQuoteKind = 1, // a quote update: only conditions on quote-record fields are evaluated
    kTradeKind = 2, // a trade: the tick record must hold a last price or a tick volume
};
} // namespace detail
