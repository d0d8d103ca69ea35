// Replacing an XML file's contents in one step, and the removal of what saves cut off by a crash
// left behind.
#pragma once

#include "platform/core/AtomicWrite.h"

#include <string>
#include <string_view>

namespace detail {

// Writes bytes over path as WriteFileAtomically does (the file is, at every moment, either the old
// or the new text), with the same failures and reasons. An existing file's permission bits are
// kept; a new file gets 0644 less the umask. Before the temporary file "<path>.tmpXXXXXX" is made,
// the unlocked ones of the folder, which saves cut off by a crash left, are removed.
bool ReplaceFileContents(const char* path, std::string_view bytes, std::string& reason);

// Whether a file name has the form of a save's temporary file: "<name>.xml.tmp" and six ASCII
// letters or digits.
bool IsTemporaryName(std::string_view name);

// Removes the temporary files of the folder that no save holds locked.
void RemoveStaleTemporaries(const std::string& folder);

} // namespace detail
