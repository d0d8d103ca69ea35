// The bundled alert center: the application object that hands out the alert-data service, and the
// managers the center asks to fill an item for each record that fired.
#pragma once

class IAlertMgr;
class IKTApp;

namespace bundled {

// The bundled host application; lives as long as the process.
IKTApp& App();

// A manager whose firings the center turns into items. The host attaches a manager after creating
// it and detaches it before destroying it; both are safe while records are delivered.
void AttachAlertManager(IAlertMgr* manager);
void DetachAlertManager(IAlertMgr* manager);

} // namespace bundled
