// The built vuredod-host program, run as a child process in temporary data folders: seeding,
// alerts and summary, the tab-separated form, kept folders, languages, the windowed run on the
// offscreen platform, screenshots and refused input.
#include "apps/vuredod-host/DataFolder.h"
#include "host/bundled/SimulatedSession.h"
#include "host/bundled/SymbolDirectory.h"
#include "platform/core/CodePage.h"

#include "support/ChildProgram.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"
#include "support/Today.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/wait.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::Lines;
using testing_support::Quoted;

struct Outcome {
    // Stays -1 when std::system reports no normal exit, so such a run can't pass for one of the
    // exit codes the tests compare with.
    int status = -1;
    std::vector<std::string> out;
    std::vector<std::string> err;
};

std::string ReadBytes(const fs::path& path)
{
    return testing_support::ReadRaw(path.string());
}

// Empty parts are kept, so a line with n separators gives n + 1 parts: "a\t\tb" cut at tabs gives
// "a", "" and "b". The column counts in the tests rely on this, since an unused second value
// leaves an empty column. The separator must not be empty: find would match at the same place
// again and the loop would not end.
std::vector<std::string> Split(const std::string& line, const std::string& separator)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (auto at = line.find(separator); at != std::string::npos; at = line.find(separator, from)) {
        parts.push_back(line.substr(from, at - from));
        from = at + separator.size();
    }
    // The text after the last separator, or the whole line when there is none. The result thus has
    // at least one part, even for an empty line.
    parts.push_back(line.substr(from));
    return parts;
}

// A scratch folder for one test, removed at the end.
class Scratch : public testing_support::TempFolder {
public:
    using TempFolder::TempFolder;
    fs::path Write(const std::string& name, const std::string& text) const
    {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is handed to a run. Binary mode keeps the bytes exactly as
        // given.
        std::ofstream(Path() / name, std::ios::binary) << text;
        return Path() / name;
    }
};

// Runs the program with the language setting and the displays of the environment removed and
// XDG_DATA_HOME and XDG_CONFIG_HOME set below the scratch folder, so that no run touches the
// user's own folders or screen; env adds NAME=value settings. Under LeakSanitizer the program
// gets the suppressions of Qt's font leaks.
Outcome RunProgram(const Scratch& scratch, const std::vector<std::string>& args, const std::vector<std::string>& env = {})
{
    // A run that never ends fails with status 124 instead of holding the suite.
    std::string command = "timeout 120 env -u VUREDOD_LANG -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM";
    // The settings follow the -u options because env reads its options before the NAME=value
    // pairs. A variable removed above can therefore be given back here, as the windowed test does
    // with QT_QPA_PLATFORM. The XDG folders come later still and win over a setting of the same
    // name.
    for (const std::string& setting : env)
        command += " " + Quoted(setting);
    command += " XDG_DATA_HOME=" + Quoted((scratch.Path() / "xdg").string())
                          + " XDG_CONFIG_HOME=" + Quoted((scratch.Path() / "config").string())
                          + " LSAN_OPTIONS=suppressions=" + Quoted(VUREDOD_FIXTURES "/../support/qt-font-leaks.supp") + " "
                          + Quoted(VUREDOD_HOST_PROGRAM);
    for (const std::string& arg : args)
        command += " " + Quoted(arg);
    // Every run in a scratch folder writes to the same two files, and the shell empties them at
    // the start of each run. The lines are copied into the Outcome, so an earlier result stays
    // valid after a later run.
    const fs::path out = scratch.Path() / "stdout.txt";
    const fs::path err = scratch.Path() / "stderr.txt";
    command += " >" + Quoted(out.string()) + " 2>" + Quoted(err.string());
    // The call returns once the command has ended, so the two files are complete when they are
    // read below. It gives a wait status, not the exit code, which is why the macros take it
    // apart.
    const int raw = std::system(command.c_str());
    Outcome outcome;
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.out = Lines(ReadBytes(out));
    outcome.err = Lines(ReadBytes(err));
    return outcome;
}

// Used with SCOPED_TRACE, so a failed expectation prints the exit code and both streams of the
// run. The temporary folder is gone by the time someone reads the report.
std::string Shown(const Outcome& o)
{
    std::string text = "status " + std::to_string(o.status) + "\nstdout:\n";
    for (const std::string& line : o.out)
        text += line + "\n";
    text += "stderr:\n";
    for (const std::string& line : o.err)
        text += line + "\n";
    return text;
}

struct Summary {
    std::size_t delivered = 0;
    std::size_t fired = 0;
    double seconds = 0;
};

// On false the summary may already hold some of the numbers, so callers stop the test with
// ASSERT_TRUE before they use it.
bool ParseSummary(const std::string& line, Summary& summary)
{
    double rate = 0;
    // Stays 0 unless sscanf gets through the text after the last number, because %n is stored only
    // when everything before it matched. Comparing it with the length refuses a line that is cut
    // short as well as one with more text after "elapsed". %n does not count as a conversion,
    // hence the 4.
    int used = 0;
    return std::sscanf(line.c_str(), "summary: %zu records delivered, %zu alerts fired, %lf records per second, %lf s elapsed%n",
                       &summary.delivered, &summary.fired, &rate, &summary.seconds, &used) == 4
           && static_cast<std::size_t>(used) == line.size();
}

