// The option store's file: read once, kept in memory, and written through the atomic write, so that
// a crash mid-write leaves the old file or the new one, never half.
#include "host/bundled/OptionStore.h"

#include "host/bundled/Excerpt.h"
#include "platform/core/AtomicWrite.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>

namespace bundled {
namespace {

// Compares character ranges itself, so the locale has no say in what counts as a letter. An empty
// name is refused, as all_of alone would accept it.
bool ValidName(std::string_view name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
    });
}

bool IsTextOption(std::string_view name)
{
    return std::find(kTextOptionNames.begin(), kTextOptionNames.end(), name) != kTextOptionNames.end();
}

// Gives a view into text, so the result lasts only as long as the characters it was cut from. The
// carriage return is among the blanks so that lines ending in "\r\n" read the same.
std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Takes the text only when from_chars used all of it and the number fits an int: "-3" gives -3,
// while "12x" stops at the x and "3000000000" is out of range, and both give nothing.
std::optional<int> WholeNumber(std::string_view text)
{
    int value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || text.empty())
        return std::nullopt;
    return value;
}

// The options in memory and the file behind them. Public methods take the mutex, and private ones
// expect it to be held; since the mutex cannot be taken twice by one thread, a private method must
// not call a public one. Results are returned as copies, so they stay usable after the lock is
// released.
class Store {
public:
    std::vector<std::string> Use(const std::filesystem::path& file)
    {
        const std::lock_guard lock(m_mutex);
        m_file = file;
        // Read also marks the store as read, so a later EnsureRead does not put the default file
        // in place of this one.
        Read();
        return m_problems;
    }

    std::filesystem::path File()
    {
        const std::lock_guard lock(m_mutex);
        EnsureRead();
        return m_file;
    }

    std::vector<std::string> Problems()
    {
        const std::lock_guard lock(m_mutex);
        EnsureRead();
        return m_problems;
    }

    std::string Set(std::string_view name, int value)
    {
        if (!ValidName(name))
            return "option name \"" + std::string(name) + "\" is not letters, digits, '_' and '.'";
        const std::lock_guard lock(m_mutex);
        EnsureRead();
        // Memory changes before the file does. If the write fails, the value still counts for Get,
        // and the next Set that succeeds saves it too, since Write puts out the whole map.
        m_values[std::string(name)] = value;
        return Write();
    }

    std::vector<TextOption> Texts()
    {
        const std::lock_guard lock(m_mutex);
        EnsureRead();
        return m_texts;
    }

    int Get(std::string_view name, int defaultValue)
    {
        const std::lock_guard lock(m_mutex);
        EnsureRead();
        const auto found = m_values.find(std::string(name));
        return found != m_values.end() ? found->second : defaultValue;
    }

private:
    // Picks the default file at first use only; once a file was read or tried, its path stays
    // until Use names another.
    void EnsureRead()
    {
        if (m_read)
            return;
        m_file = DefaultOptionsFile();
        Read();
    }

