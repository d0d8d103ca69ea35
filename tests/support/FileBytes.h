// A file's bytes as a test writes and reads them, with no conversion on the way.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace testing_support {

inline void WriteRaw(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Empty for a file that cannot be read.
inline std::string ReadRaw(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace testing_support
