// The bundled host application's option store (service 20) and watch list.
#include "host/KTApp.h"
#include "host/bundled/AlertCenter.h"
#include "host/bundled/OptionStore.h"
#include "host/bundled/WatchList.h"
#include "platform/core/File.h"

#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>


#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using testing_support::ScopedEnv;

// Drives the bundled application from outside: options go through the service that Options()
// fetches, watch symbols through App(). Option tests first point the store at a file with
// bundled::UseOptionsFile, then set and get values, and point it at the same file again to see
// what reached the disk. The store and the watch list belong to the process, not to a test, so the
// fixture moves the store away at teardown and the watch list test clears its list and observer
// itself.
IKTAppOptionService& Options()
{
    auto* service = static_cast<IKTAppOptionService*>(bundled::App().GetAppService(IKTApp::kOptionService));
    EXPECT_NE(service, nullptr);
    return *service;
}

// Returns the whole file as text; a file that cannot be opened gives an empty string, not an
// error.
std::string Read(const fs::path& file)
{
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A folder of its own per test, removed with what the test wrote.
class OptionStore : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The store outlives the test, so it is pointed at a file that no test writes; otherwise
        // the next test would start with this one's options.
        bundled::UseOptionsFile(m_root / "unused.conf");
    }

    // Must stay declared before m_root: members are initialised in declaration order and m_root
    // takes its path from here.
    const testing_support::TempFolder m_temp { "options" };
    const fs::path m_root = m_temp.Path();
};

TEST_F(OptionStore, ValueSurvivesAReload)
{
    // Neither folder level exists yet, so the first successful SetAppOption also shows that saving
    // creates the missing folders.
    const fs::path file = m_root / "config" / "vuredod" / "host.conf";
    EXPECT_TRUE(bundled::UseOptionsFile(file).empty()) << "a missing file is no problem";
    // The second argument is the fallback for an option that is not set; 7 is a value no test
    // stores, so getting it back proves the option is absent.
    EXPECT_EQ(Options().GetAppOption("m_bShowAlertHistDlg", 7), 7);
    EXPECT_EQ(bundled::AlertHistSysOption(), 0);

    // The result is a success flag, not the stored value: storing -12 and storing 0 below also
    // give 1.
    EXPECT_EQ(Options().SetAppOption("m_bShowAlertHistDlg", 1), 1);
    EXPECT_EQ(Options().SetAppOption("other.option", -12), 1);
    EXPECT_EQ(Options().GetAppOption("m_bShowAlertHistDlg", 7), 1);

    // Switching files replaces the values in memory instead of merging them, so the option just
    // set falls back to 7 again.
    EXPECT_TRUE(bundled::UseOptionsFile(m_root / "elsewhere.conf").empty());
    EXPECT_EQ(Options().GetAppOption("m_bShowAlertHistDlg", 7), 7) << "another file holds other options";

    EXPECT_TRUE(bundled::UseOptionsFile(file).empty());
    EXPECT_EQ(bundled::OptionsFile(), file);
    // Only the file can have supplied this 1, because the values in memory were dropped when the
    // store moved to elsewhere.conf.
    EXPECT_EQ(bundled::AlertHistSysOption(), 1);
    EXPECT_EQ(Options().GetAppOption("other.option", 0), -12);

    EXPECT_EQ(Options().SetAppOption("m_bShowAlertHistDlg", 0), 1);
    bundled::UseOptionsFile(file);
    EXPECT_EQ(bundled::AlertHistSysOption(), 0) << Read(file);
    std::vector<std::string> names;
    // Lists the whole folder, so a leftover under whatever name would show up. With a single
    // expected entry the unspecified iteration order does not matter.
    for (const fs::directory_entry& entry : fs::directory_iterator(file.parent_path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string> { "host.conf" }) << "no temporary file is left behind";
}

TEST_F(OptionStore, LinesWithAProblemAreReportedAndLeftOut)
{
    // Columns: the file's text, the problems reported (after "<file>:"), the value of "a" then
    // (-1 for none).
    const struct {
        const char* text;
        // Line numbers count from 1 and include the good lines before the bad one. A bad line
        // costs only itself: "a=1" ahead of "nonsense" still counts, and so does "a=3" after "b
        // c=1".
        std::vector<std::string> problems;
        // When a name is repeated the later line wins, so "a=1", "a=2" gives 2. 12345678901 is all
        // digits but beyond the 2147483647 an int can hold, so it is refused rather than cut down,
        // and a stays unset.
        int a;
    } cases[] = {
        { "# comment\n\n  a = 5 \n", {}, 5 },
        { "a=1\na=2\n", {}, 2 },
        { "a=1\nnonsense\n", { "2: cannot read \"nonsense\": not name=value" }, 1 },
        { "a=x\n", { "1: cannot read \"a=x\": the value is not a whole number" }, -1 },
        { "a=12345678901\n", { "1: cannot read \"a=12345678901\": the value is not a whole number" }, -1 },
        { "a=\n", { "1: cannot read \"a=\": the value is not a whole number" }, -1 },
        { " a= \t\r\n", { "1: cannot read \"a=\": the value is not a whole number" }, -1 },
        { "b c=1\na=3\n", { "1: cannot read \"b c=1\": the option name is not letters, digits, '_' and '.'" }, 3 },
        { "=4\n", { "1: cannot read \"=4\": the option name is not letters, digits, '_' and '.'" }, -1 },
    };
    const fs::path file = m_root / "host.conf";
    fs::create_directories(m_root);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "file text \"" << c.text << "\"");
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before UseOptionsFile reads it.
        std::ofstream(file, std::ios::trunc) << c.text;
        std::vector<std::string> expected;
        for (const std::string& problem : c.problems)
            expected.push_back(file.string() + ":" + problem);
        EXPECT_EQ(bundled::UseOptionsFile(file), expected);
        // The problems of the latest read stay available afterwards, identical to what the read
        // itself returned.
        EXPECT_EQ(bundled::OptionProblems(), expected);
        // -1 is the fallback here, so no row may use it as a stored value.
        EXPECT_EQ(Options().GetAppOption("a", -1), c.a);
    }
}

