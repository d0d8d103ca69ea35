// The exchange's snapshot records: the fields of both layouts, a trading day of records of every
// kind made into the proxy's records, prices at other decimals, the reasons a record is refused,
// and files told from feed files by their first line.
#include "host/bundled/FeedFile.h"
#include "host/bundled/FeedFileSource.h"
#include "host/bundled/SnapshotDecoder.h"
#include "host/bundled/SnapshotRecord.h"
#include "host/bundled/SymbolDirectory.h"

#include "records/FieldAccess.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The smallest 32-bit value, -2147483648, which the accessors return for a member that has no
// value. It is kept apart from 0, which is a real volume.
constexpr std::int32_t kAbsent = INT32_MIN;

// A record as the exchange's table writes it, and the line of it in either layout.
struct Dsp {
    // The defaults are blank flags, no price or volume and an empty book, so a test sets just the
    // members it is about.
    std::string code = "2330";
    std::string time = "090000000000"; // 12 digits; the layout before 2020-03-01 keeps the first 8
    char remark = ' ';
    char trend = ' ';
    char match = ' ';
    char tradeLimit = ' ';
    int price = 0; // hundredths
    int volume = 0;
    std::vector<std::pair<int, int>> bids; // price in hundredths, lots; as many as are shown
    std::vector<std::pair<int, int>> asks;
    char bidLimit = ' ';
    char askLimit = ' ';
    std::string date = "20240102";
};

// Pads with zeros on the left: 1234 at width 6 gives "001234". The width is a minimum, so a longer
// value would come out longer and run into the next field of the line. Callers keep their values
// within it.
std::string Digits(long value, int width)
{
    char text[32];
    std::snprintf(text, sizeof text, "%0*ld", width, value);
    return text;
}

// Every field at its 1-based position in the exchange's table; in the early layout the time has 8
// digits and every position after 18 is 4 less.
std::string Line(const Dsp& r, bool early)
{
    // Filled with a character that no field uses, so that the search at the end finds a position
    // nobody wrote. The fields written below must cover the line without a gap.
    std::string line(early ? 186 : 190, '?');
    const int shift = early ? -4 : 0;
    // Overwrites in place and turns the 1-based position into an index. As many characters go in
    // as come out, so the length of the line does not change.
    const auto put = [&line](int position, const std::string& text) { line.replace(static_cast<std::size_t>(position - 1), text.size(), text); };
    // Writes one side of the book: how many levels are shown, its limit flag, then five slots of
    // 14 characters, 6 for the price and 8 for the volume. Slots beyond the levels given are
    // filled with zeros. The third ask therefore starts at 111 + 2 * 14 = 139.
    const auto side = [&](int countAt, int limitAt, int firstAt, const std::vector<std::pair<int, int>>& levels, char limit) {
        put(countAt + shift, std::to_string(levels.size()));
        put(limitAt + shift, std::string(1, limit));
        for (int i = 0; i < 5; ++i) {
            const auto level = i < static_cast<int>(levels.size()) ? levels[static_cast<std::size_t>(i)] : std::pair { 0, 0 };
            put(firstAt + shift + 14 * i, Digits(level.first, 6) + Digits(level.second, 8));
        }
    };
    // The code field is six wide and padded with blanks on the right, so "2330" is followed by two
    // of them.
    put(1, (r.code + "      ").substr(0, 6));
    put(7, early ? r.time.substr(0, 8) : r.time);
    put(19 + shift, std::string { r.remark, r.trend, r.match, r.tradeLimit });
    put(23 + shift, Digits(r.price, 6));
    put(29 + shift, Digits(r.volume, 8));
    side(37, 38, 39, r.bids, r.bidLimit);
    side(109, 110, 111, r.asks, r.askLimit);
    put(181 + shift, r.date);
    put(189 + shift, "07");
    EXPECT_EQ(line.find('?'), std::string::npos) << line;
    return line;
}

