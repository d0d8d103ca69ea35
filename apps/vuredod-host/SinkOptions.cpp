// Reading the sink options from the command line and host.conf, and checking them.
#include "apps/vuredod-host/SinkOptions.h"

#include "apps/vuredod-host/Options.h"
#include "host/bundled/CommandHook.h"
#include "host/bundled/Excerpt.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace detail {
namespace {

// The longest time limit a sink takes, in seconds: a day.
constexpr double kLongestLimit = 86400.0;
// The most programs the hook runs at once.
constexpr unsigned kMostJobs = 64;

// The whole text has to be a number: "1e3" gives 1000, while "10s" fails because end stops at the
// "s". Infinity and NaN are refused as well. Empty text never reaches strtod, and testing it first
// keeps the null end from being read.
double ParseSeconds(const std::string& name, const std::string& text)
{
    char* end = nullptr;
    const double seconds = text.empty() ? -1.0 : std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(seconds) || seconds <= 0.0 || seconds > kLongestLimit)
        throw OptionError(name + " needs a number of seconds above 0 and at most 86400, not '" + bundled::Excerpt(text) + "'");
    return seconds;
}

// from_chars takes neither a sign nor leading blanks for an unsigned value, so "+4" and " 4" fail.
// "4x" fails because end is not at the text's end, and a number too large for unsigned comes back
// as an error.
unsigned ParseJobs(const std::string& name, const std::string& text)
{
    unsigned jobs = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || jobs == 0 || jobs > kMostJobs)
        throw OptionError(name + " needs a whole number from 1 to 64, not '" + bundled::Excerpt(text) + "'");
    return jobs;
}

std::string ParseUrl(const std::string& name, const std::string& text)
{
    if (!text.starts_with("http://") && !text.starts_with("https://"))
        throw OptionError(name + " needs an http:// or https:// URL, not '" + bundled::Excerpt(text) + "'");
    return text;
}

// Used for host.conf's json and notify lines; on the command line these are bare flags that
// ParseSinkOption sets itself.
bool ParseSwitch(const std::string& name, const std::string& text)
{
    if (text == "1")
        return true;
    if (text == "0")
        return false;
    throw OptionError(name + " needs 0 or 1, not '" + bundled::Excerpt(text) + "'");
}

// Rounds to the nearest millisecond, so 1.5 becomes 1500. The day's limit gives 86400000, well
// within the type.
std::chrono::milliseconds Milliseconds(double seconds)
{
    return std::chrono::milliseconds(static_cast<std::int64_t>(std::llround(seconds * 1000.0)));
}

// One option by its name (without "--"), from either source.
void SetOption(const std::string& option, const std::string& value, SinkOptions& options)
{
    // The parsers' messages begin with the dashed form; SinkOptionsFromFile strips the dashes
    // again for names from the file. Each webhook is added to the list, while a repeated option of
    // another kind replaces its earlier value. A name that matches no branch changes nothing.
    const std::string name = "--" + option;
    if (option == "json")
        options.json = ParseSwitch(name, value);
    else if (option == "notify")
        options.notify = ParseSwitch(name, value);
    else if (option == "on-alert-jobs")
        options.onAlertJobs = ParseJobs(name, value);
    else if (option == "on-alert-timeout")
        options.onAlertTimeout = ParseSeconds(name, value);
    else if (option == "webhook")
        options.webhooks.push_back(ParseUrl(name, value));
    else if (option == "webhook-ca")
        options.webhookCa = value.empty() ? throw OptionError(name + " needs a non-empty value") : value;
    else if (option == "webhook-timeout")
        options.webhookTimeout = ParseSeconds(name, value);
}

} // namespace

// When this returns false, i has not moved and options is unchanged, so the caller can try the
// argument as another kind of option.
bool ParseSinkOption(const std::string& name, const std::optional<std::string>& inlineValue,
                     const std::vector<std::string>& args, std::size_t& i, SinkOptions& options)
{
    if (!name.starts_with("--"))
        return false;
    const std::string option = name.substr(2);
    if (option == "json" || option == "notify") {
        if (inlineValue)
            throw OptionError(name + " takes no value");
        (option == "json" ? options.json : options.notify) = true;
        return true;
    }
    if (option == "on-alert") {
        std::vector<std::string> command;
        if (inlineValue)
            command.push_back(*inlineValue);
        // For "--on-alert prog -a ; --json" the command becomes prog and -a, and i stops on the
        // ";". Without a ";" i ends at args.size(), and options meant for the host go to the
        // program. A program given with "=" still takes the arguments that follow.
        for (++i; i < args.size() && args[i] != ";"; ++i)
            command.push_back(args[i]);
        if (command.empty() || command.front().empty())
            throw OptionError("--on-alert needs a program");
        options.onAlert = std::move(command);
        return true;
    }
    // Names are checked before any value is taken, so an option that belongs elsewhere keeps its
    // argument.
    if (option != "on-alert-jobs" && option != "on-alert-timeout" && option != "webhook" && option != "webhook-ca"
        && option != "webhook-timeout")
        return false;
    std::string value;
    if (inlineValue)
        value = *inlineValue;
    else if (i + 1 < args.size())
        value = args[++i];
    else
        throw OptionError(name + " needs a value");
    SetOption(option, value, options);
    return true;
}

