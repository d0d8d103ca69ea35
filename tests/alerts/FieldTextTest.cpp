// Field values and display texts of records built for bundled symbols: every row of the field
// table, the symbol ID, the volume formatters, and the numbers that stand in for the texts.
#include "alerts/FieldText.h"

#include "host/bundled/RecordBuilder.h"
#include "host/bundled/SymbolDirectory.h"
#include "host/lmStock.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

using AlertDataNotify::AlertData;
using QuoteFields = std::vector<std::pair<std::int32_t, double>>;
using TickFields = std::vector<std::pair<std::int32_t, std::int32_t>>;

// GetFieldText returns this when a field has no value. It is also INT32_MIN itself, so a computed
// result equal to that number cannot be told from an absent one, and the volume formatter's rows
// expect "--" for it.
constexpr std::int32_t kNoValue = INT32_MIN;
// A bid or ask with this raw value is expected to print undivided: 2330.TW has 2 decimals, yet the
// text stays "999999999", and a symbol the directory lacks gives the same text.
constexpr std::int32_t kMarket = 999999999;

// Owns the bytes that get() and header() reinterpret in place. Both pointers lead into the vector,
// so the Record must outlive them and the vector must not be resized while they are in use.
struct Record {
    std::vector<unsigned char> bytes;
    const AlertData* get() const { return reinterpret_cast<const AlertData*>(bytes.data()); }
    AlertData* header() { return reinterpret_cast<AlertData*>(bytes.data()); }
};

// Builds a full record through the bundled builder. Quote values are doubles and tick values
// int32, as the event keeps them in separate lists. The lists are taken by value and then moved,
// so a list shared by several cases, such as the order levels, is copied for each call and stays
// intact.
Record Make(const std::string& id, std::int32_t quoteType, QuoteFields quote, std::int32_t tickType = 0,
            TickFields tick = {}, std::int32_t time = 0)
{
    bundled::FeedEvent event;
    event.time = time;
    event.symbolId = id;
    event.kind = 2;
    event.quoteType = quoteType;
    event.tickType = tickType;
    event.quoteFields = std::move(quote);
    event.tickFields = std::move(tick);
    return { bundled::BuildRecord(event) };
}

// Fills only the exchange and the code, without the builder, so that exchanges and codes no real
// symbol has can be tried. The byte count is explicit because a code may be empty, hold white
// space or lack a terminator; it must not exceed the size of szCode. Bytes after a shorter code
// stay zero from the initialisation of h.
Record Header(std::int16_t exchange, const char* code, std::size_t codeBytes)
{
    Record r { std::vector<unsigned char>(sizeof(AlertData)) };
    AlertData h {};
    h.nExchange = exchange;
    std::memcpy(h.szCode, code, codeBytes);
    std::memcpy(r.bytes.data(), &h, sizeof h);
    return r;
}

// Symbols that the bundled directory lacks: every decimal count from 0 to 6 and the symbol types
// and subtypes that only some formatters tell apart.
// columns: id|exchange|code|name|name|type|subtype|decimals|trade unit|read ID|previous close
constexpr const char* kExtraSymbols = "D0.TW|1|D0|D0|D0|1|0|0|1|D0.TW|100\n"
                                      "D1.TW|1|D1|D1|D1|1|0|1|1|D1.TW|100\n"
                                      "D2.TW|1|D2|D2|D2|1|0|2|1|D2.TW|100\n"
                                      "D3.TW|1|D3|D3|D3|1|0|3|1|D3.TW|100\n"
                                      "D4.TW|1|D4|D4|D4|1|0|4|1|D4.TW|100\n"
                                      "D5.TW|1|D5|D5|D5|1|0|5|1|D5.TW|100\n"
                                      "D6.TW|1|D6|D6|D6|1|0|6|1|D6.TW|100\n"
                                      "SPR.TF|3|SPR|SPR|SPR|4|0|0|1|SPR.TF|10\n"
                                      "FND.TW|1|FND|FND|FND|7|0|2|1|FND.TW|1000\n"
                                      "ODD.TW|1|ODD|ODD|ODD|12|602|2|1000|ODD.TW|1000\n"
                                      "USX.US|12|USX|USX|USX|16|2|2|10|USX.US|1000\n"
                                      "A15.SH|8|A15|A15|A15|15|3|2|100|A15.SH|1000\n";

// Restores the time zone and the symbol directory that a test changes.
class FieldText : public testing::Test {
protected:
    // Keeps the old TZ as a string copy, since the pointer from getenv may not survive the setenv
    // that follows. The fixed zone makes the date rows independent of the machine, and tzset makes
    // the C library pick the change up at once.
    void SetUp() override
    {
        if (const char* tz = std::getenv("TZ"))
            m_savedTz = tz;
        setenv("TZ", "Asia/Taipei", 1);
        tzset();
    }