// The symbols beside 2330 differ in what the decoder must handle: 00878 is of the type that trades
// in lots and odd shares, and the three P symbols have 0, 3 and 6 decimals. Their previous closes
// of 100, 100000 and 100000000 are all the same price, 100.
const char* const kDirectory = "2330.TW|1|2330|台積電|台积电|1|0|2|1000|2330.TW|104500\n"
                               "00878.TW|1|00878|國泰永續高股息|国泰永续高股息|12|0|2|1000|00878.TW|2215\n"
                               "P0.TW|1|P0|整數|整数|1|0|0|1000|P0.TW|100\n"
                               "P3.TW|1|P3|三位|三位|1|0|3|1000|P3.TW|100000\n"
                               "P6.TW|1|P6|六位|六位|1|0|6|1000|P6.TW|100000000\n";

// Gives a view into the record's own bytes. It is good until the record is filled again or
// destroyed, so fetch it anew after each Decode.
const AlertDataNotify::AlertData* Header(const bundled::TimedRecord& record)
{
    return reinterpret_cast<const AlertDataNotify::AlertData*>(record.bytes.data());
}

// Reads both numbers as local time: 20240102 gives year 124, month 0 and day 2 in the form mktime
// expects. The -1 leaves it to the library to find out whether summer time applies on that day.
std::int64_t LocalEpoch(int date, int hhmmss)
{
    std::tm tm {};
    tm.tm_year = date / 10000 - 1900;
    tm.tm_mon = date / 100 % 100 - 1;
    tm.tm_mday = date % 100;
    tm.tm_hour = hhmmss / 10000;
    tm.tm_min = hhmmss / 100 % 100;
    tm.tm_sec = hhmmss % 100;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// Writes the text on construction and removes the file on destruction, so it is also gone when an
// assertion returns early or an exception leaves the test. Two files alive at once need different
// names, since the process id is the same for both.
class TemporaryFile {
public:
    TemporaryFile(const std::string& name, const std::string& text)
        : m_path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid())))
    {
        // The stream is a temporary, closed at the end of this statement, so the text is in the
        // file before the constructor returns.
        std::ofstream(m_path, std::ios::binary) << text;
    }
    ~TemporaryFile() { std::filesystem::remove(m_path); }
    std::string Path() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
};

} // namespace

TEST(SnapshotFile, BothLayoutsReadEveryFieldFromItsPosition)
{
    Dsp r;
    r.code = "00632R";
    r.time = "093015123456";
    r.remark = 'S';
    r.trend = 'F';
    r.match = 'Y';
    r.tradeLimit = 'F';
    r.price = 1234;
    r.volume = 98765432;
    r.bids = { { 1233, 11 }, { 1232, 22 }, { 1231, 33 }, { 1230, 44 }, { 1229, 55 } };
    r.bidLimit = 'F';
    r.asks = { { 1235, 66 }, { 1236, 77 } };
    r.askLimit = 'R';
    r.date = "20191231";
    for (const bool early : { false, true }) {
        SCOPED_TRACE(early ? "186 bytes" : "190 bytes");
        // The carriage return is what remains of a Windows line end once the line feed is taken
        // off. It must not count towards the length by which the two layouts are told apart.
        const std::string line = Line(r, early) + "\r";
        ASSERT_TRUE(bundled::LooksLikeSnapshotRecord(line));
        const bundled::SnapshotRecord read = bundled::ReadSnapshotRecord(line);
        EXPECT_EQ(read.code, "00632R");
        EXPECT_EQ(read.time, 93015);
        // What follows the six digits of HHMMSS is read as a number. The early layout keeps
        // "09301512" and gives 12; the later one has all of "123456".
        EXPECT_EQ(read.fraction, early ? 12 : 123456);
        EXPECT_EQ(read.remark, bundled::kRemarkStabilising);
        EXPECT_EQ(read.trend, bundled::kTrendFalling);
        EXPECT_EQ(read.match, bundled::kMatchTrade);
        EXPECT_EQ(read.tradeLimit, bundled::kLimitDown);
        EXPECT_EQ(read.tradePrice, 1234);
        EXPECT_EQ(read.volume, 98765432);
        EXPECT_EQ(read.bids.shown, 5);
        EXPECT_EQ(read.bids.limit, bundled::kLimitDown);
        EXPECT_EQ(read.asks.shown, 2);
        EXPECT_EQ(read.asks.limit, bundled::kLimitUp);
        // Five bids fill their side, while the two asks leave three slots of zeros. Those must
        // read as price 0 and volume 0, with the count of shown levels telling them from real
        // ones.
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(read.bids.levels[i].price, r.bids[i].first) << i;
            EXPECT_EQ(read.bids.levels[i].volume, r.bids[i].second) << i;
            EXPECT_EQ(read.asks.levels[i].price, i < 2 ? r.asks[i].first : 0) << i;
            EXPECT_EQ(read.asks.levels[i].volume, i < 2 ? r.asks[i].second : 0) << i;
        }
        EXPECT_EQ(read.date, 20191231);
        EXPECT_EQ(read.staff, "07");
    }
}

