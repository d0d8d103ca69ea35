// CString: the framework's 8-bit multibyte string. Lengths and indexes are in bytes; searches,
// replacements and trimming step by character, so they never split a double-byte character.
#pragma once

#include "platform/core/ShortKeyHash.h"
#include "platform/core/WinTypes.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

class CString {
public:
    CString() = default;
    CString(const char* text) : m_str(text ? text : "") {} // NOLINT: implicit as in the framework
    CString(const char* text, int length);
    CString(char ch, int repeat = 1);
    CString(std::string_view text) : m_str(text) {} // NOLINT
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(const char* text);
    CString& operator=(char ch);

    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }

    operator const char*() const { return m_str.c_str(); } // NOLINT: the framework converts implicitly
    const char* GetString() const { return m_str.c_str(); }
    const std::string& str() const { return m_str; }
    std::string_view view() const { return m_str; }

    char GetAt(int index) const;
    void SetAt(int index, char ch);
    char operator[](int index) const { return GetAt(index); }

    // A writable buffer of at least minLength bytes plus the terminator; ReleaseBuffer ends the
    // writing and sets the length (to the first NUL when newLength is -1).
    char* GetBuffer(int minLength);
    char* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    CString& operator+=(const CString& text);
    CString& operator+=(const char* text);
    CString& operator+=(char ch);
    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, const char* b);
    friend CString operator+(const char* a, const CString& b);
    friend CString operator+(const CString& a, char b);
    friend CString operator+(char a, const CString& b);

    // Byte-wise comparison of the unsigned bytes: < 0, 0 or > 0.
    int Compare(const char* text) const;
    // As Compare, but single-byte ASCII letters compare case-insensitively; the bytes of
    // double-byte characters are compared as they are.
    int CompareNoCase(const char* text) const;

    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;

    // Case changes touch single-byte ASCII letters only.
    CString& MakeUpper();
    CString& MakeLower();

    // Replacements return how many were made.
    int Replace(char oldCh, char newCh);
    int Replace(const char* oldText, const char* newText);
    int Remove(char ch);
    int Insert(int index, const char* text);
    int Delete(int index, int count = 1);

    // Without an argument these remove white space (blank, tab, CR, LF, VT, FF).
    CString& Trim();
    CString& Trim(char target);
    CString& Trim(const char* targets);
    CString& TrimLeft();
    CString& TrimLeft(char target);
    CString& TrimLeft(const char* targets);
    CString& TrimRight();
    CString& TrimRight(char target);
    CString& TrimRight(const char* targets);

    // Byte index of the first match at a character boundary at or after start, or -1.
    int Find(char ch, int start = 0) const;
    int Find(const char* text, int start = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* chars) const;

    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* format, va_list args) __attribute__((format(printf, 2, 0)));
    void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Loads string resource id from the current resource module (falling back to the other
    // modules' tables), in the process code page. FALSE and an empty string when there is none.
    BOOL LoadString(UINT id);

    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
    friend bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
    friend bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
    friend bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
    friend bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }

private:
    std::string m_str;
};

template <>
struct std::hash<CString> {
    std::size_t operator()(const CString& s) const noexcept { return std::hash<std::string>()(s.str()); }
};

namespace detail {

// Whether the first n bytes of a and b agree, for n of at most 24, with overlapping word loads in
// place of a call to memcmp. No byte past n is read, so what follows may be anything.
inline bool SameShortBytes(const char* a, const char* b, std::size_t n) noexcept
{
    const auto word = [](const char* p) {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    const auto half = [](const char* p) {
        std::uint32_t w;
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    if (n < 8)
        return n < 4 ? std::memcmp(a, b, n) == 0 : half(a) == half(b) && half(a + n - 4) == half(b + n - 4);
    std::uint64_t diff = word(a) ^ word(b);
    if (n > 16)
        diff |= word(a + 8) ^ word(b + 8);
    diff |= word(a + n - 8) ^ word(b + n - 8);
    return diff == 0;
}

// Hash and equality for unordered containers keyed by CString that are searched with a view or a
// C string, so that a lookup builds no CString; all three hash the bytes alike, with the short-key
// hash in place of the library's byte hash.
struct CStringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return static_cast<std::size_t>(ShortKeyHash<KeyMix::Fast>(text)); }
    std::size_t operator()(const CString& text) const noexcept { return (*this)(text.view()); }
    std::size_t operator()(const char* text) const noexcept { return (*this)(std::string_view(text ? text : "")); }
};

struct CStringEqual {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const noexcept { return View(a) == View(b); }

private:
    static std::string_view View(std::string_view text) { return text; }
    static std::string_view View(const CString& text) { return text.view(); }
    static std::string_view View(const char* text) { return text ? std::string_view(text) : std::string_view(); }
};

} // namespace detail
