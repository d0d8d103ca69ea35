// PlaySoundA observed through its backend seam: what reaches the backend, in which order, and that
// the caller never waits for it; and the real libcanberra backend without a sound server.
#include "platform/core/Sound.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;

namespace {

// The flags the alert manager plays its sounds with.
constexpr DWORD kAlertFlags = SND_FILENAME | SND_ASYNC | SND_NODEFAULT | SND_NOWAIT;
static_assert(kAlertFlags == 0x22003);

// What the recording backend saw, shared with the test because the sound thread owns the backend.
struct Recording {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> calls;
    bool busy { false };
    // While closed, play waits after recording its call, as a hung sound server would.
    bool gated { false };
    bool gateOpen { false };
    bool entered { false };

    std::vector<std::string> Calls()
    {
        const std::lock_guard lock(mutex);
        return calls;
    }

    bool WaitEntered()
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 2s, [&] { return entered; });
    }

    void OpenGate()
    {
        {
            const std::lock_guard lock(mutex);
            gateOpen = true;
        }
        changed.notify_all();
    }
};

class RecordingBackend final : public detail::SoundBackend {
public:
    explicit RecordingBackend(std::shared_ptr<Recording> recording)
        : m_recording(std::move(recording))
    {
    }

    bool play(const std::string& file) override
    {
        std::unique_lock lock(m_recording->mutex);
        m_recording->calls.push_back("play " + file);
        m_recording->entered = true;
        m_recording->changed.notify_all();
        m_recording->changed.wait(lock, [&] { return !m_recording->gated || m_recording->gateOpen; });
        return !m_recording->busy;
    }

    void cancel() override
    {
        const std::lock_guard lock(m_recording->mutex);
        m_recording->calls.emplace_back("cancel");
    }

private:
    std::shared_ptr<Recording> m_recording;
};

// A silent 16-bit mono WAV of a tenth of a second, so that a real backend has something to decode.
void WriteWav(const std::filesystem::path& path)
{
    const std::uint32_t rate = 8000;
    const std::uint32_t dataBytes = 1600;
    std::ofstream out(path, std::ios::binary);
    const auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const auto put16 = [&](std::uint16_t v) {
        out.put(static_cast<char>(v & 0xFF));
        out.put(static_cast<char>(v >> 8));
    };
    out << "RIFF";
    put32(36 + dataBytes);
    out << "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    out << "data";
    put32(dataBytes);
    out << std::string(dataBytes, '\0');
}

class Sound : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : { "a.wav", "b.wav", "c.wav" })
            WriteWav(m_dir / name);
        detail::SetSoundBackend(std::make_unique<RecordingBackend>(m_recording));
    }

    void TearDown() override
    {
        detail::SetSoundBackend(nullptr);
    }

    std::string File(const std::string& name) const { return (m_dir / name).string(); }

    const testing_support::TempFolder m_temp { "sound" };
    const std::filesystem::path m_dir = m_temp.Path();
    std::shared_ptr<Recording> m_recording { std::make_shared<Recording>() };
};

