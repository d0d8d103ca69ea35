// The exchanges the bundled host knows: numeric record codes, symbol-ID suffixes and names.
#pragma once

#include <cstdint>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace bundled::detail {

struct Exchange {
    std::int16_t code;
    std::string_view suffix;
    std::string_view nameTraditional; // UTF-8
    std::string_view nameSimplified;  // UTF-8
};

// In code order; the codes and suffixes are the ones record symbol IDs are formed with.
std::span<const Exchange> Exchanges();
// Null for a code without a suffix.
const Exchange* FindExchange(int code);
// Null for an unknown suffix (compared without regard to ASCII case).
const Exchange* FindExchange(std::string_view suffix);

// The symbol ID a record names: its code field (size bytes, up to the first NUL) without the
// white space around it, a point and the suffix of its exchange; empty when either is missing.
std::string RecordSymbolId(const char* code, std::size_t size, int exchange);

// The exchange whose bare codes users type without a suffix: the Taiwan Stock Exchange.
inline constexpr std::int16_t kDefaultExchange = 1;

} // namespace bundled::detail
