// The symbol file loader: the bundled directory, the format's leniencies and every rejected line.
#include "host/bundled/Exchanges.h"
#include "host/bundled/SymbolDirectory.h"
#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

using bundled::SymbolDirectory;
using bundled::SymbolFileError;

namespace {

// The line an error names and its exact message; fails the test when nothing is thrown.
SymbolFileError ParseError(const std::string& text)
{
    // The parsed directory is discarded, since the exception alone matters here. It is returned by
    // value, so line() and what() can still be read after the handler has ended.
    try {
        SymbolDirectory::Parse(text);
    } catch (const SymbolFileError& e) {
        return e;
    }
    ADD_FAILURE() << "no error for:\n" << text;
    return SymbolFileError(0, "none");
}

} // namespace

TEST(SymbolDirectory, BundledFileHoldsTheIssuesSymbols)
{
    // Kept in a local for the whole test, because the pointers compared below refer to records
    // inside this object.
    const SymbolDirectory directory = SymbolDirectory::Bundled();
    ASSERT_EQ(directory.Symbols().size(), 30u);

    std::set<int> types;
    std::set<int> exchanges;
    // Counts the symbols whose read ID is not their symbol ID; the comparison in the loop adds 1
    // for a difference and 0 for a match.
    int differingReadIds = 0;
    for (const auto& s : directory.Symbols()) {
        SCOPED_TRACE(s.id);
        // The exchange is looked up first and asserted, because the next check reads its suffix
        // through the pointer.
        const auto* exchange = bundled::detail::FindExchange(s.exchange);
        ASSERT_NE(exchange, nullptr);
        // An ID is the code, a point and the suffix of the exchange: code 2330 on exchange 1,
        // whose suffix is TW, gives 2330.TW.
        EXPECT_EQ(s.id, s.code + "." + std::string(exchange->suffix));
        // Compares addresses, not contents: Find must return the element of Symbols() itself, so
        // an ID that led to another record would fail here.
        EXPECT_EQ(directory.Find(s.id), &s);
        EXPECT_GT(s.previousClose, 0);
        types.insert(s.symbolType);
        exchanges.insert(s.exchange);
        differingReadIds += s.readId != s.id;
    }
    // The evaluation's branches on symbol types, and the exchanges the issue lists.
    for (const int type : { 1, 2, 3, 6, 9, 12, 15, 16, 17 })
        EXPECT_TRUE(types.count(type)) << "no symbol of type " << type;
    for (const int exchange : { 1, 2, 3, 7, 8, 9, 12 })
        EXPECT_TRUE(exchanges.count(exchange)) << "no symbol on exchange " << exchange;
    // Without symbols of this kind, a look-up that mixed up the two IDs would go unnoticed.
    // 0700.HK, read as 00700.HK, is one of them.
    EXPECT_GE(differingReadIds, 2);

    const auto* tsmc = directory.Find("2330.TW");
    ASSERT_NE(tsmc, nullptr);
    EXPECT_EQ(tsmc->exchange, 1);
    EXPECT_EQ(tsmc->code, "2330");
    EXPECT_EQ(tsmc->nameTraditional, "台積電");
    EXPECT_EQ(tsmc->nameSimplified, "台积电");
    EXPECT_EQ(tsmc->symbolType, bundled::kListedStock);
    EXPECT_EQ(tsmc->decimals, 2);
    EXPECT_EQ(tsmc->tradeUnit, 1000);
    EXPECT_EQ(tsmc->readId, "2330.TW");

    // Letter case is ignored and the same record comes back, while the bare code below finds
    // nothing because the suffix belongs to the ID.
    EXPECT_EQ(directory.Find("2330.tw"), tsmc);
    EXPECT_EQ(directory.Find("2330"), nullptr);
    // The two look-ups keep separate keys: 00700.HK leads to the symbol 0700.HK, but that symbol
    // ID is unknown as a read ID.
    EXPECT_EQ(directory.FindByReadId("00700.HK"), directory.Find("0700.HK"));
    EXPECT_EQ(directory.FindByReadId("0700.HK"), nullptr);
}

