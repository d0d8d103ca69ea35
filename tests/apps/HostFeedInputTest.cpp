// Where the built vuredod-host takes its quotes from, each run as a child process: a live stream on
// standard input written by a process of its own with pauses, a named pipe of snapshot records,
// snapshot files, and a recording that replays to the same alerts; and the options that go with
// them.
#include "apps/vuredod-host/Options.h"

#include "support/ChildProgram.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::Lines;
using testing_support::Quoted;

std::string ReadBytes(const fs::path& path)
{
    return testing_support::ReadRaw(path.string());
}

// A scratch folder of the test's own (the process ID keeps runs of the suite apart).
class Scratch {
public:
    explicit Scratch(const std::string& name)
        : m_path(fs::temp_directory_path() / ("vuredod-feed-input-" + std::to_string(::getpid()) + "-" + name))
    {
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~Scratch() { fs::remove_all(m_path); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const fs::path& Path() const { return m_path; }
    fs::path Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(m_path / name, std::ios::binary) << text;
        return m_path / name;
    }

private:
    fs::path m_path;
};

// The program with the test's own folders and no display or language of the environment; a run
// that never ends fails with status 124 instead of holding the suite.
std::string Host(const Scratch& scratch, const std::vector<std::string>& args)
{
    std::string command = "timeout 120 env -u VUREDOD_LANG -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_DATA_HOME="
                          + Quoted((scratch.Path() / "xdg").string()) + " XDG_CONFIG_HOME="
                          + Quoted((scratch.Path() / "config").string()) + " LSAN_OPTIONS=suppressions="
                          + Quoted(VUREDOD_FIXTURES "/../support/qt-font-leaks.supp") + " " + Quoted(VUREDOD_HOST_PROGRAM);
    for (const std::string& arg : args)
        command += " " + Quoted(arg);
    return command;
}

struct Outcome {
    int status = -1;
    std::vector<std::string> out;
    std::vector<std::string> err;
};

// Runs a shell command line whose output and errors are the outcome's.
Outcome RunShell(const Scratch& scratch, const std::string& command)
{
    const fs::path out = scratch.Path() / "stdout.txt";
    const fs::path err = scratch.Path() / "stderr.txt";
    const int raw = std::system(("(" + command + ") >" + Quoted(out.string()) + " 2>" + Quoted(err.string())).c_str());
    Outcome outcome;
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.out = Lines(ReadBytes(out));
    outcome.err = Lines(ReadBytes(err));
    return outcome;
}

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

// The summary without its figures of speed, which change from run to run.
std::string SummaryCounts(const std::string& line)
{
    std::size_t delivered = 0;
    std::size_t fired = 0;
    double rate = 0;
    double seconds = 0;
    int used = 0;
    if (std::sscanf(line.c_str(), "summary: %zu records delivered, %zu alerts fired, %lf records per second, %lf s elapsed%n",
                    &delivered, &fired, &rate, &seconds, &used) != 4)
        return "not a summary: " + line;
    return std::to_string(delivered) + " delivered, " + std::to_string(fired) + " fired" + line.substr(static_cast<std::size_t>(used));
}

// A data folder whose alert list has one condition, 2330.TW's last price above 1048.
fs::path AlertFolder(const Scratch& scratch, const std::string& name)
{
    const fs::path folder = scratch.Path() / name;
    fs::create_directories(folder);
    std::ofstream(folder / "AlertList.xml", std::ios::binary)
        << "<?xml version='1.0' encoding='big5' ?>\n<Result>\n<AlertList>\n"
           "\t<List ID='2330.TW' Type='3' Field='48' TickID ='1' Value1='1048' Value2='' Check='1' Note='' />\n"
           "</AlertList>\n<AlertSound>\n\t<List Enable='0' Path=''/>\n</AlertSound>\n</Result>\n";
    return folder;
}

// A trade of 2330.TW on 2024-01-02 (a day before today, so that the day never changes).
std::string TradeLine(int second, int tickNo, int last)
{
    std::tm opening {};
    opening.tm_year = 2024 - 1900;
    opening.tm_mon = 0;
    opening.tm_mday = 2;
    opening.tm_hour = 9;
    opening.tm_isdst = -1;
    const long long epoch = static_cast<long long>(std::mktime(&opening)) + second;
    char line[160];
    std::snprintf(line, sizeof line, "09:00:%02d 2330.TW 2 2 1 %d 3=%lld t47=%d t48=%d t51=1 t52=%d", second, tickNo, epoch,
                  32400 + second, last, tickNo);
    return line;
}

// A 190-byte snapshot record of a trade on 2024-01-02 with one level of the book on each side.
std::string SnapshotLine(const char* code, const char* time, int price, int volume)
{
    char line[256];
    std::snprintf(line, sizeof line, "%-6s%s  Y %06d%08d1 %06d%08d%056d1 %06d%08d%056d2024010201", code, time, price, volume,
                  price - 50, 10, 0, price, 5, 0);
    return line;
}

} // namespace

