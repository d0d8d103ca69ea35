// The lines of the library's log that mention a text. Every test process of a folder writes to the
// same log, so a test looks for lines that name its own files.
#pragma once

#include "xml/AlertLog.h"

#include <fstream>
#include <string>
#include <vector>

namespace testing_support {

inline std::vector<std::string> LogLinesWith(const std::string& text)
{
    std::ifstream file(detail::AlertLog().FilePath());
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        if (line.find(text) != std::string::npos)
            lines.push_back(line);
    return lines;
}

// The same without the time each line starts with: "[level] source: message | extra".
inline std::vector<std::string> LogEntriesWith(const std::string& text)
{
    std::vector<std::string> entries;
    for (const std::string& line : LogLinesWith(text)) {
        const std::size_t level = line.find('[');
        entries.push_back(level == std::string::npos ? line : line.substr(level));
    }
    return entries;
}

} // namespace testing_support
