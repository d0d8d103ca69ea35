// The built program's commands and sinks as a child process in temporary folders: the alert list
// exported and imported again, bad lines that import nothing, the dry run, a folder a host holds,
// the history as CSV and JSON lines, and JSON lines with the command hook in a headless run.
#include "host/bundled/OptionStore.h"
#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"

#include "support/ChildProgram.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::Lines;
using testing_support::Quoted;

// The members are filled by position in RunProgram, so their order matters. A status of -1 means
// the shell did not exit normally, which no expected exit code in these tests can match.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadBytes(const fs::path& path)
{
    return testing_support::ReadRaw(path.string());
}

// Keeps everything one test writes in a folder of its own: the data folder, the input files, the
// captured output and the XDG folders of the child.
class Scratch {
public:
    explicit Scratch(const std::string& name) : m_folder("app-commands-" + name) {}
    const fs::path& Path() const { return m_folder.Path(); }
    // Only builds the path and creates nothing. The folder and its files come from the program's
    // first run, so a test has to run it before it reads AlertList.xml.
    fs::path Folder() const { return m_path / "d"; }
    fs::path Write(const std::string& name, const std::string& text) const
    {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed on. Binary mode keeps the line ends as given, LF or
        // CRLF.
        std::ofstream(m_path / name, std::ios::binary) << text;
        return m_path / name;
    }

private:
    const testing_support::TempFolder m_folder;
    // Refers into m_folder, so m_folder must stay declared before it: members are initialised in
    // the order of their declaration.
    const fs::path& m_path = m_folder.Path();
};

// The program with the user's folders, language and displays kept out of reach.
Outcome RunProgram(const Scratch& scratch, const std::vector<std::string>& args)
{
    // A run that hangs is ended after 120 seconds and comes back as timeout's status 124, so it
    // fails a status check instead of blocking the suite. The XDG folders lie in the scratch
    // folder, so all runs of one test see the same ones.
    std::string command = "timeout 120 env -u VUREDOD_LANG -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_DATA_HOME="
                          + Quoted((scratch.Path() / "xdg").string()) + " XDG_CONFIG_HOME="
                          + Quoted((scratch.Path() / "config").string()) + " LSAN_OPTIONS=suppressions="
                          + Quoted(VUREDOD_FIXTURES "/../support/qt-font-leaks.supp") + " " + Quoted(VUREDOD_HOST_PROGRAM);
    // Each argument is quoted for the outer shell. The hook test depends on this: its \"$0\" and
    // \";\" must reach the program as plain arguments.
    for (const std::string& arg : args)
        command += " " + Quoted(arg);
    // Both captures have fixed names and are overwritten by the next run. They are read into the
    // Outcome before returning, so a test can hold several outcomes at once.
    const fs::path out = scratch.Path() / "stdout.txt";
    const fs::path err = scratch.Path() / "stderr.txt";
    command += " >" + Quoted(out.string()) + " 2>" + Quoted(err.string());
    // std::system returns a wait status rather than an exit code, so it has to be decoded: on
    // Linux an exit code of 2 arrives as 512.
    const int raw = std::system(command.c_str());
    return { WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadBytes(out), ReadBytes(err) };
}

std::string Shown(const Outcome& o) { return "status " + std::to_string(o.status) + "\nstdout:\n" + o.out + "stderr:\n" + o.err; }

// A headless run that seeds the folder and records a day's history; its alerts as TSV lines.
std::vector<std::string> PlayedTsv(const Scratch& scratch)
{
    // A failed status is reported with EXPECT because ASSERT can't be used in a function that
    // returns a value. The calling test therefore goes on after a failed run.
    const Outcome played = RunProgram(scratch, { "--headless", "--tsv", "--data-folder", scratch.Folder().string() });
    EXPECT_EQ(played.status, 0) << Shown(played);
    return Lines(played.out);
}

