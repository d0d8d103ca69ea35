// Dispatch of a field request to the getter of the record's quote or tick type.
#include "records/FieldAccess.h"

#include "records/QuoteGetters.h"
#include "records/TickGetters.h"

#include <cstddef>
#include <cstring>

namespace {

// The header is read from bytes too: the caller's buffer need not be an AlertData object.
std::int32_t HeaderWord(const unsigned char* record, std::size_t offset) noexcept
{
    std::int32_t value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

const unsigned char* Bytes(const AlertDataNotify::AlertData* pData) noexcept
{
    return reinterpret_cast<const unsigned char*>(pData);
}

} // namespace

double GetQuoteDouble(const AlertDataNotify::AlertData* pData, std::int32_t nField) noexcept
{
    using AlertDataNotify::AlertData;
    if (pData == nullptr)
        return detail::kNoValueDouble;
    const unsigned char* record = Bytes(pData);
    const auto type = static_cast<std::uint32_t>(HeaderWord(record, offsetof(AlertData, nQuoteType)));
    const std::int32_t length = HeaderWord(record, offsetof(AlertData, nQuoteLen));
    // A negative length is as good as none.
    if (type >= detail::kQuoteGetterCount || length <= 0)
        return detail::kNoValueDouble;
    const detail::QuoteGetter getter = detail::kQuoteGetters[type];
    if (getter == nullptr)
        return detail::kNoValueDouble;
    const detail::RecordBody quote(record + detail::kQuoteRecordOffset, static_cast<std::uint32_t>(length));
    return getter(quote, nField);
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