TEST(HostFeedInput, ALiveStreamPlaysAsItsWriterWritesAndSkipsABadLine)
{
    const Scratch scratch("live");
    const fs::path folder = AlertFolder(scratch, "d");
    const fs::path done = scratch.Path() / "writer-done";
    const fs::path err = scratch.Path() / "stderr.txt";
    // The writer is a process of its own. Once the host holds its folder (it is up, and reads its
    // input next) it writes a trade above the threshold, a bad line, one below and one above
    // again, with pauses, and leaves a mark after a last pause.
    const std::string lock = (folder / ".vuredod-host.lock").string();
    const std::string writer = "for i in $(seq 200); do [ -s " + Quoted(lock) + " ] && break; sleep 0.05; done; "
                               + "printf '%s\\n' " + Quoted(TradeLine(5, 1, 104900)) + "; sleep 1; printf 'bad line\\n'; sleep 1; "
                               + "printf '%s\\n%s\\n' " + Quoted(TradeLine(7, 2, 104000)) + " " + Quoted(TradeLine(8, 3, 105000))
                               + "; sleep 1; : >" + Quoted(done.string());
    const std::string command = "(" + writer + ") | " + Host(scratch, { "--headless", "--tsv", "--data-folder", folder.string(), "--feed", "-" })
                                + " 2>" + Quoted(err.string());
    std::FILE* const alerts = ::popen(command.c_str(), "r");
    ASSERT_NE(alerts, nullptr);
    std::vector<std::string> lines;
    bool writerRanAtFirstAlert = false;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, alerts) != nullptr) {
        if (lines.empty())
            writerRanAtFirstAlert = !fs::exists(done);
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        lines.push_back(line);
    }
    const int raw = ::pclose(alerts);
    const std::vector<std::string> errors = Lines(ReadBytes(err));
    std::string shown;
    for (const std::string& line : errors)
        shown += line + "\n";
    SCOPED_TRACE(shown);
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0);
    EXPECT_TRUE(writerRanAtFirstAlert) << "the first alert came only at the end of the stream";
    EXPECT_EQ(lines, (std::vector<std::string> { "20240102\t09:00:05\t2330.TW\t48\t3\t1048\t\t1049.00",
                                                 "20240102\t09:00:08\t2330.TW\t48\t3\t1048\t\t1050.00" }));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "vuredod-host: standard input: line 2: expected time, symbol ID, kind, quote type, tick type and tick number; "
                         "the line is skipped");
    EXPECT_EQ(SummaryCounts(errors[1]), "3 delivered, 2 fired, 1 lines skipped");
}

TEST(HostFeedInput, ANamedPipeOfSnapshotRecordsPlaysAndCountsTheUnknownSecurities)
{
    const Scratch scratch("fifo");
    const fs::path folder = AlertFolder(scratch, "d");
    const fs::path fifo = scratch.Path() / "dsp.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string records = SnapshotLine("2330", "090000000000", 104500, 12) + "\n" + SnapshotLine("1101", "090000500000", 4000, 3)
                                + "\n" + SnapshotLine("2330", "090001000000", 104900, 20) + "\n";
    const std::string writer = "(sleep 0.2; printf '%s' " + Quoted(records) + " >" + Quoted(fifo.string()) + ") &";
    const Outcome o = RunShell(scratch, writer + " " + Host(scratch, { "--headless", "--data-folder", folder.string(), "--feed", fifo.string() }));
    SCOPED_TRACE(Shown(o));
    EXPECT_EQ(o.status, 0);
    ASSERT_EQ(o.out.size(), 2u);
    EXPECT_EQ(o.out[0], "09:00:01  台積電 2330  成交大於1048  1049.00");
    EXPECT_EQ(SummaryCounts(o.out[1]), "2 delivered, 1 fired, 0 lines skipped, 1 records of unknown securities skipped");
    EXPECT_TRUE(o.err.empty());
}

