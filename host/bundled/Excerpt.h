// The part of an offending text that a one-line error message quotes: a token of any length must
// not turn the message into a page.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bundled {

// The most bytes of a text that a message quotes.
inline constexpr std::size_t kExcerptBytes = 80;

// text itself when it has at most kExcerptBytes bytes; else its first bytes, at most that many and
// ending before a UTF-8 continuation byte so that no character is split, followed by "...".
std::string Excerpt(std::string_view text);

// Excerpt(text) between double quotes.
std::string QuotedExcerpt(std::string_view text);

} // namespace bundled
