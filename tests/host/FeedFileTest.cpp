// Feed files: parsing, the errors of bad lines, writing back, and building their records.
#include "host/bundled/FeedFile.h"
#include "host/bundled/FeedFileSource.h"

#include "records/FieldAccess.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

using bundled::FeedError;
using bundled::FeedEvent;

// Takes feed text through its whole life: lines are parsed into FeedEvents, events are built into
// timed records, events are written back to text, and a file on disk is read record by record.
// Most checks are tables of a text and its exact error message, so changed wording in the parser
// or builder shows up here. ErrorOf runs parsing and building together for those tables, while
// ExpectSameEvent compares events field by field so that a failure names the field. The file
// source tests come last and expect the same line rules, with the file's path put before each
// message.
void ExpectSameEvent(const FeedEvent& actual, const FeedEvent& expected)
{
    EXPECT_EQ(actual.time, expected.time);
    EXPECT_EQ(actual.symbolId, expected.symbolId);
    EXPECT_EQ(actual.kind, expected.kind);
    EXPECT_EQ(actual.quoteType, expected.quoteType);
    EXPECT_EQ(actual.tickType, expected.tickType);
    EXPECT_EQ(actual.tickNo, expected.tickNo);
    EXPECT_EQ(actual.quoteFields, expected.quoteFields);
    EXPECT_EQ(actual.tickFields, expected.tickFields);
}

std::string ErrorOf(const std::string& text)
{
    try {
        bundled::BuildRecords(bundled::ParseFeedLines(text));
    } catch (const FeedError& error) {
        return std::to_string(error.line()) + " " + error.what();
    }
    return "no error";
}

class TemporaryFile {
public:
    TemporaryFile(const std::string& name, const std::string& text) : m_folder(name)
    {
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement, before a source opens it. Binary mode keeps "\r\n" and a missing last line
        // end exactly as given.
        std::ofstream(Path(), std::ios::binary) << text;
    }
    std::string Path() const { return (m_folder / "session.feed").string(); }

private:
    const testing_support::TempFolder m_folder;
};

} // namespace

TEST(FeedFile, ParsesEventsCommentsAndBlankLines)
{
    const char* text = "# a session\n"
                       "\n"
                       "09:00:05 2330.TW 1 2 1 7 6=6000 49=6000 50=6005 t47=32405 t48=6005 t51=3  # first trade\r\n"
                       "   \t\n"
                       "13:30:00 TXFA4.TF 2 13 0 0 66=-12.25\n";
    const bundled::ParsedFeed feed = bundled::ParseFeedLines(text);
    ASSERT_EQ(feed.events.size(), 2u);
    EXPECT_EQ(feed.lines, (std::vector<int> {3, 5}));
    FeedEvent first;
    // Times are the clock digits as one decimal number: 09:00:05 is 9 * 10000 + 0 * 100 + 5 =
    // 90005.
    first.time = 90005;
    first.symbolId = "2330.TW";
    first.kind = 1;
    first.quoteType = 2;
    first.tickType = 1;
    first.tickNo = 7;
    first.quoteFields = {{6, 6000}, {49, 6000}, {50, 6005}};
    // The t prefix alone decides where a field goes: t48 lands here, a plain 48 would be a quote
    // field.
    first.tickFields = {{47, 32405}, {48, 6005}, {51, 3}};
    ExpectSameEvent(feed.events[0], first);
    // Tick type, tick number and tick fields are left unset, so this also needs FeedEvent to start
    // them at 0 and empty, as the line's "0 0" gives.
    FeedEvent second;
    second.time = 133000;
    second.symbolId = "TXFA4.TF";
    second.kind = 2;
    second.quoteType = 13;
    second.quoteFields = {{66, -12.25}};
    ExpectSameEvent(feed.events[1], second);
}