// Digits and the separators of a pattern where it has '9', e.g. "99:99:99".
bool Shaped(const std::string& text, std::string_view pattern)
{
    // Equal lengths come first, since the loop indexes the pattern with the positions of the text.
    if (text.size() != pattern.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        // A '9' asks for any digit and every other character asks for itself. The pattern
        // "20999999" accepts "20240102" and refuses "19991231" at its first character.
        if (pattern[i] == '9' ? !digit : text[i] != pattern[i])
            return false;
    }
    return true;
}

// A value text: an optional sign, digits and a point, and an optional K, M or %.
bool IsValueText(std::string_view text)
{
    // One sign and one suffix at most are taken off before the rest is checked: "+1.25%" leaves
    // "1.25" and passes, "+" leaves nothing and fails, and "1.2KM" leaves "1.2K" and fails on the
    // K.
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
        text.remove_prefix(1);
    if (!text.empty() && (text.back() == 'K' || text.back() == 'M' || text.back() == '%'))
        text.remove_suffix(1);
    return !text.empty() && text.find_first_not_of("0123456789.") == std::string_view::npos;
}

// The value of an attribute of an XML line, written name='value'.
std::string Attribute(std::string_view line, const std::string& name)
{
    // The =' belongs to the key, so that a name is not found where it only begins a longer one.
    // "TickID ='1'" in the lists written below has a space before the equals sign, so a search for
    // ID does not stop there.
    const std::string key = name + "='";
    const auto at = line.find(key);
    // A missing attribute gives the same empty string as an empty one, so callers cannot tell the
    // two apart.
    if (at == std::string_view::npos)
        return {};
    const auto from = at + key.size();
    return std::string(line.substr(from, line.find('\'', from) - from));
}

// The conditions of the sample as (symbol, field, type, value 1, value 2), enabled ones only.
std::set<std::tuple<std::string, std::string, std::string, std::string, std::string>> EnabledSampleConditions()
{
    // The order of the tuple is that of columns 2 to 6 of a tab-separated line, which lets the
    // test look up a fired condition directly. Equal conditions count once.
    std::set<std::tuple<std::string, std::string, std::string, std::string, std::string>> conditions;
    for (const std::string& line : Lines(std::string(bundled::SampleAlertListText()))) {
        // The text is searched line by line, so an element counts only when it has its attributes
        // on one line. Asking for the ID passes over List elements of another kind, such as the
        // sound entry in the lists written below.
        if (line.find("<List ID=") != std::string::npos && Attribute(line, "Check") == "1")
            conditions.emplace(Attribute(line, "ID"), Attribute(line, "Field"), Attribute(line, "Type"),
                               Attribute(line, "Value1"), Attribute(line, "Value2"));
    }
    return conditions;
}

// Builds the session in the test process from the bundled symbols and the default options. The
// number fits only runs that are given no feed, seed or symbol file.
std::size_t SessionRecordCount()
{
    return bundled::SimulatedSession(bundled::SymbolDirectory::Bundled(), bundled::SessionOptions {}).Events().size();
}

using testing_support::TodayHistoryFile;

TEST(HostProgram, BuiltInSessionSeedsTheDefaultFolderAndPrintsEveryAlertAndASummary)
{
    const Scratch scratch("session");
    // No data folder is named, so the program has to find its default one through XDG_DATA_HOME,
    // which RunProgram points at xdg in the scratch folder.
    const Outcome o = RunProgram(scratch, { "--headless" });
    SCOPED_TRACE(Shown(o));
    ASSERT_EQ(o.status, 0);
    EXPECT_TRUE(o.err.empty());
    ASSERT_FALSE(o.out.empty());

    const fs::path list = scratch.Path() / "xdg" / "vuredod" / "demo" / "AlertList.xml";
    // The seeded list is compared byte for byte. With no language given the expected code page is
    // 950, the Traditional Chinese one.
    EXPECT_EQ(ReadBytes(list), detail::SampleAlertList(950));
    // The history window saved the day's alerts at Fini.
    EXPECT_TRUE(fs::exists(list.parent_path() / TodayHistoryFile())) << TodayHistoryFile();

    Summary summary;
    ASSERT_TRUE(ParseSummary(o.out.back(), summary));
    EXPECT_EQ(summary.delivered, SessionRecordCount());
    // Without --tsv the summary is the last line of stdout, after the alerts, so one line is taken
    // off the count. The loop below leaves it out in the same way.
    EXPECT_EQ(summary.fired, o.out.size() - 1);
    EXPECT_GT(summary.fired, 0U);
    // Time, symbol name and code, condition, value.
    for (std::size_t i = 0; i + 1 < o.out.size(); ++i) {
        // Two spaces part the columns, while a single space parts name and code inside the second
        // one. A condition text with two spaces in a row would give a fifth part and fail the
        // count.
        const std::vector<std::string> parts = Split(o.out[i], "  ");
        ASSERT_EQ(parts.size(), 4U) << o.out[i];
        EXPECT_TRUE(Shaped(parts[0], "99:99:99")) << o.out[i];
        EXPECT_EQ(Split(parts[1], " ").size(), 2U) << o.out[i];
        EXPECT_FALSE(parts[2].empty()) << o.out[i];
        EXPECT_TRUE(IsValueText(parts[3])) << o.out[i];
    }
}