TEST(SnapshotFile, ADayOfRecordsOfEveryKindBecomesTheProxysRecords)
{
    // Each step is a record of 2330 (two decimals, previous close 1045.00) after the ones above
    // it, and what its record must hold: kind, tick number, last price (48), tick volume (51),
    // total volume (52), best bid and ask (49, 50), bid and ask volumes of the five levels (22 to
    // 26, 32 to 36). kAbsent is the no-value marker; a step of kind 0 gives no record.
    struct Step {
        const char* what;
        // The exchange's record to decode. Its volume is the day's accumulated figure, while
        // tickVolume below is the difference the decoder must work out from the record before.
        Dsp record;
        int kind;
        int tickNo;
        int last;
        int tickVolume;
        int total;
        int bid;
        int ask;
        std::vector<int> bidVolumes;
        std::vector<int> askVolumes;
    };
    const auto dsp = [](const char* time, char remark, char trend, char match, int price, int volume,
                        std::vector<std::pair<int, int>> bids, std::vector<std::pair<int, int>> asks) {
        Dsp r;
        r.time = time;
        r.remark = remark;
        r.trend = trend;
        r.match = match;
        r.price = price;
        r.volume = volume;
        r.bids = std::move(bids);
        r.asks = std::move(asks);
        return r;
    };
    // The bid stands at the upper limit and nobody offers, so the ask side is empty. Best ask and
    // ask volumes must then read as absent, not as 0.
    Dsp limitUp = dsp("091000000000", ' ', 'R', 'Y', 114500, 400, { { 114500, 900 } }, {});
    limitUp.tradeLimit = 'R';
    limitUp.bidLimit = 'R';
    // It stands between two trades of 2330 to show that an unknown code leaves the other
    // security's volume and tick number alone: the next trade still gets 150 - 120 = 30.
    Dsp unknown = dsp("090001000000", ' ', ' ', 'Y', 5000, 3, { { 4990, 1 } }, { { 5000, 1 } });
    unknown.code = "9999";
    // Its volume of 7 is below the 305 before it, which within a day would be a fall and give no
    // tick volume. The changed date makes it a first trade instead, with tick number 1 and volume
    // 7.
    Dsp nextDay = dsp("090000000000", ' ', ' ', 'Y', 113000, 7, { { 112500, 1 } }, { { 113000, 2 } });
    nextDay.date = "20240103";
    const std::vector<int> none(5, kAbsent);
    // The order matters, because each step relies on what the decoder kept from those above. The
    // tick volumes are 120, then 150 - 120 = 30, 400 - 150 = 250 and 410 - 400 = 10; the fall to
    // 300 gives none, and 305 - 300 = 5 follows. The trial's 37 is never counted, or the opening
    // trade would show 83.
    const Step steps[] = {
        { "a trial calculation before the open carries its book and no trade",
          dsp("085900000000", 'T', ' ', 'Y', 104000, 37, { { 103500, 10 } }, { { 104000, 5 } }),
          1, 0, kAbsent, kAbsent, kAbsent, 103500, 104000, { 10, kAbsent, kAbsent, kAbsent, kAbsent }, { 5, kAbsent, kAbsent, kAbsent, kAbsent } },
        { "the opening trade's tick volume is the day's volume so far",
          dsp("090000123456", ' ', ' ', 'Y', 104500, 120, { { 104000, 10 }, { 103500, 20 } }, { { 104500, 5 }, { 105000, 7 } }),
          2, 1, 104500, 120, 120, 104000, 104500, { 10, 20, kAbsent, kAbsent, kAbsent }, { 5, 7, kAbsent, kAbsent, kAbsent } },
        { "a security the directory does not know gives no record", unknown, 0, 0, 0, 0, 0, 0, 0, {}, {} },
        { "a later trade's tick volume is the rise of the accumulated volume",
          dsp("090002000000", ' ', 'R', 'Y', 105000, 150, { { 104500, 10 } }, { { 105000, 5 } }),
          2, 2, 105000, 30, 150, 104500, 105000, { 10, kAbsent, kAbsent, kAbsent, kAbsent }, { 5, kAbsent, kAbsent, kAbsent, kAbsent } },
        { "a limit-up trade with no ask shown", limitUp,
          2, 3, 114500, 250, 400, 114500, kAbsent, { 900, kAbsent, kAbsent, kAbsent, kAbsent }, none },
        { "one order's intermediate price keeps the book shown last",
          dsp("091000500000", ' ', 'C', 'Y', 114000, 410, {}, {}),
          2, 4, 114000, 10, 410, 114500, kAbsent, { 900, kAbsent, kAbsent, kAbsent, kAbsent }, none },
        { "the book without a trade",
          dsp("091100000000", ' ', ' ', ' ', 114000, 410,
              { { 113500, 1 }, { 113000, 2 }, { 112500, 3 }, { 112000, 4 }, { 111500, 5 } },
              { { 114000, 6 }, { 114500, 7 }, { 115000, 8 }, { 115500, 9 }, { 116000, 10 } }),
          1, 4, kAbsent, kAbsent, 410, 113500, 114000, { 1, 2, 3, 4, 5 }, { 6, 7, 8, 9, 10 } },
        { "a stabilising measure is no trade",
          dsp("091200000000", 'S', ' ', 'S', 113500, 410, { { 113500, 1 } }, { { 114000, 2 } }),
          1, 4, kAbsent, kAbsent, 410, 113500, 114000, { 1, kAbsent, kAbsent, kAbsent, kAbsent }, { 2, kAbsent, kAbsent, kAbsent, kAbsent } },
        { "a fall of the accumulated volume gives a trade without tick volume",
          dsp("091300000000", ' ', 'F', 'Y', 113500, 300, { { 113000, 1 } }, { { 113500, 2 } }),
          2, 5, 113500, kAbsent, 300, 113000, 113500, { 1, kAbsent, kAbsent, kAbsent, kAbsent }, { 2, kAbsent, kAbsent, kAbsent, kAbsent } },
        { "after a fall the rises count from the lower figure",
          dsp("091400000000", ' ', ' ', 'Y', 113500, 305, { { 113000, 1 } }, { { 113500, 2 } }),
          2, 6, 113500, 5, 305, 113000, 113500, { 1, kAbsent, kAbsent, kAbsent, kAbsent }, { 2, kAbsent, kAbsent, kAbsent, kAbsent } },
        { "a new day counts its volume and ticks anew", nextDay,
          2, 1, 113000, 7, 7, 112500, 113000, { 1, kAbsent, kAbsent, kAbsent, kAbsent }, { 2, kAbsent, kAbsent, kAbsent, kAbsent } },
    };
    const bundled::SymbolDirectory directory = bundled::SymbolDirectory::Parse(kDirectory);
    for (const bool early : { false, true }) {
        SCOPED_TRACE(early ? "186 bytes" : "190 bytes");
        const auto counts = std::make_shared<bundled::FeedCounts>();
        // A new decoder and new counts for each layout, so the second pass starts the day from
        // nothing and must give the same results as the first.
        bundled::SnapshotDecoder decoder(directory, counts);
        // Reused for every step, so values from an earlier record would show up if Decode did not
        // replace them. The absent members in the later steps check this.
        bundled::TimedRecord record;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            const bool built = decoder.Decode(Line(step.record, early), record);
            ASSERT_EQ(built, step.kind != 0);
            // No record came of this step, so there is nothing of its own to compare.
            if (!built)
                continue;
            const auto* p = Header(record);
            const int date = std::stoi(step.record.date);
            // The first six digits are the clock time, and the fraction is dropped: "090000123456"
            // gives 90000. std::stoi reads in base ten, so the leading zero does no harm.
            const int time = std::stoi(step.record.time.substr(0, 6));
            // Read by value: the record is packed, so its members may not be bound to references.
            const std::int32_t kind = p->nKind;
            const std::int32_t exchange = p->nExchange;
            const std::int32_t recordTime = p->nTime;
            const std::int32_t tickNo = p->nTickNo;
            EXPECT_EQ(kind, step.kind);
            EXPECT_EQ(std::string(p->szCode), "2330");
            EXPECT_EQ(exchange, 1);
            EXPECT_EQ(recordTime, time);
            EXPECT_EQ(tickNo, step.tickNo);
            EXPECT_EQ(GetQuoteInt(p, 3), LocalEpoch(date, time));
            EXPECT_EQ(GetQuoteInt(p, 6), 104500);
            EXPECT_EQ(GetQuoteInt(p, 82), 104500);
            // Field 47 is the time as seconds since midnight: 091000 gives 9 * 3600 + 10 * 60 =
            // 33000.
            EXPECT_EQ(GetTickInt(p, 47), time / 10000 * 3600 + time / 100 % 100 * 60 + time % 100);
            EXPECT_EQ(GetTickInt(p, 48), step.last);
            EXPECT_EQ(GetTickInt(p, 51), step.tickVolume);
            EXPECT_EQ(GetTickInt(p, 52), step.total);
            EXPECT_EQ(GetQuoteInt(p, 52), step.total);
            // The best bid and ask are the first levels of the book and stand among the tick
            // members, also in a record without a trade. The volumes of the levels are read from
            // the quote part.
            EXPECT_EQ(GetTickInt(p, 49), step.bid);
            EXPECT_EQ(GetTickInt(p, 50), step.ask);
            for (int i = 0; i < 5; ++i) {
                EXPECT_EQ(GetQuoteInt(p, 22 + i), step.bidVolumes[static_cast<std::size_t>(i)]) << "bid level " << i + 1;
                EXPECT_EQ(GetQuoteInt(p, 32 + i), step.askVolumes[static_cast<std::size_t>(i)]) << "ask level " << i + 1;
            }
        }
        // One step in the list has an unknown code. The counter is shared with the decoder, which
        // raises it there instead of throwing.
        EXPECT_EQ(counts->unknownSecurities.load(), 1u);
    }
}

