// Running the command hook's program: spawned without a shell in a process group of its own, fed
// its input without blocking, waited for through a process descriptor, killed at its time limit.
#include "host/bundled/CommandHook.h"

#include "platform/core/UniqueFd.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

extern char** environ;

namespace bundled {
namespace {

using Clock = std::chrono::steady_clock;

// How often a wait looks whether the sink is stopping.
constexpr std::chrono::milliseconds kPollSlice { 50 };

bool Executable(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string OptionalText(const std::optional<int>& number) { return number ? std::to_string(*number) : std::string(); }

// The host's environment without the variables the hook sets itself, then those.
std::vector<std::string> ChildEnvironment(const AlertRecord& record)
{
    std::vector<std::string> environment;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        if (!text.starts_with("VUREDOD_") || text.starts_with("VUREDOD_LANG="))
            environment.emplace_back(text);
    }
    for (std::string& variable : AlertEnvironment(record))
        environment.push_back(std::move(variable));
    return environment;
}

std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// posix_spawn's attribute and file actions, released however the spawn ends.
struct SpawnSetup {
    posix_spawnattr_t attributes {};
    posix_spawn_file_actions_t actions {};
    SpawnSetup()
    {
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_init(&actions);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// The child's status, waited for (a kill has been sent, or it has ended).
int Reap(pid_t child)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

std::string Seconds(std::chrono::milliseconds limit)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g s", static_cast<double>(limit.count()) / 1000.0);
    return text;
}

std::string StatusText(int status)
{
    if (WIFEXITED(status))
        return "exited with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return std::string("was ended by signal ") + std::to_string(WTERMSIG(status)) + " ("
               + sigabbrev_np(WTERMSIG(status)) + ")";
    return "ended with status " + std::to_string(status);
}

} // namespace

std::vector<std::string> AlertEnvironment(const AlertRecord& record)
{
    return {
        "VUREDOD_DATE=" + std::to_string(record.date),
        "VUREDOD_TIME=" + record.time,
        "VUREDOD_SYMBOL=" + record.symbol,
        "VUREDOD_CODE=" + record.code,
        "VUREDOD_NAME=" + record.name,
        "VUREDOD_FIELD=" + OptionalText(record.field),
        "VUREDOD_FIELD_NAME=" + record.fieldName,
        "VUREDOD_TYPE=" + OptionalText(record.type),
        "VUREDOD_CONDITION=" + record.condition,
        "VUREDOD_VALUE1=" + record.value1,
        "VUREDOD_VALUE2=" + record.value2,
        "VUREDOD_VALUE=" + record.value,
        "VUREDOD_NOTE=" + record.note,
        "VUREDOD_SOURCE=" + record.source,
    };
}

bool FindProgram(const std::string& program)
{
    if (program.empty())
        return false;
    if (program.find('/') != std::string::npos)
        return Executable(program);
    const char* const path = std::getenv("PATH");
    std::string_view folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    for (;;) {
        const auto colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        if (Executable((folder.empty() ? std::string(".") : std::string(folder)) + "/" + program))
            return true;
        if (colon == std::string_view::npos)
            return false;
        folders.remove_prefix(colon + 1);
    }
}

CommandHook::CommandHook(CommandSettings settings, AlertDescriber describe, SinkLog log)
    : QueuedSink("on-alert", settings.queue, std::move(describe), std::move(log)), m_settings(std::move(settings))
{
    if (m_settings.command.empty() || m_settings.command.front().empty())
        throw std::invalid_argument("the command hook needs a program");
    if (m_settings.jobs == 0)
        throw std::invalid_argument("the command hook needs at least one job");
    StartWorkers(m_settings.jobs);
}

CommandHook::~CommandHook() { StopWorkers(); }

bool CommandHook::Handle(const AlertRecord& record)
{
    const std::string& program = m_settings.command.front();
    const std::string about = program + " for " + record.symbol + " at " + record.time;
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        Log("cannot run " + about + ": " + std::strerror(errno));
        return false;
    }
    ::detail::UniqueFd readEnd(pipeEnds[0]);
    ::detail::UniqueFd writeEnd(pipeEnds[1]);

    SpawnSetup setup;
    // The child starts with no signal blocked (the workers block SIGPIPE) and SIGPIPE at its
    // default, in a group of its own, so that a kill at the time limit reaches what it started.
    sigset_t none;
    sigemptyset(&none);
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    posix_spawnattr_setsigdefault(&setup.attributes, &pipe);
    posix_spawnattr_setpgroup(&setup.attributes, 0);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    // Standard output goes where the host's errors go: the host's own standard output may carry
    // JSON lines for a script.
    posix_spawn_file_actions_adddup2(&setup.actions, readEnd.Get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&setup.actions, STDERR_FILENO, STDOUT_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);

    std::vector<std::string> arguments = m_settings.command;
    std::vector<std::string> environment = ChildEnvironment(record);
    pid_t child = 0;
    const int spawnError = posix_spawnp(&child, program.c_str(), &setup.actions, &setup.attributes,
                                        Pointers(arguments).data(), Pointers(environment).data());
    if (spawnError != 0) {
        Log("cannot run " + about + ": " + std::strerror(spawnError));
        return false;
    }
    readEnd.Reset();
    // The C library's own declaration of pidfd_open lacks C linkage in C++ (glibc 2.36).
    const ::detail::UniqueFd process(static_cast<int>(::syscall(SYS_pidfd_open, child, 0)));
    if (!process) {
        const int error = errno;
        ::kill(-child, SIGKILL);
        Reap(child);
        Log("cannot watch " + about + ": " + std::strerror(error));
        return false;
    }

    // The input is written as the child takes it, never blocking: a program that does not read it
    // still ends, and one that closes it (EPIPE) needs no more.
    const Clock::time_point deadline = Clock::now() + m_settings.timeLimit;
    const std::string input = AlertJson(record) + "\n";
    std::string_view unwritten = input;
    ::fcntl(writeEnd.Get(), F_SETFL, O_NONBLOCK);
    enum class End { Exited, TimeLimit, Stopping } end = End::Exited;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            end = End::TimeLimit;
            break;
        }
        if (Stopping()) {
            end = End::Stopping;
            break;
        }
        pollfd watched[2] = { { process.Get(), POLLIN, 0 }, { writeEnd.Get(), POLLOUT, 0 } };
        // A failed poll leaves no events; the deadline still ends the wait.
        ::poll(watched, writeEnd ? 2 : 1, static_cast<int>(std::min(left, kPollSlice).count()));
        if ((watched[0].revents & POLLIN) != 0)
            break;
        if (writeEnd && (watched[1].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            const ssize_t written = ::write(writeEnd.Get(), unwritten.data(), unwritten.size());
            if (written > 0)
                unwritten.remove_prefix(static_cast<std::size_t>(written));
            if (unwritten.empty() || (written < 0 && errno != EAGAIN && errno != EINTR))
                writeEnd.Reset();
        }
    }
    writeEnd.Reset();
    if (end != End::Exited)
        ::kill(-child, SIGKILL);
    const int status = Reap(child);
    if (end == End::TimeLimit) {
        Log(about + " ran past its time limit of " + Seconds(m_settings.timeLimit) + " and was killed");
        return false;
    }
    if (end == End::Stopping) {
        Log(about + " was killed: the host is ending");
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        Log(about + " " + StatusText(status));
        return false;
    }
    return true;
}

} // namespace bundled
