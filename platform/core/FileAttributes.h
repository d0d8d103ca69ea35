// The Windows file attributes of a path, worked out from what POSIX reports about it.
#pragma once

#include "platform/core/WinTypes.h"

inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x2;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

// INVALID_FILE_ATTRIBUTES when the path cannot be inspected (the usual test of whether a file
// exists). Otherwise DIRECTORY for a folder, READONLY when this process may not write it, HIDDEN
// when its name begins with '.' (but is not "." or ".."), and NORMAL alone when none of these apply.
// Symbolic links are followed.
DWORD GetFileAttributes(LPCTSTR fileName);

namespace detail {

// The attributes of a path that exists and is known to be a folder or not.
DWORD FileAttributesOf(const char* path, bool isDirectory);

} // namespace detail
