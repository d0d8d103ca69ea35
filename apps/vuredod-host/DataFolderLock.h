// The host's hold on its data folder: one host per folder, since each saves its own alert list
// and history over the other's.
#pragma once

#include "apps/vuredod-host/DataFolder.h"
#include "platform/core/UniqueFd.h"

#include <string>

namespace detail {

// Another process holds the folder; the message names it.
class DataFolderBusy : public DataFolderError {
public:
    using DataFolderError::DataFolderError;
};

// An advisory lock (flock) on a file in the folder, held for the object's life and released by
// the kernel when the process ends however it ends, so a crash leaves no stale lock. The file
// holds the holder's process ID as text for the message a second host gives.
class DataFolderLock {
public:
    // The lock file's name inside the folder.
    static constexpr const char* kFileName = ".vuredod-host.lock";

    DataFolderLock() = default;
    // Takes the lock of an existing folder, named in messages as given. Throws DataFolderBusy when
    // another open file description holds it, DataFolderError when the lock file cannot be made.
    explicit DataFolderLock(const std::string& folder);

    bool Held() const { return static_cast<bool>(m_fd); }

private:
    // Closing the descriptor releases the lock.
    UniqueFd m_fd;
};

} // namespace detail
