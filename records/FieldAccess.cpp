// Dispatch of a field request to the getter of the record's quote or tick type.
#include "records/FieldAccess.h"

#include "records/QuoteGetters.h"
#include "records/TickGetters.h"

#include <cstddef>
#include <cstring>

double GetQuoteDouble(const AlertDataNotify::AlertData* pData, std::int32_t nField) noexcept
{
    const detail::QuoteRecord quote = detail::FindQuoteRecord(pData);
    return quote.getter != nullptr ? quote.getter(quote.body, nField) : detail::kNoValueDouble;
}

std::int32_t GetQuoteInt(const AlertDataNotify::AlertData* pData, std::int32_t nField) noexcept
{
    const double value = GetQuoteDouble(pData, nField);
    // Truncation keeps everything above -2^31 - 1 and below 2^31 inside int32; NaN fails both tests.
    if (value > -2147483649.0 && value < 2147483648.0)
        return static_cast<std::int32_t>(value);
    return detail::kNoValue;
}

std::int32_t GetTickInt(const AlertDataNotify::AlertData* pData, std::int32_t nField) noexcept
{
    const detail::TickRecord tick = detail::FindTickRecord(pData);
    return tick.getter != nullptr ? tick.getter(tick.body, nField) : detail::kNoValue;
}