TEST(HostFeedInput, ASnapshotFileIsCheckedWholeAndPlaysAtTheRecordsOwnTimes)
{
    const Scratch scratch("dsp");
    const fs::path folder = AlertFolder(scratch, "d");
    const std::string first = SnapshotLine("2330", "090000000000", 104500, 12);
    const fs::path good = scratch.Write("dsp20240102", first + "\n" + SnapshotLine("2330", "090002000000", 104900, 20) + "\n");
    // At twice real time the two records two seconds apart take about a second.
    const auto start = std::chrono::steady_clock::now();
    const Outcome o = RunShell(scratch, Host(scratch, { "--headless", "--pace", "2", "--data-folder", folder.string(), "--feed", good.string() }));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    SCOPED_TRACE(Shown(o));
    EXPECT_EQ(o.status, 0);
    ASSERT_EQ(o.out.size(), 2u);
    EXPECT_EQ(o.out[0], "09:00:02  台積電 2330  成交大於1048  1049.00");
    EXPECT_EQ(SummaryCounts(o.out[1]), "2 delivered, 1 fired");
    EXPECT_GE(seconds, 1.0);

    // A bad record anywhere refuses the file before anything plays.
    const fs::path bad = scratch.Write("dsp-bad", first + "\n" + first.substr(0, 100) + "\n");
    const Outcome refused = RunShell(scratch, Host(scratch, { "--headless", "--data-folder", folder.string(), "--feed", bad.string(),
                                                         "--feed-format", "twse-dsp" }));
    SCOPED_TRACE(Shown(refused));
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(refused.out.empty());
    EXPECT_EQ(refused.err, (std::vector<std::string> { "vuredod-host: " + bad.string()
                                                       + ": line 2: a record of 100 bytes; snapshot records have 190 (186 before 2020-03-01)" }));
}

TEST(HostFeedInput, ARecordedSessionReplaysToTheSameAlerts)
{
    const Scratch scratch("record");
    const fs::path recording = scratch.Path() / "session.feed";
    const Outcome played = RunShell(scratch, Host(scratch, { "--headless", "--tsv", "--data-folder", (scratch.Path() / "a").string(),
                                                        "--record", recording.string() }));
    SCOPED_TRACE(Shown(played));
    ASSERT_EQ(played.status, 0);
    ASSERT_EQ(played.err.size(), 1u);
    ASSERT_FALSE(played.out.empty()) << "the sample fires nothing to compare";
    const Outcome replayed = RunShell(scratch, Host(scratch, { "--headless", "--tsv", "--data-folder", (scratch.Path() / "b").string(),
                                                          "--feed", recording.string() }));
    SCOPED_TRACE(Shown(replayed));
    ASSERT_EQ(replayed.status, 0);
    EXPECT_EQ(replayed.out, played.out);
    ASSERT_EQ(replayed.err.size(), 1u);
    EXPECT_EQ(SummaryCounts(replayed.err[0]), SummaryCounts(played.err[0]));

    // The recording never overwrites the feed it records.
    const Outcome itself = RunShell(scratch, Host(scratch, { "--headless", "--data-folder", (scratch.Path() / "b").string(), "--feed",
                                                        recording.string(), "--record", recording.string() }));
    EXPECT_EQ(itself.status, 2);
    EXPECT_EQ(itself.err, (std::vector<std::string> { "vuredod-host: --record " + recording.string() + " is the feed itself" }));
    EXPECT_EQ(Lines(ReadBytes(recording)).size(), std::stoul(SummaryCounts(played.err[0])) + 1) << "the heading and a line per record";
}

TEST(HostFeedInput, FeedOptionsThatCannotGoTogetherAreRefused)
{
    // Columns: the command line, the message.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        { { "--feed", "f", "--feed-format", "csv" }, "--feed-format needs feed or twse-dsp, not 'csv'" },
        { { "--feed-format", "twse-dsp" }, "--feed-format is for the lines of --feed" },
        { { "--screenshot", "shots", "--feed", "-" }, "--screenshot plays its session once for each language; it needs a feed file, not standard input" },
        { { "--screenshot", "shots", "--record", "r.feed" }, "--record is for the session of a headless or windowed run, not for --screenshot" },
        { { "--record" }, "--record needs a value" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            detail::ParseOptions(c.args);
            ADD_FAILURE() << "accepted";
        } catch (const detail::OptionError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
    const detail::HostOptions options = detail::ParseOptions({ "--feed=-", "--feed-format=twse-dsp", "--record=r.feed" });
    EXPECT_EQ(options.feed, "-");
    EXPECT_EQ(options.feedFormat, bundled::FeedFormat::TwseDsp);
    EXPECT_EQ(options.record, "r.feed");
    EXPECT_EQ(detail::ParseOptions({ "--feed", "f" }).feedFormat, bundled::FeedFormat::Detect);
}
