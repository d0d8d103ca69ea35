// Tests of the multibyte text layer: CString's character-aware operations on Big5 and GBK bytes,
// and code-page conversion to and from UTF-8.
#include "platform/core/CString.h"
#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

namespace {

// Byte values below are those of the code pages' own tables (CP950 and CP936).
// Big5: 台積電 a5 78 bf 6e b9 71 (trail bytes 'x', 'n', 'q'); 許 b3 5c and 功 a5 5c (trail '\\').
constexpr const char* kTsmcBig5 = "\xA5\x78\xBF\x6E\xB9\x71";
constexpr const char* kXuBig5 = "\xB3\x5C";
constexpr const char* kGongBig5 = "\xA5\x5C";
// GBK: 價 83 72 (trail 'r'), 誠 d5 5c (trail '\\'), 時間 95 72 e9 67 (trails 'r', 'g').
constexpr const char* kJiaGbk = "\x83\x72";
constexpr const char* kChengGbk = "\xD5\x5C";
constexpr const char* kShiJianGbk = "\x95\x72\xE9\x67";

std::string Cat(std::initializer_list<const char*> parts)
{
    std::string s;
    for (const char* p : parts)
        s += p;
    return s;
}

// Shows bytes as hex so that a failure prints what a terminal cannot.
std::string Hex(const std::string& s)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 0xF];
        out += ' ';
    }
    return out;
}

int Sign(int v) { return (v > 0) - (v < 0); }

