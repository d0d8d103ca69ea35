// Replacing a file's contents so that the file is, at every moment, either the old or the new text.
#pragma once

#include <string>
#include <string_view>

namespace detail {

// Writes bytes to a new file beside path, forces it to disk and renames it over path. On any
// failure the temporary file is removed, path is left as it was, reason gets the OS's text and the
// result is false. A path that names a symbolic link replaces the file the link points to. An
// existing file's permission bits are kept; a new file gets 0644 less the umask. The temporary file,
// "<path>.tmpXXXXXX", is locked (flock) while it is written, and before it is made the unlocked
// ones of the folder, which saves cut off by a crash left, are removed.
bool ReplaceFileContents(const char* path, std::string_view bytes, std::string& reason);

// The file a save over path replaces: the target of a symbolic link, else path itself.
std::string ReplacedFile(const char* path);

// Whether a file name has the form of a save's temporary file: "<name>.xml.tmp" and six ASCII
// letters or digits.
bool IsTemporaryName(std::string_view name);

// Removes the temporary files of the folder that no save holds locked.
void RemoveStaleTemporaries(const std::string& folder);

} // namespace detail