TEST(HostProgram, TsvLinesHoldTheFiredConditionsOfTheSample)
{
    const Scratch scratch("tsv");
    const Outcome o = RunProgram(scratch, { "--headless", "--tsv", "--data-folder", (scratch.Path() / "d").string() });
    SCOPED_TRACE(Shown(o));
    ASSERT_EQ(o.status, 0);
    // With --tsv the summary moves to stderr and is the one line there. Stdout then holds nothing
    // but alerts, so its size is the number fired.
    ASSERT_EQ(o.err.size(), 1U);
    Summary summary;
    ASSERT_TRUE(ParseSummary(o.err[0], summary));
    EXPECT_EQ(summary.fired, o.out.size());

    const auto sample = EnabledSampleConditions();
    std::set<std::tuple<std::string, std::string, std::string, std::string, std::string>> fired;
    for (const std::string& line : o.out) {
        SCOPED_TRACE(line);
        const std::vector<std::string> f = Split(line, "\t");
        // The columns are date, time, symbol, field, type, value 1, value 2 and the value that set
        // the alert off. The count must hold before the indexes up to 7 are used.
        ASSERT_EQ(f.size(), 8U);
        EXPECT_TRUE(Shaped(f[0], "20999999"));
        EXPECT_TRUE(Shaped(f[1], "99:99:99"));
        EXPECT_TRUE(IsValueText(f[7]));
        const auto condition = std::make_tuple(f[2], f[3], f[4], f[5], f[6]);
        EXPECT_TRUE(sample.contains(condition));
        fired.insert(condition);
    }
    // The sample is meant to show a good share of its conditions firing.
    EXPECT_GE(fired.size() * 3, sample.size());
}

TEST(HostProgram, SecondRunKeepsAnEditedFolderAndPlaysAFeed)
{
    const Scratch scratch("kept");
    const std::string folder = (scratch.Path() / "d").string();
    // This run makes and seeds the folder. The list is overwritten only afterwards, so the next
    // run meets a folder that exists and differs from the seed.
    ASSERT_EQ(RunProgram(scratch, { "--headless", "--data-folder", folder }).status, 0);

    const std::string edited = "<?xml version='1.0' encoding='big5' ?>\n<Result>\n<AlertList>\n"
                               "\t<List ID='2330.TW' Type='3' Field='48' TickID ='1' Value1='1048' Value2='' Check='1' Note='' />\n"
                               "</AlertList>\n<AlertSound>\n\t<List Enable='0' Path=''/>\n</AlertSound>\n</Result>\n";
    const fs::path list = scratch.Path() / "d" / "AlertList.xml";
    std::ofstream(list, std::ios::binary | std::ios::trunc) << edited;
    // Two trades above the threshold fire once; the one between them, below it, re-arms for the third.
    // Field 3 dates the records (local seconds since 1970): a day before today, so no day change.
    std::tm opening {};
    // tm_year counts from 1900 and tm_mon from 0, so this is 2 January 2024, 09:00 local time.
    // With tm_isdst at -1 mktime works out itself whether daylight saving time applies.
    opening.tm_year = 2024 - 1900;
    opening.tm_mon = 0;
    opening.tm_mday = 2;
    opening.tm_hour = 9;
    opening.tm_isdst = -1;
    const long long epoch = static_cast<long long>(std::mktime(&opening));
    std::string feedText;
    const struct {
        int second;
        // The price in hundredths: 104900 is the 1049.00 expected in the output and lies above the
        // threshold of 1048, while 104000 is 1040.00 and lies below it.
        int last;
    } trades[] = { { 5, 104900 }, { 6, 105000 }, { 7, 104000 }, { 8, 104900 } };
    int tickNo = 0;
    for (const auto& t : trades) {
        ++tickNo;
        // One time is written in three forms that must agree: the clock time at the start, field 3
        // as seconds since 1970 and t47 as seconds since midnight, where 9 * 3600 = 32400. The
        // second is put after a fixed "0", so it must have a single digit.
        feedText += "09:00:0" + std::to_string(t.second) + " 2330.TW 2 2 1 " + std::to_string(tickNo) + " 3="
                    + std::to_string(epoch + t.second) + " t47=" + std::to_string(32400 + t.second)
                    + " t48=" + std::to_string(t.last) + " t51=1 t52=" + std::to_string(tickNo) + "\n";
    }
    const fs::path feed = scratch.Write("feed.txt", feedText);
    const Outcome o = RunProgram(scratch, { "--headless", "--tsv", "--data-folder", folder, "--feed", feed.string() });
    SCOPED_TRACE(Shown(o));
    ASSERT_EQ(o.status, 0);
    // The run must neither seed the folder again nor rewrite the list in a form of its own.
    EXPECT_EQ(ReadBytes(list), edited);
    ASSERT_EQ(o.err.size(), 1U);
    Summary summary;
    ASSERT_TRUE(ParseSummary(o.err[0], summary));
    EXPECT_EQ(summary.delivered, 4U);
    // Has to hold before the loop below, which takes both lines by index.
    ASSERT_EQ(o.out.size(), 2U);
    EXPECT_EQ(summary.fired, 2U);
    for (const auto& [line, time, value] : { std::tuple { o.out[0], "09:00:05", "1049.00" }, std::tuple { o.out[1], "09:00:08", "1049.00" } }) {
        const std::vector<std::string> f = Split(line, "\t");
        ASSERT_EQ(f.size(), 8U) << line;
        // The whole line is compared. The feed lines begin with a time of day only, so the date
        // 20240102 shows that field 3 was used and not today's date. Value 2 is an empty column,
        // not a missing one.
        EXPECT_EQ(f, (std::vector<std::string> { "20240102", time, "2330.TW", "48", "3", "1048", "", value }));
    }
}

