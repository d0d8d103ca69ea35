// The command hook against real child programs: the alert on standard input and in the
// environment, no shell between the alert and the program, the time limit with its kill, the
// number of programs at once, and a full queue.
#include "host/bundled/CommandHook.h"

#include "support/FileBytes.h"
#include "support/SinkLines.h"
#include "support/TempFolder.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <nlohmann/json.hpp>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bundled::AlertRecord Sample(const std::string& symbol = "2330.TW")
{
    bundled::AlertRecord record;
    record.date = 20240105;
    record.time = "09:05:07";
    record.symbol = symbol;
    record.code = "2330";
    record.name = "台積電";
    record.field = 48;
    record.fieldName = "成交";
    record.type = 3;
    record.condition = "成交大於600";
    record.value1 = "600";
    record.value = "1045.50";
    // Shell syntax in an alert's text must stay text.
    record.note = "$(touch pwned); `touch pwned2` | rm -rf x";
    record.source = "價格警示";
    return record;
}

using Lines = testing_support::SinkLines;

// A folder of the test's own.
class Scratch : public testing_support::TempFolder {
public:
    Scratch() : TempFolder("hook") {}
};

std::string Read(const fs::path& path)
{
    return testing_support::ReadRaw(path.string());
}

void Offer(bundled::QueuedSink& sink, int times = 1)
{
    for (int i = 0; i < times; ++i)
        sink.OnAlertCenterItem(boost::make_shared<KTSymbolAlertCenterDataItem>());
}

bundled::AlertDescriber Fixed(const bundled::AlertRecord& record)
{
    return [record](const KTSymbolAlertCenterDataItem&) { return record; };
}

