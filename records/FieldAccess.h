// The accessors through which every reader takes a field out of an arriving record by Field ID.
#pragma once

#include "records/AlertData.h"
#include "records/QuoteGetters.h"
#include "records/TickGetters.h"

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

// The quote record of a record and the getter of its type, as GetQuoteDouble finds them; no getter
// for a type without one or a quote record that is empty.
struct QuoteRecord {
    QuoteGetter getter {};
    RecordBody body { nullptr, 0 };
};
inline QuoteRecord FindQuoteRecord(const AlertDataNotify::AlertData* pData) noexcept
{
    using AlertDataNotify::AlertData;
    if (pData == nullptr)
        return {};
    // The header is read from bytes too: the caller's buffer need not be an AlertData object.
    const auto* record = reinterpret_cast<const unsigned char*>(pData);
    const auto word = [record](std::size_t offset) {
        std::int32_t value;
        std::memcpy(&value, record + offset, sizeof value);
        return value;
    };
    const auto type = static_cast<std::uint32_t>(word(offsetof(AlertData, nQuoteType)));
    const std::int32_t length = word(offsetof(AlertData, nQuoteLen));
    // A negative length is as good as none.
    if (type >= kQuoteGetterCount || length <= 0)
        return {};
    return { kQuoteGetters[type], RecordBody(record + kQuoteRecordOffset, static_cast<std::uint32_t>(length)) };
}

// GetQuoteInt of a field of the quote head (3, 5, 133 or 532), read in line: the dispatch reads
// the board and the date of every record it evaluates. The head's members are int32 or smaller,
// so the truncation of GetQuoteInt changes none of them.
inline std::int32_t QuoteHeadInt(const AlertDataNotify::AlertData* pData, std::int32_t nField) noexcept
{
    const QuoteRecord quote = FindQuoteRecord(pData);
    return quote.getter != nullptr ? static_cast<std::int32_t>(QuoteHeadLayer(quote.body, nField)) : kNoValue;
}

// The tick record of a record and the getter of its type, as GetTickInt finds them; no getter
// for a type without one, an empty tick record, or a negative quote length (which leaves no
// telling where the tick record starts). For readers that take many fields of one record.
struct TickRecord {
    TickGetter getter {};
    RecordBody body { nullptr, 0 };
};
// Inline: the per-field readers of the evaluation find it once per record on their hot path.
inline TickRecord FindTickRecord(const AlertDataNotify::AlertData* pData) noexcept
{
    using AlertDataNotify::AlertData;
    if (pData == nullptr)
        return {};
    // The header is read from bytes too: the caller's buffer need not be an AlertData object.
    const auto* record = reinterpret_cast<const unsigned char*>(pData);
    const auto word = [record](std::size_t offset) {
        std::int32_t value;
        std::memcpy(&value, record + offset, sizeof value);
        return value;
    };
    const std::int32_t quoteLength = word(offsetof(AlertData, nQuoteLen));
    const auto type = static_cast<std::uint32_t>(word(offsetof(AlertData, nTickType)));
    const std::int32_t length = word(offsetof(AlertData, nTickLen));
    if (type >= kTickGetterCount || length <= 0 || quoteLength < 0)
        return {};
    const std::size_t start = kQuoteRecordOffset + static_cast<std::size_t>(quoteLength);
    return { kTickGetters[type], RecordBody(record + start, static_cast<std::uint32_t>(length)) };
}

} // namespace detail
