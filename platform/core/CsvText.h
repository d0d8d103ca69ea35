// Comma-separated text as RFC 4180 has it, for every writer of such files in the process: the
// history window's export and the host's export commands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace detail {

// What a UTF-8 file begins with so that spreadsheet programs read its Chinese text as UTF-8.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// One record as a line, with its CRLF: a field that holds a comma, a quote or a line break is put
// in quotes, with each quote doubled. The fields are UTF-8 (or text of another encoding whose
// characters never hold those bytes).
std::string CsvLine(const std::vector<std::string>& fields);

} // namespace detail