TEST(CommandHook, TheProgramGetsTheAlertOnItsInputAndInItsEnvironmentWithoutAShell)
{
    const Scratch scratch;
    Lines log;
    bundled::CommandSettings settings;
    // The child copies its input and its environment into files of the scratch folder.
    settings.command = { "/bin/sh", "-c", "cd \"$1\" && cat > input.json && env > environment.txt", "hook",
                         scratch.Path().string() };
    bundled::CommandHook hook(settings, Fixed(Sample()), log.Log());
    Offer(hook);
    hook.Finish(10s);

    EXPECT_EQ(hook.Counts().done, 1u) << (log.Get().empty() ? "" : log.Get().front());
    const nlohmann::json json = nlohmann::json::parse(Read(scratch.Path() / "input.json"));
    EXPECT_EQ(json["symbol"], "2330.TW");
    EXPECT_EQ(json["name"], "台積電");
    EXPECT_EQ(json["field"], 48);
    EXPECT_EQ(json["type"], 3);
    EXPECT_EQ(json["value"], "1045.50");
    EXPECT_EQ(json["note"], Sample().note);
    const std::string environment = Read(scratch.Path() / "environment.txt");
    for (const char* variable : { "VUREDOD_SYMBOL=2330.TW\n", "VUREDOD_NAME=台積電\n", "VUREDOD_CONDITION=成交大於600\n",
                                  "VUREDOD_VALUE=1045.50\n", "VUREDOD_TIME=09:05:07\n", "VUREDOD_DATE=20240105\n",
                                  "VUREDOD_FIELD=48\n", "VUREDOD_TYPE=3\n" }) {
        SCOPED_TRACE(variable);
        EXPECT_NE(environment.find(variable), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(scratch.Path() / "pwned"));
    EXPECT_FALSE(fs::exists(scratch.Path() / "pwned2"));
}

TEST(CommandHook, FailuresAreLoggedAndCounted)
{
    // Columns: the command, then what the log line says.
    const struct {
        std::vector<std::string> command;
        const char* logged;
    } cases[] = {
        { { "/bin/sh", "-c", "exit 3" }, "/bin/sh for 2330.TW at 09:05:07 exited with status 3" },
        { { "/bin/sh", "-c", "kill -TERM $$" }, "/bin/sh for 2330.TW at 09:05:07 was ended by signal 15 (TERM)" },
        { { "/no/such/program" }, "cannot run /no/such/program for 2330.TW at 09:05:07: No such file or directory" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command.front() + (c.command.size() > 2 ? " " + c.command[2] : ""));
        Lines log;
        bundled::CommandSettings settings;
        settings.command = c.command;
        bundled::CommandHook hook(settings, Fixed(Sample()), log.Log());
        Offer(hook);
        hook.Finish(10s);
        EXPECT_EQ(hook.Counts().failed, 1u);
        EXPECT_EQ(log.Get(), std::vector<std::string> { std::string("on-alert: ") + c.logged });
    }
}

TEST(CommandHook, AProgramPastItsTimeLimitIsKilledWithWhatItStarted)
{
    const Scratch scratch;
    Lines log;
    bundled::CommandSettings settings;
    // The shell starts a sleeper and waits for it: both must go at the limit.
    settings.command = { "/bin/sh", "-c", "sleep 30 & echo $! > \"$1\"; wait", "hook", (scratch.Path() / "sleeper").string() };
    settings.timeLimit = 300ms;
    bundled::CommandHook hook(settings, Fixed(Sample()), log.Log());
    Offer(hook);
    ASSERT_TRUE(testing_support::Eventually([&] { return hook.Counts().failed == 1; }, 10s));
    EXPECT_EQ(log.Get(), std::vector<std::string> { "on-alert: /bin/sh for 2330.TW at 09:05:07 ran past its time limit of 0.3 s and was killed" });
    const pid_t sleeper = std::stoi(Read(scratch.Path() / "sleeper"));
    // The sleeper's parent has been reaped; init reaps the sleeper once it has died.
    EXPECT_TRUE(testing_support::Eventually([&] { return ::kill(sleeper, 0) != 0; }, 5s));
}

TEST(CommandHook, NoMoreThanItsJobsRunAtOnceAndAFullQueueDrops)
{
    const Scratch scratch;
    Lines log;
    bundled::CommandSettings settings;
    // Each program leaves a mark while it runs, notes how many marks it saw, and holds its job until
    // the test lets it go, so that the queue fills at a known moment.
    settings.command = { "/bin/sh", "-c",
                         "cd \"$1\" && touch running.$$ && ls running.* | wc -l >> seen"
                         " && while [ ! -e go ]; do sleep 0.01; done && rm running.$$",
                         "hook", scratch.Path().string() };
    settings.jobs = 2;
    settings.queue = 4;
    bundled::CommandHook hook(settings, Fixed(Sample()), log.Log());
    const auto running = [&] {
        std::size_t marks = 0;
        for (const auto& entry : fs::directory_iterator(scratch.Path()))
            marks += entry.path().filename().string().rfind("running.", 0) == 0 ? 1 : 0;
        return marks;
    };
    // Two take the jobs, four wait, and the four after them find the queue full: one burst.
    Offer(hook, 2);
    ASSERT_TRUE(testing_support::Eventually([&] { return running() == 2; }, 10s));
    Offer(hook, 8);
    std::ofstream(scratch.Path() / "go").put('\n');
    hook.Finish(20s);
    const bundled::SinkCounts counts = hook.Counts();
    EXPECT_EQ(counts.done, 6u);
    EXPECT_EQ(counts.failed, 0u);
    EXPECT_EQ(counts.dropped, 4u);
    std::istringstream seen(Read(scratch.Path() / "seen"));
    std::size_t runs = 0;
    for (int marks = 0; seen >> marks; ++runs) {
        EXPECT_GE(marks, 1);
        EXPECT_LE(marks, 2);
    }
    EXPECT_EQ(runs, counts.done);
    // One line for the burst of drops, however many it held.
    ASSERT_EQ(log.Get().size(), 1u);
    EXPECT_EQ(log.Get().front().rfind("on-alert: the queue is full (4 alerts waiting)", 0), 0u) << log.Get().front();
}

TEST(CommandHook, ProgramsAreFoundAsTheSpawnFindsThem)
{
    EXPECT_TRUE(bundled::FindProgram("sh"));
    EXPECT_TRUE(bundled::FindProgram("/bin/sh"));
    EXPECT_FALSE(bundled::FindProgram("/bin"));
    EXPECT_FALSE(bundled::FindProgram("vuredod-no-such-program"));
    EXPECT_FALSE(bundled::FindProgram(""));
}

} // namespace