// The summary's rate and time are the playing's alone. A list of 100,000 conditions takes the
// manager's start a good while, which must not be counted; the two records played take next to
// nothing, so the time is a small part of the whole run's.
TEST(HostProgram, TheSummaryTimesThePlayingAlone)
{
    const Scratch scratch("summary-time");
    fs::create_directories(scratch.Path() / "d");
    {
        // The block closes the stream, so the whole list is on disk before the program starts to
        // read it.
        std::ofstream list(scratch.Path() / "d" / "AlertList.xml", std::ios::binary);
        list << "<?xml version='1.0' encoding='big5' ?>\n<Result>\n<AlertList>\n";
        // Every condition gets a threshold of its own, from 1000000 to 1099999, so no two of them
        // are equal.
        for (int n = 0; n < 100000; ++n)
            list << "\t<List ID='2330.TW' Type='3' Field='48' TickID ='1' Value1='" << 1000000 + n
                 << "' Value2='' Check='1' Note='' />\n";
        list << "</AlertList>\n<AlertSound>\n\t<List Enable='0' Path=''/>\n</AlertSound>\n</Result>\n";
    }
    // Trades of a symbol without alerts, dated a day before today (no day change).
    std::tm opening {};
    opening.tm_year = 2024 - 1900;
    opening.tm_mon = 0;
    opening.tm_mday = 2;
    opening.tm_hour = 9;
    opening.tm_isdst = -1;
    const long long epoch = static_cast<long long>(std::mktime(&opening));
    std::string feedText;
    for (int tick = 1; tick <= 2; ++tick)
        feedText += "09:00:0" + std::to_string(tick) + " 2317.TW 2 2 1 " + std::to_string(tick) + " 3=" + std::to_string(epoch + tick)
                    + " t47=" + std::to_string(32400 + tick) + " t48=10000 t51=1 t52=" + std::to_string(tick) + "\n";
    const fs::path feed = scratch.Write("feed.txt", feedText);

    // Taken outside the program, so the measured time also covers the start of the process and the
    // loading of the list. A steady clock is not moved when the system time is set.
    const auto start = std::chrono::steady_clock::now();
    const Outcome o = RunProgram(scratch, { "--headless", "--data-folder", (scratch.Path() / "d").string(), "--feed", feed.string() });
    const std::chrono::duration<double> run = std::chrono::steady_clock::now() - start;
    SCOPED_TRACE(Shown(o));
    ASSERT_EQ(o.status, 0);
    ASSERT_FALSE(o.out.empty());
    Summary summary;
    ASSERT_TRUE(ParseSummary(o.out.back(), summary));
    EXPECT_EQ(summary.delivered, 2U);
    EXPECT_EQ(summary.fired, 0U);
    // The limit is a share of the run and not a fixed time, so it holds on slow and fast machines
    // alike. If the run takes 4 s, the summary must report less than 1 s.
    EXPECT_LT(summary.seconds, run.count() / 4) << "the run took " << run.count() << " s";
}

TEST(HostProgram, SymbolFileReplacesTheBundledDirectory)
{
    const Scratch scratch("symbols");
    const std::string text = "2330.TW|1|2330|台積電|台积电|1|0|2|1000|2330.TW|104500\n";
    const fs::path symbols = scratch.Write("symbols.txt", text);
    const Outcome o = RunProgram(scratch, { "--headless", "--tsv", "--seed", "7", "--symbols", symbols.string(),
                                            "--data-folder", (scratch.Path() / "d").string() });
    SCOPED_TRACE(Shown(o));
    ASSERT_EQ(o.status, 0);
    ASSERT_EQ(o.err.size(), 1U);
    Summary summary;
    ASSERT_TRUE(ParseSummary(o.err[0], summary));
    bundled::SessionOptions options;
    // Must be the number given to --seed above, or the session built here is not the one the
    // program plays.
    options.seed = 7;
    // The expected count comes from the same symbol text and seed, parsed and played in the test
    // process. A program that kept the bundled symbols would be compared with the wrong session
    // and show it here.
    EXPECT_EQ(summary.delivered, bundled::SimulatedSession(bundled::SymbolDirectory::Parse(text), options).Events().size());
    EXPECT_EQ(summary.fired, o.out.size());
    // The symbol file knows one symbol, so an alert for another one could come only from the
    // bundled directory. at() throws on a line with too few columns instead of reading past the
    // end.
    for (const std::string& line : o.out)
        EXPECT_EQ(Split(line, "\t").at(2), "2330.TW") << line;
}

