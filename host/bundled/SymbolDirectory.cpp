// Loading the symbol directory from its text file, and the directory the bundled services use.
#include "host/bundled/SymbolDirectory.h"

#include "host/bundled/Excerpt.h"
#include "host/bundled/Exchanges.h"
#include "platform/core/CodePage.h"
#include "platform/core/ShortKeyHash.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <utility>

namespace bundled {

std::string_view BundledSymbolsText(); // generated from data/symbols.txt

namespace {

// ParseRecord indexes fields 0 to 10 without checking, so Parse must compare the count with this
// first.
constexpr std::size_t kFieldCount = 11;
// SymbolInfo keeps the ID in 40 bytes with its terminator.
constexpr std::size_t kMaxIdLength = 39;
constexpr int kMaxDecimals = 6;

// Returns a view into s, so the text must outlive it. Dropping '\r' makes Windows line ends
// harmless.
std::string_view Trim(std::string_view s)
{
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// Well-formed UTF-8 without control characters: names reach code-page conversion and the
// fixed-size records, where a broken sequence would turn into '?' silently.
bool IsCleanUtf8(std::string_view s)
{
    // No step in the loop header: each path advances i by the length of the sequence it has just
    // checked.
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t length = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7F)
                return false;
            ++i;
            continue;
        }
        // The lead byte gives the sequence length and the top bits of the code point. 0xE5, for
        // example, means three bytes and contributes 5.
        if ((c & 0xE0) == 0xC0) { length = 2; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { length = 3; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { length = 4; cp = c & 0x07; }
        else return false;
        // A sequence cut off by the end of the text must be refused before its bytes are read.
        if (i + length > s.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (t & 0x3F);
        }
        // The smallest code point that needs each length, indexed by that length. It rejects
        // overlong forms: C0 AF decodes to 0x2F, below the 0x80 that two bytes require. Surrogates
        // and values above 0x10FFFF are refused as well.
        constexpr std::uint32_t kMinimum[] = { 0, 0, 0x80, 0x800, 0x10000 };
        if (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

bool IsToken(std::string_view s)
{
    if (s.empty())
        return false;
    for (const char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F)
            return false;
    }
    return true;
}

// Checks single fields and carries the line number, so that every failure names its line. Failures
// throw, so the callers need no error handling.
class LineParser {
public:
    explicit LineParser(int line) : m_line(line) {}

    // Parses into a wider type so that the range is checked before narrowing. The limits passed in
    // must therefore fit 32 bits.
    std::int32_t Number(std::string_view field, const char* what, long long minimum, long long maximum) const
    {
        long long value = 0;
        const auto* end = field.data() + field.size();
        const auto [ptr, ec] = std::from_chars(field.data(), end, value);
        // The whole field must be consumed, so "12x" fails, as does a leading plus. A number too
        // large even for long long is also reported as not a number.
        if (field.empty() || ec != std::errc() || ptr != end)
            Fail(std::string(what) + " is not a number: " + QuotedExcerpt(field));
        if (value < minimum || value > maximum)
            Fail(std::string(what) + " " + std::to_string(value) + " is outside " + std::to_string(minimum) + " to " + std::to_string(maximum));
        return static_cast<std::int32_t>(value);
    }

    std::string Token(std::string_view field, const char* what) const
    {
        if (!IsToken(field))
            Fail(std::string(what) + " must be printable ASCII without blanks: " + QuotedExcerpt(field));
        return std::string(field);
    }

    std::string Name(std::string_view field, const char* what) const
    {
        if (field.empty())
            Fail(std::string(what) + " is empty");
        if (!IsCleanUtf8(field))
            Fail(std::string(what) + " is not valid UTF-8 text");
        return std::string(field);
    }

    [[noreturn]] void Fail(const std::string& reason) const { throw SymbolFileError(m_line, reason); }

private:
    int m_line;
};

std::vector<std::string_view> SplitFields(std::string_view line)
{
    // Chosen for each line: a single '|' anywhere makes tabs ordinary blanks to be trimmed.
    const char separator = line.find('|') != std::string_view::npos ? '|' : '\t';
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const auto end = line.find(separator, start);
        // Empty fields are kept, so "a||b" gives three. The views point into the line. In a
        // tab-separated line, an empty last field is already gone, because Parse trims the line
        // first, and the count then fails.
        fields.push_back(Trim(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)));
        if (end == std::string_view::npos)
            return fields;
        start = end + 1;
    }
}

SymbolRecord ParseRecord(const std::vector<std::string_view>& f, const LineParser& p)
{
    SymbolRecord r;
    r.id = p.Token(f[0], "symbol ID");
    // The upper limit makes the narrowing cast lossless.
    r.exchange = static_cast<std::int16_t>(p.Number(f[1], "exchange code", 0, std::numeric_limits<std::int16_t>::max()));
    r.code = p.Token(f[2], "code");
    r.nameTraditional = p.Name(f[3], "Traditional name");
    r.nameSimplified = p.Name(f[4], "Simplified name");
    r.symbolType = p.Number(f[5], "symbol type", 1, 17);
    r.subType = p.Number(f[6], "subtype", 0, INT32_MAX);
    r.decimals = p.Number(f[7], "decimals", 0, kMaxDecimals);
    r.tradeUnit = p.Number(f[8], "trade unit", 1, INT32_MAX);
    r.readId = p.Token(f[9], "read ID");
    // The most negative value is the records' no-value marker, never a price.
    r.previousClose = p.Number(f[10], "previous close", static_cast<long long>(INT32_MIN) + 1, INT32_MAX);

    const auto* exchange = detail::FindExchange(r.exchange);
    if (exchange == nullptr)
        p.Fail("exchange code " + std::to_string(r.exchange) + " has no symbol suffix");
    // Without a point in the code, the first point of an ID is where the suffix starts.
    if (r.code.find('.') != std::string::npos)
        p.Fail("code " + QuotedExcerpt(r.code) + " contains a point");
    // The ID is redundant and must agree exactly, case included, with code and exchange: code 2330
    // with suffix TW requires 2330.TW.
    const std::string expected = r.code + "." + std::string(exchange->suffix);
    if (r.id != expected)
        p.Fail("symbol ID " + QuotedExcerpt(r.id) + " should be " + QuotedExcerpt(expected) + " (code, point, suffix of exchange " + std::to_string(r.exchange) + ")");
    if (r.id.size() > kMaxIdLength)
        p.Fail("symbol ID " + QuotedExcerpt(r.id) + " is longer than " + std::to_string(kMaxIdLength) + " bytes");
    return r;
}

} // namespace

SymbolFileError::SymbolFileError(int line, const std::string& reason)
    : std::runtime_error("line " + std::to_string(line) + ": " + reason)
    , m_line(line)
{
}

SymbolDirectory SymbolDirectory::Parse(std::string_view text)
{
    // A UTF-8 byte order mark would otherwise become part of the first line's content.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    SymbolDirectory directory;
    std::vector<int> lineOfSymbol;
    int lineNumber = 0;
    // The bound includes text.size() so that a last line without '\n' and an empty text both end
    // normally. The final line sets start to one past the size, which stops the loop.
    for (std::size_t start = 0; start <= text.size();) {
        const auto end = text.find('\n', start);
        const auto raw = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        start = end == std::string_view::npos ? text.size() + 1 : end + 1;
        ++lineNumber;
        const LineParser parser(lineNumber);
        // Comes before the comment test, so a NUL is refused even inside a comment.
        if (raw.find('\0') != std::string_view::npos)
            parser.Fail("contains a NUL byte");
        const auto line = Trim(raw);
        if (line.empty() || line.front() == '#')
            continue;
        const auto fields = SplitFields(line);
        if (fields.size() != kFieldCount)
            parser.Fail("has " + std::to_string(fields.size()) + " fields, expected " + std::to_string(kFieldCount));
        SymbolRecord record = ParseRecord(fields, parser);
        // Find ignores ASCII case, so IDs differing just in case are duplicates. The result points
        // into m_symbols, and its distance from the start is also the index into lineOfSymbol,
        // which grows in step.
        if (const SymbolRecord* first = directory.Find(record.id))
            parser.Fail("duplicate symbol ID " + QuotedExcerpt(record.id) + " (first on line "
                        + std::to_string(lineOfSymbol[static_cast<std::size_t>(first - directory.m_symbols.data())]) + ")");
        const std::size_t position = directory.m_symbols.size();
        // The record must be stored before it is indexed, because Insert reads its key from the
        // vector. A repeated read ID is no error: the earlier symbol keeps it.
        directory.m_symbols.push_back(std::move(record));
        directory.m_byId.Insert(directory.m_symbols, &SymbolRecord::id, position);
        directory.m_byReadId.Insert(directory.m_symbols, &SymbolRecord::readId, position);
        lineOfSymbol.push_back(lineNumber);
    }
    return directory;
}

SymbolDirectory SymbolDirectory::LoadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open symbol file " + path);
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        throw std::runtime_error("cannot read symbol file " + path);
    try {
        return Parse(text.str());
    } catch (const SymbolFileError& e) {
        throw SymbolFileError(e.line(), path + ": " + std::string(e.what()).substr(std::string("line ").size() + std::to_string(e.line()).size() + 2));
    }
}