TEST(FeedFile, BadLinesAreRejectedWithTheirNumber)
{
    // Columns: the feed text (a good first line, then the bad one), the expected error: line
    // number, then the message.
    const std::string good = "09:00:00 2330.TW 1 1 0 0 6=6000\n";
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {good + "09:00:00 2330.TW 1 1 0\n",
         "2 line 2: expected time, symbol ID, kind, quote type, tick type and tick number"},
        {good + "9:00:00 2330.TW 1 1 0 0\n", "2 line 2: time \"9:00:00\" is not a clock time HH:MM:SS"},
        {good + "24:00:00 2330.TW 1 1 0 0\n", "2 line 2: time \"24:00:00\" is not a clock time HH:MM:SS"},
        {good + "09:60:00 2330.TW 1 1 0 0\n", "2 line 2: time \"09:60:00\" is not a clock time HH:MM:SS"},
        {good + "09:00:00 2330 1 1 0 0\n", "2 line 2: symbol ID \"2330\" is not code.suffix"},
        {good + "09:00:00 2330. 1 1 0 0\n", "2 line 2: symbol ID \"2330.\" is not code.suffix"},
        {good + "09:00:00 2330.TW x 1 0 0\n", "2 line 2: kind \"x\" is not a 32-bit whole number"},
        {good + "09:00:00 2330.TW 1 1 0 2147483648\n",
         "2 line 2: tick number \"2147483648\" is not a 32-bit whole number"},
        {good + "09:00:00 2330.TW 1 1 0 0 6\n", "2 line 2: \"6\" is not field=value"},
        {good + "09:00:00 2330.TW 1 1 0 0 x6=1\n", "2 line 2: \"x6\" is not a field ID (48 or t48)"},
        {good + "09:00:00 2330.TW 1 1 0 0 6=abc\n", "2 line 2: value \"abc\" of field 6 is not a finite number"},
        {good + "09:00:00 2330.TW 1 1 0 0 6=inf\n", "2 line 2: value \"inf\" of field 6 is not a finite number"},
        {good + "09:00:00 2330.TW 1 1 1 0 t48=1.5\n",
         "2 line 2: value \"1.5\" of tick field 48 is not a 32-bit whole number"},
        {good + "09:00:00 2330.TW 1 1 0 0 6=1 6=2\n", "2 line 2: field 6 given twice"},
        {good + "09:00:00 2330.TW 1 1 0 0\v\n", "2 line 2: control character 11"},
        // Errors found while building still name their line.
        {good + "# note\n09:00:00 2330.TW 1 7 0 0 48=6005\n", "3 line 3: quote type 7 cannot hold field 48"},
        {good + "09:00:00 2330.XX 1 1 0 0\n", "2 line 2: symbol ID \"2330.XX\" has no known exchange suffix"},
        {good + "09:00:00 2330.TW 1 1 0 0 6=1.5\n", "2 line 2: field 6 cannot hold 1.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(c.text), c.error) << "feed:\n" << c.text;
}

// No time is measured. A check for repeated fields that compared each field with all earlier ones
// would need about 20 billion comparisons for 200000 fields, and the test would visibly crawl.
TEST(FeedFile, LinesOfManyFieldsParseInTimeLinearInTheirLength)
{
    // Columns: the number of distinct fields, whether they are tick fields, a field given again at
    // the end, the error then expected ("" for none). Field IDs run from 1 up, past the small IDs
    // the record types know.
    const struct {
        int fields;
        bool tick;
        int again;
        const char* error;
    } cases[] = {
        {8000, false, 0, ""},
        {200000, true, 0, ""},
        {200000, false, 7, "line 1: field 7 given twice"},
        {200000, true, 150000, "line 1: tick field 150000 given twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fields << (c.tick ? " tick" : " quote") << " fields, again " << c.again);
        std::string line = "09:00:00 2330.TW 1 1 1 0";
        const std::string prefix = c.tick ? " t" : " ";
        for (int field = 1; field <= c.fields; ++field)
            line += prefix + std::to_string(field) + "=" + std::to_string(field % 1000);
        // The repeat is the last field of the line, so it is found only after all the others have
        // been taken in.
        if (c.again != 0)
            line += prefix + std::to_string(c.again) + "=1";
        try {
            // ParseFeed stops short of building records, which is why field IDs that no record
            // type knows are accepted here.
            const std::vector<FeedEvent> events = bundled::ParseFeed(line + "\n");
            ASSERT_EQ(events.size(), 1u);
            const std::size_t parsed = c.tick ? events[0].tickFields.size() : events[0].quoteFields.size();
            EXPECT_EQ(parsed, static_cast<std::size_t>(c.fields));
            // Reached only when nothing was thrown, so a row that expects an error fails here. In
            // the catch below, an unexpected error fails in turn against the empty text.
            EXPECT_STREQ(c.error, "");
        } catch (const FeedError& error) {
            EXPECT_STREQ(error.what(), c.error);
        }
    }
}

TEST(FeedFile, ErrorsQuoteAtMostEightyBytesOfALongToken)
{
    const std::string ascii(1 << 20, '7');
    // 台 is three bytes in UTF-8: 26 of them fill 78 bytes, a 27th would pass 80.
    std::string han;
    // 350000 characters of three bytes make 1050000 bytes, about as long as the ASCII token of
    // 1048576.
    for (int i = 0; i < 350000; ++i)
        han += "\xe5\x8f\xb0";
    // The dots come on top of the eighty bytes and mark that the token was cut.
    const std::string eighty = ascii.substr(0, 80) + "...";
    std::string han26;
    // The cut falls back to a whole character, 78 bytes here, so that the message stays valid
    // UTF-8.
    for (int i = 0; i < 26; ++i)
        han26 += "\xe5\x8f\xb0";
    // Columns: the line, the error.
    const struct {
        std::string line;
        std::string error;
    } cases[] = {
        {ascii + " 2330.TW 1 1 0 0", "line 1: time \"" + eighty + "\" is not a clock time HH:MM:SS"},
        {"09:00:00 " + ascii + " 1 1 0 0", "line 1: symbol ID \"" + eighty + "\" is not code.suffix"},
        {"09:00:00 2330.TW " + ascii + "x 1 0 0", "line 1: kind \"" + eighty + "\" is not a 32-bit whole number"},
        {"09:00:00 2330.TW 1 1 0 0 " + ascii, "line 1: \"" + eighty + "\" is not field=value"},
        {"09:00:00 2330.TW 1 1 0 0 " + ascii + "=1", "line 1: \"" + eighty + "\" is not a field ID (48 or t48)"},
        {"09:00:00 2330.TW 1 1 0 0 6=" + ascii + "x", "line 1: value \"" + eighty + "\" of field 6 is not a finite number"},
        {"09:00:00 2330.TW 1 1 0 0 6=" + han, "line 1: value \"" + han26 + "...\" of field 6 is not a finite number"},
        {"09:00:00 " + ascii + ".XX 1 1 0 0", "line 1: symbol ID \"" + eighty + "\" has no known exchange suffix"},
        // Eighty bytes and no more are quoted whole.
        {"09:00:00 2330.TW 1 1 0 0 6=" + ascii.substr(0, 79) + "x",
         "line 1: value \"" + ascii.substr(0, 79) + "x\" of field 6 is not a finite number"},
    };
    for (const auto& c : cases) {
        // Keeps the trace short. In the Chinese row, 15 bytes of message come before the value, so
        // 60 bytes end after exactly 15 characters and split none.
        SCOPED_TRACE(c.error.substr(0, 60));
        EXPECT_EQ(ErrorOf(c.line + "\n"), "1 " + c.error);
    }
}

TEST(FeedFile, WrittenEventsParseBackTheSame)
{
    std::vector<FeedEvent> events(3);
    // The character '4' is stored as its code, 52. 0.1 has no exact binary form and the comparison
    // is exact, so the writer must give enough digits to read back the same double.
    events[0] = {90000, "2330.TW", 1, 4, 1, 1, {{5, '4'}, {6, 6000}, {48, 6005}, {66, 0.1}}, {{47, 32400}, {48, 6005}}};
    // Both ends of the 32-bit range. The lowest is written as a subtraction because 2147483648
    // does not fit an int.
    events[1] = {235959, "AAPL.US", 2, 0, 52, -5, {}, {{49, -2147483647 - 1}, {50, 2147483647}}};
    // Time 0 must be written as 00:00:00, since the parser refuses a clock time without its
    // leading zeros; the zeros of 00700 must survive too.
    events[2] = {0, "00700.HK", -3, 13, 0, 0, {{66, -1.0e-300}, {52, 123456789}, {13, 1e15}}, {}};
    const std::string text = bundled::WriteFeed(events);
    const std::vector<FeedEvent> parsed = bundled::ParseFeed(text);
    // Ends the test on a wrong count, before parsed[i] could read past the end.
    ASSERT_EQ(parsed.size(), events.size()) << text;
    for (std::size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "event " << i << " in\n" << text);
        ExpectSameEvent(parsed[i], events[i]);
    }
}

// The writer must refuse what the parser could not read back. 250000 would be 25:00:00, and "23
// 30.TW" would split into symbol ID "23" and kind "30.TW".
TEST(FeedFile, WritingRefusesEventsNoLineCanHold)
{
    // Columns: what is wrong, the event.
    const struct {
        const char* what;
        FeedEvent event;
    } cases[] = {
        {"no clock time", {250000, "2330.TW", 1, 1, 0, 0, {}, {}}},
        {"blank in the symbol ID", {90000, "23 30.TW", 1, 1, 0, 0, {}, {}}},
        {"field twice", {90000, "2330.TW", 1, 1, 0, 0, {{6, 1}, {6, 2}}, {}}},
        {"not finite", {90000, "2330.TW", 1, 3, 0, 0, {{66, INFINITY}}, {}}},
    };
    for (const auto& c : cases)
        EXPECT_THROW(bundled::WriteFeed({c.event}), std::invalid_argument) << c.what;
}

TEST(FeedFile, BuildsRecordsWithTheirTimes)
{
    const std::vector<bundled::TimedRecord> records
        = bundled::BuildRecords(bundled::ParseFeedLines("09:00:05 2330.TW 1 2 1 7 6=6000 t48=6005\n"
                                                        "09:00:06 2330.TW 2 0 2 8 t48=6010\n"));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].time, 90005);
    // The pointer looks into the record's own bytes, so it is good only while records is alive and
    // unchanged.
    const auto* first = reinterpret_cast<const AlertDataNotify::AlertData*>(records[0].bytes.data());
    EXPECT_EQ(GetQuoteInt(first, 6), 6000);
    EXPECT_EQ(GetTickInt(first, 48), 6005);
    const auto* second = reinterpret_cast<const AlertDataNotify::AlertData*>(records[1].bytes.data());
    // The second line gives no quote field 6, and a missing number reads as INT32_MIN rather than
    // 0.
    EXPECT_EQ(GetQuoteInt(second, 6), INT32_MIN);
    EXPECT_EQ(GetTickInt(second, 48), 6010);

    // Bare events have no lines: the error counts events.
    std::vector<FeedEvent> events = bundled::ParseFeed("09:00:05 2330.TW 1 1 0 0\n09:00:05 2330.TW 1 7 0 0 6=1\n");
    try {
        bundled::BuildRecords(events);
        // Without this, a build that threw nothing would pass unnoticed.
        ADD_FAILURE() << "built an event that quote type 7 cannot hold";
    } catch (const FeedError& error) {
        EXPECT_STREQ(error.what(), "event 2: quote type 7 cannot hold field 6");
    }
}

