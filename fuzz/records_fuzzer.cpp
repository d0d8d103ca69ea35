// Arbitrary bytes as an arriving record: the header comes from the input, its lengths clamped to the
// bytes actually given, and every Field ID the library reads goes through all three accessors.
#include "records/FieldAccess.h"

#include "FuzzSupport.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using fuzz_support::kHeaderSize;

constexpr std::int32_t kFields[] = {
    3,   4,   5,   6,   7,   8,   9,   10,  11,  13,  14,  15,  17,  22,  23,  24,  25,  26,   27,
    32,  33,  34,  35,  36,  47,  48,  49,  50,  51,  52,  66,  72,  74,  77,  78,  79,  80,   82,
    83,  84,  85,  126, 128, 133, 229, 501, 502, 503, 504, 505, 506, 532, 675, 676, 677, 678, 679,
    685, 686, 687, 688, 689, 690, 691, 692, 693, 694, 695, 696, 697, 698, 699, 1001,
};

using fuzz_support::ClampLengths;
using fuzz_support::Word;

void Query(const AlertDataNotify::AlertData* record, std::int32_t field)
{
    const double value = GetQuoteDouble(record, field);
    const std::int32_t truncated = GetQuoteInt(record, field);
    // GetQuoteInt is GetQuoteDouble truncated, or the marker when that does not fit.
    const bool fits = value > -2147483649.0 && value < 2147483648.0;
    if (truncated != (fits ? static_cast<std::int32_t>(value) : INT32_MIN))
        __builtin_trap();
    static_cast<void>(GetTickInt(record, field));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < kHeaderSize)
        return 0;
    // An exact-size copy, so that any read past the declared records lands outside the allocation.
    std::vector<unsigned char> bytes(data, data + size);
    ClampLengths(bytes);
    const auto* record = reinterpret_cast<const AlertDataNotify::AlertData*>(bytes.data());
    for (const auto field : kFields)
        Query(record, field);
    // The unread header word stands in for any other Field ID.
    Query(record, Word(bytes, 51));
    return 0;
}