TEST_F(Sound, RequestsReachTheBackendInOrder)
{
    struct Step {
        const char* file; // nullptr: stop; else a name in the test folder
        DWORD flags;
        BOOL accepted;
    };
    // Columns: what the case shows, whether the device is busy, the calls of PlaySoundA (each run
    // to the backend before the next), and the backend calls expected ("play X" for the file X).
    // Expected values: a new sound cancels the one still playing; nothing is cancelled that never
    // started (busy device); missing files and unsupported kinds of sound are refused untouched.
    struct Case {
        const char* what;
        bool busy;
        std::vector<Step> steps;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases {
        { "one sound", false, { { "a.wav", kAlertFlags, TRUE } }, { "play a.wav" } },
        { "a new sound replaces the playing one", false,
          { { "a.wav", kAlertFlags, TRUE }, { "b.wav", kAlertFlags, TRUE } }, { "play a.wav", "cancel", "play b.wav" } },
        { "the bare file flags suffice", false, { { "a.wav", SND_FILENAME | SND_ASYNC, TRUE } }, { "play a.wav" } },
        { "null stops the playing sound", false, { { "a.wav", kAlertFlags, TRUE }, { nullptr, 0, TRUE } },
          { "play a.wav", "cancel" } },
        { "null with nothing playing", false, { { nullptr, 0, TRUE } }, {} },
        { "a missing file is skipped and leaves the sound playing", false,
          { { "a.wav", kAlertFlags, TRUE }, { "missing.wav", kAlertFlags, FALSE } }, { "play a.wav" } },
        { "a folder is no sound file", false, { { "", kAlertFlags, FALSE } }, {} },
        { "busy device: skipped, nothing to cancel next time", true,
          { { "a.wav", kAlertFlags, TRUE }, { "b.wav", kAlertFlags, TRUE } }, { "play a.wav", "play b.wav" } },
        { "synchronous playing is refused", false, { { "a.wav", SND_FILENAME | SND_NODEFAULT, FALSE } }, {} },
        { "looping is refused", false, { { "a.wav", kAlertFlags | SND_LOOP, FALSE } }, {} },
        { "no-stop is refused", false, { { "a.wav", kAlertFlags | SND_NOSTOP, FALSE } }, {} },
        { "a resource is refused", false, { { "a.wav", SND_RESOURCE | SND_ASYNC, FALSE } }, {} },
        { "an alias is refused", false, { { "a.wav", SND_ALIAS | SND_ASYNC, FALSE } }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto recording = std::make_shared<Recording>();
        recording->busy = c.busy;
        detail::SetSoundBackend(std::make_unique<RecordingBackend>(recording));
        for (const Step& step : c.steps) {
            const std::string path = step.file == nullptr ? std::string() : File(step.file);
            SCOPED_TRACE(testing::Message() << "file " << (step.file == nullptr ? "(null)" : path) << ", flags 0x"
                                            << std::hex << step.flags);
            EXPECT_EQ(PlaySoundA(step.file == nullptr ? nullptr : path.c_str(), nullptr, step.flags), step.accepted);
            ASSERT_TRUE(detail::FlushSound(2s));
        }
        std::vector<std::string> expected;
        for (const std::string& call : c.calls)
            expected.push_back(call.starts_with("play ") ? "play " + File(call.substr(5)) : call);
        EXPECT_EQ(recording->Calls(), expected);
    }
}

TEST_F(Sound, CallerNeverWaitsAndTheNewestPendingRequestWins)
{
    m_recording->gated = true;
    detail::SetSoundBackend(std::make_unique<RecordingBackend>(m_recording));
    // Once the backend hangs in playing a.wav, the calls for b.wav and c.wav must come back while
    // it does. All three run on a thread of their own so that a caller that waits fails the test
    // rather than hanging it.
    auto calls = std::async(std::launch::async, [&] {
        const BOOL a = PlaySoundA(File("a.wav").c_str(), nullptr, kAlertFlags);
        const bool entered = m_recording->WaitEntered();
        return std::tuple { a, entered, PlaySoundA(File("b.wav").c_str(), nullptr, kAlertFlags),
                            PlaySoundA(File("c.wav").c_str(), nullptr, kAlertFlags) };
    });
    const bool returned = calls.wait_for(4s) == std::future_status::ready;
    m_recording->OpenGate();
    ASSERT_TRUE(returned) << "PlaySoundA waited for a hung backend";
    const auto [a, entered, b, c] = calls.get();
    EXPECT_EQ(a, TRUE);
    EXPECT_TRUE(entered) << "a.wav never reached the backend";
    EXPECT_EQ(b, TRUE);
    EXPECT_EQ(c, TRUE);

    ASSERT_TRUE(detail::FlushSound(2s));
    const std::vector<std::string> expected { "play " + File("a.wav"), "cancel", "play " + File("c.wav") };
    EXPECT_EQ(m_recording->Calls(), expected) << "b.wav was still pending when c.wav came and must not play";
}

TEST_F(Sound, CanberraBackendFailsQuietlyWithoutASoundServer)
{
    // Whether this machine has a sound server or not, nothing may be printed and nothing may crash.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    {
        const auto backend = detail::MakeCanberraBackend();
        backend->play(File("a.wav"));
        backend->cancel();
        backend->play(File("b.wav"));
    }
    detail::SetSoundBackend(nullptr);
    const BOOL accepted = PlaySoundA(File("a.wav").c_str(), nullptr, kAlertFlags);
    const bool flushed = detail::FlushSound(5s);
    const BOOL stopped = PlaySoundA(nullptr, nullptr, 0);
    const bool flushedStop = detail::FlushSound(5s);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(accepted, TRUE);
    EXPECT_EQ(stopped, TRUE);
    EXPECT_TRUE(flushed);
    EXPECT_TRUE(flushedStop);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
}

} // namespace
