// The bundled service proxy: there are no further host services to reach, so each command is
// taken and kept where the host application and the tests can see it.
#include "host/LMSProxy.h"

#include "host/bundled/LmsCalls.h"

#include <mutex>

namespace bundled {
namespace {

struct CallLog {
    std::mutex mutex;
    std::vector<LmsCallRecord> calls;
};

CallLog& Calls()
{
    static CallLog log;
    return log;
}

} // namespace

std::vector<LmsCallRecord> LmsCalls()
{
    CallLog& log = Calls();
    const std::lock_guard lock(log.mutex);
    return log.calls;
}

void ClearLmsCalls()
{
    CallLog& log = Calls();
    const std::lock_guard lock(log.mutex);
    log.calls.clear();
}

} // namespace bundled

int LMSCall(const char* target, int id, int command, const char* argument)
{
    bundled::LmsCallRecord call {target != nullptr ? target : "", id, command, argument != nullptr ? argument : ""};
    bundled::CallLog& log = bundled::Calls();
    const std::lock_guard lock(log.mutex);
    log.calls.push_back(std::move(call));
    return 1;
}
