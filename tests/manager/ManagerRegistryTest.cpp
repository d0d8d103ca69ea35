// The registry's delivery guarantees: who is offered a record when a delivery changes the registry
// itself, nested deliveries, and removal on another thread while deliveries run.
#include "manager/ManagerRegistry.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using detail::ManagerRegistry;

// Distinct addresses standing in for managers: the registry never looks behind them.
std::array<std::max_align_t, 4> g_slots;
// The cast result is only an address to compare: dereferencing it would be undefined. Valid
// indexes are 0 to 3, and Reset leaves 3 unregistered so that tests have a newcomer.
CVuRedodMgr* Fake(int i) { return reinterpret_cast<CVuRedodMgr*>(&g_slots[static_cast<std::size_t>(i)]); }

// Runs one delivery and returns the managers it offered, in order, one digit each. The digit is
// the distance in elements from the first slot, so the second slot gives '1'. It is appended
// before the callback runs, so a manager that removes itself still shows in the result.
std::string Names(ManagerRegistry& registry, const std::function<void(CVuRedodMgr*)>& also = {})
{
    std::string names;
    registry.ForEach([&](CVuRedodMgr* m) {
        names += static_cast<char>('0' + (reinterpret_cast<std::max_align_t*>(m) - g_slots.data()));
        // Calling an empty std::function would throw, and the default argument is empty.
        if (also)
            also(m);
    });
    return names;
}

// The registry is one shared instance, so the fixture clears it on both sides: a fake address left
// behind would be offered by later deliveries in the same process.
class Registry : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { registry.Clear(); }

    // Managers 0, 1 and 2 registered, in that order.
    void Reset()
    {
        registry.Clear();
        for (int i = 0; i < 3; ++i)
            registry.Add(Fake(i));
    }
    ManagerRegistry& registry = ManagerRegistry::Instance();
};

// A repeated Add neither duplicates an entry nor moves it to the end: the result is "012", not
// "01210" or "210".
TEST_F(Registry, AManagerAddedAgainKeepsItsOnePlace)
{
    registry.Add(Fake(1));
    registry.Add(Fake(0));
    EXPECT_EQ(Names(registry), "012");
    EXPECT_FALSE(registry.Empty());
    registry.Remove(Fake(1));
    EXPECT_EQ(Names(registry), "02");
    registry.Clear();
    EXPECT_TRUE(registry.Empty());
}

