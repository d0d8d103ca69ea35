// CString: byte storage with character-aware searching, trimming and replacing.
#include "platform/core/CString.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Mbcs.h"
#include "platform/core/StringResources.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Implements a string held as bytes in one std::string, where some characters take two bytes.
// Single-character and set searches, case changes and trimming pass a callback to one forward
// walk, which reports character positions and lengths, so a match cannot begin inside a character.
// Text replacement and the case-blind comparison do their own stepping with the same length
// function. Substring, insert and delete calls work on raw byte positions and clamp them into
// range, while access to one byte throws when out of range. Formatting builds its result apart
// from the string before storing it.
constexpr const char* kWhiteSpace = " \t\r\n\v\f";

bool IsAsciiLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
// The result is unsigned so that subtracting two folded bytes orders 0x80 and above after ASCII,
// as strcmp does.
unsigned char FoldCase(char c) { return static_cast<unsigned char>(IsAsciiUpper(c) ? c - 'A' + 'a' : c); }

// Byte offsets of every character boundary are found by walking from the start, since a byte in
// 0x81..0xFE may be either a lead or a trail byte and only the walk tells which.
template <typename Visit>
void ForEachChar(const std::string& s, std::size_t from, Visit visit)
{
    // The length is read once, so visit must not resize s. It may overwrite the byte at i, because
    // len was measured before the call and the step does not depend on the new value.
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n;) {
        const std::size_t len = detail::CharLength(s.data(), i, n);
        // Characters before from are still stepped over, only not reported. If from falls inside a
        // double-byte character, the first one visited is the next whole character. A false result
        // from visit ends the walk.
        if (i >= from && !visit(i, len))
            return;
        i += len;
    }
}

// Whether the single-byte or double-byte character at s[i, i+len) is one of targets' characters.
bool IsOneOf(const std::string& s, std::size_t i, std::size_t len, std::string_view targets)
{
    const std::size_t tn = targets.size();
    for (std::size_t t = 0; t < tn;) {
        const std::size_t tlen = detail::CharLength(targets.data(), t, tn);
        // The lengths must agree first, so a one-byte target such as a backslash (0x5C) does not
        // match part of the pair 0xA4 0x5C.
        if (tlen == len && std::memcmp(s.data() + i, targets.data() + t, len) == 0)
            return true;
        t += tlen;
    }
    return false;
}

std::size_t Clamp(int value, std::size_t upper)
{
    // Negative values are dealt with before the cast, which would turn them into huge sizes. With
    // upper 4, -1 gives 0 and 10 gives 4.
    return value < 0 ? 0 : std::min(static_cast<std::size_t>(value), upper);
}

} // namespace

CString::CString(const char* text, int length)
{
    // Copies exactly length bytes, embedded NULs included. A null text or a length of zero or less
    // leaves the string empty.
    if (text && length > 0)
        m_str.assign(text, static_cast<std::size_t>(length));
}

CString::CString(char ch, int repeat)
{
    if (repeat > 0)
        m_str.assign(static_cast<std::size_t>(repeat), ch);
}

CString& CString::operator=(const char* text)
{
    m_str = text ? text : "";
    return *this;
}

CString& CString::operator=(char ch)
{
    m_str.assign(1, ch);
    return *this;
}

char CString::GetAt(int index) const
{
    // An index equal to the length is refused too, so the terminator cannot be read through here.
    if (index < 0 || static_cast<std::size_t>(index) >= m_str.size())
        AfxThrowInvalidArgException();
    return m_str[static_cast<std::size_t>(index)];
}

void CString::SetAt(int index, char ch)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_str.size())
        AfxThrowInvalidArgException();
    // Replaces one byte without regard to its neighbours. Overwriting half of a double-byte
    // character changes how later walks divide the text that follows.
    m_str[static_cast<std::size_t>(index)] = ch;
}

