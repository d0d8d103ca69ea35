// Setting a file aside under a name of its own beside it, "<path>.unreadable-YYYYMMDD-HHMMSS", so
// that what it held outlives its replacement: the alert files that did not load whole are kept so.
#pragma once

#include <string>

namespace detail {

// "<path>.unreadable-YYYYMMDD-HHMMSS" for the local time now, with "-2", "-3", ... appended while
// that name is taken. The name was free when it was chosen; the two functions below choose theirs
// the same way and never take a name that another file has taken in the meantime.
std::string SetAsideName(const std::string& path);

// Keeps path where it is and gives its bytes a second name beside it: a hard link (instant and
// atomic, and still the old bytes after the file is replaced by a rename), or a copy where the
// folder takes no links. aside receives the name. False with the OS's reason, path untouched and no
// partial copy left, when neither can be made.
bool KeepCopyAside(const std::string& path, std::string& aside, std::string& reason);

// Renames path to a set-aside name beside it, never over another file. False with the OS's reason.
bool MoveAside(const std::string& path, std::string& aside, std::string& reason);

} // namespace detail
