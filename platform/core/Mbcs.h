// The process's multibyte code page and the character-boundary rules that text operations follow.
#pragma once

#include <cstddef>

// Code pages the library works in: Traditional Chinese (Big5) and Simplified Chinese (GBK).
inline constexpr unsigned CP_BIG5 = 950;
inline constexpr unsigned CP_GBK = 936;
inline constexpr unsigned CP_UTF8 = 65001;

// The process code page for 8-bit text. 950 until the host sets another one at start-up.
unsigned GetACP();
// Sets the process code page; accepts 950 or 936 and returns false for anything else.
bool SetProcessCodePage(unsigned codePage);

namespace detail {

// Both code pages use 0x81..0xFE as lead bytes and place trail bytes in 0x40..0xFE, so a trail
// byte can look like an ASCII letter or a backslash. Walking text by character is what keeps a
// search for '\\' from matching the second byte of a Big5 character.
constexpr bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Length in bytes of the character at s[i] of a text of n bytes: 2 for a lead byte followed by
// another byte, else 1 (a lead byte at the very end stands alone).
constexpr std::size_t CharLength(const char* s, std::size_t i, std::size_t n)
{
    return (IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < n) ? 2 : 1;
}

} // namespace detail