    void TearDown() override
    {
        // An unset TZ and an empty one are different states, so the variable is removed, not set
        // to "", when there was none before.
        if (m_savedTz)
            setenv("TZ", m_savedTz->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        // The installed directory outlives a single test, so the bundled one is put back even when
        // the test never changed it.
        bundled::InstallDirectory(bundled::SymbolDirectory::Bundled());
    }

    // The directory is parsed from kExtraSymbols alone. A test that also needs a bundled symbol
    // such as 2330.TW therefore checks those rows before this call, or installs the right
    // directory for each row.
    static void InstallExtraSymbols() { bundled::InstallDirectory(bundled::SymbolDirectory::Parse(kExtraSymbols)); }

private:
    std::optional<std::string> m_savedTz;
};

struct FieldCase {
    const char* what;
    std::string id;
    std::int32_t quoteType;
    QuoteFields quote;
    std::int32_t tickType;
    TickFields tick;
    std::int32_t time; // nTime, HHMMSS
    std::int32_t field;
    // The expected return value, before any decimal point is set: 104500 goes with the text
    // "1045.00" at 2 decimals. It is checked apart from the text because the two can disagree on
    // presence, as when a price of an unknown symbol returns 5 but shows "--".
    std::int32_t raw;
    const char* text;
};

void CheckFieldCases(const std::vector<FieldCase>& cases)
{
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << ": " << c.id << " field " << c.field << " quote type "
                                        << c.quoteType << " tick type " << c.tickType << " nTime " << c.time);
        const Record r = Make(c.id, c.quoteType, c.quote, c.tickType, c.tick, c.time);
        // The text starts out filled so that a field that is meant to give "" or "--" fails if
        // GetFieldText merely leaves its output alone.
        CString text("left over");
        EXPECT_EQ(GetFieldText(r.get(), c.field, text), c.raw);
        EXPECT_EQ(text.str(), c.text);
    }
}

// Expected values from the field table's rules; 2330.TW is a listed stock (type 1) at 2 decimals
// in lots of 1000, TXF.TF a future (type 2) at 0, TXO.TF an option (3) at 1, 0700.HK a Hong Kong
// stock (16, exchange 7) at 3, AAPL.US a US stock (16, exchange 12) in units, USDTWD.FX quoted by
// bid (17) at 4, IX0001.TW the market index (6, subtype 1), 00878.TW lots and odd shares (12).
TEST_F(FieldText, PricesAndWholeNumbersByTheirSources)
{
    // Many rows put a value in two sources to show which one wins. Field 6 takes its own value of
    // 104500 over the 1 in field 82, while 52 takes the tick's 5000 over the quote's 1. For 17 a
    // quote of 0 counts as missing, and with an empty tick the result is absent. Field 532
    // replaces field 5 only for Hong Kong and only at 10 or 11.
    CheckFieldCases({
        { "5 from the record", "2330.TW", 2, { { 5, 3 } }, 0, {}, 0, 5, 3, "3" },
        { "5 from board 10 in Hong Kong", "0700.HK", 2, { { 5, 3 }, { 532, 10 } }, 0, {}, 0, 5, 10, "10" },
        { "5 from board 11 in Hong Kong", "0700.HK", 2, { { 5, 3 }, { 532, 11 } }, 0, {}, 0, 5, 11, "11" },
        { "5 board 12 in Hong Kong", "0700.HK", 2, { { 5, 3 }, { 532, 12 } }, 0, {}, 0, 5, 3, "3" },
        { "5 board 10 outside Hong Kong", "2330.TW", 2, { { 5, 3 }, { 532, 10 } }, 0, {}, 0, 5, 3, "3" },
        { "6 previous close", "2330.TW", 4, { { 6, 104500 }, { 82, 1 } }, 0, {}, 0, 6, 104500, "1045.00" },
        { "6 else 82", "2330.TW", 4, { { 82, 104000 } }, 0, {}, 0, 6, 104000, "1040.00" },
        { "6 absent", "2330.TW", 4, {}, 0, {}, 0, 6, kNoValue, "--" },
        { "10", "2330.TW", 4, { { 10, 105000 } }, 0, {}, 0, 10, 105000, "1050.00" },
        { "11 absent", "2330.TW", 4, {}, 0, {}, 0, 11, kNoValue, "--" },
        { "82 at one decimal", "TXO.TF", 4, { { 82, 3855 } }, 0, {}, 0, 82, 3855, "385.5" },
        { "83 negative", "2330.TW", 4, { { 83, -5 } }, 0, {}, 0, 83, -5, "-0.05" },
        { "13", "2330.TW", 4, { { 13, 123456 } }, 0, {}, 0, 13, 123456, "123456" },
        { "14", "2330.TW", 4, { { 14, 300 } }, 0, {}, 0, 14, 300, "300" },
        { "15 absent", "2330.TW", 4, {}, 0, {}, 0, 15, kNoValue, "--" },
        { "17 from the quote", "2330.TW", 4, { { 17, 106000 } }, 0, {}, 0, 17, 106000, "1060.00" },
        { "17 of 0 falls back to the tick", "2330.TW", 4, { { 17, 0 } }, 1, {}, 0, 17, kNoValue, "--" },
        { "27 from the quote", "2330.TW", 4, { { 27, 99000 } }, 0, {}, 0, 27, 99000, "990.00" },
        { "52 from the tick", "2330.TW", 4, { { 52, 1 } }, 1, { { 52, 5000 } }, 0, 52, 5000, "5000" },
        { "52 else the quote", "2330.TW", 4, { { 52, 4000 } }, 1, {}, 0, 52, 4000, "4000" },
        { "229 from the tick", "00878.TW", 5, { { 229, 1 } }, 10, { { 229, 250 } }, 0, 229, 250, "250" },
        { "229 else the quote", "00878.TW", 5, { { 229, 300 } }, 0, {}, 0, 229, 300, "300" },
        { "1001 else the quote", "00878.TW", 5, { { 1001, 730 } }, 0, {}, 0, 1001, 730, "730" },
        { "128 trade unit", "2330.TW", 4, {}, 0, {}, 0, 128, 1000, "1000" },
        { "128 of a symbol the host lacks", "9999.TW", 4, {}, 0, {}, 0, 128, 1, "1" },
        { "price of a symbol the host lacks", "9999.TW", 4, { { 10, 5 } }, 0, {}, 0, 10, 5, "--" },
        { "a field the table lacks", "2330.TW", 4, { { 7, 5 } }, 0, {}, 0, 7, kNoValue, "" },
        { "another field the table lacks", "2330.TW", 4, {}, 0, {}, 0, 999, kNoValue, "" },
    });
}