// Goes through export, import, export, import, export. The first import may rewrite how numbers
// are spelled, so the check for no further change compares the second and third exports, not the
// first.
TEST(HostCommands, TheAlertListGoesOutAndComesBackWhole)
{
    const Scratch scratch("round-trip");
    PlayedTsv(scratch);
    const std::string folder = scratch.Folder().string();
    // Taken before the import replaces the list; it serves both for counting the conditions and
    // for checking the kept copy.
    const std::string original = ReadBytes(scratch.Folder() / "AlertList.xml");
    const fs::path first = scratch.Path() / "first.csv";
    ASSERT_EQ(RunProgram(scratch, { "export-alerts", "--data-folder", folder, "-o", first.string() }).status, 0);
    const std::string exported = ReadBytes(first);
    ASSERT_TRUE(exported.starts_with("\xEF\xBB\xBFsymbol,field,condition,value1,value2,enabled,note\r\n")) << exported;
    // The line ends on both sides of the text make this match a whole row, not a part of a longer
    // one.
    EXPECT_NE(exported.find("\r\n2330.TW,48,3,1048,,1,台積電突破1048\r\n"), std::string::npos) << exported;
    std::size_t conditions = 0;
    // The search includes the ID attribute so that other List elements, such as one for a sound,
    // are not counted as conditions.
    for (std::size_t at = original.find("<List ID="); at != std::string::npos; at = original.find("<List ID=", at + 1))
        ++conditions;
    EXPECT_EQ(Lines(exported).size(), conditions + 1);

    const Outcome imported = RunProgram(scratch, { "import-alerts", first.string(), "--data-folder", folder });
    ASSERT_EQ(imported.status, 0) << Shown(imported);
    // The list it replaced is kept beside it.
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(scratch.Folder()))
        if (entry.path().filename().string().starts_with("AlertList.xml.before-import-"))
            kept.push_back(entry.path());
    // Stops the test here if there is no copy, since front() on an empty vector is undefined.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadBytes(kept.front()), original);
    EXPECT_NE(imported.out.find(std::to_string(conditions) + " conditions of "), std::string::npos) << imported.out;

    // The values come back as the settings dialog stores them, and from then on nothing changes.
    const fs::path second = scratch.Path() / "second.csv";
    ASSERT_EQ(RunProgram(scratch, { "export-alerts", "--data-folder", folder, "-o", second.string() }).status, 0);
    // The same row as in the first export after one import: 1048 has become 1048.0000 and the
    // empty second value 0.0000.
    EXPECT_NE(ReadBytes(second).find("\r\n2330.TW,48,3,1048.0000,0.0000,1,台積電突破1048\r\n"), std::string::npos);
    const Outcome reimported = RunProgram(scratch, { "import-alerts", second.string(), "--data-folder", folder });
    ASSERT_EQ(reimported.status, 0) << Shown(reimported);
    const fs::path third = scratch.Path() / "third.csv";
    ASSERT_EQ(RunProgram(scratch, { "export-alerts", "--data-folder", folder, "-o", third.string() }).status, 0);
    EXPECT_EQ(ReadBytes(third), ReadBytes(second));
    // And the host runs on the imported list.
    const Outcome again = RunProgram(scratch, { "--headless", "--data-folder", folder });
    EXPECT_EQ(again.status, 0) << Shown(again);
}

// One file holds a row for each kind of error, so a single run shows that checking goes on after
// the first bad line and that the good row is not imported on its own.
TEST(HostCommands, AnyBadLineImportsNothingAndEachIsNamed)
{
    const Scratch scratch("bad-lines");
    PlayedTsv(scratch);
    const std::string folder = scratch.Folder().string();
    const std::string before = ReadBytes(scratch.Folder() / "AlertList.xml");
    const fs::path file = scratch.Write("bad.csv",
                                        "symbol,field,condition,value1,value2,enabled,note\r\n"
                                        "2330.TW,48,3,1048,,1,good\r\n"
                                        "NOPE.TW,48,3,1,,1,\r\n"
                                        "2330.TW,7,3,1,,1,\r\n"
                                        "2330.TW,48,5,1,,1,\r\n"
                                        "2330.TW,48,1,1050,1040,1,\r\n"
                                        "2330.TW,48,1,1050,1050,1,\r\n"
                                        "2330.TW,79,3,200.01,,1,\r\n"
                                        "2330.TW,48,3,-1,,1,\r\n"
                                        "2330.TW,48,3,1,,yes,\r\n"
                                        "2330.TW,48,3,1048,,1,good\r\n"
                                        "2330.TW,48,3\r\n"
                                        "2330.TW,48,3,1,,1,\"" + std::string(300, 'x') + "\"\r\n");
    const Outcome o = RunProgram(scratch, { "import-alerts", file.string(), "--data-folder", folder });
    EXPECT_EQ(o.status, 2);
    const std::string prefix = "vuredod-host: " + file.string() + ": ";
    EXPECT_EQ(Lines(o.err), (std::vector<std::string> {
                                prefix + "line 3: symbol 'NOPE.TW' is not in the symbol directory",
                                prefix + "line 4: field '7' is not one the settings offer",
                                prefix + "line 5: condition '5' is not 1 (between), 2 (cross), 3 (greater) or 4 (less)",
                                prefix + "line 6: value 1 1050 is above value 2 1040 (the bounds are swapped)",
                                prefix + "line 7: the two values of a between condition are equal",
                                prefix + "line 8: value 1 '200.01' is above the upper bound 200.00",
                                prefix + "line 9: value 1 '-1' is not a number of at least 0.0000",
                                prefix + "line 10: enabled 'yes' is not 1 or 0",
                                prefix + "line 11: the same condition as line 2",
                                prefix + "line 12: has 3 fields, not 7",
                                prefix + "line 13: the note has 300 bytes in code page 950; at most 255 fit",
                                prefix + "11 bad lines; nothing imported",
                            }));
    EXPECT_EQ(ReadBytes(scratch.Folder() / "AlertList.xml"), before);
}