TEST(HostProgram, LanguageDecidesNamesAndConditionTexts)
{
    // Columns: --lang, the declaration of the seeded list, the greater-than text of the conditions.
    const struct {
        const char* lang;
        // Selects the expected bytes of the seeded list and, further down, which of a symbol's two
        // names must be printed. 950 is the Traditional Chinese code page, 936 the Simplified one.
        unsigned codePage;
        const char* greater;
    } cases[] = {
        { "zh_TW", 950, "大於" },
        { "zh_CN", 936, "大于" },
    };
    const bundled::SymbolDirectory directory = bundled::SymbolDirectory::Bundled();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        // Each language needs a folder of its own: a list that is already there is kept, so a
        // second run in the same folder would leave the first language's list in place.
        const Scratch scratch(c.lang);
        const Outcome o = RunProgram(scratch, { "--headless", "--lang", c.lang, "--data-folder", (scratch.Path() / "d").string() });
        SCOPED_TRACE(Shown(o));
        ASSERT_EQ(o.status, 0);
        EXPECT_EQ(ReadBytes(scratch.Path() / "d" / "AlertList.xml"), detail::SampleAlertList(c.codePage));
        // Collected over all lines, because not every alert comes from a greater-than condition.
        // One line with the text is enough, and a run without alerts fails.
        bool greater = false;
        for (std::size_t i = 0; i + 1 < o.out.size(); ++i) {
            const std::vector<std::string> parts = Split(o.out[i], "  ");
            ASSERT_EQ(parts.size(), 4U) << o.out[i];
            const std::vector<std::string> symbol = Split(parts[1], " ");
            ASSERT_EQ(symbol.size(), 2U) << o.out[i];
            // The same lookup serves both languages, so finding the symbol does not yet tell which
            // name was printed. The comparison with the name for the code page does.
            const bundled::SymbolRecord* record = directory.FindByName(symbol[0]);
            ASSERT_NE(record, nullptr) << o.out[i];
            EXPECT_EQ(symbol[0], c.codePage == 950 ? record->nameTraditional : record->nameSimplified) << o.out[i];
            EXPECT_EQ(symbol[1], record->code) << o.out[i];
            greater = greater || parts[2].find(c.greater) != std::string::npos;
        }
        EXPECT_TRUE(greater);
    }
}

TEST(HostProgram, WindowedRunPlaysTheSessionAndQuitsWhenAsked)
{
    const Scratch scratch("windowed");
    const fs::path folder = scratch.Path() / "d";
    // RunProgram removes the display settings, so the offscreen platform has to be given for
    // windows to open at all. The session must also be over within its limit of 120 seconds, so
    // the test does not play it at real-time pace.
    const Outcome o = RunProgram(scratch, { "--quit-after-session", "--pace", "0", "--tsv", "--data-folder", folder.string() },
                                 { "QT_QPA_PLATFORM=offscreen" });
    SCOPED_TRACE(Shown(o));
    ASSERT_EQ(o.status, 0);
    ASSERT_EQ(o.err.size(), 1U);
    Summary summary;
    ASSERT_TRUE(ParseSummary(o.err[0], summary));
    EXPECT_EQ(summary.delivered, SessionRecordCount());
    EXPECT_GT(summary.fired, 0U);
    EXPECT_EQ(summary.fired, o.out.size());
    EXPECT_TRUE(fs::exists(folder / TodayHistoryFile()));
}

// The width and height of a PNG file from its header; false when the file is no PNG.
bool PngSize(const std::string& bytes, std::uint32_t& width, std::uint32_t& height)
{
    static constexpr unsigned char kSignature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    // A PNG starts with 8 signature bytes, then 4 bytes of chunk length, the name IHDR at 12, the
    // width at 16 and the height at 20. The height ends at byte 23, so 24 bytes are enough for
    // every read below.
    if (bytes.size() < 24 || bytes.compare(0, 8, reinterpret_cast<const char*>(kSignature), 8) != 0
        || bytes.compare(12, 4, "IHDR") != 0)
        return false;
    // Reads four bytes with the highest first: 00 00 03 20 gives 800. The step through unsigned
    // char matters where char is signed, as a byte of 0x80 or more would otherwise turn negative
    // and spoil the upper bits.
    const auto big = [&](std::size_t at) {
        return std::uint32_t { static_cast<unsigned char>(bytes[at]) } << 24 | std::uint32_t { static_cast<unsigned char>(bytes[at + 1]) } << 16
               | std::uint32_t { static_cast<unsigned char>(bytes[at + 2]) } << 8 | static_cast<unsigned char>(bytes[at + 3]);
    };
    width = big(16);
    height = big(20);
    return true;
}

