// Window timers on the offscreen Qt platform: WM_TIMER reaches the message map with the timer's id,
// a set id restarts, a killed or destroyed window's timer is heard no more, and what fails.
#include "QtTestApp.h"
#include "QtWidgetApp.h"

#include "platform/ui/Wnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace {

using testing_support::EnsureWidgetApp;
using testing_support::PumpUntil;

// What every timer window heard, as (window, id): it outlives the windows, so that a tick into
// a destroyed one shows up here rather than in freed memory.
struct Tick {
    int window;
    UINT_PTR id;
    bool operator==(const Tick&) const = default;
};

class TimerWnd : public CWnd {
public:
    TimerWnd(int name, std::vector<Tick>& ticks) : m_name(name), m_ticks(ticks) {}

    // A top-level window, or a child of parent; either has a widget.
    BOOL Make(CWnd* parent = nullptr)
    {
        const DWORD style = parent != nullptr ? WS_CHILD : WS_POPUP;
        return CreateEx(0, "TimerTest", "", style, 0, 0, 20, 20, parent != nullptr ? parent->GetSafeHwnd() : nullptr, nullptr);
    }
    // The first tick destroys the window from inside its own handler.
    bool destroyOnTick {};

protected:
    void OnTimer(UINT_PTR nIDEvent)
    {
        m_ticks.push_back({ m_name, nIDEvent });
        if (destroyOnTick)
            DestroyWindow();
    }
    DECLARE_MESSAGE_MAP()

private:
    int m_name;
    std::vector<Tick>& m_ticks;
};

BEGIN_MESSAGE_MAP(TimerWnd, CWnd)
ON_WM_TIMER()
END_MESSAGE_MAP()

size_t CountOf(const std::vector<Tick>& ticks, Tick tick)
{
    return static_cast<size_t>(std::count(ticks.begin(), ticks.end(), tick));
}

class Timers : public ::testing::Test {
protected:
    void SetUp() override { EnsureWidgetApp(); }

    // Runs the event loop until the witness window's timer has ticked a few more times: long
    // enough for any other timer of the same elapse to have ticked too, were it still running.
    void RunWitness()
    {
        TimerWnd witness(0, ticks);
        ASSERT_TRUE(witness.Make());
        ASSERT_EQ(witness.SetTimer(99, 10, nullptr), 99U);
        const size_t before = CountOf(ticks, { 0, 99 });
        ASSERT_TRUE(PumpUntil([&] { return CountOf(ticks, { 0, 99 }) >= before + 5; }));
        witness.DestroyWindow();
    }

    std::vector<Tick> ticks;
};

TEST_F(Timers, TicksReachTheMessageMapWithTheirIdsUntilKilled)
{
    TimerWnd wnd(1, ticks);
    ASSERT_TRUE(wnd.Make());
    EXPECT_EQ(wnd.SetTimer(7, 10, nullptr), 7U);
    EXPECT_EQ(wnd.SetTimer(8, 10, nullptr), 8U);
    ASSERT_TRUE(PumpUntil([&] { return CountOf(ticks, { 1, 7 }) >= 2 && CountOf(ticks, { 1, 8 }) >= 2; }))
        << "both timers tick, and again";

    EXPECT_TRUE(wnd.KillTimer(7));
    EXPECT_FALSE(wnd.KillTimer(7)) << "killed already";
    EXPECT_FALSE(wnd.KillTimer(12345)) << "never set";
    const size_t killedTicks = CountOf(ticks, { 1, 7 });
    ASSERT_TRUE(PumpUntil([&] { return CountOf(ticks, { 1, 8 }) >= 5; }));
    EXPECT_EQ(CountOf(ticks, { 1, 7 }), killedTicks) << "the killed timer is heard no more";
    EXPECT_TRUE(wnd.KillTimer(8));
    EXPECT_TRUE(wnd.DestroyWindow());
}

