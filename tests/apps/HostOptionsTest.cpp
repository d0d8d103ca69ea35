// The host's command line, its start language, and the order texts its manager prints and its
// main window shows.
#include "apps/vuredod-host/AlertPrinter.h"
#include "apps/vuredod-host/HostManager.h"
#include "apps/vuredod-host/LanguageSetting.h"
#include "apps/vuredod-host/MainWindow.h"
#include "apps/vuredod-host/Options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using detail::HostOptions;
using detail::OptionError;
using detail::ParseOptions;

// Brackets each argument so that the trace shows where one ends: --seed with a trailing space in
// its value reads [--seed][7 ]. An empty command line gives an empty text.
std::string Joined(const std::vector<std::string>& args)
{
    std::string text;
    for (const std::string& arg : args)
        text += "[" + arg + "]";
    return text;
}

// Parses the same settings once with the value as the next argument and once after an equals sign,
// then holds both results to the same expectations. Flags without a value look the same in both
// forms.
TEST(HostOptions, ParsesEveryOptionInBothForms)
{
    // The seed is the largest 64-bit unsigned number, so a parser that went through a signed or
    // floating type would not return it exactly.
    const HostOptions spaced = ParseOptions({ "--headless", "--data-folder", "/d", "--feed", "f.txt", "--symbols", "s.txt",
                                              "--pace", "2.5", "--seed", "18446744073709551615", "--lang", "zh_CN", "--tsv" });
    const HostOptions joined = ParseOptions({ "--headless", "--data-folder=/d", "--feed=f.txt", "--symbols=s.txt",
                                              "--pace=2.5", "--seed=18446744073709551615", "--lang=zh_CN", "--tsv" });
    for (const HostOptions* o : { &spaced, &joined }) {
        EXPECT_TRUE(o->headless);
        EXPECT_TRUE(o->tsv);
        EXPECT_FALSE(o->help);
        EXPECT_EQ(o->dataFolder, "/d");
        EXPECT_EQ(o->feed, "f.txt");
        EXPECT_EQ(o->symbols, "s.txt");
        // 2.5 has an exact binary form, so comparing with plain equality is sound here.
        EXPECT_EQ(o->pace, 2.5);
        EXPECT_EQ(o->seed, 18446744073709551615ULL);
        // The option is unset, true or false. An unset one does not equal false, so this also
        // proves that --lang was read.
        EXPECT_EQ(o->traditional, false);
    }
}

TEST(HostOptions, ModesDecideThePace)
{
    // Columns: the arguments, headless, the screenshot folder, quit after the session, the pace
    // the session plays at (real time in windows unless --pace says otherwise; screenshots never
    // wait).
    const struct {
        // Between them the rows cover a pace left out and a pace given for each mode, because the
        // default depends on the mode: 1.0 in windows and 0.0 without them.
        std::vector<std::string> args;
        bool headless;
        const char* screenshot;
        bool quit;
        double pace;
    } cases[] = {
        { {}, false, "", false, 1.0 },
        { { "--pace", "4" }, false, "", false, 4.0 },
        { { "--pace=0", "--quit-after-session" }, false, "", true, 0.0 },
        { { "--headless" }, true, "", false, 0.0 },
        { { "--headless", "--pace", "2" }, true, "", false, 2.0 },
        { { "--screenshot", "shots" }, false, "shots", false, 0.0 },
        { { "--screenshot=shots", "--pace", "3", "--lang", "zh_CN" }, false, "shots", false, 0.0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        const HostOptions o = ParseOptions(c.args);
        EXPECT_EQ(o.headless, c.headless);
        EXPECT_EQ(o.screenshotFolder, c.screenshot);
        EXPECT_EQ(o.quitAfterSession, c.quit);
        // SessionPace works from the parsed options, not from the --pace text alone: the last row
        // gives --pace 3 but plays at 0.0, since a screenshot run overrides it.
        EXPECT_EQ(detail::SessionPace(o), c.pace);
    }
}

TEST(HostOptions, DefaultsAreWindowedWithSeedOneAndTheHostLanguage)
{
    const HostOptions o = ParseOptions({});
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.tsv);
    // Left unset instead of being filled with a number, so that SessionPace can tell no --pace
    // from --pace 0 and choose by mode.
    EXPECT_FALSE(o.pace.has_value());
    EXPECT_FALSE(o.quitAfterSession);
    EXPECT_TRUE(o.screenshotFolder.empty());
    EXPECT_EQ(o.seed, 1U);
    // Unset means the command line takes no side, and StartLanguage then goes on to the variable
    // and the stored choice.
    EXPECT_FALSE(o.traditional.has_value());
    EXPECT_TRUE(o.dataFolder.empty() && o.feed.empty() && o.symbols.empty());
    EXPECT_EQ(ParseOptions({ "--lang", "zh_TW" }).traditional, true);
    EXPECT_TRUE(ParseOptions({ "--help" }).help);
}