// Splits at newlines and drops them; empty text gives no lines, so a run that printed nothing
// compares equal to an empty list.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST_F(OptionStore, ProblemsAreNamedOnStandardErrorOncePerProcess)
{
    fs::create_directories(m_root);
    const fs::path file = m_root / "named-once.conf";
    // 1048576 digits, and the x written after them makes the value invalid. The quoted line is cut
    // to 80 characters, "b=" plus 78 digits, followed by "...".
    const std::string longValue(1 << 20, '7');
    std::ofstream(file) << "a=1\nnonsense\nb=" << longValue << "x\n";
    const std::vector<std::string> named = {
        "vuredod-host: " + file.string() + ":2: cannot read \"nonsense\": not name=value",
        "vuredod-host: " + file.string() + ":3: cannot read \"b=" + longValue.substr(0, 78)
            + "...\": the value is not a whole number",
    };
    // The capture has to start before the first read, since that is when the problems are printed.
    // It spans both reads, so a repeated message would add lines to the two expected.
    testing::internal::CaptureStderr();
    EXPECT_EQ(bundled::UseOptionsFile(file).size(), 2u);
    EXPECT_EQ(Options().GetAppOption("a", 0), 1);
    EXPECT_EQ(bundled::UseOptionsFile(file).size(), 2u) << "a read again still finds them";
    EXPECT_EQ(Lines(testing::internal::GetCapturedStderr()), named);

    // A line that goes bad later is named when it is read, and only it.
    std::ofstream(file, std::ios::app) << "c\n";
    testing::internal::CaptureStderr();
    EXPECT_EQ(bundled::UseOptionsFile(file).size(), 3u);
    EXPECT_EQ(Lines(testing::internal::GetCapturedStderr()),
              std::vector<std::string> { "vuredod-host: " + file.string() + ":4: cannot read \"c\": not name=value" });
}

TEST_F(OptionStore, UnsavableValueLastsForTheRun)
{
    fs::create_directories(m_root);
    // A regular file stands where the path needs a folder, so the folder cannot be created and the
    // save must fail.
    std::ofstream(m_root / "file") << "x";
    bundled::UseOptionsFile(m_root / "file" / "host.conf");
    EXPECT_EQ(Options().SetAppOption("m_bShowAlertHistDlg", 1), 0) << "the folder is a file";
    // The failed save returned 0, yet the value was kept in memory and is answered from there.
    EXPECT_EQ(Options().GetAppOption("m_bShowAlertHistDlg", 0), 1);
    // The space breaks the naming rule of letters, digits, '_' and '.', so the option is refused.
    EXPECT_EQ(Options().SetAppOption("bad name", 1), 0);
    EXPECT_EQ(Options().SetAppOption(nullptr, 1), 0);
    EXPECT_EQ(Options().GetAppOption(nullptr, 3), 3);
}

