// The host's command line and the order line its manager prints.
#include "apps/vuredod-host/HostManager.h"
#include "apps/vuredod-host/Options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using detail::HostOptions;
using detail::OptionError;
using detail::ParseOptions;

std::string Joined(const std::vector<std::string>& args)
{
    std::string text;
    for (const std::string& arg : args)
        text += "[" + arg + "]";
    return text;
}

TEST(HostOptions, ParsesEveryOptionInBothForms)
{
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
        EXPECT_EQ(o->pace, 2.5);
        EXPECT_EQ(o->seed, 18446744073709551615ULL);
        EXPECT_EQ(o->traditional, false);
    }
}

TEST(HostOptions, DefaultsAsFastAsPossibleWithSeedOneAndTheHostLanguage)
{
    const HostOptions o = ParseOptions({});
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.tsv);
    EXPECT_EQ(o.pace, 0.0);
    EXPECT_EQ(o.seed, 1U);
    EXPECT_FALSE(o.traditional.has_value());
    EXPECT_TRUE(o.dataFolder.empty() && o.feed.empty() && o.symbols.empty());
    EXPECT_EQ(ParseOptions({ "--lang", "zh_TW" }).traditional, true);
    EXPECT_TRUE(ParseOptions({ "--help" }).help);
}

TEST(HostOptions, RefusesWhatCannotBeRun)
{
    // Columns: the arguments, a part of the message naming what is wrong.
    const struct {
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        try {
            ParseOptions(c.args);
            ADD_FAILURE() << "accepted";
        } catch (const OptionError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(HostManager, OrderLineNamesSideSymbolPriceAndField)
{
    // Columns: symbol, field, price, direction, the line; direction 2 sells, any other buys.
    const struct {
        const char* symbol;
        Field field;
        double price;
        int direction;
        const char* line;
    } cases[] = {
        { "2330.TW", static_cast<Field>(48), 1050.5, 1, "order: buy 2330.TW at 1050.5 (field 48)" },
        { "TXF.TF", static_cast<Field>(49), 22950, 2, "order: sell TXF.TF at 22950 (field 49)" },
        { "0700.HK", static_cast<Field>(50), 414.2, 0, "order: buy 0700.HK at 414.2 (field 50)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(detail::OrderLine(c.symbol, c.field, c.price, c.direction), c.line);
    }
}

} // namespace
