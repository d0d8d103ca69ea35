// Writing a file so that it is, at every moment, either absent or the old text or the new one, for
// every writer of the process (the XML files, the host's options, the seeding of a data folder).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace detail {

// What a write does with a file already at its path.
enum class ExistingFile {
    // The new file takes its place in one step.
    Replace,
    // It stays as it is, and the write fails with EEXIST.
    Keep,
};

struct AtomicWriteOptions {
    ExistingFile existing { ExistingFile::Replace };
    // The permission bits of a file the write creates, less the umask; a replaced file keeps its own.
    mode_t newFileMode { 0644 };
};

// The temporary file of a write to path is "<path>.tmp" and this many ASCII letters or digits.
inline constexpr std::string_view kTemporaryTag = ".tmp";
inline constexpr std::size_t kTemporaryLetters = 6;

// Writes bytes to a new temporary file beside path, forces it to disk, renames it to path and forces
// the folder's entry to disk. The temporary file is locked (flock) while it is written, so that a
// cleanup can tell a write in progress from one a crash cut off. A path that names a symbolic link
// writes the file the link points to. The file faults of File.h apply to the creation, the writes,
// the flush and the close. On any failure the temporary file is removed, path is left as it was,
// reason gets the OS's text, errno the cause, and the result is false.
bool WriteFileAtomically(const char* path, std::string_view bytes, std::string& reason,
                         const AtomicWriteOptions& options = {});

// The file a write to path replaces: the target of a symbolic link, else path itself.
std::string ReplacedFile(const char* path);

// Whether a file name ends as a temporary file's does: the tag and the random letters.
bool HasTemporarySuffix(std::string_view name);

} // namespace detail
