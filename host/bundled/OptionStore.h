// The bundled host's option store (service 20): name=value lines in a small settings file,
// rewritten whole and atomically on every change.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace bundled {

// The option the history window stores for its "do not show when triggered" box.
inline constexpr std::string_view kShowAlertHistDlgOption = "m_bShowAlertHistDlg";

// The options of the alert sinks, whose values are texts the host application reads and checks
// itself. The store keeps their lines as they are, in the file's order (webhook may come on
// several lines), and writes them back after the numbers.
inline constexpr std::array<std::string_view, 8> kTextOptionNames {
    "json", "notify", "on-alert", "on-alert-jobs", "on-alert-timeout", "webhook", "webhook-ca", "webhook-timeout",
};

// A text option's line: its value trimmed of blanks, and its line number in the file.
struct TextOption {
    std::string name;
    std::string value;
    int line {};
};

// $XDG_CONFIG_HOME/vuredod/host.conf, else ~/.config/vuredod/host.conf; empty when neither
// variable names a folder.
std::filesystem::path DefaultOptionsFile();

// Makes file the store's file and reads it (a missing file holds no options yet), replacing what
// the store held. The problems found, each "file:line: cannot read "TEXT": reason" (at most 80
// bytes of the line quoted); a line with a problem is left out and is gone from the file at the
// next change. Each problem is also named on standard error as "vuredod-host: " and the problem,
// once per process however often the file is read. Without a call the store reads
// DefaultOptionsFile() at first use.
std::vector<std::string> UseOptionsFile(const std::filesystem::path& file);
std::filesystem::path OptionsFile();
// The problems of the last read of the file.
std::vector<std::string> OptionProblems();
// The text options of the file, in its order.
std::vector<TextOption> TextOptions();

// The value that the host application hands to the alert manager's SetAlertHistSys at start:
// what the history window last stored, 0 (show when triggered) when it never did.
int AlertHistSysOption();

namespace detail {

// Stores value under name and saves the file; "" when saved, else why not (the value stays in
// memory). Names are letters, digits, '_' and '.'.
std::string SetOption(std::string_view name, int value);
int GetOption(std::string_view name, int defaultValue);

} // namespace detail
} // namespace bundled
