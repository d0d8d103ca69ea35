// The windowed host's main window.
#include "apps/vuredod-host/MainWindow.h"

#include "apps/vuredod-host/AlertPrinter.h"
#include "apps/vuredod-host/AlertTray.h"
#include "apps/vuredod-host/ColourMenu.h"
#include "apps/vuredod-host/HostManager.h"
#include "apps/vuredod-host/HostSession.h"
#include "apps/vuredod-host/LanguageSetting.h"
#include "apps/vuredod-host/WatchPanel.h"
#include "dialogs/AlertHistDlg.h"
#include "host/lmCommon.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace detail {
namespace {

// The highest multiple of real time the spin box offers; the command line takes any.
constexpr double kPaceLimit = 10000.0;
// The counts and the tray are polled four times a second, so their cost does not grow with the
// number of records played.
constexpr int kCountsRefreshMs = 250;
constexpr int kNoticeMs = 8000;

// Leaves the event loop without asking the windows to close: the history window answers a close
// by hiding, which would turn a quit down.
void EndApplication()
{
    QCoreApplication::exit(0);
}

// Alerts count as seen while the history window is on screen.
bool HistoryShown(HostManager& manager)
{
    // Before the dialog or its window exists, the history counts as not shown.
    CAlertHistDlg* const dlg = manager.AlertHistDlg();
    return dlg != nullptr && dlg->GetSafeHwnd() != nullptr && dlg->IsWindowVisible() != FALSE;
}

} // namespace

QString OrderText(const OrderRequest& order, bool traditional)
{
    // Only direction 1 reads as a sale; any other value is shown as a purchase.
    const QString side = UiText(order.direction == 1 ? HostText::Sell : HostText::Buy, traditional);
    // The market price is a marker compared exactly, not a number to print. Other prices get up to
    // ten significant digits without trailing zeros: 12.50 shows as 12.5.
    const QString price = order.price == kMarketOrderPrice ? UiText(HostText::MarketPrice, traditional)
                                                           : QString::number(order.price, 'g', 10);
    // One arg call with three texts fills all places in a single pass, so a percent sign inside a
    // symbol is not taken for a place.
    return UiText(HostText::Order, traditional)
        .arg(side, QString::fromStdString(SymbolText(order.symbolID)), price);
}

// The language is read once and kept for the window's life, so texts set later match those built
// here.
MainWindow::MainWindow(HostSession& session, double pace, bool quitAfterSession)
    : m_session(session), m_traditional(IsTraditionChinese() != FALSE), m_quitAfterSession(quitAfterSession)
{
    setWindowTitle(Text(HostText::Title));
    BuildMenus();
    setCentralWidget(BuildControls());
    // The box holds its value to its range and one decimal: a pace of 20000 becomes 10000, and
    // that is what StartSession reads.
    m_pace->setValue(pace);

    m_stateLabel = new QLabel(this);
    m_countsLabel = new QLabel(this);
    m_orderLabel = new QLabel(this);
    statusBar()->addWidget(m_stateLabel);
    statusBar()->addWidget(m_countsLabel);
    // A permanent widget is not covered by the bar's temporary messages, so the last order stays
    // readable beside them.
    statusBar()->addPermanentWidget(m_orderLabel);

    // Both observers are called on the history window's thread, which is this window's; the
    // watch list is refreshed after the call that changed it has returned.
    m_session.Manager().SetOrderObserver([this](const OrderRequest& order) { ShowOrder(order); });
    // The observer that was set before is kept for the destructor to put back. The list handed
    // over is ignored, as RefreshWatchList reads the current one itself.
    m_previousWatchObserver = bundled::SetWatchListObserver([this](HWND, const std::vector<std::string>&) {
        QMetaObject::invokeMethod(this, [this] { RefreshWatchList(); }, Qt::QueuedConnection);
    });
    // The player calls this from its own thread, where widgets must not be touched; the queued
    // call brings SessionFinished to the window's thread. Qt drops the call if the window is gone
    // by then.
    m_session.Player().SetFinishCallback([this] {
        QMetaObject::invokeMethod(this, [this] { SessionFinished(); }, Qt::QueuedConnection);
    });

    m_tray = new AlertTray(m_traditional, [this] { ShowAlertHistory(); }, this);
    m_countsTimer = new QTimer(this);
    connect(m_countsTimer, &QTimer::timeout, this, [this] { RefreshCounts(); });
    m_countsTimer->start(kCountsRefreshMs);
    RefreshWatchList();
    // Comes last because it uses the actions, buttons, pace box and labels, and through
    // RefreshCounts the tray as well.
    SetState(State::Stopped);
}

