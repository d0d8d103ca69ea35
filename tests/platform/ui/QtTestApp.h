// The Qt application that the message tests run their event loop on, and a bounded pump.
#pragma once

#include <QCoreApplication>

#include <chrono>

namespace testing_support {

// One per process, made on first use; message delivery needs its event loop on the main thread.
inline void EnsureQtApp()
{
    static int argc = 1;
    static char name[] = "vuredod-tests";
    static char* argv[] = { name, nullptr };
    static QCoreApplication app(argc, argv);
}

// Runs the calling thread's Qt events until cond holds or limit has passed; the last look.
template <class Cond>
bool PumpUntil(Cond cond, std::chrono::milliseconds limit = std::chrono::seconds(5))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace testing_support