TEST_F(FieldText, TradeBidAskAndVolumes)
{
    // A tick of 0 means different things by type. For a stock it is a value, so 51 returns 0 and
    // not the quote's 7; for a future or an option it is absent, and the quote is not tried
    // either. A bid of 0 does fall back to the quote. USDTWD.FX ignores its own 48 and shows field
    // 49: 324200 at 4 decimals is "32.4200".
    CheckFieldCases({
        { "48 from the tick", "2330.TW", 4, { { 48, 1 } }, 1, { { 48, 105000 } }, 0, 48, 105000, "1050.00" },
        { "48 else the quote", "2330.TW", 4, { { 5, 52 }, { 48, 104000 } }, 1, {}, 0, 48, 104000, "1040.00" },
        { "48 of 0 of a stock", "2330.TW", 4, {}, 1, { { 48, 0 } }, 0, 48, 0, "0.00" },
        { "48 of 0 of a future", "TXF.TF", 4, { { 48, 22950 } }, 1, { { 48, 0 } }, 0, 48, kNoValue, "--" },
        { "48 of 0 of an option", "TXO.TF", 4, { { 48, 3850 } }, 1, { { 48, 0 } }, 0, 48, kNoValue, "--" },
        { "48 of a future", "TXF.TF", 4, {}, 1, { { 48, 22950 } }, 0, 48, 22950, "22950" },
        { "48 of a bid-quoted rate is its bid", "USDTWD.FX", 12, {}, 1, { { 48, 1 }, { 49, 324200 } }, 0, 48, 324200, "32.4200" },
        { "49 from the tick", "2330.TW", 12, { { 49, 1 } }, 1, { { 49, 104500 } }, 0, 49, 104500, "1045.00" },
        { "49 tick 0 falls back", "2330.TW", 12, { { 49, 104000 } }, 1, { { 49, 0 } }, 0, 49, 104000, "1040.00" },
        { "49 at market", "2330.TW", 12, {}, 1, { { 49, kMarket } }, 0, 49, kMarket, "999999999" },
        { "50 at market, unknown symbol", "9999.TW", 12, {}, 1, { { 50, kMarket } }, 0, 50, kMarket, "999999999" },
        { "50 absent", "2330.TW", 12, {}, 1, {}, 0, 50, kNoValue, "--" },
        { "51 from the tick", "2330.TW", 4, { { 51, 7 } }, 1, { { 51, 25 } }, 0, 51, 25, "25" },
        { "51 else the quote", "2330.TW", 4, { { 5, 52 }, { 51, 7 } }, 1, {}, 0, 51, 7, "7" },
        { "51 of 0 of a stock", "2330.TW", 4, { { 51, 7 } }, 1, { { 51, 0 } }, 0, 51, 0, "0" },
        { "51 of 0 of a future", "TXF.TF", 4, { { 51, 7 } }, 1, { { 51, 0 } }, 0, 51, kNoValue, "--" },
    });
}

TEST_F(FieldText, TimeOfDay)
{
    // The raw value is seconds since midnight, while nTime is HHMMSS: 93015 becomes 9*3600 + 30*60
    // + 15 = 34215. A tick above 0 beats nTime. A 0 that was read comes back as 0, but its text is
    // "--" just as for an absent time. Hours do not wrap at a day, so 360000 seconds print as
    // "100:00:00".
    CheckFieldCases({
        { "47 from nTime", "2330.TW", 2, {}, 0, {}, 93015, 47, 34215, "09:30:15" },
        { "47 from the tick", "2330.TW", 2, {}, 1, { { 47, 34200 } }, 93015, 47, 34200, "09:30:00" },
        { "47 tick 0, from the quote", "2330.TW", 4, { { 5, 52 }, { 47, 36001 } }, 1, { { 47, 0 } }, 0, 47, 36001, "10:00:01" },
        { "47 read 0 everywhere", "2330.TW", 4, { { 5, 52 }, { 47, 0 } }, 1, { { 47, 0 } }, 0, 47, 0, "--" },
        { "47 negative tick, no nTime", "2330.TW", 2, {}, 1, { { 47, -5 } }, 0, 47, kNoValue, "--" },
        { "47 past a day", "2330.TW", 2, {}, 1, { { 47, 360000 } }, 0, 47, 360000, "100:00:00" },
    });
}