namespace {

using ::detail::LoadKeyWord;

// The n bytes at p (1 to 8) as a little-endian word, zero above them. Two loads that may overlap
// cover every length without a byte loop; the bytes they share are the same in both.
[[gnu::always_inline]] inline std::uint64_t LoadTail(const char* p, std::size_t n)
{
    // With n = 6, low holds bytes 0 to 3 and high holds bytes 2 to 5 shifted up by 16 bits; bytes
    // 2 and 3 coincide under the OR.
    if (n >= 4) {
        const std::uint64_t low = LoadKeyWord<std::uint32_t>(p);
        const std::uint64_t high = LoadKeyWord<std::uint32_t>(p + n - 4);
        return low | (high << (8 * (n - 4)));
    }
    if (n >= 2) {
        const std::uint64_t low = LoadKeyWord<std::uint16_t>(p);
        const std::uint64_t high = LoadKeyWord<std::uint16_t>(p + n - 2);
        return low | (high << (8 * (n - 2)));
    }
    return static_cast<unsigned char>(p[0]);
}

// The folded word at offset i of text (i below its size), zero-filled past its end.
[[gnu::always_inline]] inline std::uint64_t FoldedAt(std::string_view text, std::size_t i)
{
    const std::size_t left = text.size() - i;
    // The full load is used just where eight bytes remain, so nothing beyond the text is read.
    return ::detail::FoldAsciiCase(left >= 8 ? LoadKeyWord<std::uint64_t>(text.data() + i) : LoadTail(text.data() + i, left));
}

bool NoCaseEqual(std::string_view a, std::string_view b)
{
    // Needed first: zero filling would make a short text equal to one that goes on with NUL bytes,
    // and the loop uses offsets of a in b.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); i += 8) {
        if (FoldedAt(a, i) != FoldedAt(b, i))
            return false;
    }
    return true;
}

} // namespace

