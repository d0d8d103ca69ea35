// Conversion between the multibyte code pages (950, 936) and UTF-8, for the edges of the
// library: widgets, log lines, terminal output, XML attribute texts.
#pragma once

#include <string>
#include <string_view>

// Converts text in codePage (950, 936 or 65001) to UTF-8. A byte sequence that is not valid in
// the code page becomes U+FFFD; the rest of the text is converted.
std::string CodePageToUtf8(std::string_view text, unsigned codePage);

// Converts UTF-8 text to codePage. A character the code page cannot hold, or a byte sequence that
// is not valid UTF-8, becomes '?'; the rest of the text is converted.
std::string Utf8ToCodePage(std::string_view text, unsigned codePage);

// The same, in and out of the process code page.
std::string ToUtf8(std::string_view text);
std::string FromUtf8(std::string_view text);
