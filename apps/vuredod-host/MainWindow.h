// The windowed host's main window: the session's controls, the way to the library's windows, the
// watch list the history window fills (quotes and a price chart), the language, the last order in
// the status bar, and the tray icon.
#pragma once

#include "apps/vuredod-host/HostTexts.h"
#include "host/bundled/WatchList.h"

#include <QMainWindow>

class QAction;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QTimer;

namespace detail {

class AlertTray;
class HostSession;
struct OrderRequest;
class WatchPanel;

// The status bar's text of an order, in the host's language.
QString OrderText(const OrderRequest& order, bool traditional);

class MainWindow final : public QMainWindow {
public:
    enum class State { Stopped, Playing, Paused, Finished };

    // Plays at pace once started; quitAfterSession ends the application when a session has
    // played to its end. The session outlives the window.
    MainWindow(HostSession& session, double pace, bool quitAfterSession);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Plays the session from its start at the pace the window shows, as the start button does.
    void StartSession();
    State SessionState() const { return m_state; }
    WatchPanel& Watch() { return *m_watchPanel; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The session's other controls, as the buttons and the menu run them.
    void TogglePause();
    void StopSession();
    void ShowAlertHistory();
    void ShowAlertSettings();

    QString Text(HostText text) const;
    void BuildMenus();
    QWidget* BuildControls();
    void SetState(State state);
    void RefreshCounts();
    void RefreshWatchList();
    void ShowOrder(const OrderRequest& order);
    void ChooseLanguage(bool traditional);
    void SessionFinished();

    HostSession& m_session;
    const bool m_traditional;
    const bool m_quitAfterSession;
    State m_state = State::Stopped;
    bundled::WatchListObserver m_previousWatchObserver;

    QAction* m_startAction {};
    QAction* m_pauseAction {};
    QAction* m_stopAction {};
    QPushButton* m_startButton {};
    QPushButton* m_pauseButton {};
    QPushButton* m_stopButton {};
    QDoubleSpinBox* m_pace {};
    WatchPanel* m_watchPanel {};
    QLabel* m_stateLabel {};
    QLabel* m_countsLabel {};
    QLabel* m_orderLabel {};
    QTimer* m_countsTimer {};
    AlertTray* m_tray {};
};

} // namespace detail