TEST(SnapshotFile, ASecurityOfLotsAndOddSharesGetsItsOwnRecordTypes)
{
    const bundled::SymbolDirectory directory = bundled::SymbolDirectory::Parse(kDirectory);
    bundled::SnapshotDecoder decoder(directory, std::make_shared<bundled::FeedCounts>());
    Dsp r;
    r.code = "00878";
    r.match = 'Y';
    r.price = 2230;
    // This is the first record the decoder sees, so the whole accumulated volume of 40 becomes the
    // tick volume.
    r.volume = 40;
    r.bids = { { 2220, 8 }, { 2210, 9 } };
    r.asks = { { 2230, 3 } };
    bundled::TimedRecord record;
    ASSERT_TRUE(decoder.Decode(Line(r, false), record));
    const auto* p = Header(record);
    const std::int32_t quoteType = p->nQuoteType;
    const std::int32_t tickType = p->nTickType;
    EXPECT_EQ(quoteType, 5);
    EXPECT_EQ(tickType, 10);
    EXPECT_EQ(GetTickInt(p, 48), 2230);
    EXPECT_EQ(GetTickInt(p, 51), 40);
    // The odd-share members of the trade and of the day's total are present with the value 0.
    // Absent would read as the marker instead.
    EXPECT_EQ(GetTickInt(p, 229), 0);
    EXPECT_EQ(GetTickInt(p, 1001), 0);
    EXPECT_EQ(GetQuoteInt(p, 1001), 0);
    // Lots per level, no odd shares: the file is of lots only.
    EXPECT_EQ(GetQuoteInt(p, 675), 8);
    EXPECT_EQ(GetQuoteInt(p, 676), 9);
    // Two bids and one ask are shown, so the third bid and the second ask have no value, whereas
    // the odd shares of a shown level are 0.
    EXPECT_EQ(GetQuoteInt(p, 677), kAbsent);
    EXPECT_EQ(GetQuoteInt(p, 690), 0);
    EXPECT_EQ(GetQuoteInt(p, 685), 3);
    EXPECT_EQ(GetQuoteInt(p, 686), kAbsent);
    EXPECT_EQ(GetQuoteInt(p, 695), 0);
}