// The field holds seconds since 1970 and the result is the day packed as YYYYMMDD. The first row
// depends on the zone set in SetUp, since in UTC it would give 20240130. The negative row is
// 1969-12-31 08:00 in Taipei, so times before 1970 must convert too.
TEST_F(FieldText, DateIsTheLocalCalendarDay)
{
    // 2024-01-30 17:00 UTC is 2024-01-31 01:00 in Taipei (UTC+8).
    CheckFieldCases({
        { "local date", "2330.TW", 2, { { 3, 1706634000 } }, 0, {}, 0, 3, 20240131, "2024:01:31" },
        { "0 is returned as read", "2330.TW", 2, { { 3, 0 } }, 0, {}, 0, 3, 0, "--" },
        { "absent", "2330.TW", 0, {}, 0, {}, 0, 3, kNoValue, "--" },
        { "before 1970", "2330.TW", 2, { { 3, -86400 } }, 0, {}, 0, 3, 19691231, "1969:12:31" },
    });
}

TEST_F(FieldText, BasisChangeAndRatio)
{
    // For 66 the raw value is cut to an integer while the text keeps the double, so -0.4 returns 0
    // and prints "-0.40". Field 79 is in hundredths of a percent: 100 on 103 is -3/103, or -291.
    // Halves round away from zero, and the sign comes from the direction of the move, so a rise of
    // 1 on 10000000 rounds to 0 but prints "+0.00". Field 80 truncates instead: 2 of 3 gives 6666.
    CheckFieldCases({
        { "66 positive", "TXF.TF", 4, { { 66, 1.5 } }, 0, {}, 0, 66, 1, "+1.50" },
        { "66 small negative", "TXF.TF", 4, { { 66, -0.4 } }, 0, {}, 0, 66, 0, "-0.40" },
        { "66 zero", "TXF.TF", 4, { { 66, 0.0 } }, 0, {}, 0, 66, 0, "0.00" },
        { "66 absent", "TXF.TF", 4, {}, 0, {}, 0, 66, kNoValue, "--" },
        { "78 up", "2330.TW", 4, { { 6, 104500 } }, 1, { { 48, 105000 } }, 0, 78, 500, "5.00" },
        { "78 down, close from 82", "2330.TW", 4, { { 82, 104500 } }, 1, { { 48, 103000 } }, 0, 78, -1500, "-15.00" },
        { "78 without a close", "2330.TW", 4, {}, 1, { { 48, 103000 } }, 0, 78, kNoValue, "--" },
        { "79 105 on 100", "2330.TW", 4, { { 6, 100 } }, 1, { { 48, 105 } }, 0, 79, 500, "+5.00" },
        { "79 100 on 103", "2330.TW", 4, { { 6, 103 } }, 1, { { 48, 100 } }, 0, 79, -291, "-2.91" },
        { "79 half rounds up", "2330.TW", 4, { { 6, 20000 } }, 1, { { 48, 20001 } }, 0, 79, 1, "+0.01" },
        { "79 half rounds down", "2330.TW", 4, { { 6, 20000 } }, 1, { { 48, 19999 } }, 0, 79, -1, "-0.01" },
        { "79 tiny rise", "2330.TW", 4, { { 6, 10000000 } }, 1, { { 48, 10000001 } }, 0, 79, 0, "+0.00" },
        { "79 tiny fall", "2330.TW", 4, { { 6, 10000000 } }, 1, { { 48, 9999999 } }, 0, 79, 0, "-0.00" },
        { "79 no change", "2330.TW", 4, { { 6, 10000 } }, 1, { { 48, 10000 } }, 0, 79, 0, "0.00" },
        { "79 zero price", "2330.TW", 4, { { 6, 10000 } }, 1, { { 48, 0 } }, 0, 79, kNoValue, "--" },
        { "79 zero price of the index", "IX0001.TW", 4, { { 6, 100 } }, 1, { { 48, 0 } }, 0, 79, -10000, "-100.00" },
        { "79 zero close of the index", "IX0001.TW", 4, { { 6, 0 } }, 1, { { 48, 5 } }, 0, 79, kNoValue, "--" },
        { "79 beyond int32", "2330.TW", 4, { { 6, 1 } }, 1, { { 48, 2000000000 } }, 0, 79, kNoValue, "--" },
        { "80 300 and 700", "2330.TW", 4, { { 14, 300 }, { 15, 700 } }, 0, {}, 0, 80, 7000, "70.00%" },
        { "80 truncates", "2330.TW", 4, { { 14, 1 }, { 15, 2 } }, 0, {}, 0, 80, 6666, "66.66%" },
        { "80 no inner volume", "2330.TW", 4, { { 14, 0 }, { 15, 2 } }, 0, {}, 0, 80, kNoValue, "--" },
        { "80 no outer volume", "2330.TW", 4, { { 14, 5 } }, 0, {}, 0, 80, kNoValue, "--" },
    });
}