MainWindow::~MainWindow()
{
    // The player's thread may be about to post to this window: it ends first.
    m_session.Player().Stop();
    // The session outlives this window, and the callbacks hold a pointer to it, so each one is
    // cleared or replaced before the window goes.
    m_session.Player().SetFinishCallback({});
    bundled::SetWatchListObserver(std::move(m_previousWatchObserver));
    m_session.Manager().SetOrderObserver({});
}

QString MainWindow::Text(HostText text) const
{
    return UiText(text, m_traditional);
}

void MainWindow::BuildMenus()
{
    QMenu* const session = menuBar()->addMenu(Text(HostText::SessionMenu));
    m_startAction = session->addAction(Text(HostText::Start), this, [this] { StartSession(); });
    m_pauseAction = session->addAction(Text(HostText::Pause), this, [this] { TogglePause(); });
    m_stopAction = session->addAction(Text(HostText::Stop), this, [this] { StopSession(); });
    session->addSeparator();
    // Quit goes through close, so the menu and the window's close button both end in closeEvent.
    session->addAction(Text(HostText::Quit), this, [this] { close(); });

    QMenu* const windows = menuBar()->addMenu(Text(HostText::WindowsMenu));
    windows->addAction(Text(HostText::AlertHistory), this, [this] { ShowAlertHistory(); });
    windows->addAction(Text(HostText::AlertSettings), this, [this] { ShowAlertSettings(); });
    AddColourMenu(*menuBar(), m_traditional, m_session.Manager());

    QMenu* const language = menuBar()->addMenu(Text(HostText::LanguageMenu));
    // A disabled entry serves as a line of text above the choices.
    QAction* const note = language->addAction(Text(HostText::LanguageNote));
    note->setEnabled(false);
    language->addSeparator();
    // An action group is exclusive by default, so checking one language unchecks the other.
    auto* const group = new QActionGroup(this);
    for (const bool traditional : { true, false }) {
        QAction* const choice = language->addAction(LanguageName(traditional), this,
                                                    [this, traditional] { ChooseLanguage(traditional); });
        choice->setCheckable(true);
        // The mark starts on the language in use, which may differ from the stored choice. Setting
        // it here does not emit triggered, so nothing is stored while the menu is built.
        choice->setChecked(traditional == m_traditional);
        group->addAction(choice);
    }
}

QWidget* MainWindow::BuildControls()
{
    auto* const central = new QWidget(this);
    auto* const layout = new QVBoxLayout(central);

    auto* const controls = new QHBoxLayout;
    m_startButton = new QPushButton(Text(HostText::Start), central);
    m_pauseButton = new QPushButton(Text(HostText::Pause), central);
    m_stopButton = new QPushButton(Text(HostText::Stop), central);
    connect(m_startButton, &QPushButton::clicked, this, [this] { StartSession(); });
    connect(m_pauseButton, &QPushButton::clicked, this, [this] { TogglePause(); });
    connect(m_stopButton, &QPushButton::clicked, this, [this] { StopSession(); });
    controls->addWidget(m_startButton);
    controls->addWidget(m_pauseButton);
    controls->addWidget(m_stopButton);
    controls->addSpacing(12);
    controls->addWidget(new QLabel(Text(HostText::Pace), central));
    m_pace = new QDoubleSpinBox(central);
    m_pace->setRange(0.0, kPaceLimit);
    m_pace->setDecimals(1);
    // Qt shows this text in place of the lowest value: 0.0 reads as the fastest pace, while 2.5 is
    // shown as a number with the suffix.
    m_pace->setSpecialValueText(Text(HostText::PaceFastest));
    m_pace->setSuffix(Text(HostText::PaceSuffix));
    controls->addWidget(m_pace);
    controls->addStretch();
    layout->addLayout(controls);

    auto* const windows = new QHBoxLayout;
    auto* const history = new QPushButton(Text(HostText::AlertHistory), central);
    auto* const settings = new QPushButton(Text(HostText::AlertSettings), central);
    connect(history, &QPushButton::clicked, this, [this] { ShowAlertHistory(); });
    connect(settings, &QPushButton::clicked, this, [this] { ShowAlertSettings(); });
    windows->addWidget(history);
    windows->addWidget(settings);
    windows->addStretch();
    layout->addLayout(windows);

    auto* const watch = new QGroupBox(Text(HostText::WatchList), central);
    auto* const watchLayout = new QVBoxLayout(watch);
    m_watchPanel = new WatchPanel(m_traditional, watch);
    watchLayout->addWidget(m_watchPanel);
    // The stretch of 1 gives the watch list the height that the rows of buttons leave over.
    layout->addWidget(watch, 1);
    return central;
}