TEST(SnapshotFile, PricesTakeTheSymbolsDecimalsExactlyOrTheRecordIsRefused)
{
    // symbol, trade price in hundredths, the raw last price or the reason it is refused.
    struct Case {
        const char* code;
        int price;
        int raw;
        const char* reason;
    };
    // Hundredths become raw prices by whole numbers, without rounding. P0 drops two digits, which
    // works for 1234.00 but not for 1234.50 or 1234.05. P3 multiplies by 10. P6 multiplies by
    // 10000: 2147480000 still fits below 2147483647, and 2147490000 does not.
    const Case cases[] = {
        { "P0", 123400, 1234, nullptr },
        { "P0", 123450, 0, "trade price 1234.50 has more decimals than the 0 of P0.TW" },
        { "P0", 123405, 0, "trade price 1234.05 has more decimals than the 0 of P0.TW" },
        { "P3", 123456, 1234560, nullptr },
        { "P6", 214748, 2147480000, nullptr },
        { "P6", 214749, 0, "trade price 2147.49 does not fit a raw price at the 6 decimals of P6.TW" },
        { "2330", 1, 1, nullptr },
    };
    const bundled::SymbolDirectory directory = bundled::SymbolDirectory::Parse(kDirectory);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.price));
        // A decoder of its own for each case keeps volumes and refusals of earlier rows out of it.
        bundled::SnapshotDecoder decoder(directory, std::make_shared<bundled::FeedCounts>());
        Dsp r;
        r.code = c.code;
        r.match = 'Y';
        r.price = c.price;
        r.volume = 1;
        bundled::TimedRecord record;
        if (c.reason == nullptr) {
            ASSERT_TRUE(decoder.Decode(Line(r, false), record));
            EXPECT_EQ(GetTickInt(Header(record), 48), c.raw);
            continue;
        }
        try {
            decoder.Decode(Line(r, false), record);
            ADD_FAILURE() << "took the price";
        } catch (const std::invalid_argument& error) {
            // The decoder gives the bare reason as an invalid_argument. File and line are added by
            // the source that reads the file, as the next test shows.
            EXPECT_STREQ(error.what(), c.reason);
        }
    }
}