TEST(CStringMbcs, CaseChangesTouchOnlySingleByteLetters)
{
    // columns: text, MakeUpper result, MakeLower result (the trail bytes are letters in Big5 and
    // GBK and must come out as they went in)
    const struct {
        std::string text, upper, lower;
    } cases[] = {
        { Cat({ kTsmcBig5, "ab" }), Cat({ kTsmcBig5, "AB" }), Cat({ kTsmcBig5, "ab" }) },
        { Cat({ "Xy", kTsmcBig5, "Zw" }), Cat({ "XY", kTsmcBig5, "ZW" }), Cat({ "xy", kTsmcBig5, "zw" }) },
        { Cat({ kJiaGbk, "q", kShiJianGbk }), Cat({ kJiaGbk, "Q", kShiJianGbk }), Cat({ kJiaGbk, "q", kShiJianGbk }) },
        { Cat({ "2330.tw ", kXuBig5 }), Cat({ "2330.TW ", kXuBig5 }), Cat({ "2330.tw ", kXuBig5 }) },
        // A lead byte at the very end stands alone; the letter before it is still a letter.
        { "a\xA5", "A\xA5", "a\xA5" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("text: " + Hex(c.text));
        CString upper(c.text);
        upper.MakeUpper();
        EXPECT_EQ(upper.str(), c.upper) << Hex(upper.str());
        CString lower(c.text);
        lower.MakeLower();
        EXPECT_EQ(lower.str(), c.lower) << Hex(lower.str());
    }
}

TEST(CStringMbcs, CompareNoCaseFoldsOnlySingleByteLetters)
{
    // columns: a, b, sign of a.CompareNoCase(b)
    const struct {
        std::string a, b;
        int sign;
    } cases[] = {
        { Cat({ kTsmcBig5, "ABC" }), Cat({ kTsmcBig5, "abc" }), 0 },
        { "2330.TW", "2330.tw", 0 },
        // 台積電 with its trail bytes upper-cased is another text, not the same one.
        { kTsmcBig5, "\xA5X\xBFN\xB9Q", 1 },
        { Cat({ kJiaGbk }), "\x83R", 1 },
        { Cat({ kShiJianGbk }), "\x95R\xE9G", 1 },
        // Bytes of double-byte characters compare unsigned: a5 sorts after every ASCII letter.
        { kTsmcBig5, "z", 1 },
        { "Z", kTsmcBig5, -1 },
        { Cat({ kTsmcBig5, "a" }), kTsmcBig5, 1 },
        { "\xA5", kTsmcBig5, -1 },
        { "", "", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("a: " + Hex(c.a) + " b: " + Hex(c.b));
        EXPECT_EQ(Sign(CString(c.a).CompareNoCase(c.b.c_str())), c.sign);
        EXPECT_EQ(Sign(CString(c.b).CompareNoCase(c.a.c_str())), -c.sign);
    }
}

TEST(CStringMbcs, CompareOrdersUnsignedBytes)
{
    // columns: a, b, sign of a.Compare(b)
    const struct {
        std::string a, b;
        int sign;
    } cases[] = {
        { "\xA5", "z", 1 },
        { kTsmcBig5, kXuBig5, -1 }, // a5 before b3
        { "abc", "ABC", 1 },
        { kTsmcBig5, kTsmcBig5, 0 },
        { "ab", "abc", -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("a: " + Hex(c.a) + " b: " + Hex(c.b));
        EXPECT_EQ(Sign(CString(c.a).Compare(c.b.c_str())), c.sign);
        EXPECT_EQ(CString(c.a) < CString(c.b), c.sign < 0);
        EXPECT_EQ(CString(c.a) == c.b.c_str(), c.sign == 0);
    }
}

TEST(CStringMbcs, BackslashOperationsSkipTrailBytes)
{
    // A path whose folder names end in characters with a backslash as trail byte.
    const std::string path = Cat({ "C:\\", kXuBig5, "\\", kGongBig5, kGongBig5, "\\a.wav" });
    // index:                       0-2   3-4        5    6-7        8-9        10...
    const CString s(path);
    EXPECT_EQ(s.Find('\\'), 2);
    EXPECT_EQ(s.Find('\\', 3), 5);
    EXPECT_EQ(s.Find('\\', 6), 10);
    // A start inside a character does not make its trail byte a character of its own.
    EXPECT_EQ(s.Find('\\', 4), 5);
    EXPECT_EQ(s.ReverseFind('\\'), 10);
    EXPECT_EQ(CString(Cat({ "x", kXuBig5 })).ReverseFind('\\'), -1);
    EXPECT_EQ(s.FindOneOf("\\/"), 2);

    CString replaced(path);
    EXPECT_EQ(replaced.Replace('\\', '/'), 3);
    EXPECT_EQ(replaced.str(), Cat({ "C:/", kXuBig5, "/", kGongBig5, kGongBig5, "/a.wav" })) << Hex(replaced.str());

    CString removed(path);
    EXPECT_EQ(removed.Remove('\\'), 3);
    EXPECT_EQ(removed.str(), Cat({ "C:", kXuBig5, kGongBig5, kGongBig5, "a.wav" })) << Hex(removed.str());

    // columns: text, TrimRight('\\') result
    const struct {
        std::string text, trimmed;
    } trims[] = {
        { Cat({ "C:\\", kXuBig5, "\\\\" }), Cat({ "C:\\", kXuBig5 }) },
        { Cat({ "C:\\", kXuBig5 }), Cat({ "C:\\", kXuBig5 }) },
        { Cat({ kChengGbk, "\\" }), kChengGbk },
        { "\\\\", "" },
    };
    for (const auto& t : trims) {
        SCOPED_TRACE("text: " + Hex(t.text));
        CString trimmed(t.text);
        trimmed.TrimRight('\\');
        EXPECT_EQ(trimmed.str(), t.trimmed) << Hex(trimmed.str());
    }
    CString both(Cat({ "\\", kXuBig5, "\\" }));
    both.Trim('\\');
    EXPECT_EQ(both.str(), kXuBig5);
}

TEST(CStringMbcs, CutsKeepWholeCharacters)
{
    const unsigned saved = GetACP();
    ASSERT_TRUE(SetProcessCodePage(CP_BIG5));
    // "台" is a5 78 in Big5: a limit inside it ends before it.
    const std::string text = "a\xa5\x78" "b";
    EXPECT_EQ(detail::CutAtCharacter(text, 2), "a");
    EXPECT_EQ(detail::CutAtCharacter(text, 3), "a\xa5\x78");
    EXPECT_EQ(detail::CutAtCharacter(text, 10), text);
    EXPECT_EQ(detail::CutAtCharacter(text, 0), "");
    SetProcessCodePage(saved);
}

TEST(CStringMbcs, SubstringSearchMatchesOnlyAtCharacterBoundaries)
{
    const CString s(Cat({ kTsmcBig5, "x" }));
    // "x\xBF" is the trail of 台 and the lead of 積: a byte-wise match, not a character match.
    EXPECT_EQ(s.Find("x\xBF"), -1);
    EXPECT_EQ(s.Find("n"), -1);
    EXPECT_EQ(s.Find("x"), 6);
    EXPECT_EQ(s.Find("\xBF\x6E\xB9\x71"), 2);
    EXPECT_EQ(s.Find(""), 0);
    EXPECT_EQ(s.Find("x", 7), -1);
    EXPECT_EQ(s.Find("x", 8), -1);

    CString r(Cat({ kShiJianGbk, "rg" }));
    EXPECT_EQ(r.Replace("rg", "R"), 1);
    EXPECT_EQ(r.str(), Cat({ kShiJianGbk, "R" })) << Hex(r.str());
    // The bytes "r\xE9" straddle 時 and 間 and are not replaced.
    CString straddle(kShiJianGbk);
    EXPECT_EQ(straddle.Replace("r\xE9", "-"), 0);
    EXPECT_EQ(straddle.str(), kShiJianGbk);
}

TEST(CStringFormat, LongOutput)
{
    // columns: length of the %s argument (the output is it plus the 2-byte frame)
    const int lengths[] = { 0, 253, 254, 255, 256, 300, 70000 };
    for (const int n : lengths) {
        SCOPED_TRACE(n);
        const std::string arg(static_cast<std::size_t>(n), 'a');
        CString s("stale");
        s.Format("[%s]", arg.c_str());
        EXPECT_EQ(s.str(), "[" + arg + "]");
        EXPECT_EQ(s.GetLength(), n + 2);
    }
    CString wide;
    wide.Format("%*d|", 70000, 7);
    ASSERT_EQ(wide.GetLength(), 70001);
    EXPECT_EQ(wide.Right(2).str(), "7|");
}

TEST(CStringFormat, ChineseArgumentsAndAppend)
{
    CString s;
    s.Format("%s (%s) %d", kTsmcBig5, "2330", 5);
    EXPECT_EQ(s.str(), Cat({ kTsmcBig5, " (2330) 5" }));
    s.AppendFormat("%s%02d", kXuBig5, 7);
    EXPECT_EQ(s.str(), Cat({ kTsmcBig5, " (2330) 5", kXuBig5, "07" }));
    // A '%' inside an argument is copied, not interpreted.
    s.Format("%s", "100%d");
    EXPECT_EQ(s.str(), "100%d");
}

TEST(CStringFormat, ArgumentMayBeTheStringItself)
{
    // columns: initial length of the string (short and long outputs take different paths)
    const int lengths[] = { 3, 400 };
    for (const int n : lengths) {
        SCOPED_TRACE(n);
        const std::string initial(static_cast<std::size_t>(n), 'q');
        CString s(initial);
        s.Format("%s%s!", s.GetString(), kXuBig5);
        EXPECT_EQ(s.str(), initial + kXuBig5 + "!");
    }
}

TEST(CStringSlicing, MidLeftRightClamp)
{
    const CString s("abcdef");
    // columns: first, count, expected Mid(first, count)
    const struct {
        int first, count;
        const char* mid;
    } mids[] = {
        { 0, 3, "abc" }, { 2, 100, "cdef" }, { -2, 3, "abc" }, { 4, -1, "" }, { 6, 1, "" }, { 99, 2, "" },
    };
    for (const auto& m : mids) {
        SCOPED_TRACE(testing::Message() << "first " << m.first << " count " << m.count);
        EXPECT_EQ(s.Mid(m.first, m.count).str(), m.mid);
    }
    EXPECT_EQ(s.Mid(4).str(), "ef");
    EXPECT_EQ(s.Mid(-1).str(), "abcdef");
    EXPECT_EQ(s.Mid(7).str(), "");

    // columns: count, expected Left(count), expected Right(count)
    const struct {
        int count;
        const char *left, *right;
    } sides[] = {
        { 2, "ab", "ef" }, { 0, "", "" }, { -3, "", "" }, { 6, "abcdef", "abcdef" }, { 50, "abcdef", "abcdef" },
    };
    for (const auto& c : sides) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(s.Left(c.count).str(), c.left);
        EXPECT_EQ(s.Right(c.count).str(), c.right);
    }
}

TEST(CStringBuffer, GetBufferAndReleaseBuffer)
{
    CString s("ab");
    char* buffer = s.GetBuffer(10);
    std::memcpy(buffer, kTsmcBig5, 7); // six bytes and the terminator
    s.ReleaseBuffer();
    EXPECT_EQ(s.str(), kTsmcBig5);

    buffer = s.GetBuffer(4);
    ASSERT_EQ(std::string(buffer), kTsmcBig5); // a smaller request keeps the text
    buffer[1] = 'Y';
    s.ReleaseBuffer(2);
    EXPECT_EQ(s.str(), "\xA5Y");

    // An explicit length beyond the buffer keeps what is there.
    s.ReleaseBuffer(50);
    EXPECT_EQ(s.GetLength(), 2);

    char* fixed = s.GetBufferSetLength(3);
    std::memcpy(fixed, "xyz", 3);
    s.ReleaseBuffer(3);
    EXPECT_EQ(s.str(), "xyz");
    EXPECT_EQ(s.Find('z'), 2);

    CString empty;
    empty.GetBuffer(0);
    empty.ReleaseBuffer();
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(CodePageConversion, SamplesBothWays)
{
    // columns: code page, code-page bytes, UTF-8 (bytes from the CP950 and CP936 tables)
    const struct {
        unsigned codePage;
        std::string bytes, utf8;
    } cases[] = {
        { CP_BIG5, kTsmcBig5, "台積電" },
        { CP_BIG5, Cat({ "C:\\", kXuBig5, "\\a.wav" }), "C:\\許\\a.wav" },
        { CP_BIG5, "\xA6\xA8\xA5\xE6 2330.TW", "成交 2330.TW" },
        { CP_BIG5, "\xA1\x41\xA1\x49", "，！" },
        { CP_GBK, "\xCC\xA8\xBB\xFD\xB5\xE7", "台积电" },
        { CP_GBK, Cat({ kJiaGbk, kChengGbk, kShiJianGbk }), "價誠時間" },
        { CP_GBK, "\xBC\xF2 abc", "简 abc" },
        { CP_BIG5, "", "" },
        { CP_GBK, "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "code page " << c.codePage << " bytes " << Hex(c.bytes));
        EXPECT_EQ(CodePageToUtf8(c.bytes, c.codePage), c.utf8);
        EXPECT_EQ(Utf8ToCodePage(c.utf8, c.codePage), c.bytes);
    }
}

TEST(CodePageConversion, InvalidBytesBecomeReplacementCharacters)
{
    // columns: code page, code-page bytes, UTF-8 result; every byte after the bad one survives
    const char* const fffd = "\xEF\xBF\xBD";
    const struct {
        unsigned codePage;
        std::string bytes, utf8;
    } cases[] = {
        // Truncated lead byte at the end, after and before good text.
        { CP_BIG5, Cat({ kTsmcBig5, "\xA5" }), Cat({ "台積電", fffd }) },
        { CP_GBK, "ab\xCC", Cat({ "ab", fffd }) },
        // A lead byte followed by a byte that cannot trail: the byte after is a character.
        { CP_BIG5, Cat({ "\xA5" "1", kXuBig5 }), Cat({ fffd, "1許" }) },
        { CP_BIG5, "\xA5\x7F" "z", Cat({ fffd, "\x7Fz" }) },
        { CP_GBK, "\x81\x7F" "z", Cat({ fffd, "\x7Fz" }) },
        // Bytes that begin no character.
        { CP_BIG5, "a\xFF" "b", Cat({ "a", fffd, "b" }) },
        { CP_GBK, "\xFF\xFF", Cat({ fffd, fffd }) },
        // A well-formed pair that the code page does not assign is one bad character.
        { CP_BIG5, "\x81\x40x", Cat({ fffd, "x" }) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "code page " << c.codePage << " bytes " << Hex(c.bytes));
        const std::string utf8 = CodePageToUtf8(c.bytes, c.codePage);
        EXPECT_EQ(utf8, c.utf8) << Hex(utf8);
    }
}

TEST(CodePageConversion, UnrepresentableAndInvalidUtf8BecomeQuestionMarks)
{
    // columns: code page, UTF-8 input, code-page result
    const struct {
        unsigned codePage;
        std::string utf8, bytes;
    } cases[] = {
        // 简 (U+7B80) is a Simplified form that Big5 lacks; 한 (U+D55C) is in neither table.
        { CP_BIG5, "台简電", "\xA5\x78?\xB9\x71" },
        { CP_GBK, "한x台", "?x\xCC\xA8" },
        { CP_BIG5, "😀", "?" },
        // Invalid UTF-8: a stray continuation byte, a sequence cut short, a byte that begins none.
        { CP_BIG5, "a\x80" "b", "a?b" },
        { CP_BIG5, "\xE5\x8F" "x台", "?x\xA5\x78" },
        { CP_GBK, "\xE5\x8F", "?" },
        { CP_GBK, "\xFF" "ab", "?ab" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "code page " << c.codePage << " input " << Hex(c.utf8));
        const std::string bytes = Utf8ToCodePage(c.utf8, c.codePage);
        EXPECT_EQ(bytes, c.bytes) << Hex(bytes);
    }
}

TEST(CodePageConversion, MegabyteRoundTrip)
{
    // Mixed text, so that the output grows past the first guess of its size (UTF-8 takes three
    // bytes where Big5 takes two).
    const std::string unit = Cat({ kTsmcBig5, "2330.TW ", kXuBig5, "\\" });
    std::string big5;
    while (big5.size() < (1U << 20))
        big5 += unit;
    const std::string utf8 = CodePageToUtf8(big5, CP_BIG5);
    EXPECT_EQ(utf8.size(), big5.size() / unit.size() * std::string("台積電2330.TW 許\\").size());
    EXPECT_EQ(Utf8ToCodePage(utf8, CP_BIG5), big5);
}

TEST(CodePageConversion, ProcessCodePageShortcuts)
{
    const unsigned saved = GetACP();
    ASSERT_TRUE(SetProcessCodePage(CP_GBK));
    EXPECT_EQ(FromUtf8("台积电"), "\xCC\xA8\xBB\xFD\xB5\xE7");
    EXPECT_EQ(ToUtf8("\xCC\xA8"), "台");
    ASSERT_TRUE(SetProcessCodePage(CP_BIG5));
    EXPECT_EQ(FromUtf8("台積電"), kTsmcBig5);
    EXPECT_EQ(ToUtf8(kXuBig5), "許");
    EXPECT_FALSE(SetProcessCodePage(65001));
    EXPECT_EQ(GetACP(), CP_BIG5);
    SetProcessCodePage(saved);
}

TEST(CodePageConversion, TwoThreadsAtOnce)
{
    // Each thread converts its own code page back and forth; a descriptor shared between threads
    // would mix their states and spoil some results.
    constexpr int kRounds = 2000;
    const auto work = [](unsigned codePage, std::string bytes, std::string utf8, int* failures) {
        for (int i = 0; i < kRounds; ++i) {
            if (CodePageToUtf8(bytes, codePage) != utf8 || Utf8ToCodePage(utf8, codePage) != bytes)
                ++*failures;
        }
    };
    int big5Failures = 0;
    int gbkFailures = 0;
    std::thread big5(work, CP_BIG5, Cat({ kTsmcBig5, kXuBig5, "\\x" }), "台積電許\\x", &big5Failures);
    std::thread gbk(work, CP_GBK, "\xCC\xA8\xBB\xFD\xB5\xE7", "台积电", &gbkFailures);
    big5.join();
    gbk.join();
    EXPECT_EQ(big5Failures, 0);
    EXPECT_EQ(gbkFailures, 0);
}

TEST(CStringHashing, EveryByteOfAKeyCounts)
{
    // Keys of every length up to 40 bytes (symbol IDs are shorter), each changed in one byte at a
    // time: a hash that skipped a byte of some length would give the changed key the same hash.
    const detail::CStringHash hash;
    for (std::size_t length = 1; length <= 40; ++length) {
        const std::string key = std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn").substr(0, length);
        for (std::size_t at = 0; at < length; ++at) {
            std::string changed = key;
            changed[at] = '.';
            EXPECT_NE(hash(key), hash(changed)) << "length " << length << ", byte " << at;
        }
        EXPECT_NE(hash(key), hash(key + '\0')) << "length " << length << " and one more byte";
    }
}

TEST(CStringHashing, IgnoringCaseFoldsAsciiLettersOnly)
{
    // Columns: two keys, whether the case-ignoring hash takes them alike. Lengths cross the
    // three-byte, four-byte and eight-byte steps of the hash; bytes from 0x80 (Big5 and GBK) and
    // the neighbours of the letters ('@', '[', '`', '{') are never folded.
    struct Case {
        std::string_view a;
        std::string_view b;
        bool alike;
    } const cases[] = {
        { "a", "A", true },
        { "tw", "TW", true },
        { "2330.tw", "2330.TW", true },
        { "aapl.us.nasdaq", "AAPL.US.NASDAQ", true },
        { "\xE1\x5C.tw", "\xC1\x5C.TW", false },
        { "@[`{", "@[`{", true },
        { "@", "`", false },
        { "[", "{", false },
        { "2330.TW", "2330.TWO", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + std::string(c.b));
        using detail::KeyCase;
        using detail::KeyMix;
        const auto fast = detail::ShortKeyHash<KeyMix::Fast, KeyCase::Ignore>;
        const auto ordered = detail::ShortKeyHash<KeyMix::Ordered, KeyCase::Ignore>;
        EXPECT_EQ(fast(c.a) == fast(c.b), c.alike);
        EXPECT_EQ(ordered(c.a) == ordered(c.b), c.alike);
        EXPECT_EQ(detail::ShortKeyHash<KeyMix::Fast>(c.a) == detail::ShortKeyHash<KeyMix::Fast>(c.b), c.a == c.b)
            << "the exact hash folds nothing";
        EXPECT_EQ(detail::ShortKeyHash<KeyMix::Ordered>(c.a) == detail::ShortKeyHash<KeyMix::Ordered>(c.b), c.a == c.b);
    }
}

TEST(CStringHashing, ViewsAndCStringsFindTheSameKeys)
{
    // Keys held as CString, searched in every form a caller holds: the empty key, a Big5 text
    // whose second byte is a backslash, and a key that differs from another only in its last byte.
    const std::unordered_map<CString, int, detail::CStringHash, detail::CStringEqual> map {
        { "", 1 }, { "\xA5\x5C.TW", 2 }, { "2330.TW", 3 }, { "2330.TE", 4 },
    };
    // Columns: the text searched; the value found, 0 when the key is absent.
    struct Case {
        std::string_view text;
        int value;
    } const cases[] = {
        { "", 1 }, { "\xA5\x5C.TW", 2 }, { "2330.TW", 3 }, { "2330.TE", 4 }, { "2330.T", 0 }, { "2330.tw", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        const std::string text(c.text);
        const auto byView = map.find(c.text);
        const auto byPointer = map.find(text.c_str());
        const auto byString = map.find(CString(c.text));
        EXPECT_EQ(byView, byPointer);
        EXPECT_EQ(byView, byString);
        EXPECT_EQ(byView == map.end() ? 0 : byView->second, c.value);
    }
}

} // namespace
