// Waiting helpers for tests with real threads: bounded polls instead of long fixed sleeps.
#pragma once

#include <atomic>
#include <chrono>
#include <thread>

namespace testing_support {

using Clock = std::chrono::steady_clock;

// Polls until cond holds or limit has passed; the result of the last look.
template <class Cond>
bool Eventually(Cond cond, std::chrono::milliseconds limit = std::chrono::seconds(2))
{
    const auto end = Clock::now() + limit;
    while (!cond()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The other thread is still blocked if it has not set its flag after a while.
inline bool StillBlocked(const std::atomic<bool>& done)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return !done;
}

} // namespace testing_support
