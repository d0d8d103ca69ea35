// The record of load and save failures, keyed by the file each concerns.
#include "xml/FileErrors.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>

namespace detail {

namespace {

// The order grows with each noted failure, because the maps are sorted by key and say nothing
// about time.
struct Failure {
    std::uint64_t order {};
    std::string path;  // as the caller gave it
    std::string reason;
};
using Failures = std::map<std::string, Failure>;

// One mutex guards the counter and all three maps. Copies are held apart from loads because
// keeping a copy ends the duty to copy, while the load failure stands until the file loads whole.
struct Record {
    std::mutex mutex;
    std::uint64_t next { 1 };
    Failures loads;
    Failures copies;
    Failures saves;
};

Record& TheRecord()
{
    static Record record;
    return record;
}

// One key for every spelling of a file's path: the folder resolved, and a symbolic link replaced by
// its target, as a save replaces the target. A file that is not there yet keys by its folder, so
// that a save that creates it meets the failure of the save that could not.
std::string KeyOf(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // A link whose target does not exist cannot be resolved; it falls through and is keyed by
        // its own name in its folder.
        const std::unique_ptr<char, decltype(&std::free)> target(::realpath(path.c_str(), nullptr), &std::free);
        if (target)
            return target.get();
    }
    const std::size_t slash = path.rfind('/');
    // "a.xml" gives ".", "/a.xml" gives "/", and "/x/a.xml" gives "/x".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(folder.c_str(), nullptr), &std::free);
    // When the folder cannot be resolved either, the path as given is the key, so two spellings of
    // it stay apart.
    if (!resolved)
        return path;
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string base = resolved.get();
    // The root already ends in a slash; adding another would make "//a.xml", a different key from
    // "/a.xml".
    return base == "/" ? "/" + name : base + "/" + name;
}

// The caller must hold the record's mutex. A second failure of the same file overwrites the first
// and takes a new order, so it becomes the newest again.
void Note(Failures& failures, const std::string& path, const std::string& reason)
{
    Record& record = TheRecord();
    failures[KeyOf(path)] = Failure { record.next++, path, reason };
}

// Scans the whole map for the highest order. On an empty map path and reason are left untouched.
// The caller must hold the mutex.
bool Newest(const Failures& failures, std::string& path, std::string& reason)
{
    const Failure* newest = nullptr;
    for (const auto& [key, failure] : failures)
        if (newest == nullptr || failure.order > newest->order)
            newest = &failure;
    if (newest == nullptr)
        return false;
    path = newest->path;
    reason = newest->reason;
    return true;
}

} // namespace

void NoteLoadFailed(const std::string& path, const std::string& reason)
{
    Record& record = TheRecord();
    const std::lock_guard lock(record.mutex);
    Note(record.loads, path, reason);
    Note(record.copies, path, reason);
}

void NoteLoadedWhole(const std::string& path)
{
    // The key needs file system calls, so it is worked out before the lock is taken.
    const std::string key = KeyOf(path);
    Record& record = TheRecord();
    const std::lock_guard lock(record.mutex);
    record.loads.erase(key);
    record.copies.erase(key);
}

bool LastLoadError(std::string& path, std::string& reason)
{
    Record& record = TheRecord();
    const std::lock_guard lock(record.mutex);
    return Newest(record.loads, path, reason);
}

bool CopyDue(const std::string& path, std::string& loadReason)
{
    const std::string key = KeyOf(path);
    Record& record = TheRecord();
    const std::lock_guard lock(record.mutex);
    const auto found = record.copies.find(key);
    if (found == record.copies.end())
        return false;
    loadReason = found->second.reason;
    return true;
}

void CopyKept(const std::string& path)
{
    const std::string key = KeyOf(path);
    Record& record = TheRecord();
    const std::lock_guard lock(record.mutex);
    record.copies.erase(key);
}

void NoteSaveFailed(const std::string& path, const std::string& reason)
{
    Record& record = TheRecord();
    const std::lock_guard lock(record.mutex);
    Note(record.saves, path, reason);
}

bool NoteSaved(const std::string& path)
{
    const std::string key = KeyOf(path);
    Record& record = TheRecord();
    const std::lock_guard lock(record.mutex);
    // The count erased is 1 only when a failure of this file was on record, which tells a mended
    // save from an ordinary one.
    return record.saves.erase(key) > 0;
}

bool LatestSaveError(std::string& path, std::string& reason)
{
    Record& record = TheRecord();
    const std::lock_guard lock(record.mutex);
    return Newest(record.saves, path, reason);
}

// The counter is not reset; only the relative order of failures matters.
void ForgetFileErrors()
{
    Record& record = TheRecord();
    const std::lock_guard lock(record.mutex);
    record.loads.clear();
    record.copies.clear();
    record.saves.clear();
}

} // namespace detail
