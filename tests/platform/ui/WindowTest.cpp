// The window table and CWnd: handles and their staleness, creation and destruction, owners,
// and message-map dispatch through a derived class's map and its base's.
#include "platform/ui/Wnd.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Records every message its window procedure sees and what PostNcDestroy found.
class RecordingWnd : public CWnd {
public:
    std::vector<UINT> seen;
    // Needed beside the handle below, which is null both before PostNcDestroy runs and after it
    // has run correctly.
    bool ncDestroyed {};
    HWND handleAtNcDestroy {};
    // What WM_CREATE is answered with: 0 lets creation go on, and -1 refuses the window.
    LRESULT createResult {};

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        seen.push_back(message);
        if (message == WM_CREATE)
            return createResult;
        return CWnd::WindowProc(message, wParam, lParam);
    }
    void PostNcDestroy() override
    {
        ncDestroyed = true;
        // Reads the member at the moment of the call, to show that the object is already detached
        // from its handle by then.
        handleAtNcDestroy = m_hWnd;
    }
};

// Creates a message-only window by default. Given a real window's handle instead, it creates a
// child of that window.
BOOL CreateMessageOnly(CWnd& wnd, HWND parent = HWND_MESSAGE)
{
    return wnd.CreateEx(0, "Test", "", 0, 0, 0, 0, 0, parent, nullptr);
}

TEST(Window, HandlesGoStaleOnDestroyAndAreNeverReused)
{
    RecordingWnd wnd;
    ASSERT_TRUE(CreateMessageOnly(wnd));
    const HWND first = wnd.GetSafeHwnd();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(IsWindow(first));
    EXPECT_EQ(CWnd::FromHandle(first), &wnd);
    EXPECT_EQ(CWnd::FromHandlePermanent(first), &wnd);

    ASSERT_TRUE(wnd.DestroyWindow());
    EXPECT_EQ(wnd.seen, (std::vector<UINT> { WM_CREATE, WM_DESTROY, WM_NCDESTROY }));
    EXPECT_TRUE(wnd.ncDestroyed);
    EXPECT_EQ(wnd.handleAtNcDestroy, nullptr);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(CWnd::FromHandle(first), nullptr);
    // A second destroy has no window left to act on and reports failure.
    EXPECT_FALSE(wnd.DestroyWindow());

    // The freed slot is taken again, under a handle of its own.
    RecordingWnd next;
    ASSERT_TRUE(CreateMessageOnly(next));
    EXPECT_NE(next.GetSafeHwnd(), first);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(CWnd::FromHandle(next.GetSafeHwnd()), &next);

    // The null handle, the marker that is valid only as a parent argument, and a number this test
    // was never given. Lookups must turn down each of them.
    for (const HWND never : { HWND {}, HWND_MESSAGE, reinterpret_cast<HWND>(std::uintptr_t { 0x7fff }) }) {
        EXPECT_FALSE(IsWindow(never)) << never;
        EXPECT_EQ(CWnd::FromHandle(never), nullptr) << never;
    }
}

TEST(Window, CreateExFailures)
{
    RecordingWnd gone;
    ASSERT_TRUE(CreateMessageOnly(gone));
    // Saved before the destroy, because the object gives back null afterwards.
    const HWND stale = gone.GetSafeHwnd();
    ASSERT_TRUE(gone.DestroyWindow());

    RecordingWnd twice;
    ASSERT_TRUE(CreateMessageOnly(twice));
    const HWND kept = twice.GetSafeHwnd();
    // An object that already has a window refuses another and keeps the first, handle unchanged.
    EXPECT_FALSE(CreateMessageOnly(twice));
    EXPECT_EQ(twice.GetSafeHwnd(), kept);

    RecordingWnd orphan;
    EXPECT_FALSE(CreateMessageOnly(orphan, stale));
    EXPECT_EQ(orphan.GetSafeHwnd(), nullptr);
    // The bad parent is noticed before any message goes out, so the object never sees WM_CREATE or
    // the destroy messages.
    EXPECT_TRUE(orphan.seen.empty());

    // A WM_CREATE handler's -1 takes the window down again, with the destroy messages.
    RecordingWnd refused;
    refused.createResult = -1;
    EXPECT_FALSE(CreateMessageOnly(refused));
    EXPECT_EQ(refused.GetSafeHwnd(), nullptr);
    EXPECT_EQ(refused.seen, (std::vector<UINT> { WM_CREATE, WM_DESTROY, WM_NCDESTROY }));
    EXPECT_TRUE(refused.ncDestroyed);
}

