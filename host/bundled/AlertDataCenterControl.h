// The bundled alert data center's side that the alert library never sees: the records it received,
// which tests read. The center records them only while a test asks it to, so that a long session
// keeps nothing.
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

// While one of these lives, the center keeps a copy of every record it receives; when the last one
// ends, what was kept is dropped. Thread-safe; recordings may nest.
class ScopedArrivalRecording {
public:
    ScopedArrivalRecording();
    ~ScopedArrivalRecording();
    ScopedArrivalRecording(const ScopedArrivalRecording&) = delete;
    ScopedArrivalRecording& operator=(const ScopedArrivalRecording&) = delete;
};

// Every arrival recorded since the last clear, in order of arrival. Thread-safe.
std::vector<AlertCenterArrival> AlertCenterArrivals();
void ClearAlertCenterArrivals();

} // namespace bundled
