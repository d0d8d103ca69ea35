// What the tests that run a program as a child of their own share: a word quoted for the shell
// that runs it, and the lines of what it printed.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

// text as one shell word, whatever it holds.
inline std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The lines of text, without their line ends.
inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace testing_support