TEST(Window, ChildParentAndOwner)
{
    RecordingWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, "Test", "", 0, 0, 0, 0, 0, nullptr, nullptr));
    RecordingWnd child;
    ASSERT_TRUE(CreateMessageOnly(child, parent.GetSafeHwnd()));
    RecordingWnd messageOnly;
    ASSERT_TRUE(CreateMessageOnly(messageOnly));
    EXPECT_EQ(child.GetParent(), &parent);
    // No owner was set, so the parent is the answer.
    EXPECT_EQ(child.GetOwner(), &parent);
    EXPECT_EQ(messageOnly.GetParent(), nullptr);
    EXPECT_EQ(parent.GetParent(), nullptr);

    // Columns: whether the owned object has a window, whether the owner has one, whether the
    // owner's window is destroyed before the look; then whether GetOwner finds the owner.
    struct Case {
        bool ownedHasWindow;
        bool ownerHasWindow;
        bool ownerDestroyed;
        bool found;
    } const cases[] = {
        { false, true, false, true },
        { true, true, false, true },
        { false, false, false, false },
        { true, true, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "owned window " << c.ownedHasWindow << ", owner window " << c.ownerHasWindow
                                        << ", owner destroyed " << c.ownerDestroyed);
        // Fresh objects for each case, so no owner or window carries over. Both are declared here
        // so that the owner outlives the owned object.
        RecordingWnd owner;
        RecordingWnd owned;
        if (c.ownerHasWindow) {
            ASSERT_TRUE(CreateMessageOnly(owner));
        }
        if (c.ownedHasWindow) {
            ASSERT_TRUE(CreateMessageOnly(owned));
        }
        owned.SetOwner(&owner);
        if (c.ownerDestroyed) {
            ASSERT_TRUE(owner.DestroyWindow());
        }
        // An owner counts only while it has a window: the third case never had one and the fourth
        // lost it, and both give null. The first case shows that the owned object itself needs
        // none.
        EXPECT_EQ(owned.GetOwner(), c.found ? &owner : nullptr);
        owned.SetOwner(nullptr);
        EXPECT_EQ(owned.GetOwner(), nullptr);
    }
}

TEST(Window, TableHoldsUnderThreadsCreatingAndDestroying)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 500;
    // The workers count failures here and the main thread checks the total after the joins. The
    // count is atomic because four threads may raise it at once.
    std::atomic<int> faults { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&faults] {
            for (int round = 0; round < kRounds; ++round) {
                CWnd wnd;
                // If creation fails, the lookup is skipped, so one bad round adds a single fault
                // here.
                if (!CreateMessageOnly(wnd) || CWnd::FromHandle(wnd.GetSafeHwnd()) != &wnd)
                    ++faults;
                // Taken before the destroy, which clears it in the object. Afterwards the old
                // value must be unknown to the table, even while other threads are filling freed
                // slots.
                const HWND handle = wnd.GetSafeHwnd();
                if (!wnd.DestroyWindow() || IsWindow(handle))
                    ++faults;
            }
        });
    }
    // Joining comes before the count is read, and a thread object destroyed while still joinable
    // would end the process.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(faults.load(), 0);
}

TEST(Window, DestroyWindowOnlyOnTheWindowsThread)
{
    RecordingWnd wnd;
    ASSERT_TRUE(CreateMessageOnly(wnd));
    // Starts as TRUE so that the FALSE checked below can only have come from the other thread's
    // call.
    BOOL elsewhere = TRUE;
    std::thread([&] { elsewhere = wnd.DestroyWindow(); }).join();
    EXPECT_FALSE(elsewhere);
    EXPECT_TRUE(IsWindow(wnd.GetSafeHwnd()));
    EXPECT_TRUE(wnd.DestroyWindow());
}

