// Writing one record of comma-separated text.
#include "platform/core/CsvText.h"

namespace detail {

// Joins the fields with commas, quoting just those that need it; an empty list gives a bare CRLF.
std::string CsvLine(const std::vector<std::string>& fields)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        const std::string& field = fields[i];
        if (field.find_first_of(",\"\r\n") == std::string::npos) {
            line += field;
            continue;
        }
        line += '"';
        for (const char c : field) {
            // The extra quote goes in before the original, so b"c comes out as "b""c".
            if (c == '"')
                line += '"';
            line += c;
        }
        line += '"';
    }
    return line + "\r\n";
}

} // namespace detail