char* CString::GetBuffer(int minLength)
{
    // Only grows: a smaller or negative minLength keeps the present text and length. The added
    // bytes are NUL and count towards the length until ReleaseBuffer cuts it back.
    if (minLength > GetLength())
        m_str.resize(static_cast<std::size_t>(minLength));
    return m_str.data();
}

char* CString::GetBufferSetLength(int length)
{
    m_str.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return m_str.data();
}

void CString::ReleaseBuffer(int newLength)
{
    // After GetBuffer(260) on an empty string and a write of "abc", the default -1 measures up to
    // the first NUL and sets the length to 3. An explicit length is capped at the current size, so
    // it can shorten the string but not extend it.
    if (newLength < 0)
        m_str.resize(std::strlen(m_str.c_str()));
    else
        m_str.resize(std::min(static_cast<std::size_t>(newLength), m_str.size()));
}

CString& CString::operator+=(const CString& text)
{
    m_str += text.m_str;
    return *this;
}

CString& CString::operator+=(const char* text)
{
    if (text)
        m_str += text;
    return *this;
}

CString& CString::operator+=(char ch)
{
    m_str += ch;
    return *this;
}

// Each form copies its left operand into a temporary and appends to that, so the operands stay
// unchanged and a null C string adds nothing.
CString operator+(const CString& a, const CString& b) { return CString(a) += b; }
CString operator+(const CString& a, const char* b) { return CString(a) += b; }
CString operator+(const char* a, const CString& b) { return CString(a) += b; }
CString operator+(const CString& a, char b) { return CString(a) += b; }
CString operator+(char a, const CString& b) { return CString(a) += b; }

int CString::Compare(const char* text) const
{
    // strcmp compares as unsigned char, which is the byte order of both code pages.
    return std::strcmp(m_str.c_str(), text ? text : "");
}

int CString::CompareNoCase(const char* text) const
{
    const char* a = m_str.c_str();
    const char* b = text ? text : "";
    const std::size_t na = m_str.size();
    const std::size_t nb = std::strlen(b);
    std::size_t i = 0;
    while (i < na && i < nb) {
        // A lead byte and the byte after it are compared as they are: the trail byte of a
        // double-byte character is no letter, whatever its value.
        if (detail::IsLeadByte(static_cast<unsigned char>(a[i]))) {
            const std::size_t len = detail::CharLength(a, i, na);
            // The comparison is limited to the bytes b still has, so a pair in this string is not
            // compared past the end of b.
            const int d = std::memcmp(a + i, b + i, std::min(len, nb - i));
            if (d != 0)
                return d;
            // The bytes b had left were equal but it ended within this character, so this string
            // is the longer one and sorts after it.
            if (nb - i < len)
                return 1;
            i += len;
            continue;
        }
        const int d = FoldCase(a[i]) - FoldCase(b[i]);
        if (d != 0)
            return d;
        ++i;
    }
    // One side has run out with everything before it equal, so the shorter sorts first: "ab"
    // against "ABC" stops at i = 2 and gives 0 - 1 = -1.
    return (i < na) - (i < nb);
}