TEST(SymbolDirectory, BundledNamesFitTheirCodePages)
{
    // A character the code page lacks would reach the library as '?'.
    const bundled::SymbolDirectory directory = bundled::SymbolDirectory::Bundled();
    // Each name goes to the code page of its own language and back, 950 for Traditional and 936
    // for Simplified. A character replaced on the way cannot return as itself, so the comparison
    // with the original text exposes it.
    for (const bundled::SymbolRecord& symbol : directory.Symbols()) {
        EXPECT_EQ(CodePageToUtf8(Utf8ToCodePage(symbol.nameTraditional, 950), 950), symbol.nameTraditional) << symbol.id;
        EXPECT_EQ(CodePageToUtf8(Utf8ToCodePage(symbol.nameSimplified, 936), 936), symbol.nameSimplified) << symbol.id;
    }
}

TEST(SymbolDirectory, ReadsTabsCommentsBlankLinesAndCrlf)
{
    // The text opens with a UTF-8 byte order mark, which has to be skipped for the first line to
    // count as a comment. The two records use different separators, tabs and bars, and the blanks
    // around fields and the carriage return must not end up in the values.
    const SymbolDirectory directory = SymbolDirectory::Parse(
        "\xEF\xBB\xBF# comment\r\n"
        "\r\n"
        "  2330.TW\t1\t2330\t台積電\t台积电\t1\t0\t2\t1000\tTW:2330\t104500\r\n"
        "   # indented comment\n"
        "AAPL.US | 12 | AAPL | 蘋果 | 苹果 | 16 | 2 | 2 | 1 | AAPL.US | -5\n");
    // An assertion rather than an expectation, since the records are indexed right after it.
    ASSERT_EQ(directory.Symbols().size(), 2u);
    const auto& tsmc = directory.Symbols()[0];
    EXPECT_EQ(tsmc.id, "2330.TW");
    EXPECT_EQ(tsmc.readId, "TW:2330");
    EXPECT_EQ(tsmc.previousClose, 104500);
    const auto& apple = directory.Symbols()[1];
    EXPECT_EQ(apple.nameTraditional, "蘋果");
    EXPECT_EQ(apple.exchange, 12);
    EXPECT_EQ(apple.subType, 2);
    // A negative previous close is accepted; the lower limit is -2147483647, as the rejected lines
    // in the next test show.
    EXPECT_EQ(apple.previousClose, -5);
    // A text without any record gives an empty directory, not an error.
    EXPECT_TRUE(SymbolDirectory::Parse("# only a comment\n\n").Symbols().empty());
}

