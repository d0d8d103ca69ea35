// The host's tray icon: the number of alerts not yet seen, and the way to the history window.
#pragma once

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>

#include <cstddef>
#include <functional>

namespace detail {

// Alerts count as seen once the history window has been on screen after they fired.
class UnseenAlerts {
public:
    // fired counts the run's alerts so far; historyShown is whether the history window is on
    // screen now. Whether the count changed.
    bool Update(std::size_t fired, bool historyShown);
    std::size_t Count() const { return m_count; }

private:
    std::size_t m_seen {};
    std::size_t m_count {};
};

// The counting works without a tray; the icon itself is made only where the desktop has one.
class AlertTray final : public QObject {
public:
    AlertTray(bool traditional, std::function<void()> openHistory, QObject* parent);

    void Update(std::size_t fired, bool historyShown);
    // What an activation of the icon does: a click or a double click opens the history window.
    void Activate(QSystemTrayIcon::ActivationReason reason);

    std::size_t Unseen() const { return m_unseen.Count(); }
    QString ToolTip() const;
    bool HasIcon() const { return m_icon != nullptr; }

    // The icon with the count on a badge in its corner (none for 0; more than 99 shows "99+").
    static QIcon BadgeIcon(std::size_t count);

private:
    void Show();

    const bool m_traditional;
    const std::function<void()> m_openHistory;
    UnseenAlerts m_unseen;
    QSystemTrayIcon* m_icon {};
};

} // namespace detail