CString CString::Mid(int first) const
{
    // The full length is more than can remain after first, and the two-argument form clamps it to
    // the rest.
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const
{
    const std::size_t from = Clamp(first, m_str.size());
    // The count is clamped to what remains after from, not to the whole length: Mid(3, 5) on
    // "hello" gives from 3 and len 2, hence "lo".
    const std::size_t len = Clamp(count, m_str.size() - from);
    return CString(std::string_view(m_str).substr(from, len));
}

CString CString::Left(int count) const
{
    return CString(std::string_view(m_str).substr(0, Clamp(count, m_str.size())));
}

CString CString::Right(int count) const
{
    const std::size_t len = Clamp(count, m_str.size());
    return CString(std::string_view(m_str).substr(m_str.size() - len));
}

CString& CString::MakeUpper()
{
    ForEachChar(m_str, 0, [this](std::size_t i, std::size_t len) {
        // The length test protects trail bytes that happen to have the value of a letter; changing
        // one would produce a different character.
        if (len == 1 && IsAsciiLower(m_str[i]))
            m_str[i] = static_cast<char>(m_str[i] - 'a' + 'A');
        return true;
    });
    return *this;
}

CString& CString::MakeLower()
{
    ForEachChar(m_str, 0, [this](std::size_t i, std::size_t len) {
        if (len == 1 && IsAsciiUpper(m_str[i]))
            m_str[i] = static_cast<char>(m_str[i] - 'A' + 'a');
        return true;
    });
    return *this;
}

int CString::Replace(char oldCh, char newCh)
{
    int count = 0;
    ForEachChar(m_str, 0, [&](std::size_t i, std::size_t len) {
        if (len == 1 && m_str[i] == oldCh) {
            m_str[i] = newCh;
            ++count;
        }
        return true;
    });
    return count;
}

int CString::Replace(const char* oldText, const char* newText)
{
    const std::string_view from = oldText ? oldText : "";
    const std::string_view to = newText ? newText : "";
    if (from.empty())
        return 0;
    std::string out;
    int count = 0;
    const std::size_t n = m_str.size();
    for (std::size_t i = 0; i < n;) {
        // Tested only at character boundaries, and compare shortens its range at the end of the
        // string, so a remainder shorter than from cannot match.
        if (m_str.compare(i, from.size(), from) == 0) {
            out += to;
            // Continues after the matched text and does not scan the inserted text again.
            // Replacing "aa" with "b" in "aaa" matches at 0, moves to 2, copies the last "a" and
            // gives "ba" with a count of 1.
            i += from.size();
            ++count;
            continue;
        }
        const std::size_t len = detail::CharLength(m_str.data(), i, n);
        out.append(m_str, i, len);
        i += len;
    }
    // Until here m_str is unchanged, so both arguments may point into this string's own text.
    if (count > 0)
        m_str = std::move(out);
    return count;
}

int CString::Remove(char ch)
{
    std::string out;
    out.reserve(m_str.size());
    int count = 0;
    ForEachChar(m_str, 0, [&](std::size_t i, std::size_t len) {
        if (len == 1 && m_str[i] == ch)
            ++count;
        else
            out.append(m_str, i, len);
        return true;
    });
    m_str = std::move(out);
    return count;
}

int CString::Insert(int index, const char* text)
{
    // A negative index inserts at the front and one past the end appends. The position is a byte
    // offset, so the caller must keep it off the middle of a double-byte character.
    m_str.insert(Clamp(index, m_str.size()), text ? text : "");
    return GetLength();
}

int CString::Delete(int index, int count)
{
    const std::size_t from = Clamp(index, m_str.size());
    // A count reaching past the end removes only what is there, and a negative one removes
    // nothing. The result is the new length, not the number of bytes removed.
    m_str.erase(from, Clamp(count, m_str.size() - from));
    return GetLength();
}

// Trimming the right end first leaves fewer bytes for TrimLeft to move to the front.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char target) { return TrimRight(target).TrimLeft(target); }
CString& CString::Trim(const char* targets) { return TrimRight(targets).TrimLeft(targets); }
CString& CString::TrimLeft() { return TrimLeft(kWhiteSpace); }
CString& CString::TrimRight() { return TrimRight(kWhiteSpace); }

CString& CString::TrimLeft(char target)
{
    // The terminator turns the single character into a C string for the set version.
    const char targets[2] = { target, '\0' };
    return TrimLeft(targets);
}

CString& CString::TrimRight(char target)
{
    const char targets[2] = { target, '\0' };
    return TrimRight(targets);
}

CString& CString::TrimLeft(const char* targets)
{
    const std::string_view set = targets ? targets : "";
    // Starts at the full length, so a string made up entirely of targets, where the walk finds
    // nothing to keep, is erased completely.
    std::size_t keep = m_str.size();
    ForEachChar(m_str, 0, [&](std::size_t i, std::size_t len) {
        if (IsOneOf(m_str, i, len, set))
            return true;
        keep = i;
        return false;
    });
    m_str.erase(0, keep);
    return *this;
}

CString& CString::TrimRight(const char* targets)
{
    const std::string_view set = targets ? targets : "";
    // The end of the last character that is not a target; trailing bytes after it go.
    std::size_t end = 0;
    // Walks the whole string forwards, because a last byte seen from the end could be a target or
    // the second half of a character. For 0xA4 0x5C with a backslash as target, the pair is one
    // character and end becomes 2, so nothing is cut.
    ForEachChar(m_str, 0, [&](std::size_t i, std::size_t len) {
        if (!IsOneOf(m_str, i, len, set))
            end = i + len;
        return true;
    });
    m_str.resize(end);
    return *this;
}

int CString::Find(char ch, int start) const
{
    if (start < 0)
        return -1;
    int found = -1;
    ForEachChar(m_str, static_cast<std::size_t>(start), [&](std::size_t i, std::size_t len) {
        // In the bytes 0xA4 0x5C 0x5C a search for a backslash skips the pair at 0 and returns 2.
        // A start beyond the end visits nothing and gives -1.
        if (len == 1 && m_str[i] == ch) {
            found = static_cast<int>(i);
            return false;
        }
        return true;
    });
    return found;
}

int CString::Find(const char* text, int start) const
{
    // A start equal to the length is allowed, which lets an empty needle be found at the very end.
    if (start < 0 || static_cast<std::size_t>(start) > m_str.size())
        return -1;
    const std::string_view needle = text ? text : "";
    if (needle.empty())
        return start;
    int found = -1;
    ForEachChar(m_str, static_cast<std::size_t>(start), [&](std::size_t i, std::size_t) {
        if (m_str.compare(i, needle.size(), needle) == 0) {
            found = static_cast<int>(i);
            return false;
        }
        return true;
    });
    return found;
}

int CString::ReverseFind(char ch) const
{
    int found = -1;
    ForEachChar(m_str, 0, [&](std::size_t i, std::size_t len) {
        // Each match overwrites the previous one, so the last remains; the walk cannot run
        // backwards to find it sooner.
        if (len == 1 && m_str[i] == ch)
            found = static_cast<int>(i);
        return true;
    });
    return found;
}

int CString::FindOneOf(const char* chars) const
{
    const std::string_view set = chars ? chars : "";
    int found = -1;
    ForEachChar(m_str, 0, [&](std::size_t i, std::size_t len) {
        if (IsOneOf(m_str, i, len, set)) {
            found = static_cast<int>(i);
            return false;
        }
        return true;
    });
    return found;
}

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::FormatV(const char* format, va_list args)
{
    // The text is built apart and only then replaces this string, since an argument may be this
    // string's own text (s.Format("%s!", s.GetString())).
    va_list copy;
    // The first vsnprintf uses up the list it is given, so it gets the copy and args stays fresh
    // for a second pass.
    va_copy(copy, args);
    char small[256];
    const int needed = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (needed < 0)
        AfxThrowInvalidArgException();
    // The returned count excludes the terminator: 255 bytes fit in the buffer, while 256 would be
    // cut short and take the second pass.
    if (static_cast<std::size_t>(needed) < sizeof small) {
        m_str.assign(small, static_cast<std::size_t>(needed));
        return;
    }
    std::string text(static_cast<std::size_t>(needed), '\0');
    // The size includes the terminator, which lands on the string's own NUL just past its last
    // byte.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    m_str = std::move(text);
}

void CString::AppendFormat(const char* format, ...)
{
    CString tail;
    va_list args;
    va_start(args, format);
    // Formatting into a separate string keeps this one unchanged while the arguments are read, so
    // they may point to its text.
    tail.FormatV(format, args);
    va_end(args);
    m_str += tail.m_str;
}

BOOL CString::LoadString(UINT id)
{
    // The old text is dropped before the lookup, so it does not survive an id that is not found.
    m_str.clear();
    return AfxLoadString(id, m_str) ? TRUE : FALSE;
}