TEST(FeedFile, FileSourceReadsAsItPlaysAndNamesTheFileInErrors)
{
    const TemporaryFile good("good", "09:00:05 2330.TW 1 1 0 0 6=6000\n\n09:00:06 2330.TW 2 0 1 1 t48=6005");
    bundled::FeedFileSource source(good.Path());
    // CheckRecords reads to the end and leaves the source at its start, which the Next calls below
    // rely on.
    EXPECT_EQ(bundled::CheckRecords(source), 2u);
    // Rewound, it gives the same records again: the last line needs no line end.
    const bundled::TimedRecord* first = source.Next();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->time, 90005);
    EXPECT_EQ(GetQuoteInt(reinterpret_cast<const AlertDataNotify::AlertData*>(first->bytes.data()), 6), 6000);
    const bundled::TimedRecord* second = source.Next();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->time, 90006);
    EXPECT_EQ(GetTickInt(reinterpret_cast<const AlertDataNotify::AlertData*>(second->bytes.data()), 48), 6005);
    EXPECT_EQ(source.Next(), nullptr);
    // Asking again after the end must give null again, not an error or a record.
    EXPECT_EQ(source.Next(), nullptr);

    const TemporaryFile empty("empty", "");
    bundled::FeedFileSource none(empty.Path());
    EXPECT_EQ(bundled::CheckRecords(none), 0u);
    {
        const TemporaryFile bad("bad", "09:00:05 2330.TW 1 1 0 0 6=6000\n09:00:05 2330.TW 1 1 0 0 x\n");
        bundled::FeedFileSource source(bad.Path());
        ASSERT_NE(source.Next(), nullptr) << "the line before the bad one plays";
        try {
            source.Next();
            ADD_FAILURE() << "read a bad line";
        } catch (const FeedError& error) {
            EXPECT_EQ(error.line(), 2);
            EXPECT_EQ(std::string(error.what()), bad.Path() + ": line 2: \"x\" is not field=value");
        }
    }
    // A missing file, and a directory, which some systems let a program open and refuse only on
    // reading. Next is not called, so the constructor itself must throw for both.
    for (const std::string& unreadable : {std::string("/nonexistent/feed.txt"), std::filesystem::temp_directory_path().string()}) {
        SCOPED_TRACE(unreadable);
        try {
            bundled::FeedFileSource source(unreadable);
            ADD_FAILURE() << "opened " << unreadable;
        } catch (const FeedError& error) {
            EXPECT_EQ(std::string(error.what()), unreadable + ": cannot be read");
        }
    }
}

