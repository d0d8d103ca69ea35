// Code-page conversion on iconv, with one cached descriptor per direction and thread.
#include "platform/core/CodePage.h"

#include "platform/core/Mbcs.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

const char* IconvName(unsigned codePage)
{
    switch (codePage) {
    case CP_BIG5: return "CP950";
    case CP_GBK: return "CP936";
    case CP_UTF8: return "UTF-8";
    default: throw std::invalid_argument("unsupported code page " + std::to_string(codePage));
    }
}

// Move-only owner of an iconv descriptor.
class Iconv {
public:
    Iconv(const char* to, const char* from) : m_cd(iconv_open(to, from))
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("no conversion from ") + from + " to " + to);
    }
    Iconv(Iconv&& other) noexcept : m_cd(std::exchange(other.m_cd, reinterpret_cast<iconv_t>(-1))) {}
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    Iconv& operator=(Iconv&&) = delete;
    ~Iconv()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
};

// An iconv descriptor is not safe to share between threads, and opening one per call costs more
// than converting a short attribute text, so each thread keeps its own per direction.
iconv_t Descriptor(unsigned fromCodePage, unsigned toCodePage)
{
    struct Entry {
        unsigned from;
        unsigned to;
        Iconv cd;
    };
    thread_local std::vector<Entry> cache;
    for (const Entry& e : cache)
        if (e.from == fromCodePage && e.to == toCodePage)
            return e.cd.get();
    cache.push_back({ fromCodePage, toCodePage, Iconv(IconvName(toCodePage), IconvName(fromCodePage)) });
    return cache.back().cd.get();
}

// Length of the UTF-8 sequence that begins with byte c, or 1 for a byte that begins none.
std::size_t Utf8SequenceLength(unsigned char c)
{
    if (c >= 0xF0 && c <= 0xF4) return 4;
    if (c >= 0xE0) return c <= 0xEF ? 3 : 1;
    if (c >= 0xC2) return 2;
    return 1;
}

// Bytes of the bad UTF-8 character at s[0, n): the lead byte and the continuation bytes that
// really follow it, so that a sequence cut short gives up no byte of the character after it.
std::size_t BadUtf8Length(const char* s, std::size_t n)
{
    const std::size_t expected = std::min(Utf8SequenceLength(static_cast<unsigned char>(s[0])), n);
    std::size_t len = 1;
    while (len < expected && (static_cast<unsigned char>(s[len]) & 0xC0) == 0x80)
        ++len;
    return len;
}

// Whether c can be the second byte of a double-byte character: 0x40..0x7E and 0xA1..0xFE in Big5,
// 0x40..0x7E and 0x80..0xFE in GBK.
bool IsTrailByte(unsigned codePage, unsigned char c)
{
    if (c >= 0x40 && c <= 0x7E)
        return true;
    return c <= 0xFE && c >= (codePage == CP_BIG5 ? 0xA1 : 0x80);
}

// Bytes of the bad multibyte character at s[0, n): a lead byte takes the byte after it only when
// that byte can be a trail byte; any other byte (ASCII, a byte that only leads) is a character of
// its own and is converted after the replacement.
std::size_t BadMultibyteLength(unsigned codePage, const char* s, std::size_t n)
{
    const bool pair = n > 1 && detail::IsLeadByte(static_cast<unsigned char>(s[0]))
        && IsTrailByte(codePage, static_cast<unsigned char>(s[1]));
    return pair ? 2 : 1;
}

std::string Convert(std::string_view text, unsigned from, unsigned to, std::string_view replacement)
{
    std::string out;
    if (text.empty())
        return out;
    iconv_t cd = Descriptor(from, to);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out.resize(text.size() * 2 + 8);
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    std::size_t written = 0;
    while (inLeft > 0) {
        char* dst = out.data() + written;
        std::size_t outLeft = out.size() - written;
        const std::size_t r = iconv(cd, &in, &inLeft, &dst, &outLeft);
        written = out.size() - outLeft;
        if (r != static_cast<std::size_t>(-1))
            break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // EILSEQ (invalid or unmappable) or EINVAL (cut short at the end): replace one
        // character's bytes and go on with the next.
        const std::size_t skip =
            from == CP_UTF8 ? BadUtf8Length(in, inLeft) : BadMultibyteLength(from, in, inLeft);
        in += skip;
        inLeft -= skip;
        if (out.size() - written < replacement.size())
            out.resize(out.size() * 2 + replacement.size());
        out.replace(written, replacement.size(), replacement);
        written += replacement.size();
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(written);
    return out;
}

} // namespace

std::string CodePageToUtf8(std::string_view text, unsigned codePage)
{
    return Convert(text, codePage, CP_UTF8, "\xEF\xBF\xBD");
}

std::string Utf8ToCodePage(std::string_view text, unsigned codePage)
{
    return Convert(text, CP_UTF8, codePage, "?");
}

std::string ToUtf8(std::string_view text) { return CodePageToUtf8(text, GetACP()); }
std::string FromUtf8(std::string_view text) { return Utf8ToCodePage(text, GetACP()); }
