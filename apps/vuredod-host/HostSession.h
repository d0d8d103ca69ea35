// The alert manager of one host run between Init and Fini, connected to the bundled host, and the
// player of the run's session.
#pragma once

#include "apps/vuredod-host/AlertPrinter.h"
#include "apps/vuredod-host/HostManager.h"
#include "host/bundled/FeedPlayer.h"

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace detail {

class AlertSinks;
class LineWriter;
struct SinkPlan;

// A manager that cannot be started; the message says why.
class SessionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How fired alerts reach the output: not at all (they are only counted), as lines for people, as
// tab-separated lines.
enum class AlertOutput { None, Lines, Tsv, Json };

// The file whose latest save failed, and why, as one line for the user ("cannot save the history
// to PATH: REASON"); empty when every save went through.
std::string UnsavedFileError();

class HostSession {
public:
    // Needs the Qt application (the history window is made here). keepWindowOption hands the
    // history window what it last stored ("do not show when triggered"); without it the window
    // comes up on every alert. A history of today that does not load is set aside and the day
    // starts anew (Notice says so); anything else that stops the manager throws SessionError,
    // naming the file and the reason.
    HostSession(const std::string& folder, std::unique_ptr<bundled::RecordSource> records, LineWriter& alerts,
                AlertOutput output, bool keepWindowOption);
    // Stops the player, detaches from the bundled host and shuts the manager down (the history
    // window saves the day's alerts).
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    HostManager& Manager() { return m_manager; }
    bundled::FeedPlayer& Player() { return m_player; }
    const std::string& Folder() const { return m_folder; }

    // Plays the session from its first record (a session still playing is stopped first); every
    // symbol is reset, so the manager rebuilds its quote keys as a new session begins.
    void Start(double pace);
    // Over every session of the run.
    std::size_t Delivered() const { return m_deliveredBefore + m_player.Delivered(); }
    // Alerts the alert-data service handed out, printed or not.
    std::size_t Fired() const { return m_printer->Received(); }
    // Connects the plan's sinks (none when it names none); their lines go to log, which must
    // outlive the session.
    void StartSinks(const SinkPlan& plan, LineWriter& log);
    // Gives the sinks up to kSinkDrainLimit to carry on what they hold; their summary lines.
    std::vector<std::string> FinishSinks();

    // What the user is to know of how the session started (a history set aside); empty when
    // nothing happened.
    const std::string& Notice() const { return m_notice; }

private:
    // Init, and Fini again when it fails (the manager stays registered until then).
    bool StartManager();
    // Sets aside today's history when that is what failed to load, and starts the manager again;
    // throws SessionError otherwise (the caller destroys the manager's window).
    void RecoverFromFailedStart();

    const std::string m_folder;
    HostManager m_manager;
    std::unique_ptr<AlertPrinter> m_printer;
    std::unique_ptr<AlertSinks> m_sinks;
    bundled::FeedPlayer m_player;
    std::size_t m_deliveredBefore = 0;
    std::string m_notice;
};

} // namespace detail
