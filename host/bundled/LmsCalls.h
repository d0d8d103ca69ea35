// The commands the bundled service proxy received, for tests and the host application to read.
#pragma once

#include <string>
#include <vector>

namespace bundled {

struct LmsCallRecord {
    std::string target; // empty for a null text
    int id = 0;
    int command = 0;
    std::string argument;

    bool operator==(const LmsCallRecord&) const = default;
};

// Every LMSCall since the start or the last ClearLmsCalls, oldest first.
std::vector<LmsCallRecord> LmsCalls();
void ClearLmsCalls();

} // namespace bundled
