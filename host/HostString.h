// The host runtime's standard string object, as the host's alert-center items carry their texts:
// 24 bytes, characters inline while the capacity is below 16, else on the heap.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace detail {

// Bytes 0 to 15 hold the characters (NUL-terminated) while the capacity is below 16, otherwise the
// address of a heap block of capacity + 1 bytes; bytes 16 and 20 hold the length and the capacity
// as 32-bit unsigned numbers. Alignment is 4, as on the host's 32-bit runtime, so that the texts of
// an item sit at the offsets its format gives; the heap address is therefore read and written
// through memcpy, never through a pointer member.
class HostString {
public:
    static constexpr std::uint32_t kInlineCapacity = 15;

    HostString() = default;
    explicit HostString(std::string_view text);
    HostString(const HostString& other);
    HostString(HostString&& other) noexcept;
    HostString& operator=(const HostString& other);
    HostString& operator=(HostString&& other) noexcept;
    HostString& operator=(std::string_view text);
    ~HostString();

    const char* c_str() const;
    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }
    std::string_view view() const { return { c_str(), m_size }; }

    friend bool operator==(const HostString& a, const HostString& b) { return a.view() == b.view(); }
    friend std::strong_ordering operator<=>(const HostString& a, const HostString& b)
    {
        return a.view() <=> b.view();
    }

private:
    bool IsInline() const { return m_capacity <= kInlineCapacity; }
    char* HeapBlock() const;
    void SetHeapBlock(char* block);
    char* Buffer();
    void Release();
    void Assign(std::string_view text);

    alignas(4) unsigned char m_area[16] {};
    std::uint32_t m_size {};
    std::uint32_t m_capacity { kInlineCapacity };
};

} // namespace detail