TEST_F(FieldText, OrderTotalsBySymbolType)
{
    // For a stock, 72 adds fields 22 to 26 (1+2+3+4+5 = 15) and 74 gets 10+20 = 30 from 32 and 33.
    // A US stock uses the first level only, times its trade unit. Futures and Hong Kong stocks do
    // not sum, so they stay absent although these levels are present.
    const QuoteFields levels = { { 22, 1 }, { 23, 2 }, { 24, 3 }, { 25, 4 }, { 26, 5 }, { 32, 10 }, { 33, 20 } };
    const QuoteFields gap = { { 22, 1 }, { 23, 2 }, { 25, 4 }, { 26, 5 } };
    // Each level fits an int32 but their sum of 4e9 does not, so the total must turn absent and
    // not wrap.
    const QuoteFields huge = { { 22, 2e9 }, { 23, 2e9 } };
    // A level counts only when both its lots and its odd shares are present. For 72 that gives
    // 1010 + 2020 + 3030 + 4040 = 10100, and the 5 lots of field 679 add nothing because no odd
    // shares go with them. For 74 the single pair 685 and 695 gives 7*1000 + 9 = 7009.
    const QuoteFields lots = { { 675, 1 }, { 676, 2 }, { 677, 3 }, { 678, 4 }, { 679, 5 }, { 690, 10 }, { 691, 20 },
                               { 692, 30 }, { 693, 40 }, { 685, 7 }, { 695, 9 } };
    CheckFieldCases({
        { "72 of a stock sums five levels", "2330.TW", 4, levels, 0, {}, 0, 72, 15, "15" },
        { "72 skips an absent level", "2330.TW", 4, gap, 0, {}, 0, 72, 12, "12" },
        { "74 of an OTC stock", "6488.TE", 4, levels, 0, {}, 0, 74, 30, "30" },
        { "72 of the index, no levels", "IX0001.TW", 4, {}, 0, {}, 0, 72, 0, "0" },
        { "72 whose sum leaves int32", "2330.TW", 4, huge, 0, {}, 0, 72, kNoValue, "--" },
        { "72 of a future is its own field", "TXF.TF", 4, levels, 0, {}, 0, 72, kNoValue, "--" },
        // 1 to 5 lots of 1000 plus odd shares 10 to 40; the fifth level has no odd shares.
        { "72 lots and odd shares", "00878.TW", 5, lots, 0, {}, 0, 72, 10100, "10100" },
        { "74 lots and odd shares", "00878.TW", 5, lots, 0, {}, 0, 74, 7009, "7009" },
        { "74 lots without levels", "00878.TW", 5, {}, 0, {}, 0, 74, 0, "0" },
        { "72 of a US stock", "AAPL.US", 4, levels, 0, {}, 0, 72, 1, "1" },
        { "72 of a US stock, L0 absent", "AAPL.US", 4, {}, 0, {}, 0, 72, kNoValue, "--" },
        { "72 of a Hong Kong stock", "0700.HK", 4, levels, 0, {}, 0, 72, kNoValue, "--" },
    });
    // This comes after the rows above because they look up bundled symbols. USX.US has a trade
    // unit of 10, so its first level in field 32 gives 10*10 = 100; with AAPL.US and its unit of 1
    // the multiplication would not show.
    InstallExtraSymbols();
    CheckFieldCases({ { "74 of a US stock in lots of 10", "USX.US", 4, levels, 0, {}, 0, 74, 100, "100" } });
}

TEST_F(FieldText, NullRecord)
{
    // columns: field, text
    const struct {
        // Even without a record the field number decides the text: a field in the table shows
        // "--", and one the table lacks, such as 7, shows nothing.
        std::int32_t field;
        const char* text;
    } cases[] = { { 48, "--" }, { 3, "--" }, { 47, "--" }, { 128, "--" }, { 7, "" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "field " << c.field);
        CString text("left over");
        EXPECT_EQ(GetFieldText(nullptr, c.field, text), kNoValue);
        EXPECT_EQ(text.str(), c.text);
    }
    EXPECT_EQ(GetItemSymbolID(nullptr).str(), "");
    EXPECT_EQ(GetItemSymbolType(nullptr), kNoValue);
    EXPECT_EQ(GetItemTradeUnit(nullptr), kNoValue);
    CString text("left over");
    // Unlike GetFieldText, FormatFieldValue leaves the caller's text as it was when the record is
    // null, so a caller cannot rely on it to clear old text.
    EXPECT_FALSE(FormatFieldValue(nullptr, text, 5, 51));
    EXPECT_EQ(text.str(), "left over");
}

