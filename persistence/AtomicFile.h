// Replacing a file's contents so that the file is, at every moment, either the old or the new text.
#pragma once

#include <string>
#include <string_view>

namespace detail {

// Writes bytes to a new file beside path, forces it to disk and renames it over path. On any
// failure the temporary file is removed, path is left as it was, reason says what failed and the
// result is false. A path that names a symbolic link replaces the file the link points to. An
// existing file's permission bits are kept; a new file gets 0644 less the umask.
bool ReplaceFileContents(const char* path, std::string_view bytes, std::string& reason);

} // namespace detail
