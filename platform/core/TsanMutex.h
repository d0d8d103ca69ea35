// What ThreadSanitizer is told of a lock built on our own atomics, so that it sees it as a mutex:
// the locks held in its reports, inverted lock orders, a lock destroyed while in use. Outside a
// ThreadSanitizer build every call compiles to nothing.
#pragma once

#if defined(__SANITIZE_THREAD__)
#define VUREDOD_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VUREDOD_THREAD_SANITIZER 1
#endif
#endif

#ifdef VUREDOD_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace detail::tsan {

// How a lock is asked for: until it is held, or only if it is free (or becomes free within a
// time-out), which may fail.
enum class LockKind { Wait, Try };

#ifdef VUREDOD_THREAD_SANITIZER

// The lock is made known at its first use, which leaves its constructor free to be constant; once
// destroyed it must not be used again, and its address may hold another lock.
inline void MutexDestroyed(void* mutex) { __tsan_mutex_destroy(mutex, 0); }
// Around the atomics that take the lock; acquired false when a try failed.
inline void BeforeLock(void* mutex, LockKind kind)
{
    __tsan_mutex_pre_lock(mutex, kind == LockKind::Try ? __tsan_mutex_try_lock : 0);
}
inline void AfterLock(void* mutex, LockKind kind, bool acquired)
{
    unsigned flags = kind == LockKind::Try ? __tsan_mutex_try_lock : 0;
    if (!acquired)
        flags |= __tsan_mutex_try_lock_failed;
    __tsan_mutex_post_lock(mutex, flags, 0);
}
// Around the atomics (and the wake) that release it.
inline void BeforeUnlock(void* mutex) { __tsan_mutex_pre_unlock(mutex, 0); }
inline void AfterUnlock(void* mutex) { __tsan_mutex_post_unlock(mutex, 0); }

#else

inline void MutexDestroyed(void*) {}
inline void BeforeLock(void*, LockKind) {}
inline void AfterLock(void*, LockKind, bool) {}
inline void BeforeUnlock(void*) {}
inline void AfterUnlock(void*) {}

#endif

} // namespace detail::tsan