    void Read()
    {
        // Set before the file is opened, so a missing or unreadable file is tried once and not
        // again at each Get.
        m_read = true;
        m_values.clear();
        m_texts.clear();
        m_problems.clear();
        // With no path the store still works in memory; Write is what tells the caller that
        // nothing can be saved.
        if (m_file.empty())
            return;
        std::ifstream in(m_file);
        if (!in) {
            std::error_code error;
            // A file that does not exist is no problem, just a store without options; one that
            // exists but does not open is reported.
            if (std::filesystem::exists(m_file, error))
                m_problems.push_back(m_file.string() + ": cannot be read");
            Report();
            return;
        }
        std::string line;
        // Blank and comment lines are counted too, so the number matches what an editor shows.
        for (int number = 1; std::getline(in, line); ++number) {
            const std::string_view text = Trim(line);
            if (text.empty() || text.front() == '#')
                continue;
            const auto problem = [&](const char* reason) {
                m_problems.push_back(m_file.string() + ":" + std::to_string(number) + ": cannot read "
                                     + QuotedExcerpt(text) + ": " + reason);
            };
            // The first '=' divides the line, so a text value may hold more of them:
            // "webhook=a?b=c" has the value "a?b=c".
            const auto equals = text.find('=');
            if (equals == std::string_view::npos) {
                problem("not name=value");
                continue;
            }
            const std::string_view name = Trim(text.substr(0, equals));
            // Comes before the name check because names such as "on-alert" hold a '-', which
            // ValidName refuses.
            if (IsTextOption(name)) {
                m_texts.push_back({ std::string(name), std::string(Trim(text.substr(equals + 1))), number });
                continue;
            }
            if (!ValidName(name)) {
                problem("the option name is not letters, digits, '_' and '.'");
                continue;
            }
            const std::optional<int> value = WholeNumber(Trim(text.substr(equals + 1)));
            if (!value) {
                problem("the value is not a whole number");
                continue;
            }
            // A number given twice keeps its last value, whereas each line of a text option is
            // kept as its own entry.
            m_values[std::string(name)] = *value;
        }
        Report();
    }

    // A line the store leaves out would otherwise be lost without a word. The store may be read
    // again (another file, the same one anew), and each problem is named only the first time.
    void Report()
    {
        for (const std::string& problem : m_problems)
            if (m_reported.insert(problem).second)
                std::fprintf(stderr, "vuredod-host: %s\n", problem.c_str());
    }

    std::string Write() const
    {
        if (m_file.empty())
            return "no settings file: neither XDG_CONFIG_HOME nor HOME names a folder";
        std::error_code error;
        // A bare file name has no folder to make. The error is not looked at here: the reason the
        // caller gets is the one from the write below.
        if (m_file.has_parent_path())
            std::filesystem::create_directories(m_file.parent_path(), error);
        // The text is built from memory alone, so comments in the old file are not carried over.
        // Numbers come out sorted by name, the map's order.
        std::string text = "# Options of the bundled host, one name=value a line.\n";
        for (const auto& [name, value] : m_values)
            text += name + '=' + std::to_string(value) + '\n';
        for (const TextOption& option : m_texts)
            text += option.name + '=' + option.value + '\n';
        // A new file gets the mode the store's files were always created with (an ofstream's).
        std::string reason;
        if (!::detail::WriteFileAtomically(m_file.c_str(), text, reason, { .newFileMode = 0666 }))
            return m_file.string() + ": cannot be written: " + reason;
        return {};
    }

    std::mutex m_mutex;
    bool m_read {};
    std::filesystem::path m_file;
    std::map<std::string, int> m_values;
    std::vector<TextOption> m_texts;
    std::vector<std::string> m_problems;
    // Read leaves this set alone, which is how a problem stays known across reads.
    std::set<std::string> m_reported;
};

Store& TheStore()
{
    static Store store;
    return store;
}

} // namespace

std::filesystem::path DefaultOptionsFile()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute path is taken; a relative one is passed over and HOME is tried.
    if (config != nullptr && config[0] == '/')
        return std::filesystem::path(config) / "vuredod" / "host.conf";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return std::filesystem::path(home) / ".config" / "vuredod" / "host.conf";
    return {};
}

std::vector<std::string> UseOptionsFile(const std::filesystem::path& file) { return TheStore().Use(file); }

std::filesystem::path OptionsFile() { return TheStore().File(); }

std::vector<std::string> OptionProblems() { return TheStore().Problems(); }

std::vector<TextOption> TextOptions() { return TheStore().Texts(); }

int AlertHistSysOption() { return detail::GetOption(kShowAlertHistDlgOption, 0); }

namespace detail {

std::string SetOption(std::string_view name, int value) { return TheStore().Set(name, value); }

int GetOption(std::string_view name, int defaultValue) { return TheStore().Get(name, defaultValue); }

} // namespace detail
} // namespace bundled