TEST(SymbolDirectory, RejectsABadLineWithItsNumber)
{
    const std::string good = "2330.TW|1|2330|台積電|台积电|1|0|2|1000|2330.TW|104500\n";
    // Columns: the bad line (placed as line 3, after a comment and a good line), and the exact
    // message expected; the reasons follow the format's rules in the README.
    const struct {
        // A std::string and not a C string, because one case ends in a NUL byte that must survive
        // until the text is parsed.
        std::string line;
        std::string message;
    } cases[] = {
        { "2317.TW|1|2317|鴻海|鸿海|1|0|2|1000|2317.TW", "line 3: has 10 fields, expected 11" },
        { "2317.TW|1|2317|鴻海|鸿海|1|0|2|1000|2317.TW|18550|x", "line 3: has 12 fields, expected 11" },
        { "2317.TW|one|2317|鴻海|鸿海|1|0|2|1000|2317.TW|18550", "line 3: exchange code is not a number: \"one\"" },
        { "2317.TW|1|2317|鴻海|鸿海|1|0|2|1000|2317.TW|185.50", "line 3: previous close is not a number: \"185.50\"" },
        { "2317.TW|1|2317|鴻海|鸿海|1|0|2|1000|2317.TW|-2147483648", "line 3: previous close -2147483648 is outside -2147483647 to 2147483647" },
        { "2317.TW|1|2317|鴻海|鸿海|1|0|2|1000|2317.TW|2147483648", "line 3: previous close 2147483648 is outside -2147483647 to 2147483647" },
        { "2317.TW|1|2317|鴻海|鸿海|18|0|2|1000|2317.TW|18550", "line 3: symbol type 18 is outside 1 to 17" },
        { "2317.TW|1|2317|鴻海|鸿海|1|0|7|1000|2317.TW|18550", "line 3: decimals 7 is outside 0 to 6" },
        { "2317.TW|1|2317|鴻海|鸿海|1|0|2|0|2317.TW|18550", "line 3: trade unit 0 is outside 1 to 2147483647" },
        { "2317.TW|10|2317|鴻海|鸿海|1|0|2|1000|2317.TW|18550", "line 3: exchange code 10 has no symbol suffix" },
        { "2317.TE|1|2317|鴻海|鸿海|1|0|2|1000|2317.TW|18550", "line 3: symbol ID \"2317.TE\" should be \"2317.TW\" (code, point, suffix of exchange 1)" },
        { "2317|1|2317|鴻海|鸿海|1|0|2|1000|2317.TW|18550", "line 3: symbol ID \"2317\" should be \"2317.TW\" (code, point, suffix of exchange 1)" },
        { "23.17.TW|1|23.17|鴻海|鸿海|1|0|2|1000|2317.TW|18550", "line 3: code \"23.17\" contains a point" },
        { "2330.TW|1|2330|台積電|台积电|1|0|2|1000|2330.TW|104500", "line 3: duplicate symbol ID \"2330.TW\" (first on line 2)" },
        { "2330.tw|1|2330|台積電|台积电|1|0|2|1000|2330.TW|104500", "line 3: symbol ID \"2330.tw\" should be \"2330.TW\" (code, point, suffix of exchange 1)" },
        { "2317.TW|1|2317||鸿海|1|0|2|1000|2317.TW|18550", "line 3: Traditional name is empty" },
        { "2317.TW|1|2317|\xA5\x78|鸿海|1|0|2|1000|2317.TW|18550", "line 3: Traditional name is not valid UTF-8 text" },
        { "2317.TW|1|2317|鴻海|\xC0\xAF|1|0|2|1000|2317.TW|18550", "line 3: Simplified name is not valid UTF-8 text" },
        { "2317.TW|1|2317|鴻海|鸿海|1|0|2|1000||18550", "line 3: read ID must be printable ASCII without blanks: \"\"" },
        { "2317.TW|1|2317|鴻海|鸿海|1|0|2|1000|2317 TW|18550", "line 3: read ID must be printable ASCII without blanks: \"2317 TW\"" },
        { std::string("2317.TW|1|2317|鴻海|鸿海|1|0|2|1000|2317.TW|18550") + '\0', "line 3: contains a NUL byte" },
        { "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJK.TW|1|ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJK|長|长|1|0|2|1|X|1",
          "line 3: symbol ID \"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJK.TW\" is longer than 39 bytes" },
    };
    for (const auto& c : cases) {
        const std::string text = "# header\n" + good + c.line + "\n" + good;
        SCOPED_TRACE(text);
        const SymbolFileError error = ParseError(text);
        EXPECT_EQ(error.line(), 3);
        // The whole message is compared, so rewording one in the loader means changing this table
        // as well.
        EXPECT_EQ(std::string(error.what()), c.message);
    }
}