TEST_F(Registry, ChangesMadeByADeliveryOnItsOwnThread)
{
    // Managers 0, 1, 2 are registered; when manager 0 is offered the record, the delivery makes
    // the change. Expected: who this record is offered to, then who the next one is.
    struct Case {
        const char* change;
        // Runs inside manager 0's callback, when its digit is already recorded. That is why
        // clearing gives "0" and not an empty result, and why removing 1 and adding it again shows
        // only in the next delivery, as "021".
        std::function<void(ManagerRegistry&)> make;
        const char* offered;
        const char* next;
    } const cases[] = {
        { "none", [](ManagerRegistry&) {}, "012", "012" },
        { "remove a later one", [](ManagerRegistry& r) { r.Remove(Fake(2)); }, "01", "01" },
        { "remove itself", [](ManagerRegistry& r) { r.Remove(Fake(0)); }, "012", "12" },
        { "clear", [](ManagerRegistry& r) { r.Clear(); }, "0", "" },
        { "add one", [](ManagerRegistry& r) { r.Add(Fake(3)); }, "012", "0123" },
        { "remove and add again", [](ManagerRegistry& r) { r.Remove(Fake(1)); r.Add(Fake(1)); }, "012", "021" },
        { "remove one not registered", [](ManagerRegistry& r) { r.Remove(Fake(3)); }, "012", "012" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // Each case leaves the registry altered, so the next one has to start again from 0, 1, 2.
        Reset();
        bool changed = false;
        EXPECT_EQ(Names(registry, [&](CVuRedodMgr* m) {
            if (m == Fake(0) && !changed) {
                changed = true;
                c.make(registry);
            }
        }), c.offered);
        // This second delivery makes no change, so it shows the registry as the case left it.
        EXPECT_EQ(Names(registry), c.next);
    }
}

// Manager 2 is removed two levels deep, during the outer offer to 0. The outer pass writes "o01 "
// for 0 and again for 1; had it still offered 2, a third group would follow.
TEST_F(Registry, NestedDeliveryRemovalIsSeenByTheOuterOne)
{
    std::string order;
    registry.ForEach([&](CVuRedodMgr* outer) {
        order += 'o';
        order += Names(registry, [&](CVuRedodMgr* inner) {
            if (outer == Fake(0) && inner == Fake(1))
                registry.Remove(Fake(2));
        });
        order += ' ';
    });
    // The inner delivery began with all three and skips 2 once removed; the outer skips 2 too.
    EXPECT_EQ(order, "o01 o01 ");
}

TEST_F(Registry, RemoveOnAnotherThreadReturnsOnlyAfterRunningDeliveriesEnd)
{
    std::atomic<bool> entered { false };
    std::atomic<bool> release { false };
    std::atomic<bool> removed { false };
    std::atomic<bool> offeredAfterRemove { false };
    std::thread delivery([&] {
        registry.ForEach([&](CVuRedodMgr* m) {
            // Parks the delivery inside manager 0's callback, before it reaches manager 1, the one
            // being removed.
            if (m == Fake(0)) {
                entered = true;
                while (!release)
                    std::this_thread::yield();
            }
            if (m == Fake(1) && removed)
                offeredAfterRemove = true;
        });
    });
    // Remove must start while the delivery is running; if it ran first it would have nothing to
    // wait for.
    while (!entered)
        std::this_thread::yield();
    std::thread remover([&] {
        registry.Remove(Fake(1));
        removed = true;
    });
    // Gives a Remove that does not wait the time to return and set the flag. A remover thread that
    // starts late can only let the check pass, not make it fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // A non-fatal check, because leaving the test here would destroy threads that are still
    // joinable and terminate the process.
    EXPECT_FALSE(removed) << "Remove returned while a delivery that holds the manager still ran";
    // Has to come before the joins: the delivery spins until it is set, and the remover waits for
    // the delivery.
    release = true;
    delivery.join();
    remover.join();
    EXPECT_TRUE(removed);
    EXPECT_FALSE(offeredAfterRemove);
    EXPECT_EQ(Names(registry), "02");
}

TEST_F(Registry, ConcurrentDeliveriesNeverReachAManagerWhoseRemoveReturned)
{
    constexpr int kDeliveries = 20000;
    std::array<std::atomic<bool>, 3> gone {};
    std::atomic<int> violations { 0 };
    std::atomic<bool> stop { false };
    std::atomic<int> firstOffered { 0 };
    const auto deliver = [&] {
        for (int n = 0; n < kDeliveries; ++n) {
            registry.ForEach([&](CVuRedodMgr* m) {
                if (m == Fake(0))
                    ++firstOffered;
                // Only managers 1 and 2 are ever removed, so only their flags are checked.
                for (int k = 1; k < 3; ++k) {
                    if (m == Fake(k) && gone[static_cast<std::size_t>(k)])
                        ++violations;
                }
            });
        }
    };
    std::thread writer([&] {
        for (int round = 0; !stop; ++round) {
            // Alternates between the two: round 0 takes manager 1, round 1 manager 2, round 2
            // manager 1 again.
            const int k = 1 + round % 2;
            registry.Remove(Fake(k));
            // The flag is up only between the return of Remove and the next Add. Raised before
            // Remove, or lowered after Add, it would count legitimate offers as violations.
            gone[static_cast<std::size_t>(k)] = true;
            std::this_thread::yield();
            gone[static_cast<std::size_t>(k)] = false;
            registry.Add(Fake(k));
        }
    });
    std::thread a(deliver);
    std::thread b(deliver);
    a.join();
    b.join();
    // Set only after both delivering threads are done, so the registry keeps changing for as long
    // as they run.
    stop = true;
    writer.join();
    EXPECT_EQ(violations.load(), 0);
    // Manager 0 stays registered throughout, so every delivery offers it the record.
    EXPECT_EQ(firstOffered.load(), 2 * kDeliveries);
}

} // namespace
