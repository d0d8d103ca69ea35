// Arbitrary bytes as an arriving record through GetFieldText and the formatters: the header comes
// from the input with its lengths clamped to the bytes given, and the numbers that stand in for
// the texts must agree with the texts read back.
#include "alerts/FieldText.h"

#include "FuzzSupport.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using fuzz_support::kHeaderSize;
constexpr std::size_t kCodeAt = 6;

// Every field of the table, then fields it does not list.
constexpr std::int32_t kFields[] = {
    3,  5,  6,  10, 11, 13, 14, 15, 17, 27, 47, 48,  49,  50,   51, 52, 66, 72, 74, 78,
    79, 80, 82, 83, 128, 229, 1001, 0, -1, 4, 7, 22, 180, 675, 690, INT32_MIN, INT32_MAX,
};

// Bundled symbols of every symbol type the rules tell apart, so that prices and attributes are
// reached: an input whose code starts with 0xFF names one of them by its next byte.
struct Symbol {
    std::int16_t exchange;
    const char* code;
};
constexpr Symbol kSymbols[] = {
    { 1, "2330" }, { 1, "00878" }, { 1, "IX0001" }, { 2, "6488" }, { 3, "TXF" },    { 3, "TXO" },
    { 8, "600519" }, { 9, "000001" }, { 7, "0700" }, { 12, "AAPL" }, { 5, "USDTWD" },
};

using fuzz_support::ClampLengths;
using fuzz_support::Word;

void PickSymbol(std::vector<unsigned char>& bytes)
{
    if (bytes[kCodeAt] != 0xFF)
        return;
    const Symbol& s = kSymbols[bytes[kCodeAt + 1] % std::size(kSymbols)];
    std::memcpy(bytes.data() + 4, &s.exchange, sizeof s.exchange);
    std::memset(bytes.data() + kCodeAt, 0, 17);
    std::memcpy(bytes.data() + kCodeAt, s.code, std::strlen(s.code));
}

void Check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < kHeaderSize)
        return 0;
    // An exact-size copy, so that any read past the declared records lands outside the allocation.
    std::vector<unsigned char> bytes(data, data + size);
    ClampLengths(bytes);
    PickSymbol(bytes);
    const auto* record = reinterpret_cast<const AlertDataNotify::AlertData*>(bytes.data());

    static_cast<void>(GetItemSymbolID(record));
    CString text;
    CString scaled;
    for (const std::int32_t field : kFields) {
        const std::int32_t raw = GetFieldText(record, field, text);
        const detail::FieldNumber number = detail::GetFieldNumber(record, field);
        Check(number.raw == raw);
        const bool shown = !text.IsEmpty() && text != "--";
        Check(number.shown == shown);
        if (shown)
            Check(std::bit_cast<std::uint64_t>(number.value) == std::bit_cast<std::uint64_t>(std::atof(text)));
        static_cast<void>(FormatFieldValue(record, scaled, raw, field));
        static_cast<void>(GetVolumeFormat(record, field, number.value));
    }
    // The unread header word stands in for any value a formatter may be handed.
    const double any = static_cast<double>(Word(bytes, 51)) / 7.0;
    FormatAbbrev(any, text);
    static_cast<void>(FormatFieldValue(record, scaled, any * 1e6, 51));
    return 0;
}
