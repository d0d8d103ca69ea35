// PlaySoundA for this platform: sound files played on the desktop's event-sound library from a
// worker thread of its own, so that a caller holding locks never waits for the sound server.
#pragma once

#include "platform/core/WinTypes.h"

#include <chrono>
#include <memory>
#include <string>

using HMODULE = void*;

inline constexpr DWORD SND_SYNC = 0x0;
inline constexpr DWORD SND_ASYNC = 0x1;
inline constexpr DWORD SND_NODEFAULT = 0x2;
inline constexpr DWORD SND_MEMORY = 0x4;
inline constexpr DWORD SND_LOOP = 0x8;
inline constexpr DWORD SND_NOSTOP = 0x10;
inline constexpr DWORD SND_PURGE = 0x40;
inline constexpr DWORD SND_APPLICATION = 0x80;
inline constexpr DWORD SND_NOWAIT = 0x2000;
inline constexpr DWORD SND_ALIAS = 0x10000;
inline constexpr DWORD SND_ALIAS_ID = 0x110000;
inline constexpr DWORD SND_FILENAME = 0x20000;
inline constexpr DWORD SND_RESOURCE = 0x40004;

// sound == nullptr stops what is playing, whatever the flags. Otherwise only asynchronous file
// sounds are played (SND_FILENAME | SND_ASYNC, optionally SND_NODEFAULT and SND_NOWAIT): the call
// checks that the file exists, hands it to the sound thread and returns at once. The sound thread
// first stops the sound still playing, then plays the new one; a device that is busy or absent
// skips the sound, as SND_NOWAIT asks (the caller never waits, so without SND_NOWAIT it is skipped
// too). This platform has no system default sound, so a missing file plays nothing either way.
// TRUE when the request was accepted; FALSE for a missing file and for what is not supported here
// (sounds from memory, aliases or resources, looping, SND_NOSTOP, synchronous playing).
BOOL PlaySoundA(const char* sound, HMODULE module, DWORD flags);

namespace detail {

// Where the sound thread sends its work. Only the sound thread calls it, one call at a time.
class SoundBackend {
public:
    virtual ~SoundBackend() = default;
    // Starts playing file without waiting for its end; false when the device is busy or absent.
    virtual bool play(const std::string& file) = 0;
    // Stops the sound that play started, if it still plays.
    virtual void cancel() = 0;
};

// The backend on the desktop's event-sound library. It opens its sound context on first use and
// fails quietly (no output) when there is no sound server or device.
std::unique_ptr<SoundBackend> MakeCanberraBackend();

// Replaces the backend of the sound thread (nullptr: the event-sound library again). Requests not
// yet started are dropped with the backend they were meant for; a call in progress finishes on
// the old backend first.
void SetSoundBackend(std::unique_ptr<SoundBackend> backend);

// Waits until every accepted request has reached the backend and the sound thread is idle; false
// when that took longer than limit.
bool FlushSound(std::chrono::milliseconds limit);

} // namespace detail
