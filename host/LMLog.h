// The host's log library: CLMLog says where the log is stored, CLmLogMgr writes its lines.
#pragma once

#include <atomic>
#include <memory>
#include <string>

class CLMLog {
public:
    CLMLog();
    ~CLMLog();
    CLMLog(const CLMLog&) = delete;
    CLMLog& operator=(const CLMLog&) = delete;

    // Stores the log in folder (created when bCreate is set) as file + "_" + YYYYMMDD + ".log";
    // logger names the log in the host's own diagnostics. bTruncate starts the day's file afresh
    // instead of appending. A folder that cannot be created or written falls back to the user's
    // state folder ($XDG_STATE_HOME/vuredod/Log, else ~/.local/state/vuredod/Log).
    void storage(const char* folder, const char* file, const char* logger, bool bCreate, bool bTruncate);

    // Writes one line; false when the log has nowhere to go. Thread-safe.
    bool Write(int level, const char* source, const char* message, const char* extra);

    // The file the log goes to, empty when none could be opened (the bundled host's tests read it).
    std::string FilePath() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

class CLmLogMgr {
public:
    CLmLogMgr() = default;
    CLmLogMgr(const CLmLogMgr&) = delete;
    CLmLogMgr& operator=(const CLmLogMgr&) = delete;

    // The manager writes to pLog, which must outlive it; null detaches it.
    void Init(CLMLog* pLog);
    // One line: time, level, source, message and extra text; texts are in the process code page.
    // Never throws. A manager without a log of its own writes to the log whose storage was chosen
    // last, while that lives; with none, the line is dropped.
    void WriteLog(int nLevel, const char* source, const char* message, const char* extra);
    // The same at level 0.
    void WriteLog(const char* source, const char* message, const char* extra);

private:
    std::atomic<CLMLog*> m_pLog {nullptr};
};