void MainWindow::StartSession()
{
    // The old session's records end before its prices are forgotten.
    m_session.Player().Stop();
    m_watchPanel->NewSession();
    m_session.Start(m_pace->value());
    SetState(State::Playing);
}

void MainWindow::TogglePause()
{
    // Stopped and Finished match neither branch, so a toggle outside a session does nothing.
    if (m_state == State::Playing) {
        m_session.Player().Pause();
        SetState(State::Paused);
    } else if (m_state == State::Paused) {
        m_session.Player().Resume();
        SetState(State::Playing);
    }
}

void MainWindow::StopSession()
{
    m_session.Player().Stop();
    SetState(State::Stopped);
}

void MainWindow::ShowAlertHistory()
{
    CVuRedodMgr::AlertHistory(m_session.Folder().c_str(), &m_session.Manager(), nullptr, 0);
}

void MainWindow::ShowAlertSettings()
{
    CVuRedodMgr::SetupAlert(m_session.Folder().c_str(), &m_session.Manager(), CString(), nullptr, false);
}

void MainWindow::SetState(State state)
{
    m_state = state;
    // Stopped and Finished are alike for the controls: both allow a new start and a change of
    // pace.
    const bool running = state == State::Playing || state == State::Paused;
    m_startAction->setEnabled(!running);
    m_startButton->setEnabled(!running);
    m_pauseAction->setEnabled(running);
    m_pauseButton->setEnabled(running);
    m_stopAction->setEnabled(running);
    m_stopButton->setEnabled(running);
    // The pace is the player's from its start to its end.
    m_pace->setEnabled(!running);
    // Only Paused offers Resume; the other three states show Pause, greyed out when no session
    // runs.
    const QString pause = Text(state == State::Paused ? HostText::Resume : HostText::Pause);
    m_pauseAction->setText(pause);
    m_pauseButton->setText(pause);
    // Indexed by the state's number, so the order must follow the enumerators of State; a new
    // state needs its text at the matching place.
    constexpr HostText kStateTexts[] = { HostText::Stopped, HostText::Playing, HostText::Paused, HostText::Finished };
    m_stateLabel->setText(Text(kStateTexts[static_cast<int>(state)]));
    // Shows the counts together with the new state instead of up to 250 ms later.
    RefreshCounts();
}

void MainWindow::RefreshCounts()
{
    // The first arg fills %1 with the records and the second %2 with the alerts; as both are plain
    // numbers, the first cannot bring in a new place for the second.
    m_countsLabel->setText(Text(HostText::Counts)
                               .arg(static_cast<qulonglong>(m_session.Delivered()))
                               .arg(static_cast<qulonglong>(m_session.Fired())));
    m_tray->Update(m_session.Fired(), HistoryShown(m_session.Manager()));
}

void MainWindow::RefreshWatchList()
{
    // The list is read when the queued call runs, so after several quick changes each refresh
    // shows the latest list.
    m_watchPanel->SetSymbols(bundled::WatchList());
}

void MainWindow::ShowOrder(const OrderRequest& order)
{
    m_orderLabel->setText(OrderText(order, m_traditional));
}

void MainWindow::ChooseLanguage(bool traditional)
{
    // Only the stored option changes; m_traditional stays, so even this message appears in the
    // language the window started with.
    statusBar()->showMessage(Text(StoreLanguage(traditional) ? HostText::LanguageSaved : HostText::LanguageNotSaved),
                             kNoticeMs);
}

void MainWindow::SessionFinished()
{
    // A session stopped or started again since the player called is none of this.
    if (m_state != State::Playing && m_state != State::Paused)
        return;
    const std::string error = m_session.Player().Error();
    // A call queued by an earlier session can arrive while a new one plays. The player is then
    // neither finished nor in error, and the new session goes on undisturbed.
    if (!m_session.Player().Finished() && error.empty())
        return;
    // A feed that went bad after it was checked stops where it did; the run reports it at its end.
    SetState(error.empty() ? State::Finished : State::Stopped);
    if (!error.empty())
        statusBar()->showMessage(QString::fromStdString(error));
    // Reached after an error too, so a run meant to quit by itself does not wait at a stopped
    // window.
    if (m_quitAfterSession)
        EndApplication();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The history window is a window of its own: closing this one ends the host.
    event->accept();
    EndApplication();
}

} // namespace detail
