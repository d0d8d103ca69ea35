// Taking and releasing the data folder's lock file.
#include "apps/vuredod-host/DataFolderLock.h"

#include "platform/core/File.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string_view>
#include <thread>
#include <utility>

namespace detail {
namespace {

// The holder's process ID as its file states it; empty while the holder has locked the file but
// not yet written it.
std::string HolderText(int fd)
{
    char text[32];
    const ssize_t size = ::pread(fd, text, sizeof text - 1, 0);
    if (size <= 0)
        return {};
    std::string_view holder(text, static_cast<std::size_t>(size));
    while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' '))
        holder.remove_suffix(1);
    return std::string(holder);
}

// A holder writes its ID right after taking the lock, so an empty file is soon filled; a holder
// that never writes (not a host) is named as unknown rather than waited for.
std::string HolderOf(int fd)
{
    using namespace std::chrono_literals;
    const auto limit = std::chrono::steady_clock::now() + 500ms;
    for (;;) {
        std::string holder = HolderText(fd);
        if (!holder.empty() || std::chrono::steady_clock::now() >= limit)
            return holder.empty() ? std::string("(unknown)") : holder;
        std::this_thread::sleep_for(5ms);
    }
}

} // namespace

DataFolderLock::DataFolderLock(const std::string& folder)
{
    const std::string path = folder + "/" + kFileName;
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (!fd) {
        const int error = errno;
        throw DataFolderError("cannot make the lock file " + path + ": " + OsErrorText(error));
    }
    int locked = 0;
    do
        locked = ::flock(fd.Get(), LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK)
            throw DataFolderBusy(folder + " is in use by process " + HolderOf(fd.Get()));
        throw DataFolderError("cannot lock " + path + ": " + OsErrorText(error));
    }
    // A holder that ended left its ID behind: this one replaces it.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd.Get(), 0) != 0
        || ::pwrite(fd.Get(), pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        const int error = errno;
        throw DataFolderError("cannot write the lock file " + path + ": " + OsErrorText(error));
    }
    m_fd = std::move(fd);
}

} // namespace detail
