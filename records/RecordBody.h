// A bounds-checked view of a quote or tick record: reads its packed little-endian members and
// gives the no-value marker for a member that does not lie wholly inside the record.
#pragma once

#include "records/Field.h"

#include <cstdint>
#include <cstring>

namespace detail {

class RecordBody {
public:
    constexpr RecordBody(const unsigned char* data, std::uint32_t length) noexcept
        : m_data(data), m_length(length)
    {
    }

    // The record's own length is the limit, not the member map: a short record of a long type
    // must not be read past its end.
    constexpr bool Holds(std::uint32_t offset, std::uint32_t size) const noexcept
    {
        return size <= m_length && offset <= m_length - size;
    }

    std::int32_t Int8(std::uint32_t offset) const noexcept
    {
        return Holds(offset, 1) ? static_cast<std::int8_t>(m_data[offset]) : kNoValue;
    }

    std::int32_t Int16(std::uint32_t offset) const noexcept { return Load<std::int16_t>(offset); }
    std::int32_t Int32(std::uint32_t offset) const noexcept { return Load<std::int32_t>(offset); }

    double Float64(std::uint32_t offset) const noexcept
    {
        if (!Holds(offset, sizeof(double)))
            return kNoValueDouble;
        double value;
        std::memcpy(&value, m_data + offset, sizeof value);
        return value;
    }

    // The record's first size bytes, null when it is shorter: for a reader of several members
    // that checks the record's length once.
    const unsigned char* Prefix(std::uint32_t size) const noexcept { return Holds(0, size) ? m_data : nullptr; }

    // The raw byte, for the one record type that decides its layout by a byte of its own; -1 when
    // the record is too short to hold it.
    int Byte(std::uint32_t offset) const noexcept { return Holds(offset, 1) ? m_data[offset] : -1; }

private:
    // Members sit at odd offsets, so they are copied out, never read through a cast pointer.
    template <typename T>
    std::int32_t Load(std::uint32_t offset) const noexcept
    {
        if (!Holds(offset, sizeof(T)))
            return kNoValue;
        T value;
        std::memcpy(&value, m_data + offset, sizeof value);
        return value;
    }

    const unsigned char* m_data = nullptr;
    std::uint32_t m_length = 0;
};

} // namespace detail
