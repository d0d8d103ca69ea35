// The host log: where storage puts the file, the exact line format, code-page conversion, the
// fallback to the user's state folder, and writers on many threads.
#include "host/LMLog.h"

#include "platform/core/Mbcs.h"

#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const std::string& path)
{
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

// Rebuilds the file name the log is expected to choose from the current local date: LM_, eight
// digits and .log, 15 characters in all, well inside the buffer.
std::string LogFileName()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "LM_%Y%m%d.log", &local);
    return text;
}

using testing_support::ScopedEnv;

// The process code page is shared by the whole program, so the fixture remembers it on
// construction and puts it back after the test.
class LogTest : public testing::Test {
protected:
    void TearDown() override { SetProcessCodePage(m_codePage); }

    // Declared before m_root, because members are initialised in this order and m_root reads the
    // folder's path.
    const testing_support::TempFolder m_temp { "log" };
    const fs::path m_root = m_temp.Path();
    unsigned m_codePage = GetACP();
};

// Time, level in brackets, source, message, and the extra text behind a bar when there is one.
const std::regex kLine(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} (.*))");

// The pattern must match the whole line. A line that does not fit comes back with a prefix that
// equals no expected body, so the comparison fails and prints the line itself.
std::string Body(const std::string& line)
{
    std::smatch match;
    return std::regex_match(line, match, kLine) ? match[1].str() : "malformed: " + line;
}

} // namespace

TEST_F(LogTest, WritesOneUtf8LinePerCall)
{
    const fs::path folder = m_root / "module" / "Log";
    CLMLog log;
    log.storage(folder.c_str(), "LM", "Lm", true, false);
    EXPECT_EQ(log.FilePath(), (folder / LogFileName()).string());
    CLmLogMgr manager;
    manager.Init(&log);

    // Set after the log is open and before the first write, because the Big5 bytes below are
    // converted by way of the process code page: the six bytes A5 78 BF 6E B9 71 become nine bytes
    // of UTF-8.
    ASSERT_TRUE(SetProcessCodePage(CP_BIG5));
    // Columns: level, source, message, extra text as the library passes them (Big5 for 台積電),
    // and the line's text behind the time.
    const struct {
        int level;
        const char* source;
        // Each line break inside a message becomes one blank, so a call cannot spill onto a second
        // line; the carriage return at the end of the third case leaves a trailing blank.
        const char* message;
        // Null and an empty string both leave out the bar.
        const char* extra;
        const char* body;
    } cases[] = {
        {64, "CAlertItem::IsDataMatch", "Default Move Time: 09:30:15 ID: 2330.TW", "",
         "[64] CAlertItem::IsDataMatch: Default Move Time: 09:30:15 ID: 2330.TW"},
        {1, "CAlertHistDlg::OnAlertSinkNotify", "\xa5\x78\xbf\x6e\xb9\x71", "extra",
         "[1] CAlertHistDlg::OnAlertSinkNotify: \xe5\x8f\xb0\xe7\xa9\x8d\xe9\x9b\xbb | extra"},
        {2, "A::B", "two\nlines\r", nullptr, "[2] A::B: two lines "},
        {-3, nullptr, nullptr, nullptr, "[-3] : "},
    };
    for (const auto& c : cases)
        manager.WriteLog(c.level, c.source, c.message, c.extra);
    manager.WriteLog("S::T", "three arguments", "x");

    // Read while the log is still open, so each line has to be in the file by the time WriteLog
    // returns.
    const std::vector<std::string> lines = Lines(log.FilePath());
    // The extra line comes from the call without a level, which is written as level 0. A wrong
    // count ends the test here, since the loop below indexes the lines by case.
    ASSERT_EQ(lines.size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Body(lines[i]), cases[i].body) << "case " << i;
    EXPECT_EQ(Body(lines.back()), "[0] S::T: three arguments | x");
}

TEST_F(LogTest, AppendsUnlessTruncating)
{
    const fs::path folder = m_root / "Log";
    // Each round opens and closes its own log on the same file. The last one truncates, so only
    // its own line is left; had it appended, the line of the round before would still be there.
    for (const bool truncate : {false, false, true}) {
        CLMLog log;
        log.storage(folder.c_str(), "LM", "Lm", true, truncate);
        CLmLogMgr manager;
        manager.Init(&log);
        manager.WriteLog(1, "A::B", "line", "");
    }
    EXPECT_EQ(Lines((folder / LogFileName()).string()).size(), 1u);
}