TEST(SnapshotFile, ARefusedRecordIsNamedWithTheFileTheLineAndTheField)
{
    // A good record, then the record made bad at a 1-based position of the 190-byte layout.
    struct Case {
        const char* what;
        std::string line;
        const char* reason;
    };
    Dsp good;
    good.match = 'Y';
    good.price = 104500;
    good.volume = 1;
    good.bids = { { 104000, 1 } };
    const std::string line = Line(good, false);
    // Works on a copy and overwrites as many characters as it is given, so the spoiled record
    // keeps its 190 bytes and is refused for the field, not for its length.
    const auto at = [&line](int position, const std::string& text) {
        std::string bad = line;
        bad.replace(static_cast<std::size_t>(position - 1), text.size(), text);
        return bad;
    };
    // The positions follow the layout: the time starts at 7, so 11 is its fifth digit, and the
    // date at 181, so 185 is the month, which turns 20240102 into 20241302. A flag that cannot be
    // printed, such as the tab, is named by its byte value 9.
    const Case cases[] = {
        { "short", line.substr(0, 189), "a record of 189 bytes; snapshot records have 190 (186 before 2020-03-01)" },
        { "blank code", at(1, "      "), "the securities code is blank" },
        { "time", at(11, "x"), "display time \"0900x0000000\" is not 12 digits" },
        { "clock", at(7, "24"), "display time \"240000000000\" is no clock time HHMMSS" },
        { "remark", at(19, "X"), "remark 'X' is not blank, T or S" },
        { "trend", at(20, "Y"), "trend flag 'Y' is not blank, R, F or C" },
        { "match", at(21, "N"), "match flag 'N' is not blank, Y or S" },
        { "limit", at(22, "U"), "trade limit flag 'U' is not blank, R or F" },
        { "price", at(25, " "), "trade price \"10 500\" is not 6 digits" },
        { "volume", at(36, "-"), "accumulated volume \"0000000-\" is not 8 digits" },
        { "levels", at(37, "6"), "bid levels shown 6 is more than five" },
        { "bid limit", at(38, "\t"), "bid limit flag byte 9 is not blank, R or F" },
        { "third ask", at(139, "A"), "ask 3 price \"A00000\" is not 6 digits" },
        { "date", at(185, "13"), "display date \"20241302\" is no calendar date YYYYMMDD" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TemporaryFile file("dsp-bad", line + "\n" + c.line + "\n");
        bundled::FeedFileSource source(file.Path(), bundled::FeedFormat::TwseDsp, nullptr);
        try {
            // Reads the records one after the other, passes the good one and must throw at the
            // second.
            bundled::CheckRecords(source);
            ADD_FAILURE() << "read the record";
        } catch (const bundled::FeedError& error) {
            EXPECT_EQ(error.line(), 2);
            EXPECT_EQ(std::string(error.what()), file.Path() + ": line 2: " + c.reason);
        }
    }
}

TEST(SnapshotFile, TheFirstLineTellsASnapshotFileFromAFeedFileAndAReplayStartsTheDayAgain)
{
    // Replaces the directory that sources created without one of their own look symbols up in. It
    // is shared by the whole program, so the last line of the test puts the bundled one back for
    // the tests that follow.
    bundled::InstallDirectory(bundled::SymbolDirectory::Parse(kDirectory));
    Dsp first;
    first.match = 'Y';
    first.price = 104500;
    first.volume = 10;
    Dsp second = first;
    second.time = "090001000000";
    second.volume = 25;
    // Windows line ends, as a file copied from elsewhere may have.
    const TemporaryFile dsp("dsp20240102", Line(first, false) + "\r\n" + Line(second, false) + "\r\n");
    bundled::FeedFileSource source(dsp.Path(), bundled::FeedFormat::Detect);
    // The second pass must give 10 and 25 - 10 = 15 again. If Rewind kept the day's figures, its
    // first record would be a fall from 25 to 10 and have no tick volume.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        source.Rewind();
        std::vector<int> tickVolumes;
        for (const bundled::TimedRecord* record = source.Next(); record != nullptr; record = source.Next())
            tickVolumes.push_back(GetTickInt(Header(*record), 51));
        EXPECT_EQ(tickVolumes, (std::vector<int> { 10, 15 }));
    }

    // A blank line and a comment come before the one record, so the format has to be told from a
    // line that is neither blank nor data.
    const TemporaryFile feed("feed", "\n# a feed\n09:00:05 2330.TW 1 1 0 0 6=6000\n");
    bundled::FeedFileSource feedSource(feed.Path(), bundled::FeedFormat::Detect);
    EXPECT_EQ(bundled::CheckRecords(feedSource), 1u);
    // Told to read snapshot records, a feed file is refused at its first line that is not blank.
    bundled::FeedFileSource forced(feed.Path(), bundled::FeedFormat::TwseDsp);
    try {
        bundled::CheckRecords(forced);
        ADD_FAILURE() << "read a feed as snapshot records";
    } catch (const bundled::FeedError& error) {
        EXPECT_EQ(error.line(), 2);
    }
    bundled::InstallDirectory(bundled::SymbolDirectory::Bundled());
}
