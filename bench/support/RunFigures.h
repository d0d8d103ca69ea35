// What the playing benchmarks read back of a run: the process's memory and the history's entries.
#pragma once

#include "alerts/AlertItem.h"
#include "manager/CVuRedodMgr.h"
#include "persistence/AlertMap.h"
#include "platform/core/MapWalk.h"

#include <fstream>
#include <string>

namespace bench_support {

// A line of /proc/self/status in megabytes ("VmHWM", "VmRSS"), -1 when missing.
inline double StatusMegabytes(const std::string& name)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(name + ":"))
            return std::stod(line.substr(name.size() + 1)) / 1024.0;
    }
    return -1;
}

// The entries of the day's history, over all symbols.
inline long HistoryEntries()
{
    long total = 0;
    detail::ForEachItem<const CAlertHistItem>(CVuRedodMgr::HistMap(), [&total](const CString&, const CAlertHistItem* item) {
        if (item != nullptr)
            total += item->GetInfoCount();
    });
    return total;
}

} // namespace bench_support