// A base window with two entries and a derived one that maps one of them anew and adds a third.
class BaseWnd : public CWnd {
public:
    // Messages that no map entry took, in order of arrival.
    std::vector<UINT> unhandled;

protected:
    LRESULT OnFirst(WPARAM wParam, LPARAM) { return 100 + static_cast<LRESULT>(wParam); }
    LRESULT OnSecond(WPARAM, LPARAM) { return 200; }
    LRESULT DefWindowProc(UINT message, WPARAM, LPARAM) override
    {
        unhandled.push_back(message);
        // A value that none of the handlers returns, and different from the 0 that a dead handle
        // gives, so the result alone tells who answered.
        return -7;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BaseWnd, CWnd)
    ON_MESSAGE(WM_USER + 1, &BaseWnd::OnFirst)
    ON_MESSAGE(WM_USER + 2, &BaseWnd::OnSecond)
END_MESSAGE_MAP()

class DerivedWnd : public BaseWnd {
protected:
    LRESULT OnSecondAgain(WPARAM, LPARAM lParam) { return 2000 + static_cast<LRESULT>(lParam); }
    LRESULT OnThird(WPARAM, LPARAM) { return 300; }
    DECLARE_MESSAGE_MAP()
};

// Naming BaseWnd here links the two maps. WM_USER + 2 with lParam 9 stops at this map and gives
// 2009, WM_USER + 1 with wParam 5 finds no entry here and goes on to BaseWnd's for 105, and
// WM_USER + 4 is in neither and ends in DefWindowProc.
BEGIN_MESSAGE_MAP(DerivedWnd, BaseWnd)
    ON_MESSAGE(WM_USER + 2, &DerivedWnd::OnSecondAgain)
    ON_MESSAGE(WM_USER + 3, &DerivedWnd::OnThird)
END_MESSAGE_MAP()

TEST(MessageMap, DerivedEntriesComeFirstThenTheBasesThenDefWindowProc)
{
    // Columns: derived or base object, message, wParam, lParam; the result SendMessage returns
    // (the handlers above: 100 + wParam, 200, 2000 + lParam, 300; DefWindowProc's -7) and
    // whether DefWindowProc saw the message.
    struct Case {
        bool derived;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT result;
        bool unhandled;
    } const cases[] = {
        { true, WM_USER + 1, 5, 0, 105, false },
        { true, WM_USER + 2, 0, 9, 2009, false },
        { true, WM_USER + 3, 0, 0, 300, false },
        { true, WM_USER + 4, 0, 0, -7, true },
        { false, WM_USER + 2, 0, 9, 200, false },
        { false, WM_USER + 3, 0, 0, -7, true },
    };
    DerivedWnd derived;
    BaseWnd base;
    ASSERT_TRUE(CreateMessageOnly(derived));
    ASSERT_TRUE(CreateMessageOnly(base));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.derived ? "derived" : "base") << ", message " << c.message << ", wParam "
                                        << c.wParam << ", lParam " << c.lParam);
        // The base reference only gives access to the record. The message is sent by handle, so
        // the object's own class decides which map is searched first.
        BaseWnd& wnd = c.derived ? derived : base;
        // Clears what creation or the case before left behind, so the comparison below sees this
        // one message.
        wnd.unhandled.clear();
        EXPECT_EQ(::SendMessage(wnd.GetSafeHwnd(), c.message, c.wParam, c.lParam), c.result);
        EXPECT_EQ(wnd.unhandled, c.unhandled ? std::vector<UINT> { c.message } : std::vector<UINT> {});
    }
    const HWND stale = base.GetSafeHwnd();
    ASSERT_TRUE(base.DestroyWindow());
    base.unhandled.clear();
    // The same message to a live window would give 105. A stale handle gives 0, and the empty
    // record shows that DefWindowProc was not reached either.
    EXPECT_EQ(::SendMessage(stale, WM_USER + 1, 5, 0), 0);
    EXPECT_TRUE(base.unhandled.empty());
}

} // namespace
