// The options of the alert sinks (--json, --notify, --on-alert, --webhook and their settings), from
// the command line and from host.conf, and the plan of sinks a run makes of them.
#pragma once

#include "host/bundled/OptionStore.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace detail {

// As given; unset where the source did not name the option. The command line's win over
// host.conf's, option by option (the command line's webhooks replace the file's).
struct SinkOptions {
    std::optional<bool> json;
    std::optional<bool> notify;
    std::optional<std::vector<std::string>> onAlert; // program and arguments
    std::optional<unsigned> onAlertJobs;
    std::optional<double> onAlertTimeout;            // seconds
    std::vector<std::string> webhooks;
    std::optional<std::string> webhookCa;
    std::optional<double> webhookTimeout;            // seconds
};

// What a run does with its alerts besides the history window.
struct SinkPlan {
    bool json = false;
    bool notify = false;
    std::vector<std::string> onAlert; // empty: no command hook
    unsigned onAlertJobs = 4;
    std::chrono::milliseconds onAlertTimeout { std::chrono::seconds(10) };
    std::vector<std::string> webhooks;
    std::string webhookCa;
    std::chrono::milliseconds webhookTimeout { std::chrono::seconds(10) };

    bool Any() const { return notify || !onAlert.empty() || !webhooks.empty(); }
};

// Parses args[i] when it is a sink option (name, and the value given with '=' when there was one),
// moving i past the values it takes; false for any other option. Throws OptionError.
// --on-alert takes every following argument up to a lone ";" (or the end) as the program's.
bool ParseSinkOption(const std::string& name, const std::optional<std::string>& inlineValue,
                     const std::vector<std::string>& args, std::size_t& i, SinkOptions& options);

// host.conf's sink options; a line that cannot be used is left out and named in problems as
// "FILE:LINE: cannot read "TEXT": reason".
SinkOptions SinkOptionsFromFile(const std::vector<bundled::TextOption>& lines, const std::string& file,
                                std::vector<std::string>& problems);

// The command line's options over the file's. tsv (the command line's) turns JSON lines off; the
// command hook's program must be found. Throws OptionError.
SinkPlan PlanSinks(const SinkOptions& commandLine, const SinkOptions& file, bool tsv);

// host.conf's on-alert value as words: blanks separate them, double quotes keep blanks inside one
// ("\"" and "\\" inside quotes). Throws OptionError for an unclosed quote.
std::vector<std::string> SplitCommand(const std::string& text);

// The usage lines of the sink options.
std::string SinkUsageText();

} // namespace detail
