// The command line of vuredod-host: what a run is asked to do, and the usage text.
#pragma once

#include "apps/vuredod-host/SinkOptions.h"
#include "host/bundled/RecordDecoder.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace detail {

struct HostOptions {
    bool help = false;
    bool headless = false;
    bool tsv = false;
    // Windowed: quit when the session has played to its end (scripts and tests).
    bool quitAfterSession = false;
    // Non-empty: render the windows to PNG files in this folder and quit.
    std::string screenshotFolder;
    std::string dataFolder; // empty: the default demo folder
    std::string feed;       // empty: the built-in simulated session; "-" standard input
    // How the feed's lines read; Detect tells snapshot records from feed lines by the first line.
    bundled::FeedFormat feedFormat = bundled::FeedFormat::Detect;
    std::string record;     // non-empty: every record played is written to this feed file
    std::string symbols;    // empty: the bundled symbol directory
    // 0 as fast as possible, 1 real time; unset: as fast as possible headless, real time in windows.
    std::optional<double> pace;
    std::uint64_t seed = 1;
    // Set by --lang; without it the bundled host's own setting (VUREDOD_LANG, else Traditional).
    std::optional<bool> traditional;
    // The alert sinks the command line names (SinkOptions.h).
    SinkOptions sinks;
};

// A command line that cannot be run; the message names the option.
class OptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Options as "--name value" or "--name=value"; throws OptionError, also for modes that
// exclude each other.
HostOptions ParseOptions(const std::vector<std::string>& args);

// The pace the session plays at: --pace, else the mode's default; screenshots play as fast as
// possible.
double SessionPace(const HostOptions& options);

std::string UsageText();

} // namespace detail
