// Test-side construction of arriving records: bytes placed by hand at the documented offsets, and
// member lists written in the notation of the record-type tables ("22-27 at 116-136; 66 at 351 f64").
#pragma once

#include "records/AlertData.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace records_test {

// Header offsets, written out here rather than taken from the library's struct.
inline constexpr std::size_t kQuoteTypeAt = 27;
inline constexpr std::size_t kQuoteLenAt = 31;
inline constexpr std::size_t kTickTypeAt = 39;
inline constexpr std::size_t kTickLenAt = 43;
inline constexpr std::size_t kHeaderSize = 55;

// Bytes that no getter should ever return as a value: read as an int32 they give 0xA5A5A5A5.
inline constexpr std::uint8_t kFiller = 0xA5;

class RecordBytes {
public:
    explicit RecordBytes(std::size_t size) : m_bytes(size, kFiller) {}

    void Put8(std::size_t at, std::uint8_t value) { m_bytes.at(at) = value; }
    void Put16(std::size_t at, std::int16_t value) { PutLittleEndian(at, static_cast<std::uint16_t>(value), 2); }
    void Put32(std::size_t at, std::int32_t value) { PutLittleEndian(at, static_cast<std::uint32_t>(value), 4); }
    void PutDouble(std::size_t at, double value) { PutLittleEndian(at, std::bit_cast<std::uint64_t>(value), 8); }

    void SetQuote(std::int32_t type, std::int32_t length)
    {
        Put32(kQuoteTypeAt, type);
        Put32(kQuoteLenAt, length);
    }
    void SetTick(std::int32_t type, std::int32_t length)
    {
        Put32(kTickTypeAt, type);
        Put32(kTickLenAt, length);
    }

    const AlertDataNotify::AlertData* Record() const
    {
        return reinterpret_cast<const AlertDataNotify::AlertData*>(m_bytes.data());
    }

private:
    void PutLittleEndian(std::size_t at, std::uint64_t value, std::size_t size)
    {
        for (std::size_t i = 0; i < size; ++i)
            m_bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
    }

    std::vector<std::uint8_t> m_bytes;
};

enum class Width { Int8, Int16, Int32, Float64 };

constexpr std::size_t SizeOf(Width width)
{
    switch (width) {
    case Width::Int8: return 1;
    case Width::Int16: return 2;
    case Width::Int32: return 4;
    case Width::Float64: return 8;
    }
    return 0;
}

struct Member {
    std::int32_t field;
    std::size_t offset;
    Width width;
};

// Parses "13 at 84; 10-11 at 88-92; 66 at 351 f64": a range of IDs lies in consecutive int32
// members four bytes apart, and a range whose ends do not agree with that is a transcription slip.
inline std::vector<Member> ParseMembers(const std::string& text)
{
    std::vector<Member> members;
    std::istringstream entries(text);
    std::string entry;
    while (std::getline(entries, entry, ';')) {
        if (entry.find_first_not_of(' ') == std::string::npos)
            continue;
        std::istringstream in(entry);
        std::string ids, at, offsets, kind;
        in >> ids >> at >> offsets >> kind;
        const auto first = std::stoi(ids);
        const auto last = ids.find('-', 1) == std::string::npos ? first : std::stoi(ids.substr(ids.find('-', 1) + 1));
        const auto start = std::stoul(offsets);
        const auto end = offsets.find('-') == std::string::npos ? start : std::stoul(offsets.substr(offsets.find('-') + 1));
        EXPECT_EQ(at, "at") << entry;
        EXPECT_EQ(end - start, 4u * static_cast<unsigned>(last - first)) << entry;
        const Width width = kind == "f64" ? Width::Float64 : Width::Int32;
        for (auto field = first; field <= last; ++field)
            members.push_back({field, start + 4u * static_cast<unsigned>(field - first), width});
    }
    return members;
}

} // namespace records_test
