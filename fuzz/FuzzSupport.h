// What the fuzz targets share: holding arbitrary bytes to the promises their callers make.
#pragma once

#include "tests/support/TempFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace fuzz_support {

inline constexpr std::size_t kHeaderSize = 55;
inline constexpr std::size_t kQuoteLenAt = 31;
inline constexpr std::size_t kTickLenAt = 43;

inline std::int32_t Word(const std::vector<unsigned char>& bytes, std::size_t at)
{
    std::int32_t value;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

inline void SetWord(std::vector<unsigned char>& bytes, std::size_t at, std::int32_t value)
{
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// The callers' promise: the buffer holds 55 + nQuoteLen + nTickLen bytes. Negative lengths stay,
// they are input the accessors must refuse.
inline void ClampLengths(std::vector<unsigned char>& bytes)
{
    const auto body = static_cast<std::int64_t>(bytes.size() - kHeaderSize);
    std::int64_t quote = Word(bytes, kQuoteLenAt);
    if (quote > body)
        quote = body;
    std::int64_t tick = Word(bytes, kTickLenAt);
    const std::int64_t room = body - (quote > 0 ? quote : 0);
    if (tick > room)
        tick = room;
    SetWord(bytes, kQuoteLenAt, static_cast<std::int32_t>(quote));
    SetWord(bytes, kTickLenAt, static_cast<std::int32_t>(tick));
}

// The XML loader reads paths only, so each input goes through a scratch file in a folder of this
// process's own, removed when the process ends.
inline const char* WriteInputFile(const std::uint8_t* data, std::size_t size)
{
    static const testing_support::TempFolder folder("xmlfuzz");
    static const std::string path = (folder / "input.xml").string();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path.c_str();
}

} // namespace fuzz_support
