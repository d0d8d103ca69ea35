// The host's log on spdlog: one UTF-8 line per call, flushed at once, since the line that matters
// most is the one written just before a crash.
#include "host/LMLog.h"

#include "platform/core/CodePage.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/basic_file_sink.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>

namespace bundled {
namespace {

std::string Text(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

// A line break inside a text would split one entry into two lines.
std::string OneLine(std::string text)
{
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

std::string Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d", &local);
    return text;
}

// The user's state folder, where a log goes when the folder it was given cannot take it (for
// example a library installed system-wide, whose own folder is read-only).
std::filesystem::path FallbackFolder()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/')
        return std::filesystem::path(state) / "vuredod" / "Log";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return std::filesystem::path(home) / ".local" / "state" / "vuredod" / "Log";
    return {};
}

// The logger for a file in folder, or null when the folder cannot be made or the file not opened.
std::shared_ptr<spdlog::logger> OpenIn(const std::filesystem::path& folder, const std::string& fileName,
                                       const std::string& loggerName, bool create, bool truncate)
{
    if (folder.empty())
        return nullptr;
    std::error_code error;
    if (create)
        std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder, error))
        return nullptr;
    try {
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_st>((folder / fileName).string(), truncate);
        auto logger = std::make_shared<spdlog::logger>(loggerName, std::move(sink));
        logger->set_pattern("%Y-%m-%d %H:%M:%S.%e %v");
        logger->set_level(spdlog::level::trace);
        logger->flush_on(spdlog::level::trace);
        return logger;
    } catch (const spdlog::spdlog_ex&) {
        return nullptr;
    }
}

} // namespace
} // namespace bundled

struct CLMLog::State {
    mutable std::mutex mutex;
    std::shared_ptr<spdlog::logger> logger;
    std::string path;
};

namespace {

// The log that managers without one of their own write to: the one whose storage was chosen
// last, while it lives. Its mutex also keeps a write through it apart from its destruction.
struct DefaultLog {
    std::mutex mutex;
    CLMLog* log {};
};

DefaultLog& Default()
{
    static DefaultLog shared;
    return shared;
}

} // namespace

CLMLog::CLMLog() : m_state(std::make_unique<State>()) {}

CLMLog::~CLMLog()
{
    DefaultLog& shared = Default();
    const std::lock_guard lock(shared.mutex);
    if (shared.log == this)
        shared.log = nullptr;
}

void CLMLog::storage(const char* folder, const char* file, const char* logger, bool bCreate, bool bTruncate)
{
    const std::string base = bundled::Text(file).empty() ? std::string("LM") : bundled::Text(file);
    const std::string fileName = base + "_" + bundled::Today() + ".log";
    const std::string loggerName = bundled::Text(logger).empty() ? base : bundled::Text(logger);
    std::filesystem::path chosen = bundled::Text(folder);
    std::shared_ptr<spdlog::logger> opened;
    try {
        opened = bundled::OpenIn(chosen, fileName, loggerName, bCreate, bTruncate);
        if (opened == nullptr) {
            chosen = bundled::FallbackFolder();
            opened = bundled::OpenIn(chosen, fileName, loggerName, true, bTruncate);
        }
    } catch (const std::exception&) {
        opened = nullptr;
    }
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->logger = std::move(opened);
        m_state->path = m_state->logger != nullptr ? (chosen / fileName).string() : std::string();
    }
    DefaultLog& shared = Default();
    const std::lock_guard lock(shared.mutex);
    shared.log = this;
}

bool CLMLog::Write(int level, const char* source, const char* message, const char* extra)
{
    try {
        std::string line = "[" + std::to_string(level) + "] " + bundled::OneLine(ToUtf8(bundled::Text(source)))
                           + ": " + bundled::OneLine(ToUtf8(bundled::Text(message)));
        const std::string more = bundled::OneLine(ToUtf8(bundled::Text(extra)));
        if (!more.empty())
            line += " | " + more;
        const std::lock_guard lock(m_state->mutex);
        if (m_state->logger == nullptr)
            return false;
        m_state->logger->log(spdlog::level::info, spdlog::string_view_t(line.data(), line.size()));
        return true;
    } catch (...) {
        return false;
    }
}

std::string CLMLog::FilePath() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->path;
}

void CLmLogMgr::Init(CLMLog* pLog) { m_pLog.store(pLog, std::memory_order_release); }

void CLmLogMgr::WriteLog(int nLevel, const char* source, const char* message, const char* extra)
{
    if (CLMLog* const log = m_pLog.load(std::memory_order_acquire)) {
        log->Write(nLevel, source, message, extra);
        return;
    }
    DefaultLog& shared = Default();
    const std::lock_guard lock(shared.mutex);
    if (shared.log != nullptr)
        shared.log->Write(nLevel, source, message, extra);
}

void CLmLogMgr::WriteLog(const char* source, const char* message, const char* extra)
{
    WriteLog(0, source, message, extra);
}