// Covers two kinds of refusal: single arguments that are unknown or malformed, and valid options
// that do not go together.
TEST(HostOptions, RefusesWhatCannotBeRun)
{
    // Columns: the arguments, a part of the message naming what is wrong.
    const struct {
        // The number rows sit at the edges of what is accepted. 1x and \"7 \" start with a valid
        // number but have something after it, inf and nan are words that C's number parsing would
        // take, and 18446744073709551616 is one more than the largest seed.
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        { { "--bogus" }, "unknown option '--bogus'" },
        { { "headless" }, "unknown option 'headless'" },
        { { "--feed" }, "--feed needs a value" },
        { { "--data-folder=" }, "--data-folder needs a non-empty value" },
        { { "--tsv=1" }, "--tsv takes no value" },
        { { "--pace", "-1" }, "--pace needs a number" },
        { { "--pace", "1x" }, "--pace needs a number" },
        { { "--pace", "inf" }, "--pace needs a number" },
        { { "--pace", "nan" }, "--pace needs a number" },
        { { "--seed", "-3" }, "--seed needs a whole number" },
        { { "--seed", "18446744073709551616" }, "--seed needs a whole number" },
        { { "--seed", "7 " }, "--seed needs a whole number" },
        { { "--lang", "en_US" }, "--lang needs zh_TW or zh_CN" },
        { { "--screenshot" }, "--screenshot needs a value" },
        { { "--quit-after-session=1" }, "--quit-after-session takes no value" },
        { { "--headless", "--screenshot", "d" }, "--headless and --screenshot" },
        { { "--screenshot", "d", "--data-folder", "/d" }, "--data-folder is not for it" },
        { { "--headless", "--quit-after-session" }, "--quit-after-session is for the windowed host" },
        { { "--screenshot", "d", "--quit-after-session" }, "--quit-after-session is for the windowed host" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        try {
            ParseOptions(c.args);
            // Reached only if parsing did not throw. Without it, a command line wrongly accepted
            // would pass unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const OptionError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// Gives arguments of a megabyte and compares the whole message, so both the cut and the text after
// it are fixed.
TEST(HostOptions, MessagesQuoteAtMostEightyBytesOfAnArgument)
{
    // 1 << 20 is 1,048,576 digits: far over the limit for a quote, and too large a number for the
    // seed.
    const std::string longText(1 << 20, '5');
    const std::string cut = longText.substr(0, 80) + "...";
    // Columns: the arguments, the exact message.
    const struct {
        std::vector<std::string> args;
        // The limit counts the whole argument. In the unknown option the two dashes use 2 of the
        // 80 bytes, which leaves 78 digits; the other rows quote the value alone and show 80.
        std::string message;
    } cases[] = {
        { { "--" + longText }, "unknown option '--" + longText.substr(0, 78) + "...' (see --help)" },
        { { "--pace", longText + "x" }, "--pace needs a number of 0 or more, not '" + cut + "'" },
        { { "--seed=" + longText }, "--seed needs a whole number from 0 to 18446744073709551615, not '" + cut + "'" },
        { { "--lang", longText }, "--lang needs zh_TW or zh_CN, not '" + cut + "'" },
    };
    for (const auto& c : cases) {
        // Only the start of the message is needed to tell the rows apart in a failure.
        SCOPED_TRACE(c.message.substr(0, 40));
        try {
            ParseOptions(c.args);
            ADD_FAILURE() << "accepted";
        } catch (const OptionError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// Each source is set against a weaker one that says the opposite, so a wrong order of precedence
// changes the result. With zh_CN in the variable and 1 stored, for example, the start is
// Simplified; with --lang zh_TW over zh_CN and 0 it is Traditional.
TEST(HostLanguage, CommandLineThenVariableThenStoredChoice)
{
    // Columns: --lang (unset, Traditional, Simplified), VUREDOD_LANG (null when unset), the stored
    // option (negative when never stored), whether the start is Traditional.
    const struct {
        std::optional<bool> commandLine;
        const char* variable;
        // 0 is Simplified and 1 is Traditional. A negative number falls through to the default,
        // which is Traditional.
        int stored;
        bool traditional;
    } cases[] = {
        { std::nullopt, nullptr, -1, true },
        { std::nullopt, nullptr, 0, false },
        { std::nullopt, nullptr, 1, true },
        { std::nullopt, "zh_CN", 1, false },
        { std::nullopt, "zh_TW", 0, true },
        { false, "zh_TW", 1, false },
        { true, "zh_CN", 0, true },
    };
    for (const auto& c : cases) {
        // Spells out the three states of the option and replaces a null variable with a word, as a
        // null pointer must not be streamed as text.
        SCOPED_TRACE(testing::Message() << "--lang " << (c.commandLine ? (*c.commandLine ? "zh_TW" : "zh_CN") : "unset")
                                        << ", VUREDOD_LANG " << (c.variable ? c.variable : "unset") << ", stored " << c.stored);
        EXPECT_EQ(detail::StartLanguage(c.commandLine, c.variable, c.stored), c.traditional);
    }
}

// Checks two texts made from the same order: the printed line, which is English in both languages,
// and the status bar text, which changes with the language.
TEST(HostManager, OrderTextsNameSideSymbolAndPrice)
{
    // Columns: symbol, price, the history window's flag (1 sells, 0 buys), the printed line, the
    // status bar's side and price texts in Traditional, then in Simplified.
    const struct {
        const char* symbol;
        // Prices are shown without padding, so 22950 has no decimals and 1050.5 has one. The
        // market order constant is a marker carried in the price and comes out as words instead of
        // a number.
        double price;
        int direction;
        const char* line;
        // Index 0 is Traditional and 1 is Simplified here, in prices and in kPrefixes, so one
        // language number picks from all three.
        const char* sides[2];
        const char* prices[2];
    } cases[] = {
        { "2330.TW", 1050.5, 0, "order: buy 2330.TW at 1050.5 (field 48)", { "買進", "买进" }, { "1050.5", "1050.5" } },
        { "TXF.TF", 22950, 1, "order: sell TXF.TF at 22950 (field 48)", { "賣出", "卖出" }, { "22950", "22950" } },
        { "2317.TW", detail::kMarketOrderPrice, 1, "order: sell 2317.TW at market price (field 48)", { "賣出", "卖出" },
          { "市價", "市价" } },
    };
    constexpr const char* kPrefixes[2] = { "下單：", "下单：" };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // FIELD_TRADE is what the expected lines show as field 48.
        const detail::OrderRequest order { c.symbol, FIELD_TRADE, c.price, c.direction };
        EXPECT_EQ(detail::OrderLine(order), c.line);
        // Between side and price, the symbol as the alert lines name it.
        for (const int language : { 0, 1 })
            EXPECT_EQ(detail::OrderText(order, language == 0).toStdString(),
                      std::string(kPrefixes[language]) + c.sides[language] + " " + detail::SymbolText(c.symbol) + " "
                          + c.prices[language])
                << (language == 0 ? "Traditional" : "Simplified");
    }
}

} // namespace
