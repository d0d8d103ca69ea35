// Parsing the command line of vuredod-host.
#include "apps/vuredod-host/Options.h"

#include "host/bundled/Excerpt.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace detail {
namespace {

// Turns the command line into a checked HostOptions, or throws an OptionError naming the option at
// fault. ParseOptions walks the arguments once, and small parsers convert and range-check single
// values. Rules between options are tested only after the walk, so the order in which options are
// given does not matter to them. SessionPace then settles the default pace, which depends on the
// mode, and UsageText holds the help with the sink options' lines spliced in.
double ParsePace(const std::string& text)
{
    // strtod alone would take "1x" as 1 and "inf" as a pace.
    char* end = nullptr;
    // Empty text never reaches strtod, so end stays null; the emptiness test must therefore come
    // first in the next condition, before *end is read.
    const double pace = text.empty() ? -1.0 : std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(pace) || pace < 0.0)
        throw OptionError("--pace needs a number of 0 or more, not '" + bundled::Excerpt(text) + "'");
    return pace;
}

// from_chars skips no blanks and takes no sign for an unsigned type, so " 5", "+5" and "-1" all
// fail.
std::uint64_t ParseSeed(const std::string& text)
{
    std::uint64_t seed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    // A number above the 64-bit range reports an error, while "12x" parses as 12 but stops before
    // the end of the text; both are refused.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw OptionError("--seed needs a whole number from 0 to 18446744073709551615, not '" + bundled::Excerpt(text) + "'");
    return seed;
}

// True stands for Traditional, as in HostOptions::traditional. The match is exact, so "zh_tw" is
// refused.
bool ParseLanguage(const std::string& text)
{
    if (text == "zh_TW")
        return true;
    if (text == "zh_CN")
        return false;
    throw OptionError("--lang needs zh_TW or zh_CN, not '" + bundled::Excerpt(text) + "'");
}

// Detect is never returned: it is the default that stays when the option is not given.
bundled::FeedFormat ParseFeedFormat(const std::string& text)
{
    if (text == "feed")
        return bundled::FeedFormat::Feed;
    if (text == "twse-dsp")
        return bundled::FeedFormat::TwseDsp;
    throw OptionError("--feed-format needs feed or twse-dsp, not '" + bundled::Excerpt(text) + "'");
}

// An empty string in HostOptions means the option was not given, so "--feed=" would silently play
// the simulated session if it got through.
std::string NonEmpty(const std::string& name, const std::string& value)
{
    if (value.empty())
        throw OptionError(name + " needs a non-empty value");
    return value;
}

} // namespace

// A repeated option overwrites its earlier value. --help does not stop the walk, so a bad option
// beside it still throws.
HostOptions ParseOptions(const std::vector<std::string>& args)
{
    HostOptions options;
    // Kept apart from the format itself so that --feed-format without --feed can be refused once
    // the whole line is read.
    bool formatGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string name = arg;
        std::optional<std::string> inlineValue;
        // Only the first '=' splits, so "--feed=a=b" gives the name "--feed" and the value "a=b".
        // An argument without the leading "--" stays whole.
        if (const auto equals = arg.find('='); arg.starts_with("--") && equals != std::string::npos) {
            name = arg.substr(0, equals);
            inlineValue = arg.substr(equals + 1);
        }
        // For options that are switched on by their presence: "--tsv=1" is an error, and so is
        // "--tsv=".
        const auto flag = [&](bool& member) {
            if (inlineValue)
                throw OptionError(name + " takes no value");
            member = true;
        };
        // Returns the inline value, else takes the next argument and moves i onto it, so that the
        // loop does not read it again as an option. It must run at most once per option. The next
        // argument is taken whatever it looks like: "--feed --tsv" names a feed called "--tsv",
        // and "--feed -" works for the same reason.
        const auto value = [&]() -> std::string {
            if (inlineValue)
                return *inlineValue;
            if (i + 1 >= args.size())
                throw OptionError(name + " needs a value");
            return args[++i];
        };

        if (name == "--help" || name == "-h")
            flag(options.help);
        else if (name == "--headless")
            flag(options.headless);
        else if (name == "--tsv")
            flag(options.tsv);
        else if (name == "--quit-after-session")
            flag(options.quitAfterSession);
        else if (name == "--screenshot")
            options.screenshotFolder = NonEmpty(name, value());
        else if (name == "--data-folder")
            options.dataFolder = NonEmpty(name, value());
        else if (name == "--feed")
            options.feed = NonEmpty(name, value());
        else if (name == "--feed-format") {
            options.feedFormat = ParseFeedFormat(value());
            // Set only after the value has parsed; the test after the loop reads it.
            formatGiven = true;
        }
        else if (name == "--record")
            options.record = NonEmpty(name, value());
        else if (name == "--symbols")
            options.symbols = NonEmpty(name, value());
        else if (name == "--pace")
            options.pace = ParsePace(value());
        else if (name == "--seed")
            options.seed = ParseSeed(value());
        else if (name == "--lang")
            options.traditional = ParseLanguage(value());
        else if (ParseSinkOption(name, inlineValue, args, i, options.sinks))
            continue;
        else
            throw OptionError("unknown option '" + bundled::Excerpt(arg) + "' (see --help)");
    }
    // From here on the options are checked against each other, and the first clash found is the
    // one reported.
    if (options.headless && !options.screenshotFolder.empty())
        throw OptionError("--headless and --screenshot are two different runs; give one");
    if (!options.screenshotFolder.empty() && !options.dataFolder.empty())
        throw OptionError("--screenshot plays in a data folder of its own; --data-folder is not for it");
    // json is optional: when unset it counts as false here, so --tsv alone passes.
    if (options.tsv && options.sinks.json.value_or(false))
        throw OptionError("--tsv and --json are two forms of the same lines; give one");
    if (formatGiven && options.feed.empty())
        throw OptionError("--feed-format is for the lines of --feed");
    // A screenshot run plays once for each language, each in a program of its own.
    if (!options.screenshotFolder.empty() && options.feed == "-")
        throw OptionError("--screenshot plays its session once for each language; it needs a feed file, not standard input");
    if (!options.screenshotFolder.empty() && !options.record.empty())
        throw OptionError("--record is for the session of a headless or windowed run, not for --screenshot");
    // Quitting at the end has a meaning only when neither --headless nor --screenshot is given,
    // which is how the windowed mode is recognised.
    if (options.quitAfterSession && (options.headless || !options.screenshotFolder.empty()))
        throw OptionError("--quit-after-session is for the windowed host; headless and screenshot runs end by themselves");
    return options;
}