TEST_F(LogTest, UnwritableFolderFallsBackToTheStateFolder)
{
    // A folder beneath a plain file can be neither created nor written, even by root.
    std::ofstream(m_root / "file") << "x";
    const fs::path unusable = m_root / "file" / "Log";
    const fs::path home = m_root / "home";

    // Columns: XDG_STATE_HOME, HOME, the folder the log must land in.
    const std::string state = (m_root / "state").string();
    // The xdg pointer of the first case points into the string above, which therefore has to
    // outlive the table.
    const struct {
        const char* xdg;
        std::string expected;
    } cases[] = {
        {state.c_str(), (m_root / "state" / "vuredod" / "Log").string()},
        {nullptr, (home / ".local" / "state" / "vuredod" / "Log").string()},
        // A relative XDG_STATE_HOME is to be ignored.
        {"relative", (home / ".local" / "state" / "vuredod" / "Log").string()},
    };
    const ScopedEnv homeEnv("HOME", home.c_str());
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "XDG_STATE_HOME " << (c.xdg ? c.xdg : "(unset)"));
        const ScopedEnv xdgEnv("XDG_STATE_HOME", c.xdg);
        CLMLog log;
        // Truncation matters here: the second and third cases fall back to the same file under
        // HOME, and appending would leave two lines where one is expected.
        log.storage(unusable.c_str(), "LM", "Lm", true, true);
        EXPECT_EQ(log.FilePath(), (fs::path(c.expected) / LogFileName()).string());
        CLmLogMgr manager;
        manager.Init(&log);
        manager.WriteLog(64, "A::B", "kept", "");
        const std::vector<std::string> lines = Lines(log.FilePath());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(Body(lines[0]), "[64] A::B: kept");
    }
}

TEST_F(LogTest, NowhereToWriteDropsLinesWithoutThrowing)
{
    std::ofstream(m_root / "file") << "x";
    // The requested folder and both fallbacks lie beneath the same plain file, so there is no
    // place left to create a log and FilePath stays empty.
    const ScopedEnv xdgEnv("XDG_STATE_HOME", (m_root / "file" / "state").c_str());
    const ScopedEnv homeEnv("HOME", (m_root / "file").c_str());
    CLMLog log;
    log.storage((m_root / "file" / "Log").c_str(), "LM", "Lm", true, false);
    EXPECT_EQ(log.FilePath(), "");
    CLmLogMgr manager;
    manager.Init(&log);
    EXPECT_NO_THROW(manager.WriteLog(1, "A::B", "lost", ""));
    CLmLogMgr uninitialised;
    EXPECT_NO_THROW(uninitialised.WriteLog("A::B", "lost", ""));
}

TEST_F(LogTest, ManagerWithoutALogWritesToTheLastStoredOne)
{
    CLmLogMgr passing;
    passing.WriteLog("A::B", "before any log", "");
    const fs::path first = m_root / "first";
    const fs::path second = m_root / "second";
    {
        CLMLog older;
        older.storage(first.c_str(), "LM", "Lm", true, false);
        CLMLog newer;
        newer.storage(second.c_str(), "LM", "Lm", true, false);
        CLmLogMgr().WriteLog("ALERTHIS", "STATIC", "WIDTH-ZEOR");
        EXPECT_TRUE(Lines(older.FilePath()).empty());
        const std::vector<std::string> lines = Lines(newer.FilePath());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(Body(lines[0]), "[0] ALERTHIS: STATIC | WIDTH-ZEOR");
    }
    EXPECT_NO_THROW(passing.WriteLog("A::B", "after both are gone", "")) << "dropped, not written to a dead log";
    // The count is still one, so the late line did not reach the file. The path is rebuilt by hand
    // because the log that knew it is gone.
    EXPECT_EQ(Lines((second / LogFileName()).string()).size(), 1u);
}

TEST_F(LogTest, LinesFromManyThreadsStayWhole)
{
    CLMLog log;
    log.storage((m_root / "Log").c_str(), "LM", "Lm", true, false);
    CLmLogMgr manager;
    manager.Init(&log);
    // The thread number is also the level, and the pattern below takes one digit for each, so this
    // cannot go beyond 10.
    constexpr int kThreads = 8;
    constexpr int kLinesEach = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&manager, t] {
            const std::string source = "Thread::" + std::to_string(t);
            for (int i = 0; i < kLinesEach; ++i)
                manager.WriteLog(t, source.c_str(), std::to_string(i).c_str(), "");
        });
    for (std::thread& thread : threads)
        thread.join();

    const std::vector<std::string> lines = Lines(log.FilePath());
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLinesEach));
    // The number each thread's next line must carry. Lines of different threads may interleave
    // freely, but within one thread they must count 0, 1, 2 without a gap.
    std::vector<int> next(kThreads, 0);
    const std::regex body(R"(\[(\d)\] Thread::(\d): (\d+))");
    for (const std::string& line : lines) {
        std::smatch match;
        const std::string text = Body(line);
        ASSERT_TRUE(std::regex_match(text, match, body)) << line;
        const int thread = std::stoi(match[2].str());
        EXPECT_EQ(std::stoi(match[1].str()), thread);
        // Each thread's lines arrive in the order it wrote them.
        EXPECT_EQ(std::stoi(match[3].str()), next[static_cast<std::size_t>(thread)]++) << line;
    }
}
