// The notification server's signals, passed to the listener.
#include "host/bundled/NotificationReceiver.h"

namespace bundled::detail {

NotificationReceiver::NotificationReceiver(NotificationListener& listener) : m_listener(listener) {}

void NotificationReceiver::ActionInvoked(uint id, const QString& key) { m_listener.Invoked(id, key); }

void NotificationReceiver::NotificationClosed(uint id, uint) { m_listener.Closed(id); }

} // namespace bundled::detail