// The screenshot test comes first, so a --pace given along with --screenshot has no effect.
double SessionPace(const HostOptions& options)
{
    // Screenshots wait for no clock.
    if (!options.screenshotFolder.empty())
        return 0.0;
    // An explicit --pace 0 is a set value and is kept, also in windows; only an unset pace falls
    // back to the mode's default.
    return options.pace.value_or(options.headless ? 0.0 : 1.0);
}

// The defaults named in this text are written by hand: a change to the seed in HostOptions or to
// the paces in SessionPace has to be repeated here.
std::string UsageText()
{
    // Adjacent literals join before the + applies, so the text is two long literals with
    // SinkUsageText() between them.
    return "usage: vuredod-host [--headless | --screenshot DIR] [options]\n"
           "Plays a market session through the alert library and prints every alert that fires.\n"
           "Without --headless or --screenshot the host opens its main window; the alert history\n"
           "window comes up as alerts fire.\n"
           "\n"
           "  --headless         run without windows\n"
           "  --screenshot DIR   play the session as fast as possible without a display, then render the\n"
           "                     history and main windows to PNG files in DIR (both languages unless\n"
           "                     --lang names one)\n"
           "  --quit-after-session\n"
           "                     windowed: quit when the session has played to its end\n"
           "  --data-folder DIR  the folder of AlertList.xml (default $XDG_DATA_HOME/vuredod/demo,\n"
           "                     else ~/.local/share/vuredod/demo); seeded with a sample when it has none\n"
           "  --feed FILE        play a feed file instead of the built-in simulated session; - (standard\n"
           "                     input) or a named pipe is played line by line as it arrives\n"
           "  --feed-format feed|twse-dsp\n"
           "                     feed lines, or the exchange's snapshot records (dspYYYYMMDD); by default\n"
           "                     told apart by the first line\n"
           "  --record FILE      write every record played to FILE as feed lines, for a later --feed\n"
           "  --symbols FILE     a symbol directory in place of the bundled one\n"
           "  --pace X           1 plays at the records' real time, 2 twice as fast, 0 as fast as possible;\n"
           "                     default 1 in windows, else 0\n"
           "  --seed N           the simulated session's seed (default 1)\n"
           "  --lang zh_TW|zh_CN Traditional or Simplified Chinese (default $VUREDOD_LANG, else the main\n"
           "                     window's last choice, else zh_TW)\n"
           "  --tsv              one tab-separated line per alert: date, time, symbol ID, field, condition type,\n"
           "                     value 1, value 2, value; the summary goes to standard error\n"
           + SinkUsageText() +
           "  --help             this text\n"
           "\n"
           "vuredod-host export-history | export-alerts | import-alerts FILE ... (see --help of each)\n";
}

} // namespace detail
