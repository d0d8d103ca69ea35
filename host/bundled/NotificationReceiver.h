// The QObject that hears the notification server's signals on the thread that made it and hands
// them to a listener; apart from the notifier, so that the meta-object compiler reads only Qt.
#pragma once

#include <QObject>
#include <QString>

namespace bundled::detail {

class NotificationListener {
public:
    virtual void Invoked(unsigned id, const QString& key) = 0;
    virtual void Closed(unsigned id) = 0;

protected:
    ~NotificationListener() = default;
};

class NotificationReceiver final : public QObject {
    Q_OBJECT
public:
    explicit NotificationReceiver(NotificationListener& listener);

public Q_SLOTS:
    void ActionInvoked(uint id, const QString& key);
    void NotificationClosed(uint id, uint reason);

private:
    NotificationListener& m_listener;
};

} // namespace bundled::detail
