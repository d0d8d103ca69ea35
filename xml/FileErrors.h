// The process-wide record of the alert files that did not load whole and of those whose latest
// save failed, with the reasons: for the host to learn them, and for the next save over a file that
// did not load whole to keep a copy of it first.
#pragma once

#include <string>

namespace detail {

// The level of the library's own log lines.
inline constexpr int kFileLogLevel = 64;

// The load of path failed, or left elements out, for reason ("line 12: ..." or the OS's reason).
// It becomes the newest load failure, and the next save over the file is to keep a copy first.
void NoteLoadFailed(const std::string& path, const std::string& reason);
// Records that path loaded whole: its load failure is over, and the next save need not keep a
// copy of the file first.
void NoteLoadedWhole(const std::string& path);
// The newest load failure whose file has not loaded whole since; false when there is none.
bool LastLoadError(std::string& path, std::string& reason);

// Whether a save over path is to keep a copy of the file first, and the reason it did not load;
// CopyKept tells that it no longer is (the copy is made, or there is no file left to copy).
bool CopyDue(const std::string& path, std::string& loadReason);
void CopyKept(const std::string& path);

// A save of path failed for reason (the OS's): it becomes the newest save failure.
void NoteSaveFailed(const std::string& path, const std::string& reason);
// A save of path succeeded; true when that mended a failure of its own.
bool NoteSaved(const std::string& path);
// The newest save failure not mended since by a save of the same file; false when there is none.
bool LatestSaveError(std::string& path, std::string& reason);

// Forgets every failure, for tests that start from a clean record.
void ForgetFileErrors();

} // namespace detail