TEST_F(FieldText, SymbolIdAndAttributes)
{
    // columns: exchange, code bytes, byte count, symbol ID
    const struct {
        std::int16_t exchange;
        const char* code;
        std::size_t bytes;
        const char* id;
    } cases[] = {
        { 1, "2330", 4, "2330.TW" },   { 2, "6488", 4, "6488.TE" },  { 3, "TXF", 3, "TXF.TF" },
        { 4, "CN", 2, "CN.SG" },       { 5, "USD", 3, "USD.FX" },    { 6, "CL", 2, "CL.FS" },
        { 7, "0700", 4, "0700.HK" },   { 8, "600519", 6, "600519.SH" }, { 9, "000001", 6, "000001.SZ" },
        { 11, "7203", 4, "7203.JP" },  { 12, "AAPL", 4, "AAPL.US" }, { 21, "VOD", 3, "VOD.LN" },
        { 22, "SAP", 3, "SAP.GE" },    { 1, " \t2330 \r\n", 10, "2330.TW" },
        { 1, "    ", 4, "" },          { 1, "", 0, "" },             { 10, "2330", 4, "" },
        { 0, "2330", 4, "" },          { 13, "2330", 4, "" },        { -1, "2330", 4, "" },
        // A code that fills its array without a terminator is read up to the array's end.
        { 1, "ABCDEFGHIJKLMNOPQ", 17, "ABCDEFGHIJKLMNOPQ.TW" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "exchange " << c.exchange << " code \"" << c.code << "\"");
        // The symbol ID is the code without surrounding white space plus a suffix chosen by
        // exchange. A blank code or an exchange without a suffix, such as 10 or 13, gives an empty
        // ID and not a bare code.
        const Record r = Header(c.exchange, c.code, c.bytes);
        EXPECT_EQ(GetItemSymbolID(r.get()).str(), c.id);
    }

    // columns: symbol, type, subtype, decimals, exchange, trade unit (from the bundled directory)
    const struct {
        // The 9999.TW row fixes the defaults for a symbol the directory lacks: 0 throughout, even
        // for the exchange despite the .TW suffix, but a trade unit of 1, so that multiplying by
        // it leaves a quantity unchanged.
        const char* id;
        std::int32_t type, subType, decimals, exchange, unit;
    } attributes[] = {
        { "2330.TW", 1, 0, 2, 1, 1000 },   { "0700.HK", 16, 1, 3, 7, 100 }, { "AAPL.US", 16, 2, 2, 12, 1 },
        { "IX0001.TW", 6, 1, 2, 1, 1 },    { "9999.TW", 0, 0, 0, 0, 1 },
    };
    for (const auto& a : attributes) {
        SCOPED_TRACE(a.id);
        Record r = Make(a.id, 2, {});
        EXPECT_EQ(GetItemSymbolType(r.get()), a.type);
        EXPECT_EQ(GetItemSubType(r.get()), a.subType);
        EXPECT_EQ(GetItemDecimalPt(r.get()), a.decimals);
        EXPECT_EQ(GetItemExchID(r.get()), a.exchange);
        EXPECT_EQ(GetItemTradeUnit(r.get()), a.unit);
        // The flag in the record overrides the directory: 2330.TW drops from a unit of 1000 to 1,
        // both in the direct getter and in field 128. It is set after the first checks, which need
        // the directory's unit.
        r.header()->nUnitFlag = 1;
        EXPECT_EQ(GetItemTradeUnit(r.get()), 1);
        CString text;
        EXPECT_EQ(GetFieldText(r.get(), 128, text), 1);
    }
}

TEST(FormatAbbrev, ThresholdsAreInclusive)
{
    // columns: value, text (the list of the formatter's rules, each bound and its neighbour)
    const struct {
        // The step is chosen by absolute value before rounding, which is why 999999 gives "1000K"
        // and 99999 gives "100.0K" and neither moves up a step. Between 10000 and 100000 an exact
        // multiple of 1000 drops its decimal, so 12000 is "12K" but 12345 is "12.3K". Plain
        // numbers round halves to even: 12.5 gives "12" and 13.5 gives "14".
        double v;
        const char* text;
    } cases[] = {
        { 150000000, "150M" }, { 100000000, "100M" }, { -100000000, "-100M" }, { 12345678, "12.35M" },
        { 1000000, "1.00M" },  { -1000000, "-1.00M" }, { 999999, "1000K" },   { 999000, "999K" },
        { 100000, "100K" },    { 99999, "100.0K" },   { 12000, "12K" },       { 12345, "12.3K" },
        { -12345, "-12.3K" },  { 10000, "10K" },      { -10000, "-10K" },     { 9999, "9999" },
        { -9999, "-9999" },    { 0, "0" },            { 12.5, "12" },         { 13.5, "14" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.v);
        CString text;
        FormatAbbrev(c.v, text);
        EXPECT_EQ(text.str(), c.text);
    }
}

namespace {

// A row of FormatFieldValue's cases: symbol, quote 13 (total volume), value, field, the text and
// whether it is abbreviated.
struct FieldValueCase {
    const char* id;
    std::int32_t total;
    double value;
    std::int32_t field;
    const char* text;
    bool abbreviated;
};

void CheckFieldValues(std::span<const FieldValueCase> cases)
{
    for (const FieldValueCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " value " << c.value << " field " << c.field << " total " << c.total);
        const Record r = Make(c.id, 4, { { 13, c.total } });
        CString text("left over");
        // The result is an integer BOOL, so it is compared with FALSE first; any nonzero value
        // then counts as abbreviated.
        EXPECT_EQ(FormatFieldValue(r.get(), text, c.value, c.field) != FALSE, c.abbreviated);
        EXPECT_EQ(text.str(), c.text);
    }
}

} // namespace

// Values are scaled by the trade unit before they are formatted: 12345 in units of 10 is 123450,
// shown as "123K", and 123456 in units of 100 is 12345600, shown as "12.35M". The last rows hold
// the int32 limits: 2147483647 still prints, while -2147483648 equals the absent marker and shows
// "--".
TEST_F(FieldText, FormatFieldValueBySymbolType)
{
    InstallExtraSymbols();
    // columns: symbol, quote 13 (total volume), value, field, text, abbreviated
    const FieldValueCase cases[] = {
        { "USX.US", 0, 12345, 51, "123K", true },      // type 16 subtype 2, unit 10
        { "FND.TW", 0, 5, 51, "5", false },            // type 7: whole
        { "D0.TW", 0, -7.9, 14, "-7", false },         // type 1: truncated
        { "SPR.TF", 100, 12345, 51, "1.2345", false }, // type 4, tick volume on a thin day
        { "SPR.TF", 40000, 12345, 51, "1.23", false }, // type 4 on a busy day
        { "SPR.TF", 100, 12345, 72, "1.23", false },   // an order quantity keeps two decimals
        { "SPR.TF", 100, 1250, 52, "0.13", false },    // 0.125 nudged up before rounding
        { "SPR.TF", 100, 0, 51, "0", false },
        { "A15.SH", 0, 123456, 52, "12.35M", true },   // type 15 subtype 3, unit 100
        { "ODD.TW", 0, 3, 51, "3000", false },         // type 12: whole, unit 1000
        { "D0.TW", 0, 2147483647.0, 51, "2147483647", false },
        { "D0.TW", 0, 3e9, 51, "--", false },          // no int32 value: absent
        { "D0.TW", 0, -2147483648.0, 51, "--", false },
    };
    CheckFieldValues(cases);
}