TEST(HostProgram, ScreenshotRendersEveryWindowInBothLanguages)
{
    const Scratch scratch("screenshot");
    const fs::path shots = scratch.Path() / "shots";
    // No platform is set here, unlike in the windowed run: taking screenshots must work without a
    // display or any help from the environment.
    const Outcome o = RunProgram(scratch, { "--screenshot", shots.string() });
    SCOPED_TRACE(Shown(o));
    ASSERT_EQ(o.status, 0);
    EXPECT_TRUE(o.err.empty());
    // The order counts twice. The program's output must list the files in this order, and an entry
    // and the one four places on must be the same window in the two languages.
    const std::string names[] = { "alert-history-zh-TW.png",      "main-window-zh-TW.png", "alert-settings-zh-TW.png",
                                  "alert-history-menu-zh-TW.png", "alert-history-zh-CN.png", "main-window-zh-CN.png",
                                  "alert-settings-zh-CN.png",     "alert-history-menu-zh-CN.png" };
    constexpr int kPerLanguage = 4;
    std::vector<std::string> listed;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        listed.push_back("screenshot: " + (shots / name).string());
        const std::string bytes = ReadBytes(shots / name);
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        ASSERT_TRUE(PngSize(bytes, width, height));
        // Windows big enough to read, and more than a blank rectangle.
        EXPECT_GE(width, 400U);
        EXPECT_GE(height, 250U);
        EXPECT_LE(width, 4000U);
        EXPECT_LE(height, 4000U);
        EXPECT_GT(bytes.size(), 5000U);
    }
    EXPECT_EQ(o.out, listed);

    // The history window shows rows and text: far from one colour.
    const QImage history(QString::fromStdString((shots / names[0]).string()));
    ASSERT_FALSE(history.isNull());
    // Every third pixel in both directions, about a ninth of the picture, is enough to tell a grid
    // with text from a plain area.
    std::set<QRgb> colours;
    for (int y = 0; y < history.height(); y += 3)
        for (int x = 0; x < history.width(); x += 3)
            colours.insert(history.pixel(x, y));
    EXPECT_GT(colours.size(), 16U);
    // The session's values rise and fall: both market colours show in the grid.
    const auto count = [&](auto isInk) {
        int n = 0;
        for (int y = 0; y < history.height(); ++y)
            for (int x = 0; x < history.width(); ++x)
                n += isInk(QColor(history.pixel(x, y))) ? 1 : 0;
        return n;
    };
    // The limits take clear shades only: (200, 0, 0) counts as red here and (0, 150, 0) as green
    // in the next check. Black, white and grey count as neither.
    EXPECT_GT(count([](const QColor& c) { return c.red() >= 150 && c.green() < 100 && c.blue() < 100; }), 0);
    EXPECT_GT(count([](const QColor& c) { return c.green() >= 100 && c.red() < 80 && c.blue() < 80; }), 0);
    // The row menu is drawn over the window.
    EXPECT_NE(ReadBytes(shots / names[3]), ReadBytes(shots / names[0]));
    // Each language rendered its own texts.
    for (int i = 0; i < kPerLanguage; ++i)
        EXPECT_NE(ReadBytes(shots / names[i]), ReadBytes(shots / names[i + kPerLanguage])) << names[i];
    // The data folder was the run's own: the user's stays untouched.
    EXPECT_FALSE(fs::exists(scratch.Path() / "xdg"));
}

TEST(HostProgram, RefusedInputExitsWithTwoAndOneErrorLine)
{
    const Scratch scratch("refused");
    const fs::path badFeed = scratch.Write("bad-feed.txt", "09:00:05 2330.TW 2 0 1 1 t48=104500\n09:00:06 2330.TW two\n");
    // This line has nine fields, while the one the symbol file test gets accepted has eleven.
    const fs::path badSymbols = scratch.Write("bad-symbols.txt", "2330.TW|1|2330|台積電|台积电|1|0|2|1000\n");
    // An ordinary file used as a parent folder: nothing can be created below it, even by root,
    // which a folder without write permission would not ensure.
    const fs::path file = scratch.Write("plain-file", "");
    // Only named here and not created, so that its absence can be checked after the cases.
    const std::string folder = (scratch.Path() / "d").string();
    // Columns: the arguments, a part of the one error line.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        { { "--headless", "--bogus" }, "unknown option '--bogus'" },
        { { "--data-folder", folder }, "no display to open the windows on" },
        { { "--screenshot", (file / "sub").string() }, "cannot create the screenshot folder " + (file / "sub").string() },
        { { "--headless", "--pace", "-2" }, "--pace needs a number" },
        { { "--headless", "--data-folder", (file / "sub").string() }, "cannot create the data folder " + (file / "sub").string() },
        { { "--headless", "--data-folder", folder, "--feed", badFeed.string() }, badFeed.string() },
        { { "--headless", "--data-folder", folder, "--feed", badFeed.string() }, "line 2" },
        { { "--headless", "--data-folder", folder, "--feed", (scratch.Path() / "none.txt").string() }, "none.txt" },
        { { "--headless", "--data-folder", folder, "--symbols", badSymbols.string() }, badSymbols.string() + ": " },
    };
    // The cases share one scratch folder, so the check after the loop covers all of them: a single
    // case that made the data folder before refusing its input would fail it.
    for (const auto& c : cases) {
        const Outcome o = RunProgram(scratch, c.args);
        SCOPED_TRACE(Shown(o));
        EXPECT_EQ(o.status, 2);
        EXPECT_TRUE(o.out.empty());
        ASSERT_EQ(o.err.size(), 1U);
        EXPECT_TRUE(o.err[0].starts_with("vuredod-host: "));
        EXPECT_NE(o.err[0].find(c.message), std::string::npos);
    }
    // Nothing was refused after the folder was made.
    EXPECT_FALSE(fs::exists(folder));
}

