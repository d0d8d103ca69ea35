// The accessors through which every reader takes a field out of an arriving record by Field ID.
#pragma once

#include "records/AlertData.h"
#include "records/QuoteGetters.h"
#include "records/TickGetters.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The field from the quote record, or the no-value marker as a double.
double GetQuoteDouble(const AlertDataNotify::AlertData* pData, std::int32_t nField) noexcept;

// GetQuoteDouble truncated toward zero; the marker when the value is absent, not a number or does
// not fit an int32 once truncated.
std::int32_t GetQuoteInt(const AlertDataNotify::AlertData* pData, std::int32_t nField) noexcept;

// The field from the tick record, or the no-value marker.
std::int32_t GetTickInt(const AlertDataNotify::AlertData* pData, std::int32_t nField) noexcept;

namespace detail {

// The header is read from bytes too: the caller's buffer need not be an AlertData object.
inline std::int32_t HeaderWord(const unsigned char* record, std::size_t offset) noexcept
{
    std::int32_t value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

// A record's quote or tick record and the getter of its type: the type and the length are the
// header words at typeAt and lengthAt, the body begins at start. No getter for a type outside the
// table or a length of 0 or less (a negative length is as good as none).
template <class Getter>
struct SubRecord {
    Getter getter {};
    RecordBody body { nullptr, 0 };
};
template <class Getter, std::size_t N>
inline SubRecord<Getter> FindSubRecord(const unsigned char* record, const std::array<Getter, N>& getters,
                                       std::size_t typeAt, std::size_t lengthAt, std::size_t start) noexcept
{
    const auto type = static_cast<std::uint32_t>(HeaderWord(record, typeAt));
    const std::int32_t length = HeaderWord(record, lengthAt);
    if (type >= N || length <= 0)
        return {};
    return { getters[type], RecordBody(record + start, static_cast<std::uint32_t>(length)) };
}

// The quote record of a record and the getter of its type, as GetQuoteDouble finds them; no getter
// for a type without one or a quote record that is empty.
using QuoteRecord = SubRecord<QuoteGetter>;
inline QuoteRecord FindQuoteRecord(const AlertDataNotify::AlertData* pData) noexcept
{
    using AlertDataNotify::AlertData;
    if (pData == nullptr)
        return {};
    return FindSubRecord(reinterpret_cast<const unsigned char*>(pData), kQuoteGetters, offsetof(AlertData, nQuoteType),
                         offsetof(AlertData, nQuoteLen), kQuoteRecordOffset);
}

// GetQuoteInt for a field of the quote head (3, 5, 133 or 532), read inline because the dispatch
// reads the board and the date of every record it evaluates. The head's members are int32 or
// smaller, so the truncation of GetQuoteInt changes none of them.
inline std::int32_t QuoteHeadInt(const AlertDataNotify::AlertData* pData, std::int32_t nField) noexcept
{
    const QuoteRecord quote = FindQuoteRecord(pData);
    return quote.getter != nullptr ? static_cast<std::int32_t>(QuoteHeadLayer(quote.body, nField)) : kNoValue;
}

// The tick record of a record and the getter of its type, as GetTickInt finds them; no getter
// for a type without one, an empty tick record, or a negative quote length (which leaves no
// telling where the tick record starts). For readers that take many fields of one record; it is
// inline because the evaluation's per-field readers find it once per record, on their hot path.
using TickRecord = SubRecord<TickGetter>;
inline TickRecord FindTickRecord(const AlertDataNotify::AlertData* pData) noexcept
{
    using AlertDataNotify::AlertData;
    if (pData == nullptr)
        return {};
    const auto* record = reinterpret_cast<const unsigned char*>(pData);
    const std::int32_t quoteLength = HeaderWord(record, offsetof(AlertData, nQuoteLen));
    if (quoteLength < 0)
        return {};
    return FindSubRecord(record, kTickGetters, offsetof(AlertData, nTickType), offsetof(AlertData, nTickLen),
                         kQuoteRecordOffset + static_cast<std::size_t>(quoteLength));
}

} // namespace detail