// Symbols of one type can part by subtype: both AAPL.US and 0700.HK are type 16, but only the
// first is abbreviated, and the second prints 12345*100 in full. The day's total in field 13 sets
// the decimals for options and for 600519.SH, and a total of exactly 30000 still gives four.
// TXF.TF shows two even at a total of 0.
TEST_F(FieldText, FormatFieldValueOfBundledSymbols)
{
    // columns: symbol, quote 13 (total volume), value, field, text, abbreviated
    const FieldValueCase cases[] = {
        { "AAPL.US", 0, 12345, 51, "12.3K", true },       // type 16 subtype 2, unit 1
        { "0700.HK", 0, 12345, 51, "1234500", false },    // type 16 subtype 1, unit 100
        { "2330.TW", 0, 5, 14, "5000", false },           // type 1, unit 1000
        { "TXF.TF", 0, 12345, 51, "1.23", false },        // type 2: four implied decimals
        { "TXO.TF", 30000, 12345, 51, "1.2345", false },  // type 3 at the bound of 30000
        { "TXO.TF", 30001, 12345, 51, "1.23", false },
        { "600519.SH", 0, 5, 52, "0.0000", false },       // type 15 subtype 1: 500 / 10^8
        { "600519.SH", 10000000, 5, 52, "0.00", false },  // 10^7 lots of 100 reach 10^9
        { "600519.SH", 0, 0, 52, "0", false },
        { "USDTWD.FX", 0, 42, 51, "42", false },          // type 17
    };
    CheckFieldValues(cases);
}

TEST_F(FieldText, VolumeFormats)
{
    // columns: symbol, field, value, format, whether the symbol is one of the extra symbols
    const struct {
        // For 00878.TW the format depends on the field and on whether the value is whole: field 51
        // gives "%.3f" for 12.5 but "%.0f" for 12, while 180 and 181 keep two decimals even for 1.
        // ODD.TW, also type 12, gets "%.0f" in both fields tried. An empty format means that no
        // special one applies.
        const char* id;
        std::int32_t field;
        double d;
        const char* format;
        bool extra = false;
    } cases[] = {
        { "00878.TW", 51, 12.5, "%.3f" }, { "00878.TW", 51, 12, "%.0f" },   { "00878.TW", 48, 12.5, "" },
        { "00878.TW", 180, 12.5, "%.2f" }, { "00878.TW", 181, 1, "%.2f" },  { "00878.TW", 689, 0.001, "%.3f" },
        { "00878.TW", 26, -1.5, "%.3f" }, { "00878.TW", 690, 1.5, "" },     { "ODD.TW", 51, 12.5, "%.0f", true },
        { "ODD.TW", 48, 12.5, "%.0f", true },   { "2330.TW", 51, 12.5, "" },      { "9999.TW", 51, 12.5, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " field " << c.field << " value " << c.d);
        // Rows for the two directories are mixed, so each row installs the one it needs and does
        // not depend on what the row before it left behind.
        if (c.extra)
            InstallExtraSymbols();
        else
            bundled::InstallDirectory(bundled::SymbolDirectory::Bundled());
        const Record r = Make(c.id, 2, {});
        EXPECT_EQ(GetVolumeFormat(r.get(), c.field, c.d).str(), c.format);
    }
    EXPECT_EQ(GetVolumeFormat(nullptr, 51, 12.5).str(), "");
}

// Comparing bits is stricter than comparing doubles: it tells -0.0 from 0.0, which matters because
// a text such as "-0.00" reads back as negative zero, and it allows no rounding difference in the
// last place.
std::uint64_t Bits(double d) { return std::bit_cast<std::uint64_t>(d); }

// Raw values across the int32 range with the edges of every decimal count, the markers included.
std::vector<std::int32_t> RawSamples()
{
    std::vector<std::int32_t> raws = { 0,        1,         -1,         5,          -5,         9,       10,
                                       99,       100,       101,        999,        1000,       12345,   -12345,
                                       999999,   1000000,   INT32_MAX,  INT32_MIN + 1, kMarket, -kMarket, kNoValue,
                                       kMarket - 1, 7, 70, 700, 7000, 70000, 700000, 7000000 };
    // The generator is local and has a fixed seed, so every call returns the same list and a
    // failing value comes up again on the next run.
    std::mt19937 random(20240131);
    std::uniform_int_distribution<std::int32_t> any(INT32_MIN, INT32_MAX);
    // Draws over the whole int32 range almost never have few digits, so a second, narrower range
    // supplies numbers whose leading zeros after the point matter at up to 6 decimals.
    std::uniform_int_distribution<std::int32_t> small(-2000000, 2000000);
    for (int i = 0; i < 3000; ++i) {
        raws.push_back(any(random));
        raws.push_back(small(random));
    }
    return raws;
}