TEST(SymbolDirectory, LongLinesAreRefusedQuotingAtMostEightyBytes)
{
    const std::string good = "2330.TW|1|2330|台積電|台积电|1|0|2|1000|2330.TW|104500\n";
    // 1 << 20 makes 1,048,576 digits, far more than an error message may quote.
    const std::string longText(1 << 20, '9');
    // The expected quotation: the first 80 bytes, then three points, all inside the quotation
    // marks.
    const std::string cut = "\"" + longText.substr(0, 80) + "...\"";
    // 鴻 is three bytes in UTF-8: 26 of them fill 78 bytes.
    std::string hon;
    // A 27th character would end at byte 81, past the limit of 80. The quotation must therefore
    // stop after 26 whole characters, so that the message stays valid UTF-8.
    for (int i = 0; i < 100000; ++i)
        hon += "鴻";
    std::string hon26;
    for (int i = 0; i < 26; ++i)
        hon26 += "鴻";
    // One field plus 200000 appended ones gives the 200001 in the message, which states the count
    // and quotes nothing from the line.
    std::string manyFields = "2317.TW";
    for (int i = 0; i < 200000; ++i)
        manyFields += "|1";
    // Columns: the bad line (line 2), the exact message.
    const struct {
        std::string line;
        std::string message;
    } cases[] = {
        { manyFields, "line 2: has 200001 fields, expected 11" },
        { "2317.TW|" + longText + "|2317|鴻海|鸿海|1|0|2|1000|2317.TW|18550", "line 2: exchange code is not a number: " + cut },
        { "2317.TW|1|2317|鴻海|鸿海|1|0|2|1000|2317.TW|" + longText + "x", "line 2: previous close is not a number: \"" + longText.substr(0, 80) + "...\"" },
        { "2317.TW|1|2317|鴻海|鸿海|1|0|2|1000|" + hon + "|18550", "line 2: read ID must be printable ASCII without blanks: \"" + hon26 + "...\"" },
        { longText + ".TW|1|" + longText + "|鴻海|鸿海|1|0|2|1000|2317.TW|18550", "line 2: symbol ID " + cut + " is longer than 39 bytes" },
        { "X" + longText + ".TW|1|" + longText + "|鴻海|鸿海|1|0|2|1000|2317.TW|18550",
          "line 2: symbol ID \"X" + longText.substr(0, 79) + "...\" should be " + cut + " (code, point, suffix of exchange 1)" },
        { "2317.TW|1|23.17" + longText + "|鴻海|鸿海|1|0|2|1000|2317.TW|18550", "line 2: code \"23.17" + longText.substr(0, 75) + "...\" contains a point" },
    };
    // The rows also fix the order of the checks. The X row has an ID that is both wrong and too
    // long, and the mismatch is reported; the 23.17 row has a mismatched ID too, but the point in
    // the code comes first. In both, the prefix counts towards the 80 bytes: 1 + 79 and 5 + 75.
    for (const auto& c : cases) {
        // The trace takes the start of the message because the line itself can run past a
        // megabyte.
        SCOPED_TRACE(c.message.substr(0, 60));
        const SymbolFileError error = ParseError(good + c.line + "\n");
        EXPECT_EQ(error.line(), 2);
        EXPECT_EQ(std::string(error.what()), c.message);
    }
}

TEST(SymbolDirectory, FindsByNameInEitherLanguageAndTheProcessCodePage)
{
    const SymbolDirectory directory = SymbolDirectory::Bundled();
    const auto* tencent = directory.Find("0700.HK");
    ASSERT_NE(tencent, nullptr);
    EXPECT_EQ(directory.FindByName("騰訊控股"), tencent);
    EXPECT_EQ(directory.FindByName("腾讯控股"), tencent);
    // The code page belongs to the whole process, so the old one is kept and put back before the
    // test goes on.
    const unsigned saved = GetACP();
    ASSERT_TRUE(SetProcessCodePage(CP_BIG5));
    // The name is now given as Big5 bytes and must lead to the same record as its UTF-8 form did
    // above.
    EXPECT_EQ(directory.FindByName("\xC4\xCB\xB0\x54\xB1\xB1\xAA\xD1"), tencent);
    SetProcessCodePage(saved);
    // Only a whole name matches: 騰訊 is the beginning of 騰訊控股 and finds nothing. Empty text finds
    // nothing either.
    EXPECT_EQ(directory.FindByName("騰訊"), nullptr);
    EXPECT_EQ(directory.FindByName(""), nullptr);
}

TEST(SymbolDirectory, LoadFileNamesTheFileAndLine)
{
    const testing_support::TempFolder folder("symbols");
    const auto path = folder / "symbols.txt";
    {
        // Binary mode writes the line ends unchanged, and the enclosing block closes the stream,
        // so the content is on disk before LoadFile reads it.
        std::ofstream out(path, std::ios::binary);
        out << "# test\n2330.TW|1|2330|台積電|台积电|1|0|2|1000|2330.TW|oops\n";
    }
    try {
        SymbolDirectory::LoadFile(path.string());
        ADD_FAILURE() << "no error";
    } catch (const SymbolFileError& e) {
        EXPECT_EQ(e.line(), 2);
        // LoadFile puts the path between the line number and the reason, a part that errors from
        // Parse do not have.
        EXPECT_EQ(std::string(e.what()), "line 2: " + path.string() + ": previous close is not a number: \"oops\"");
    }
    // With the file gone, LoadFile has to throw instead of returning an empty directory.
    std::filesystem::remove(path);
    EXPECT_THROW(SymbolDirectory::LoadFile(path.string()), std::runtime_error);
}

