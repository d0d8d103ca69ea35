// The bundled alert data center's side that the alert library never sees: the records it received,
// which the host application and tests read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bundled {

// One record handed to the alert data center, copied whole (header, quote and tick records).
struct AlertCenterArrival {
    std::string symbolId;             // code + "." + exchange suffix, empty when it has none
    std::int32_t kind {};             // nKind
    std::int32_t tickNo {};           // nTickNo
    std::vector<unsigned char> bytes;
};

// Every arrival since the last clear, in order of arrival. Thread-safe.
std::vector<AlertCenterArrival> AlertCenterArrivals();
void ClearAlertCenterArrivals();

} // namespace bundled
