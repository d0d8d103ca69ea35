// The registry of initialised managers that the proxy's callback offers each record to.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

class CVuRedodMgr;

namespace detail {

// A delivery offers its record to the managers registered when it began, skipping any removed
// meanwhile; Remove and Clear return only once no delivery on another thread can still reach a
// removed manager. A delivery may remove managers itself (its own thread is not waited for).
//
// Deliveries take no lock: the managers are an immutable list published through an atomic
// pointer, and a count of running deliveries tells the writers when a list they replaced can no
// longer be in anyone's hands. A delivery counts itself before it loads the list, and a writer
// publishes its new list before it reads the count (all sequentially consistent), so a writer that
// reads no running delivery after publishing knows that no one holds an older list.
class ManagerRegistry {
public:
    static ManagerRegistry& Instance();

    // A manager registered already stays where it is.
    void Add(CVuRedodMgr* manager);
    void Remove(const CVuRedodMgr* manager);
    void Clear();
    // Whether no manager is registered (none is initialised).
    bool Empty() const { return m_current.load() == nullptr; }

    template <class Call>
    void ForEach(Call&& call);

private:
    struct Snapshot {
        std::vector<CVuRedodMgr*> managers;
        bool Contains(const CVuRedodMgr* manager) const
        {
            return std::find(managers.begin(), managers.end(), manager) != managers.end();
        }
    };

    // Counts one delivery of this thread for as long as it runs.
    class Delivery {
    public:
        explicit Delivery(ManagerRegistry& registry) : m_registry(registry)
        {
            m_registry.m_running.fetch_add(1);
            ++t_running;
        }
        ~Delivery()
        {
            --t_running;
            m_registry.m_running.fetch_sub(1);
            // A waiter counts itself before it looks at m_running, so either it sees this end or
            // this end sees it.
            if (m_registry.m_waiters.load() != 0)
                m_registry.Ended();
        }
        Delivery(const Delivery&) = delete;
        Delivery& operator=(const Delivery&) = delete;

    private:
        ManagerRegistry& m_registry;
    };

    ManagerRegistry() = default;
    ~ManagerRegistry();
    // Both called with m_writer held.
    void Publish(std::unique_ptr<const Snapshot> next);
    void FreeRetiredIfIdle();
    void WaitForOthers();
    void Ended();

    std::atomic<const Snapshot*> m_current { nullptr }; // null: no manager
    std::atomic<int> m_running { 0 };
    std::atomic<int> m_waiters { 0 };
    static thread_local int t_running;

    // Held by the writers only; a delivery never takes it.
    std::mutex m_writer;
    std::unique_ptr<const Snapshot> m_owned;              // what m_current points to
    std::vector<std::unique_ptr<const Snapshot>> m_retired; // replaced, perhaps still being read

    // The slow path of a writer waiting for deliveries to end.
    std::mutex m_waitMutex;
    std::condition_variable m_ended;
};

template <class Call>
void ManagerRegistry::ForEach(Call&& call)
{
    const Delivery delivery(*this);
    const Snapshot* const snapshot = m_current.load();
    if (snapshot == nullptr)
        return;
    for (CVuRedodMgr* manager : snapshot->managers) {
        // Any list loaded while this delivery is counted stays alive until it ends.
        const Snapshot* const now = m_current.load();
        if (now != snapshot && (now == nullptr || !now->Contains(manager)))
            continue;
        call(manager);
    }
}

} // namespace detail