TEST_F(FieldText, PriceValueEqualsReadingThePrintedText)
{
    InstallExtraSymbols();
    for (int decimals = 0; decimals <= 6; ++decimals) {
        const std::string id = "D" + std::to_string(decimals) + ".TW";
        const CStaticKey key(id.c_str());
        // Stops the test if the lookup fails, since the text would then be made with another
        // decimal count than the one passed to PriceTextValue and each mismatch below would
        // mislead.
        ASSERT_EQ(key.GetDecimalPt(), decimals);
        for (const std::int32_t raw : RawSamples()) {
            SCOPED_TRACE(testing::Message() << "raw " << raw << " decimals " << decimals);
            CString text;
            key.GetPriceString(raw, text, 0);
            // PriceTextValue must give the very double that atof gets from the printed price,
            // without printing it. The samples include the absent and market markers, so the
            // shortcut has to follow the text there too and not simply divide by a power of ten.
            EXPECT_EQ(Bits(detail::PriceTextValue(raw, decimals)), Bits(std::atof(text))) << text.str();
        }
    }
    // Past the powers of ten that a double holds exactly, the value is still the text's.
    EXPECT_EQ(Bits(detail::PriceTextValue(-123, 30)), Bits(std::atof("-0.000000000000000000000000000123")));
    // 10^22 is the largest power of ten that a double holds exactly, so 23 decimals is the first
    // count where dividing by a double power could round twice and miss the value that atof reads.
    EXPECT_EQ(Bits(detail::PriceTextValue(7, 23)), Bits(std::atof("0.00000000000000000000007")));
}

// GetFieldNumber against GetFieldText read back with atof, for fields of every shape: prices at
// every decimal count, signed percentages, ratios, whole numbers, times and absent values.
TEST_F(FieldText, FieldNumberEqualsReadingTheText)
{
    InstallExtraSymbols();
    const std::int32_t fields[] = { 3, 6, 14, 47, 48, 49, 51, 66, 72, 78, 79, 80, 82, 128, 999 };
    const std::vector<std::int32_t> raws = RawSamples();
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> pick(0, raws.size() - 1);
    std::uniform_real_distribution<double> basis(-500.0, 500.0);
    for (int decimals = 0; decimals <= 6; ++decimals) {
        const std::string id = "D" + std::to_string(decimals) + ".TW";
        for (std::size_t i = 0; i < raws.size(); ++i) {
            const std::int32_t a = raws[i];
            const std::int32_t b = raws[pick(random)];
            // One record feeds all the fields below. a is the trade price and b the close, so 78
            // and 79 compare them; 80 gets b and a as its two volumes; 72 adds a and b, which
            // often leaves int32. Walking a through the samples and drawing b at random pairs the
            // edge values with arbitrary ones.
            const Record r = Make(id, 4,
                                  { { 6, b }, { 14, b }, { 15, a }, { 22, a }, { 23, b }, { 66, basis(random) }, { 3, a } }, 1,
                                  { { 48, a }, { 49, b }, { 51, a }, { 47, a } });
            for (const std::int32_t field : fields) {
                SCOPED_TRACE(testing::Message() << id << " field " << field << " a " << a << " b " << b);
                CString text;
                const std::int32_t raw = GetFieldText(r.get(), field, text);
                const detail::FieldNumber n = detail::GetFieldNumber(r.get(), field);
                EXPECT_EQ(n.raw, raw);
                // An empty text and "--" hold no number, and atof would turn both into 0.
                // GetFieldNumber must report these as not shown, so that a caller can tell them
                // from a real zero; the raw values must agree in either case.
                const bool shown = !text.IsEmpty() && text != "--";
                ASSERT_EQ(n.shown, shown) << text.str();
                if (shown) {
                    EXPECT_EQ(Bits(n.value), Bits(std::atof(text))) << text.str() << " gives " << n.value;
                }
            }
        }
    }
}

// The percentage, ratio and clock texts are written digit by digit; printf must agree.
TEST_F(FieldText, DirectTextsMatchPrintf)
{
    for (const std::int32_t a : RawSamples()) {
        // With a close of 1000 the change in hundredths of a percent is exactly (a-1000)*10, so no
        // rounding blurs the comparison: 1001 gives 10 and "+0.10", and 1 gives -9990 and
        // "-99.90".
        const Record r = Make("D2.TW", 4, { { 6, 1000 }, { 14, 1000 }, { 15, a } }, 1, { { 48, a }, { 47, a } });
        SCOPED_TRACE(testing::Message() << "a " << a);
        CString text;
        CString expected;
        const std::int32_t p = GetFieldText(r.get(), 79, text);
        // Skipping the absent marker also keeps std::abs below from being given INT32_MIN, whose
        // absolute value does not fit an int.
        if (p != kNoValue) {
            expected.Format(a > 1000 ? "+%.2f" : (a < 1000 ? "-%.2f" : "%.2f"), std::abs(p) / 100.0);
            EXPECT_EQ(text.str(), expected.str());
        }
        const std::int32_t ratio = GetFieldText(r.get(), 80, text);
        if (ratio != kNoValue) {
            expected.Format("%.2f%%", ratio / 100.0);
            EXPECT_EQ(text.str(), expected.str());
        }
        const std::int32_t s = GetFieldText(r.get(), 47, text);
        // Both 0 and the absent marker show "--" and have no clock text to compare. Large samples
        // are kept, as %02d is only a minimum width and the hours may grow past two digits.
        if (s > 0) {
            expected.Format("%02d:%02d:%02d", s / 3600, (s / 60) % 60, s % 60);
            EXPECT_EQ(text.str(), expected.str());
        }
    }
}

} // namespace
