// PlaySoundA: a one-slot mailbox in front of a single sound thread, which drives the backend
// (libcanberra unless a test put its own in place).
#include "platform/core/Sound.h"

#include <canberra.h>
#include <dlfcn.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace {

// Every sound of ours plays under one id, so that cancelling it stops exactly the sound we started
// and nothing another part of the process plays on the same server.
constexpr std::uint32_t kSoundId = 1;

using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                  const char* format, ...);

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// The ALSA driver writes every failure to find a device to stderr, which on a machine without a
// sound card is a screenful per alert. Its error handler is process-wide; the library stays loaded
// because the handler it keeps points here.
void SilenceAlsa()
{
    void* const alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr)
        return;
    using SetHandler = int (*)(AlsaErrorHandler);
    if (const auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&IgnoreAlsaError);
}

struct ContextDeleter {
    void operator()(ca_context* context) const { ca_context_destroy(context); }
};

class CanberraBackend final : public detail::SoundBackend {
public:
    CanberraBackend()
    {
        static std::once_flag silenced;
        std::call_once(silenced, SilenceAlsa);
    }

    bool play(const std::string& file) override
    {
        if (!m_context && !Open())
            return false;
        // Alert sounds are few and may change on disk between plays: stream them, cache nothing.
        const int result = ca_context_play(m_context.get(), kSoundId, CA_PROP_MEDIA_FILENAME, file.c_str(),
                                           CA_PROP_CANBERRA_CACHE_CONTROL, "never", nullptr);
        if (result == CA_SUCCESS)
            return true;
        // A server that went away leaves the context useless; the next sound opens a fresh one.
        m_context.reset();
        return false;
    }

    void cancel() override
    {
        if (m_context)
            ca_context_cancel(m_context.get(), kSoundId);
    }

private:
    bool Open()
    {
        ca_context* raw = nullptr;
        if (ca_context_create(&raw) != CA_SUCCESS)
            return false;
        std::unique_ptr<ca_context, ContextDeleter> context(raw);
        ca_context_change_props(raw, CA_PROP_APPLICATION_NAME, "VuRedod", nullptr);
        if (ca_context_open(raw) != CA_SUCCESS)
            return false;
        m_context = std::move(context);
        return true;
    }

    std::unique_ptr<ca_context, ContextDeleter> m_context;
};

struct Request {
    bool stop { false };
    std::string file;
};

// What the caller and the sound thread share; the thread holds it too, so that a thread still
// stuck in a hung sound server at exit can be left behind safely.
struct SoundState {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    // The one slot: a newer request replaces one the thread has not taken yet.
    std::optional<Request> pending;
    // The backend SetSoundBackend put in place; null for the libcanberra backend, which the
    // thread makes when it first needs it.
    std::shared_ptr<detail::SoundBackend> backend;
    // Counts backend replacements, so that a call finishing on an old backend leaves no trace.
    std::uint64_t generation { 0 };
    // Something was started on the current backend since it was last cancelled.
    bool sounding { false };
    bool busy { false };
    bool quit { false };
    bool exited { false };
};

void RunSoundThread(const std::shared_ptr<SoundState>& state)
{
    std::shared_ptr<detail::SoundBackend> standard;
    std::unique_lock lock(state->mutex);
    for (;;) {
        state->wake.wait(lock, [&] { return state->quit || state->pending.has_value(); });
        if (state->quit)
            break;
        const Request request = std::move(*state->pending);
        state->pending.reset();
        std::shared_ptr<detail::SoundBackend> backend = state->backend;
        const std::uint64_t generation = state->generation;
        const bool sounding = state->sounding;
        state->busy = true;
        lock.unlock();

        if (!backend) {
            if (!standard)
                standard = detail::MakeCanberraBackend();
            backend = standard;
        }
        if (sounding)
            backend->cancel();
        const bool started = !request.stop && backend->play(request.file);
        // A replaced backend is destroyed here, outside the lock, if this was its last call.
        backend.reset();

        lock.lock();
        if (generation == state->generation)
            state->sounding = started;
        state->busy = false;
        state->idle.notify_all();
    }
    state->exited = true;
    state->idle.notify_all();
}

class SoundThread {
public:
    static SoundThread& Instance()
    {
        static SoundThread instance;
        return instance;
    }

    SoundThread(const SoundThread&) = delete;
    SoundThread& operator=(const SoundThread&) = delete;

    ~SoundThread()
    {
        std::unique_lock lock(m_state->mutex);
        m_state->quit = true;
        m_state->wake.notify_one();
        // A sound server that hangs must not hang the process's exit.
        const bool exited = m_state->idle.wait_for(lock, std::chrono::seconds(1), [&] { return m_state->exited; });
        lock.unlock();
        if (exited)
            m_thread.join();
        else
            m_thread.detach();
    }

    void Post(Request request)
    {
        {
            const std::lock_guard lock(m_state->mutex);
            m_state->pending = std::move(request);
        }
        m_state->wake.notify_one();
    }

    void SetBackend(std::unique_ptr<detail::SoundBackend> backend)
    {
        std::shared_ptr<detail::SoundBackend> old;
        {
            const std::lock_guard lock(m_state->mutex);
            old = std::exchange(m_state->backend, std::move(backend));
            m_state->pending.reset();
            m_state->sounding = false;
            ++m_state->generation;
        }
        m_state->idle.notify_all();
    }

    bool Flush(std::chrono::milliseconds limit)
    {
        std::unique_lock lock(m_state->mutex);
        return m_state->idle.wait_for(lock, limit, [&] { return !m_state->pending && !m_state->busy; });
    }

private:
    SoundThread()
        : m_thread([state = m_state] { RunSoundThread(state); })
    {
    }

    std::shared_ptr<SoundState> m_state { std::make_shared<SoundState>() };
    std::thread m_thread;
};

} // namespace

BOOL PlaySoundA(const char* sound, HMODULE, DWORD flags)
{
    if (sound == nullptr) {
        SoundThread::Instance().Post(Request { .stop = true, .file = {} });
        return TRUE;
    }
    constexpr DWORD required = SND_FILENAME | SND_ASYNC;
    constexpr DWORD supported = required | SND_NODEFAULT | SND_NOWAIT;
    if ((flags & required) != required || (flags & ~supported) != 0)
        return FALSE;
    std::error_code error;
    if (!std::filesystem::is_regular_file(sound, error))
        return FALSE;
    SoundThread::Instance().Post(Request { .stop = false, .file = sound });
    return TRUE;
}

namespace detail {

std::unique_ptr<SoundBackend> MakeCanberraBackend()
{
    return std::make_unique<CanberraBackend>();
}

void SetSoundBackend(std::unique_ptr<SoundBackend> backend)
{
    SoundThread::Instance().SetBackend(std::move(backend));
}

bool FlushSound(std::chrono::milliseconds limit)
{
    return SoundThread::Instance().Flush(limit);
}

} // namespace detail
