// Cutting quoted texts for messages.
#include "host/bundled/Excerpt.h"

namespace bundled {
namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

} // namespace

std::string Excerpt(std::string_view text)
{
    if (text.size() <= kExcerptBytes)
        return std::string(text);
    // A UTF-8 character has at most three continuation bytes; text that is no UTF-8 may have more
    // in a row, and is then cut where the limit falls.
    std::size_t cut = kExcerptBytes;
    while (cut > kExcerptBytes - 3 && IsContinuation(text[cut]))
        --cut;
    if (IsContinuation(text[cut]))
        cut = kExcerptBytes;
    return std::string(text.substr(0, cut)) + "...";
}

std::string QuotedExcerpt(std::string_view text) { return "\"" + Excerpt(text) + "\""; }

} // namespace bundled