TEST_F(OptionStore, ValueThatDoesNotReachTheDiskLeavesTheOldFile)
{
    const fs::path file = m_root / "host.conf";
    bundled::UseOptionsFile(file);
    // Has to succeed, because the file it writes is the old state compared below.
    ASSERT_EQ(Options().SetAppOption("m_bShowAlertHistDlg", 1), 1);
    const std::string saved = Read(file);
    {
        // One flush is made to fail, and only inside this block, so the checks after it run
        // without the fault.
        const detail::ScopedFileFaults faults({ .failFlushes = 1 });
        // Called below the service interface because SetAppOption reports only 0 or 1, while this
        // returns the reason as text.
        EXPECT_EQ(bundled::detail::SetOption("m_bShowAlertHistDlg", 0), file.string() + ": cannot be written: Input/output error");
    }
    EXPECT_EQ(Read(file), saved);
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_root))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string> { "host.conf" }) << "no temporary file is left";
}

TEST(OptionFile, DefaultFollowsTheConfigFolder)
{
    // Columns: XDG_CONFIG_HOME, HOME (null: unset), the default file.
    const struct {
        // A relative XDG_CONFIG_HOME is ignored just like an unset one, and HOME/.config is used.
        // With neither variable the result is an empty path.
        const char* config;
        const char* home;
        const char* file;
    } cases[] = {
        { "/c", "/h", "/c/vuredod/host.conf" },
        { nullptr, "/h", "/h/.config/vuredod/host.conf" },
        { "relative", "/h", "/h/.config/vuredod/host.conf" },
        { nullptr, nullptr, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "XDG_CONFIG_HOME " << (c.config ? c.config : "(unset)") << ", HOME "
                                        << (c.home ? c.home : "(unset)"));
        // Both guards live for one pass of the loop, so a row does not inherit the variables of
        // the row before.
        const ScopedEnv config("XDG_CONFIG_HOME", c.config);
        const ScopedEnv home("HOME", c.home);
        EXPECT_EQ(bundled::DefaultOptionsFile(), fs::path(c.file));
    }
}

TEST(WatchList, KeepsOrderAndEachSymbolOnce)
{
    // Columns: the list handed over, the number added, the watch list afterwards; the calls follow
    // each other.
    const struct {
        const char* symbols;
        // Counts the symbols that were new, not those passed. "2317.TW, 1101.TW ,2330.TW" is split
        // at commas and stripped of spaces; two are already listed, so only 1101.TW is appended
        // and the result is 1.
        int added;
        std::vector<std::string> list;
    } calls[] = {
        { "2330.TW,2317.TW", 2, { "2330.TW", "2317.TW" } },
        { "2317.TW, 1101.TW ,2330.TW", 1, { "2330.TW", "2317.TW", "1101.TW" } },
        { "TXF.TF,TXF.TF", 1, { "2330.TW", "2317.TW", "1101.TW", "TXF.TF" } },
        { ",, ,", 0, { "2330.TW", "2317.TW", "1101.TW", "TXF.TF" } },
        { "", 0, { "2330.TW", "2317.TW", "1101.TW", "TXF.TF" } },
    };
    bundled::ClearWatchList();
    std::vector<std::vector<std::string>> told;
    // An invented handle: the test only checks that the observer receives the same value.
    const HWND owner = reinterpret_cast<HWND>(static_cast<std::intptr_t>(0x1234));
    // The observer holds references to locals of this test, so it must be removed before they go
    // out of scope.
    bundled::SetWatchListObserver([&](HWND from, const std::vector<std::string>& added) {
        EXPECT_EQ(from, owner);
        told.push_back(added);
    });
    for (const auto& c : calls) {
        SCOPED_TRACE(testing::Message() << "symbols \"" << c.symbols << "\"");
        EXPECT_EQ(bundled::App().AddWatchListSymbols(owner, c.symbols, 0), c.added);
        EXPECT_EQ(bundled::WatchList(), c.list);
    }
    EXPECT_EQ(bundled::App().AddWatchListSymbols(owner, nullptr, 0), 0);
    bundled::SetWatchListObserver({});
    // The observer is told even when nothing was added, hence the two empty entries for ",, ," and
    // "". The null list is not reported: six calls, five entries.
    const std::vector<std::vector<std::string>> expected {
        { "2330.TW", "2317.TW" }, { "1101.TW" }, { "TXF.TF" }, {}, {} };
    EXPECT_EQ(told, expected);
    bundled::ClearWatchList();
    EXPECT_TRUE(bundled::WatchList().empty());
}

} // namespace