// Uses one valid file for both halves, so the refusal in the second half can only come from the
// held folder.
TEST(HostCommands, ADryRunReportsAndAHeldFolderRefusesTheImport)
{
    const Scratch scratch("dry-run");
    PlayedTsv(scratch);
    const std::string folder = scratch.Folder().string();
    const std::string before = ReadBytes(scratch.Folder() / "AlertList.xml");
    // Has plain LF line ends and no byte order mark, unlike an exported file, and is still
    // accepted.
    const fs::path file = scratch.Write("one.csv", "symbol,field,condition,value1,value2,enabled,note\n2330.TW,48,3,1048,,1,\n");
    const Outcome dry = RunProgram(scratch, { "import-alerts", file.string(), "--dry-run", "--data-folder", folder });
    EXPECT_EQ(dry.status, 0) << Shown(dry);
    EXPECT_NE(dry.out.find("1 conditions of 1 symbols would replace the "), std::string::npos) << dry.out;
    EXPECT_EQ(ReadBytes(scratch.Folder() / "AlertList.xml"), before);

    // Stands in for a running host by taking the lock in the test process. O_CLOEXEC keeps the
    // descriptor out of the child program, and LOCK_NB makes the test fail at once, not wait, if
    // the lock is still taken.
    const int fd = ::open((scratch.Folder() / ".vuredod-host.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    // The newline serves twice: it ends the line in the lock file and it ends the expected error
    // message below.
    const std::string pid = std::to_string(::getpid()) + "\n";
    ASSERT_EQ(::pwrite(fd, pid.data(), pid.size(), 0), static_cast<ssize_t>(pid.size()));
    const Outcome held = RunProgram(scratch, { "import-alerts", file.string(), "--data-folder", folder });
    ::close(fd);
    EXPECT_EQ(held.status, 2);
    EXPECT_EQ(held.err, "vuredod-host: " + folder + " is in use by process " + pid);
    EXPECT_EQ(ReadBytes(scratch.Folder() / "AlertList.xml"), before);
}

// Takes the TSV output of the live run as the reference and checks the stored history against it,
// first by row count and then field by field.
TEST(HostCommands, TheDaysHistoryAsCsvAndAsJsonLines)
{
    const Scratch scratch("history");
    const std::vector<std::string> tsv = PlayedTsv(scratch);
    ASSERT_FALSE(tsv.empty());
    const std::string folder = scratch.Folder().string();
    const Outcome csv = RunProgram(scratch, { "export-history", "--data-folder", folder });
    ASSERT_EQ(csv.status, 0) << Shown(csv);
    const std::vector<std::string> rows = Lines(csv.out);
    ASSERT_EQ(rows.size(), tsv.size() + 1);
    // The literal is split after the byte order mark because a hex escape takes in every hex digit
    // that follows, and the d of date is one. The \r stays since rows are split at the newline
    // only.
    EXPECT_EQ(rows[0], "\xEF\xBB\xBF" "date,time,symbol,code,name,field,condition,value1,value2,value,note\r");

    const Outcome json = RunProgram(scratch, { "export-history", "--data-folder", folder, "--format", "json" });
    ASSERT_EQ(json.status, 0) << Shown(json);
    const std::vector<std::string> objects = Lines(json.out);
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(objects.size(), tsv.size());
    // Both in the order the alerts fired: the TSV line's date, time, symbol and value text.
    for (std::size_t i = 0; i < tsv.size(); ++i) {
        SCOPED_TRACE(tsv[i]);
        const nlohmann::json object = nlohmann::json::parse(objects[i]);
        std::vector<std::string> columns;
        std::istringstream line(tsv[i]);
        // An empty column between two tabs is kept, so a row with an unset second value, as in
        // 1048, nothing, 1049.00, still has eight columns with the value at index 7.
        for (std::string column; std::getline(line, column, '\t');)
            columns.push_back(column);
        ASSERT_EQ(columns.size(), 8u);
        // The date and the field are numbers in the JSON and are turned into text to compare;
        // time, symbol and value are strings already.
        EXPECT_EQ(std::to_string(object["date"].get<int>()), columns[0]);
        EXPECT_EQ(object["time"], columns[1]);
        EXPECT_EQ(object["symbol"], columns[2]);
        EXPECT_EQ(std::to_string(object["field"].get<int>()), columns[3]);
        EXPECT_EQ(object["value"], columns[7]);
    }

    const Outcome big5 = RunProgram(scratch, { "export-history", "--data-folder", folder, "--encoding", "big5" });
    ASSERT_EQ(big5.status, 0) << Shown(big5);
    // The first three bytes of the UTF-8 output are its byte order mark. The Big5 output has none,
    // so the mark is cut off before comparing.
    EXPECT_EQ(CodePageToUtf8(big5.out, CP_BIG5), csv.out.substr(3));
    const Outcome missing = RunProgram(scratch, { "export-history", "--data-folder", folder, "--date", "20000101" });
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "vuredod-host: " + folder + " has no history of 20000101 (" + folder + "/AlertHist_20000101.xml)\n");
}

TEST(HostCommands, AHeadlessRunGivesJsonLinesAndRunsTheHookForEveryAlert)
{
    const Scratch scratch("sinks");
    const fs::path hooked = scratch.Path() / "hooked.jsonl";
    // Everything from /bin/sh up to the \";\" is the hook's command, and --seed after it is again
    // an option of the host. The shell takes the first argument after the -c text as $0, here the
    // path of hooked.jsonl. Each hook appends its standard input there, so hooks running together
    // do not replace each other's lines.
    const Outcome o = RunProgram(scratch, { "--headless", "--json", "--data-folder", scratch.Folder().string(), "--on-alert",
                                     "/bin/sh", "-c", "cat >> \"$0\"", hooked.string(), ";", "--seed", "3" });
    ASSERT_EQ(o.status, 0) << Shown(o);
    const std::vector<std::string> objects = Lines(o.out);
    ASSERT_FALSE(objects.empty());
    for (const std::string& object : objects) {
        const nlohmann::json json = nlohmann::json::parse(object);
        EXPECT_TRUE(json.contains("symbol") && json.contains("condition") && json.contains("value")) << object;
    }
    // Standard output holds the objects alone; the summaries are on standard error.
    const std::vector<std::string> errors = Lines(o.err);
    ASSERT_EQ(errors.size(), 2u) << Shown(o);
    // The comma and the words around the number keep 3 from matching inside 13.
    EXPECT_NE(errors[0].find(", " + std::to_string(objects.size()) + " alerts fired, "), std::string::npos);
    EXPECT_EQ(errors[1], "summary: on-alert: " + std::to_string(objects.size()) + " done, 0 failed, 0 dropped");
    // The hook ran for each alert (in any order: four run at once).
    std::vector<std::string> hookedLines = Lines(ReadBytes(hooked));
    std::vector<std::string> printed = objects;
    // Sorting both sides removes the order but keeps duplicates, so an alert handed to the hook
    // twice or not at all still fails.
    std::sort(hookedLines.begin(), hookedLines.end());
    std::sort(printed.begin(), printed.end());
    EXPECT_EQ(hookedLines, printed);
}

// Calls the option store directly in the test process, without the child program.
TEST(HostCommands, TheOptionStoreKeepsTheSinkLinesItDoesNotRead)
{
    const Scratch scratch("store");
    const fs::path file = scratch.Write("host.conf", "m_bShowAlertHistDlg=1\non-alert=/bin/echo \"a b\"\nwebhook=http://x/1\n"
                                                     "webhook=http://x/2\n");
    EXPECT_TRUE(bundled::UseOptionsFile(file).empty());
    ASSERT_EQ(bundled::detail::SetOption("lang", 1), "");
    // Setting lang rewrites the file: a heading, then the numeric options with lang ahead of
    // m_bShowAlertHistDlg, then the text lines in their old order. Both webhook lines survive, so
    // a repeated name does not replace the earlier one.
    EXPECT_EQ(ReadBytes(file), "# Options of the bundled host, one name=value a line.\nlang=1\nm_bShowAlertHistDlg=1\n"
                               "on-alert=/bin/echo \"a b\"\nwebhook=http://x/1\nwebhook=http://x/2\n");
    const std::vector<bundled::TextOption> options = bundled::TextOptions();
    ASSERT_EQ(options.size(), 3u);
    EXPECT_EQ(options[0].name, "on-alert");
    EXPECT_EQ(options[0].line, 2);
    EXPECT_EQ(options[2].value, "http://x/2");
    // The chosen options file belongs to the whole process, so the store is pointed away from
    // host.conf before the test ends.
    bundled::UseOptionsFile(scratch.Path() / "unused.conf");
}

} // namespace