void SymbolDirectory::Index::Insert(const std::vector<SymbolRecord>& symbols, std::string SymbolRecord::*key,
                                    std::size_t position)
{
    const std::string_view text = symbols[position].*key;
    // Keeping the first record filed is what makes FindByReadId answer in file order.
    if (Find(symbols, key, text) != nullptr)
        return;
    // At most half full, so that a probe meets an empty slot soon.
    if ((m_used + 1) * 2 > m_slots.size())
        Grow();
    // Must be the same hash as in Find, case folding included, or filed keys would not be found
    // again.
    const std::uint64_t hash = ::detail::ShortKeyHash<::detail::KeyMix::Fast, ::detail::KeyCase::Ignore>(text);
    // Taken after any growth, since the size may have changed. Masking replaces a modulo because
    // sizes are powers of two: 16, then doubled.
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = hash & mask;
    while (m_slots[i].position != 0)
        i = (i + 1) & mask;
    // Stored as position + 1, so that record 0 differs from an empty slot.
    m_slots[i] = { hash, static_cast<std::uint32_t>(position + 1) };
    ++m_used;
}

// Doubles the table, starting at 16 slots. Eight keys fit in those 16; the ninth makes 18 > 16 and
// brings 32.
void SymbolDirectory::Index::Grow()
{
    const std::size_t size = std::max<std::size_t>(16, m_slots.size() * 2);
    const std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(size));
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.position == 0)
            continue;
        // The stored hash is enough to place a slot again, without touching the records. Keys are
        // already distinct, so none are compared.
        std::size_t i = slot.hash & mask;
        while (m_slots[i].position != 0)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}

