// The host runtime's string object: inline and heap storage, copies and moves.
#include "host/HostString.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

namespace detail {

HostString::HostString(std::string_view text) { Assign(text); }

HostString::HostString(const HostString& other) { Assign(other.view()); }

HostString::HostString(HostString&& other) noexcept
{
    std::memcpy(m_area, other.m_area, sizeof m_area);
    m_size = other.m_size;
    m_capacity = other.m_capacity;
    // The source keeps no claim on a heap block it handed over.
    std::memset(other.m_area, 0, sizeof other.m_area);
    other.m_size = 0;
    other.m_capacity = kInlineCapacity;
}

HostString& HostString::operator=(const HostString& other)
{
    if (&other != this)
        Assign(other.view());
    return *this;
}

HostString& HostString::operator=(HostString&& other) noexcept
{
    if (&other == this)
        return *this;
    Release();
    std::memcpy(m_area, other.m_area, sizeof m_area);
    m_size = other.m_size;
    m_capacity = other.m_capacity;
    std::memset(other.m_area, 0, sizeof other.m_area);
    other.m_size = 0;
    other.m_capacity = kInlineCapacity;
    return *this;
}

HostString& HostString::operator=(std::string_view text)
{
    Assign(text);
    return *this;
}

HostString::~HostString()
{
    // The layout crosses into the host's alert-center library.
    static_assert(sizeof(HostString) == 24 && alignof(HostString) == 4);
    static_assert(std::is_standard_layout_v<HostString>);
    static_assert(offsetof(HostString, m_area) == 0);
    static_assert(offsetof(HostString, m_size) == 16);
    static_assert(offsetof(HostString, m_capacity) == 20);
    static_assert(sizeof(char*) <= sizeof m_area);
    Release();
}

const char* HostString::c_str() const
{
    return IsInline() ? reinterpret_cast<const char*>(m_area) : HeapBlock();
}

char* HostString::HeapBlock() const
{
    char* block = nullptr;
    std::memcpy(&block, m_area, sizeof block);
    return block;
}

void HostString::SetHeapBlock(char* block) { std::memcpy(m_area, &block, sizeof block); }

char* HostString::Buffer() { return IsInline() ? reinterpret_cast<char*>(m_area) : HeapBlock(); }

void HostString::Release()
{
    if (!IsInline())
        delete[] HeapBlock();
    std::memset(m_area, 0, sizeof m_area);
    m_size = 0;
    m_capacity = kInlineCapacity;
}

void HostString::Assign(std::string_view text)
{
    if (text.size() >= std::numeric_limits<std::uint32_t>::max())
        throw std::bad_alloc();
    const auto length = static_cast<std::uint32_t>(text.size());
    if (length > m_capacity) {
        // Allocate before releasing, so that a failed allocation leaves the old text in place
        // (and text may point into it).
        char* block = new char[length + std::size_t { 1 }];
        std::memcpy(block, text.data(), length);
        block[length] = '\0';
        Release();
        SetHeapBlock(block);
        m_capacity = length;
    } else {
        // memmove: text may be a part of this string's own characters. An empty view may have no
        // characters at all to point at.
        if (length != 0)
            std::memmove(Buffer(), text.data(), length);
        Buffer()[length] = '\0';
    }
    m_size = length;
}

} // namespace detail