TEST_F(Timers, SettingASetIdRestartsItWithTheNewElapse)
{
    TimerWnd wnd(1, ticks);
    ASSERT_TRUE(wnd.Make());
    // An hour never ticks within the pump's limit: only the restart can make it tick...
    ASSERT_EQ(wnd.SetTimer(5, 3600 * 1000, nullptr), 5U);
    ASSERT_EQ(wnd.SetTimer(5, 10, nullptr), 5U);
    ASSERT_TRUE(PumpUntil([&] { return CountOf(ticks, { 1, 5 }) >= 3; }));
    // ...and the restart to an hour silences it.
    ASSERT_EQ(wnd.SetTimer(5, 3600 * 1000, nullptr), 5U);
    const size_t restartedTicks = CountOf(ticks, { 1, 5 });
    RunWitness();
    EXPECT_EQ(CountOf(ticks, { 1, 5 }), restartedTicks);
    // One timer under the id, not two.
    EXPECT_TRUE(wnd.KillTimer(5));
    EXPECT_FALSE(wnd.KillTimer(5));
}

TEST_F(Timers, ADestroyedWindowHearsNoMoreTicks)
{
    // Columns: how the window goes.
    enum class Goes { Destroyed, InItsOwnHandler, WithItsParent, WithItsObject };
    const struct {
        Goes goes;
        const char* name;
    } cases[] = {
        { Goes::Destroyed, "DestroyWindow" },
        { Goes::InItsOwnHandler, "DestroyWindow in OnTimer" },
        { Goes::WithItsParent, "the parent's DestroyWindow" },
        { Goes::WithItsObject, "the object deleted" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ticks.clear();
        TimerWnd parent(2, ticks);
        ASSERT_TRUE(parent.Make());
        auto wnd = std::make_unique<TimerWnd>(1, ticks);
        ASSERT_TRUE(wnd->Make(c.goes == Goes::WithItsParent ? &parent : nullptr));
        wnd->destroyOnTick = c.goes == Goes::InItsOwnHandler;
        ASSERT_EQ(wnd->SetTimer(3, 10, nullptr), 3U);
        ASSERT_TRUE(PumpUntil([&] { return CountOf(ticks, { 1, 3 }) >= 1; }));
        switch (c.goes) {
        case Goes::Destroyed: wnd->DestroyWindow(); break;
        case Goes::InItsOwnHandler: break;
        case Goes::WithItsParent: parent.DestroyWindow(); break;
        case Goes::WithItsObject: wnd.reset(); break;
        }
        const size_t heard = CountOf(ticks, { 1, 3 });
        if (c.goes == Goes::InItsOwnHandler) {
            EXPECT_EQ(heard, 1U);
        }
        if (wnd) {
            EXPECT_EQ(wnd->GetSafeHwnd(), nullptr);
        }
        RunWitness();
        EXPECT_EQ(CountOf(ticks, { 1, 3 }), heard);
        if (wnd) {
            EXPECT_FALSE(wnd->KillTimer(3)) << "a destroyed window has no timers";
        }
    }
}

TEST_F(Timers, WhatSetTimerRefuses)
{
    TimerWnd wnd(1, ticks);
    ASSERT_TRUE(wnd.Make());
    TimerWnd messageOnly(2, ticks);
    ASSERT_TRUE(messageOnly.CreateEx(0, "TimerTest", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr));
    TimerWnd never(3, ticks);
    int callback = 0;
    // Columns: the window, the id, the callback.
    const struct {
        const char* name;
        TimerWnd* wnd;
        UINT_PTR id;
        void* callback;
    } cases[] = {
        { "id 0, the failure value", &wnd, 0, nullptr },
        { "a callback", &wnd, 4, &callback },
        { "a window without a widget", &messageOnly, 4, nullptr },
        { "an object without a window", &never, 4, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.wnd->SetTimer(c.id, 10, c.callback), 0U);
        EXPECT_FALSE(c.wnd->KillTimer(c.id));
    }

    // Off the window's thread, and the window's own timers stay as they were.
    ASSERT_EQ(wnd.SetTimer(6, 10, nullptr), 6U);
    UINT_PTR offThread = 1;
    BOOL killedOffThread = TRUE;
    std::thread([&] {
        offThread = wnd.SetTimer(9, 10, nullptr);
        killedOffThread = wnd.KillTimer(6);
    }).join();
    EXPECT_EQ(offThread, 0U);
    EXPECT_FALSE(killedOffThread);
    ASSERT_TRUE(PumpUntil([&] { return CountOf(ticks, { 1, 6 }) >= 2; }));
    EXPECT_EQ(CountOf(ticks, { 1, 9 }), 0U);
    EXPECT_TRUE(wnd.KillTimer(6));
    messageOnly.DestroyWindow();
    wnd.DestroyWindow();
}

} // namespace
