// Comma-separated text as RFC 4180 has it (the lines written as platform/core/CsvText.h makes
// them), the encodings the host writes it in for spreadsheet programs, and reading it back.
#pragma once

#include "platform/core/CsvText.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace detail {

// UTF-8 with a byte-order mark (what spreadsheet programs need to read Chinese text as such), or
// an older program's code page without one.
enum class CsvEncoding { Utf8, Big5, Gbk };

// "big5" or "gbk"; none for anything else.
std::optional<CsvEncoding> CsvEncodingNamed(std::string_view name);

// UTF-8 text in the encoding, with the mark for UTF-8. Throws std::runtime_error naming the first
// line that has a character the code page cannot hold.
std::string EncodeCsv(const std::string& utf8, CsvEncoding encoding);
// Text read from a file as UTF-8: the mark dropped, or the code page converted. Throws
// std::runtime_error for bytes that are not text in the encoding (naming the line).
std::string DecodeCsv(const std::string& bytes, CsvEncoding encoding);

struct CsvRecord {
    int line {}; // where the record begins, from 1
    std::vector<std::string> fields;
};

// Parses the text into records; a blank line is no record. Throws std::runtime_error with the
// line of a quote that is not closed or of text after a closing quote.
std::vector<CsvRecord> ParseCsv(std::string_view text);

} // namespace detail