SinkOptions SinkOptionsFromFile(const std::vector<bundled::TextOption>& lines, const std::string& file,
                                std::vector<std::string>& problems)
{
    SinkOptions options;
    for (const bundled::TextOption& line : lines) {
        try {
            // The command is a single text in the file but separate arguments on the command line,
            // so only the file's form has to be split into words.
            if (line.name == "on-alert") {
                std::vector<std::string> command = SplitCommand(line.value);
                if (command.empty())
                    throw OptionError("on-alert needs a program");
                options.onAlert = std::move(command);
            } else {
                SetOption(line.name, line.value, options);
            }
        } catch (const OptionError& e) {
            std::string reason = e.what();
            // The file's names have no dashes in front.
            if (reason.starts_with("--"))
                reason.erase(0, 2);
            // The loop goes on after a bad line, so one mistake does not cost the file's other
            // options.
            problems.push_back(file + ":" + std::to_string(line.line) + ": cannot read "
                               + bundled::QuotedExcerpt(line.name + "=" + line.value) + ": " + reason);
        }
    }
    return options;
}

SinkPlan PlanSinks(const SinkOptions& commandLine, const SinkOptions& file, bool tsv)
{
    // Only --json on the command line conflicts with --tsv; a json line in the file just gives way
    // to it below.
    if (tsv && commandLine.json.value_or(false))
        throw OptionError("--tsv and --json are two forms of the same lines; give one");
    SinkPlan plan;
    plan.json = !tsv && commandLine.json.value_or(file.json.value_or(false));
    plan.notify = commandLine.notify.value_or(file.notify.value_or(false));
    // The command is taken whole from one source, program and arguments together. Only the one
    // that wins is looked up, so a missing program in the file does no harm when the command line
    // names another.
    if (const auto& command = commandLine.onAlert ? commandLine.onAlert : file.onAlert) {
        if (!bundled::FindProgram(command->front()))
            throw OptionError("--on-alert: no program '" + bundled::Excerpt(command->front()) + "' to run");
        plan.onAlert = *command;
    }
    // Falls from the command line to the file and then to the plan's own default of 4.
    plan.onAlertJobs = commandLine.onAlertJobs.value_or(file.onAlertJobs.value_or(plan.onAlertJobs));
    if (const auto seconds = commandLine.onAlertTimeout ? commandLine.onAlertTimeout : file.onAlertTimeout)
        plan.onAlertTimeout = Milliseconds(*seconds);
    // A single --webhook drops all of the file's URLs; the two lists are never joined.
    plan.webhooks = !commandLine.webhooks.empty() ? commandLine.webhooks : file.webhooks;
    plan.webhookCa = commandLine.webhookCa.value_or(file.webhookCa.value_or(std::string()));
    if (const auto seconds = commandLine.webhookTimeout ? commandLine.webhookTimeout : file.webhookTimeout)
        plan.webhookTimeout = Milliseconds(*seconds);
    return plan;
}

// The text prog "a b" c gives the three words prog, a b and c. Quotes may open in the middle of a
// word and do not end it, so x"y z" is the one word xy z.
std::vector<std::string> SplitCommand(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    // Kept apart from word being empty, so that "" counts as an empty argument instead of
    // vanishing.
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"')
                quoted = false;
            else if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\'))
                word += text[++i];
            else
                word += c;
        } else if (c == ' ' || c == '\t') {
            // Hands the word over and leaves it empty for the next one; a run of blanks adds
            // nothing because inWord is already false.
            if (inWord)
                words.push_back(std::exchange(word, std::string()));
            inWord = false;
        } else {
            inWord = true;
            if (c == '"')
                quoted = true;
            else
                word += c;
        }
    }
    if (quoted)
        throw OptionError("on-alert has a quote that is not closed");
    // The last word has no blank after it to end it, so it is added here.
    if (inWord)
        words.push_back(word);
    return words;
}

// The defaults named in this text, 4 programs and 10 seconds, repeat SinkPlan's initial values,
// and the two must be changed together.
std::string SinkUsageText()
{
    return "  --json             one JSON object per alert in place of the text line (schema in the README);\n"
           "                     the summary goes to standard error\n"
           "  --notify           show each alert as a desktop notification\n"
           "  --on-alert PROGRAM [ARG...] [;]\n"
           "                     run PROGRAM (no shell) for each alert: the alert as JSON on its standard\n"
           "                     input and in VUREDOD_* variables; the arguments run to a lone ';' or the end\n"
           "  --on-alert-jobs N  at most N programs at once (default 4)\n"
           "  --on-alert-timeout S\n"
           "                     kill a program still running after S seconds (default 10)\n"
           "  --webhook URL      POST each alert as JSON to URL (http or https; may be given again)\n"
           "  --webhook-ca FILE  verify webhook servers against the certificates in FILE\n"
           "  --webhook-timeout S\n"
           "                     give up a webhook request after S seconds (default 10)\n";
}

} // namespace detail