TEST(FeedFile, FileSourceReadsLinesAcrossItsReadsAndLongerThanThem)
{
    // Lines of every length around the reads' size, and one far longer (a long comment), so that
    // lines start and end at every place of a read.
    std::string text;
    std::vector<std::int32_t> expected;
    for (std::int32_t tick = 1; tick <= 20000; ++tick) {
        text += "09:00:00 2330.TW 2 0 1 " + std::to_string(tick) + " t48=" + std::to_string(104500 + tick);
        if (tick == 7000)
            text += " # " + std::string(1 << 20, 'c');
        // Zero to 36 trailing blanks vary the line lengths, and the two kinds of line end
        // alternate, so "\r\n" can also be split between two reads.
        text += std::string(static_cast<std::size_t>(tick % 37), ' ') + (tick % 2 == 0 ? "\r\n" : "\n");
        expected.push_back(tick);
    }
    text.pop_back();
    const TemporaryFile file("long", text);
    bundled::FeedFileSource source(file.Path());
    // The second pass shows that Rewind drops whatever was left from the first, the very long line
    // included.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        std::vector<std::int32_t> ticks;
        for (const bundled::TimedRecord* record = source.Next(); record != nullptr; record = source.Next()) {
            const auto* header = reinterpret_cast<const AlertDataNotify::AlertData*>(record->bytes.data());
            // Copied out because the record is packed, and push_back and the checks take
            // references.
            const std::int32_t tickNo = header->nTickNo;
            ticks.push_back(tickNo);
            // The price is tied to the tick number of the same line, so a line pieced together
            // from two others would show.
            EXPECT_EQ(GetTickInt(header, 48), 104500 + tickNo);
        }
        EXPECT_EQ(ticks, expected);
        source.Rewind();
    }
}