const SymbolRecord* SymbolDirectory::Index::Find(const std::vector<SymbolRecord>& symbols,
                                                 std::string SymbolRecord::*key, std::string_view text) const
{
    // An empty table has no slot to probe, and its mask would wrap around to the largest value.
    if (m_slots.empty())
        return nullptr;
    const std::uint64_t hash = ::detail::ShortKeyHash<::detail::KeyMix::Fast, ::detail::KeyCase::Ignore>(text);
    const std::size_t mask = m_slots.size() - 1;
    // Nothing is ever removed, so the first empty slot proves that the key is absent. Being at
    // most half full guarantees that there is one.
    for (std::size_t i = hash & mask; m_slots[i].position != 0; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        // The cheap comparison skips most other keys; the text still decides, because different
        // keys can share a hash.
        if (slot.hash != hash)
            continue;
        const SymbolRecord& record = symbols[slot.position - 1];
        if (NoCaseEqual(record.*key, text))
            return &record;
    }
    return nullptr;
}

SymbolDirectory SymbolDirectory::Bundled() { return Parse(BundledSymbolsText()); }

const SymbolRecord* SymbolDirectory::Find(std::string_view symbolId) const
{
    return m_byId.Find(m_symbols, &SymbolRecord::id, symbolId);
}

const SymbolRecord* SymbolDirectory::FindByReadId(std::string_view readId) const
{
    return m_byReadId.Find(m_symbols, &SymbolRecord::readId, readId);
}

// Scans in file order and returns the first exact match in either language, case included. Unlike
// the ID lookups, its cost grows with the number of symbols.
const SymbolRecord* SymbolDirectory::FindByName(std::string_view name) const
{
    const auto match = [this](std::string_view utf8) -> const SymbolRecord* {
        for (const auto& s : m_symbols) {
            if (s.nameTraditional == utf8 || s.nameSimplified == utf8)
                return &s;
        }
        return nullptr;
    };
    if (name.empty())
        return nullptr;
    if (const auto* found = match(name))
        return found;
    // Conversion is tried just for text that fails the UTF-8 check; a well-formed name that
    // matched nothing is simply unknown.
    return IsCleanUtf8(name) ? nullptr : match(ToUtf8(name));
}

namespace {

SymbolDirectory& Current()
{
    // Built on the first call, which is also when an error in the bundled text would be thrown.
    // Installing another directory goes through here too, so the bundled one is parsed even then.
    static SymbolDirectory directory = SymbolDirectory::Bundled();
    return directory;
}

} // namespace

const SymbolDirectory& CurrentDirectory() { return Current(); }

// Replaces the contents in place: references from CurrentDirectory stay valid, but record pointers
// obtained earlier do not. Nothing locks here, so no lookup may be running.
void InstallDirectory(SymbolDirectory directory) { Current() = std::move(directory); }

} // namespace bundled
