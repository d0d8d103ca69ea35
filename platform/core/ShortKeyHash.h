// The hash of the short keys the library and its host look up (symbol IDs such as "2330.TW"): the
// string map's buckets, the dispatch index, the key filter and the host's symbol directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace detail {

// Whether keys that differ only in the case of ASCII letters hash alike.
enum class KeyCase { Exact, Ignore };

template <class Word>
[[gnu::always_inline]] inline Word LoadKeyWord(const char* p)
{
    Word word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// Eight bytes with their ASCII lower-case letters made upper case; bytes from 0x80 stay as they are.
// Each byte's low seven bits plus a bias set its high bit exactly when they reach 'a' (or pass
// 'z'); the sums stay within their bytes, so a zero byte stays zero.
[[gnu::always_inline]] constexpr std::uint64_t FoldAsciiCase(std::uint64_t x)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighBits = kOnes * 0x80;
    const std::uint64_t low = x & ~kHighBits;
    const std::uint64_t fromA = low + kOnes * (0x80 - 'a');
    const std::uint64_t pastZ = low + kOnes * (0x80 - 'z' - 1);
    const std::uint64_t lower = fromA & ~pastZ & ~x & kHighBits;
    return x ^ (lower >> 2);
}

// Takes 8 bytes a step and reads the last one to eight bytes with two overlapping loads (or three
// single bytes below four) rather than a byte loop. The closing mix (MurmurHash3's finaliser)
// spreads every input bit over both halves of the result, so that a user may take its buckets from
// either half. With KeyCase::Ignore every word is case-folded before it is mixed in.
template <KeyCase Case = KeyCase::Exact>
[[gnu::always_inline]] inline std::uint64_t ShortKeyHash(std::string_view key)
{
    const auto word = [](std::uint64_t w) {
        if constexpr (Case == KeyCase::Ignore)
            return FoldAsciiCase(w);
        else
            return w;
    };
    constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ULL;
    const char* p = key.data();
    std::size_t n = key.size();
    std::uint64_t h = (n + 1) * kMul;
    for (; n > 8; p += 8, n -= 8) {
        h = (h ^ word(LoadKeyWord<std::uint64_t>(p))) * kMul;
        h ^= h >> 32;
    }
    if (n >= 4)
        h ^= (word(LoadKeyWord<std::uint32_t>(p)) << 32) | word(LoadKeyWord<std::uint32_t>(p + n - 4));
    else if (n > 0)
        h ^= (word(static_cast<unsigned char>(p[0])) << 16) | (word(static_cast<unsigned char>(p[n / 2])) << 8)
            | word(static_cast<unsigned char>(p[n - 1]));
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ULL;
    h ^= h >> 33;
    return h;
}

} // namespace detail