TEST(HostProgram, OptionLinesItCannotReadAreNamedOnceEach)
{
    const Scratch scratch("options");
    const fs::path config = scratch.Path() / "config" / "vuredod" / "host.conf";
    fs::create_directories(config.parent_path());
    std::ofstream(config) << "# options\nm_bShowAlertHistDlg=1\nshow the window\nm_bShowAlertHistDlg2=yes\n";
    const Outcome o = RunProgram(scratch, { "--headless", "--data-folder", (scratch.Path() / "d").string() });
    SCOPED_TRACE(Shown(o));
    EXPECT_EQ(o.status, 0);
    // The whole of stderr is compared, so the comment and the valid option must bring no message.
    // Unlike a bad argument, a bad option line does not stop the run.
    EXPECT_EQ(o.err, (std::vector<std::string> {
                         "vuredod-host: " + config.string() + ":3: cannot read \"show the window\": not name=value",
                         "vuredod-host: " + config.string() + ":4: cannot read \"m_bShowAlertHistDlg2=yes\": the value is not a whole number",
                     }));
    Summary summary;
    ASSERT_FALSE(o.out.empty());
    EXPECT_TRUE(ParseSummary(o.out.back(), summary));
}

// The lock a host takes on its data folder, taken by the test itself.
class HeldLock {
public:
    // The folder must exist already, while the lock file is made if needed and keeps its content
    // until the lock is held. O_CLOEXEC keeps the descriptor out of the programs the test starts.
    // An flock lasts as long as any copy of its descriptor is open, so an inherited one could
    // outlive this object.
    explicit HeldLock(const fs::path& folder)
        : m_fd(::open((folder / ".vuredod-host.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644))
    {
        const std::string pid = std::to_string(::getpid()) + "\n";
        // Each step runs only if the one before it succeeded, so the file is changed only under
        // the lock. LOCK_NB makes a taken lock fail instead of wait. Without the truncation a
        // shorter ID would leave the end of an older one: "789\n" written over "123456\n" gives
        // "789\n56\n".
        m_held = m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0 && ::ftruncate(m_fd, 0) == 0
                 && ::pwrite(m_fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
    }
    ~HeldLock()
    {
        // Closing the last descriptor releases the lock. The file stays behind with the ID in it,
        // which the run after the release in the test below depends on.
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor a second time.
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    bool Held() const { return m_held; }

private:
    // Negative when the file could not be opened; the destructor then has nothing to close.
    int m_fd;
    bool m_held = false;
};

TEST(HostProgram, SecondHostOnAFolderInUseEndsAtOnceNamingTheHolder)
{
    const Scratch scratch("locked");
    const fs::path folder = scratch.Path() / "d";
    fs::create_directories(folder);
    {
        // Lives in a block of its own, so the lock is released before the second run, which must
        // succeed in the same folder.
        const HeldLock lock(folder);
        ASSERT_TRUE(lock.Held());
        const Outcome o = RunProgram(scratch, { "--headless", "--data-folder", folder.string() });
        SCOPED_TRACE(Shown(o));
        EXPECT_EQ(o.status, 2);
        EXPECT_TRUE(o.out.empty());
        // The program must take the ID from the lock file: the holder it names is the test
        // process, which HeldLock wrote there.
        EXPECT_EQ(o.err, std::vector<std::string> { "vuredod-host: " + folder.string() + " is in use by process "
                                                    + std::to_string(::getpid()) });
        EXPECT_FALSE(fs::exists(folder / "AlertList.xml")) << "the folder was seeded before it was locked";
    }
    // The lock file a holder leaves behind holds no one.
    const Outcome o = RunProgram(scratch, { "--headless", "--data-folder", folder.string() });
    SCOPED_TRACE(Shown(o));
    EXPECT_EQ(o.status, 0);
    EXPECT_TRUE(fs::exists(folder / "AlertList.xml"));
}

TEST(HostProgram, RunningHostHoldsItsFolderForTheWholeRun)
{
    const Scratch scratch("held");
    const fs::path folder = scratch.Path() / "d";
    // Two records an hour apart at real-time pace: the first host is still playing when the
    // second one starts.
    const fs::path feed = scratch.Write("feed.txt", "09:00:00 2330.TW 2 0 1 1 t48=104500\n10:00:00 2330.TW 2 0 1 2 t48=104500\n");
    // With exec the shell turns into env and env into the program, so the ID that fork returns is
    // the program's own. It is compared with the lock file and used to end the process. The
    // timeout of RunProgram is left out because it would run the program as a child with another
    // ID.
    const std::string command = "exec env -u VUREDOD_LANG -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME="
                                + Quoted((scratch.Path() / "config").string()) + " " + Quoted(VUREDOD_HOST_PROGRAM)
                                + " --headless --pace 1 --data-folder " + Quoted(folder.string()) + " --feed "
                                + Quoted(feed.string()) + " >/dev/null 2>&1";
    // The command is put together before the fork, so the child has nothing left to do but start
    // the shell.
    const pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The first host has its folder once its ID is in the lock file.
    const std::string pid = std::to_string(first);
    // Ends the wait if the first host never takes its folder. The test then goes on, and the
    // expectations on the second run report the failure.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The line break is part of the comparison, so an ID that is only partly written is not taken
    // for the whole.
    while (ReadBytes(folder / ".vuredod-host.lock") != pid + "\n" && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const Outcome o = RunProgram(scratch, { "--headless", "--data-folder", folder.string() });
    ::kill(first, SIGKILL);
    int status = 0;
    ::waitpid(first, &status, 0);
    SCOPED_TRACE(Shown(o));
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, std::vector<std::string> { "vuredod-host: " + folder.string() + " is in use by process " + pid });
}

TEST(HostProgram, AnAlertListThatDoesNotLoadIsNamedWithItsLineAndReason)
{
    const Scratch scratch("list-unreadable");
    const fs::path folder = scratch.Path() / "d";
    fs::create_directories(folder);
    // Breaks off inside the List element, so no XML reader can accept it.
    const std::string broken = "<?xml version='1.0' encoding='big5' ?>\n<Result>\n<AlertList>\n\t<List ID='2330.TW' Type='3'\n";
    std::ofstream(folder / "AlertList.xml", std::ios::binary) << broken;
    const Outcome o = RunProgram(scratch, { "--headless", "--data-folder", folder.string() });
    SCOPED_TRACE(Shown(o));
    EXPECT_EQ(o.status, 2);
    ASSERT_EQ(o.err.size(), 1U);
    // The message gives the path with its links resolved, so the expected text is resolved as
    // well; the two would differ if the temporary folder were reached through a link.
    const std::string head = "vuredod-host: cannot load " + (fs::canonical(folder) / "AlertList.xml").string() + ": line ";
    EXPECT_TRUE(o.err[0].starts_with(head));
    // At least four characters must follow the head, so a line number of up to three digits with
    // no reason after it does not pass.
    EXPECT_GT(o.err[0].size(), head.size() + 3);
    // The user's file is left exactly as it was.
    EXPECT_EQ(ReadBytes(folder / "AlertList.xml"), broken);
}

TEST(HostProgram, TodaysHistoryThatDoesNotLoadIsSetAsideAndTheDayStartsAnew)
{
    const Scratch scratch("history-unreadable");
    const fs::path folder = scratch.Path() / "d";
    fs::create_directories(folder);
    const std::string broken = "<?xml version='1.0' encoding='big5' ?>\n<Result>\n<AlertHistoryList>\n\t<List ID='2330.TW' \n";
    // Needs the name of today's file, as the program loads the history of the current day.
    const fs::path history = folder / TodayHistoryFile();
    std::ofstream(history, std::ios::binary) << broken;
    const Outcome o = RunProgram(scratch, { "--headless", "--data-folder", folder.string() });
    SCOPED_TRACE(Shown(o));
    // A broken history does not end the run, in contrast to a broken alert list, which exits with
    // 2.
    EXPECT_EQ(o.status, 0);
    ASSERT_EQ(o.err.size(), 1U);
    const std::string head = "vuredod-host: the history " + (fs::canonical(folder) / TodayHistoryFile()).string()
                             + " does not load (line ";
    EXPECT_TRUE(o.err[0].starts_with(head));
    EXPECT_NE(o.err[0].find(" and the day starts anew"), std::string::npos);
    // The old file is kept whole under the name the line gives; the new day's alerts are saved.
    std::vector<fs::path> kept;
    // The end of the new name is chosen by the program, so the file is looked up by the part that
    // is known. There must be exactly one, and the message is then checked against its full path.
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(TodayHistoryFile() + ".unreadable-"))
            kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1U);
    EXPECT_EQ(ReadBytes(kept[0]), broken);
    EXPECT_NE(o.err[0].find("it is kept as " + kept[0].string()), std::string::npos);
    EXPECT_NE(ReadBytes(history).find("<List ID="), std::string::npos);
}

TEST(HostProgram, HelpPrintsUsageAndSucceeds)
{
    const Scratch scratch("help");
    const Outcome o = RunProgram(scratch, { "--help" });
    SCOPED_TRACE(Shown(o));
    // Help that was asked for is a success and goes to stdout; refused arguments exit with 2 and
    // leave stdout empty.
    EXPECT_EQ(o.status, 0);
    ASSERT_FALSE(o.out.empty());
    EXPECT_TRUE(o.out[0].starts_with("usage: vuredod-host [--headless | --screenshot DIR]"));
}

} // namespace