TEST(SymbolDirectory, InstalledDirectoryReplacesTheBundledOne)
{
    // Installing replaces the current directory as a whole and does not merge: one symbol remains
    // and 2330.TW is gone.
    bundled::InstallDirectory(SymbolDirectory::Parse("TXF.TF|3|TXF|台指期|台指期|2|0|0|1|TXF1.TF|22950\n"));
    EXPECT_EQ(bundled::CurrentDirectory().Symbols().size(), 1u);
    EXPECT_EQ(bundled::CurrentDirectory().Find("2330.TW"), nullptr);
    // The installed directory is shared by the whole process, so the bundled one is put back for
    // the tests that follow.
    bundled::InstallDirectory(SymbolDirectory::Bundled());
    EXPECT_NE(bundled::CurrentDirectory().Find("2330.TW"), nullptr);
}

// The IDs are 4, 7, 8 and 16 bytes long, among others, so they end before, at and beyond the
// border of an eight-byte word.
TEST(SymbolDirectory, LookUpsIgnoreAsciiCaseOnly)
{
    // Codes whose IDs end on either side of the eight-byte words the look-up folds, and codes of
    // the characters next to the letters ('@' 'A' 'Z' '[' and '`' 'a' 'z' '{' differ by 0x20 too).
    const SymbolDirectory directory = SymbolDirectory::Parse(
        "Q.TW|1|Q|Q|Q|1|0|2|1000|Q.TW|100\n"
        "Abc1.TW|1|Abc1|A|A|1|0|2|1000|abc1.TW|100\n"
        "Abc12.TW|1|Abc12|A|A|1|0|2|1000|READ12.TW|100\n"
        "LongCode12345.TW|1|LongCode12345|L|L|1|0|2|1000|LongCode12345.TW|100\n"
        "X@[.TW|1|X@[|X|X|1|0|2|1000|X@[.TW|100\n"
        "Y`{.TW|1|Y`{|Y|Y|1|0|2|1000|READ12.tw|100\n");
    // Columns: the text looked up, the ID found by Find ("" none), the ID found by FindByReadId.
    struct Case {
        // The near misses differ in length or in one character: abc12.t is one byte shorter than
        // the ID Abc12.TW, abc12.TWX one byte longer, and longcode12346.tw differs in a digit of
        // the second word.
        const char* text;
        const char* byId;
        // Two symbols have read IDs that are equal but for case, READ12.TW and READ12.tw. Parse
        // accepts this, and the earlier record wins, so the symbol Y`{.TW is not found by its read
        // ID.
        const char* byReadId;
    } const cases[] = {
        { "q.tw", "Q.TW", "Q.TW" },
        { "ABC1.tw", "Abc1.TW", "Abc1.TW" },
        { "aBc12.Tw", "Abc12.TW", "" },
        { "abc12.t", "", "" },
        { "abc12.TWX", "", "" },
        { "LONGCODE12345.TW", "LongCode12345.TW", "LongCode12345.TW" },
        { "LongCode12345.T", "", "" },
        { "longcode12346.tw", "", "" },
        { "x@[.tw", "X@[.TW", "X@[.TW" },
        { "x`[.TW", "", "" },
        { "x@{.TW", "", "" },
        { "y`{.tw", "Y`{.TW", "" },
        { "Y@{.TW", "", "" },
        { "read12.TW", "", "Abc12.TW" }, // the first symbol filed under the read ID
        { "\xD1.TW", "", "" },           // 0xD1 is 'Q' with the high bit: not a letter
        { "", "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.text << "'");
        const auto* byId = directory.Find(c.text);
        // A null result is turned into an empty string, so one table column covers both hits and
        // misses.
        EXPECT_EQ(byId ? byId->id : std::string(), c.byId);
        const auto* byReadId = directory.FindByReadId(c.text);
        EXPECT_EQ(byReadId ? byReadId->id : std::string(), c.byReadId);
    }
}
