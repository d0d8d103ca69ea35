// Writing and reading comma-separated text.
#include "apps/vuredod-host/Csv.h"

#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"

#include <algorithm>
#include <functional>

namespace detail {
namespace {

// Converts comma-separated text between UTF-8 and the file encodings, and splits decoded text into
// records. EncodeCsv and DecodeCsv share ConvertLines, which converts each line there and back to
// prove that nothing was lost. ParseCsv compares single bytes, which works on UTF-8 because no
// byte of a multi-byte character equals a comma, a quote or a line end.
unsigned CodePageOf(CsvEncoding encoding) { return encoding == CsvEncoding::Big5 ? CP_BIG5 : CP_GBK; }

const char* NameOf(CsvEncoding encoding) { return encoding == CsvEncoding::Big5 ? "big5" : "gbk"; }

// Converts line by line, so that a failure can name its line.
std::string ConvertLines(std::string_view text, const std::function<std::string(std::string_view)>& convert,
                         const std::function<std::string(std::string_view)>& back, const std::string& what)
{
    std::string converted;
    int number = 1;
    for (std::size_t from = 0; from < text.size(); ++number) {
        // Cutting at the newline byte is sound in Big5 and GBK too, as the second byte of a
        // character is never that low. The last line may lack a newline: for "a\nb" end is 1, then
        // 3, and from becomes 4, which ends the loop with no newline added.
        const std::size_t end = std::min(text.find('\n', from), text.size());
        const std::string_view line = text.substr(from, end - from);
        std::string piece = convert(line);
        // The conversion itself reports nothing: a character it can't hold is replaced, and only
        // the difference after converting back shows it.
        if (back(piece) != line)
            throw std::runtime_error("line " + std::to_string(number) + ": " + what);
        converted += piece;
        if (end < text.size())
            converted += '\n';
        from = end + 1;
    }
    return converted;
}

} // namespace

std::optional<CsvEncoding> CsvEncodingNamed(std::string_view name)
{
    if (name == "big5")
        return CsvEncoding::Big5;
    if (name == "gbk")
        return CsvEncoding::Gbk;
    return std::nullopt;
}

std::string EncodeCsv(const std::string& utf8, CsvEncoding encoding)
{
    if (encoding == CsvEncoding::Utf8)
        return std::string(kUtf8ByteOrderMark) + utf8;
    const unsigned codePage = CodePageOf(encoding);
    return ConvertLines(
        utf8, [codePage](std::string_view line) { return Utf8ToCodePage(line, codePage); },
        [codePage](std::string_view line) { return CodePageToUtf8(line, codePage); },
        std::string("a character that ") + NameOf(encoding) + " cannot hold");
}

std::string DecodeCsv(const std::string& bytes, CsvEncoding encoding)
{
    if (encoding == CsvEncoding::Utf8) {
        std::string_view text = bytes;
        if (text.starts_with(kUtf8ByteOrderMark))
            text.remove_prefix(kUtf8ByteOrderMark.size());
        // From UTF-8 to UTF-8 the conversion serves as a check: malformed bytes come out changed
        // and so differ from the line, which the second function returns as it is.
        return ConvertLines(
            text, [](std::string_view line) { return CodePageToUtf8(line, CP_UTF8); },
            [](std::string_view line) { return std::string(line); }, "bytes that are not UTF-8 (try --encoding big5 or gbk)");
    }
    const unsigned codePage = CodePageOf(encoding);
    return ConvertLines(
        bytes, [codePage](std::string_view line) { return CodePageToUtf8(line, codePage); },
        [codePage](std::string_view line) { return Utf8ToCodePage(line, codePage); },
        std::string("bytes that are not ") + NameOf(encoding) + " text");
}

std::vector<CsvRecord> ParseCsv(std::string_view text)
{
    std::vector<CsvRecord> records;
    CsvRecord record;
    std::string field;
    bool inRecord = false; // a field or a comma has been read since the last line end
    int line = 1;
    std::size_t i = 0;
    const auto endRecord = [&] {
        if (inRecord) {
            // The last field has no comma after it, so it is added here; "a," therefore gives two
            // fields, the second one empty.
            record.fields.push_back(std::move(field));
            records.push_back(std::move(record));
        }
        record = CsvRecord {};
        field.clear();
        inRecord = false;
    };
    while (i < text.size()) {
        const char c = text[i];
        if (!inRecord) {
            // Follows the line count until a record starts and then stays, so a record with line
            // breaks inside quotes keeps the number of its first line.
            record.line = line;
            if (c == '\r' || c == '\n') {
                line += c == '\n' ? 1 : 0;
                ++i;
                continue;
            }
            inRecord = true;
        }
        // A quote opens a quoted part only while the field is empty; in a"b it is an ordinary
        // character.
        if (c == '"' && field.empty()) {
            const int opened = line;
            for (++i;; ++i) {
                if (i >= text.size())
                    throw std::runtime_error("line " + std::to_string(opened) + ": a quote that is not closed");
                if (text[i] == '"') {
                    // A doubled quote stands for one: "a""b" is read as a"b.
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                // Line breaks inside quotes are counted too, or later records and errors would
                // name too low a line.
                line += text[i] == '\n' ? 1 : 0;
                field += text[i];
            }
            if (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n')
                throw std::runtime_error("line " + std::to_string(line) + ": text after a closing quote");
            // i is left on the separator or line end, which the next pass handles as it would
            // after an unquoted field.
            continue;
        }
        if (c == ',') {
            record.fields.push_back(std::move(field));
            field.clear();
        } else if (c == '\r' || c == '\n') {
            endRecord();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            ++line;
        } else {
            field += c;
        }
        ++i;
    }
    // Adds a last record that has no line end; after a final line end inRecord is false and
    // nothing is added.
    endRecord();
    return records;
}

} // namespace detail
