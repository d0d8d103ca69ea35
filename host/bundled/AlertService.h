// The bundled alert-data service's side that the alert center uses: handing an item to the sinks.
#pragma once

#include "host/KTSymbolAlertCenterDataItem.h"

#include <boost/shared_ptr.hpp>

namespace bundled::detail {

// Passes item to OnAlertCenterItem of every sink registered with service 18, in order of
// registration, on the calling thread; every sink gets the same pointer.
void DeliverAlertCenterItem(const boost::shared_ptr<KTSymbolAlertCenterDataItem>& item);

} // namespace bundled::detail
