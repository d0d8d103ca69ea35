// The log lines an alert sink writes, collected from its worker threads for a test to read.
#pragma once

#include "host/bundled/QueuedSink.h"

#include <mutex>
#include <string>
#include <vector>

namespace testing_support {

class SinkLines {
public:
    bundled::SinkLog Log()
    {
        return [this](const std::string& line) {
            const std::lock_guard lock(m_mutex);
            m_lines.push_back(line);
        };
    }
    std::vector<std::string> Get()
    {
        const std::lock_guard lock(m_mutex);
        return m_lines;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

} // namespace testing_support
