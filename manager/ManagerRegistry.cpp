// The registry of initialised managers: registration, removal that waits for running deliveries,
// and the freeing of replaced manager lists once no delivery can hold them.
#include "manager/ManagerRegistry.h"

namespace detail {

thread_local int ManagerRegistry::t_running = 0;

ManagerRegistry& ManagerRegistry::Instance()
{
    static ManagerRegistry registry;
    return registry;
}

ManagerRegistry::~ManagerRegistry() = default;

void ManagerRegistry::Ended()
{
    {
        // Taken so that a waiter between its look at the count and its wait cannot miss this.
        const std::lock_guard lock(m_waitMutex);
    }
    m_ended.notify_all();
}

void ManagerRegistry::Add(CVuRedodMgr* manager)
{
    const std::lock_guard lock(m_writer);
    // A manager Init'ed again is offered each record once, not once per Init.
    if (m_owned != nullptr && m_owned->Contains(manager))
        return;
    auto next = std::make_unique<Snapshot>();
    if (m_owned != nullptr)
        next->managers = m_owned->managers;
    next->managers.push_back(manager);
    Publish(std::move(next));
}

void ManagerRegistry::Remove(const CVuRedodMgr* manager)
{
    {
        const std::lock_guard lock(m_writer);
        if (m_owned != nullptr && m_owned->Contains(manager)) {
            auto next = std::make_unique<Snapshot>(*m_owned);
            std::erase(next->managers, manager);
            Publish(next->managers.empty() ? nullptr : std::move(next));
        }
    }
    WaitForOthers();
}

void ManagerRegistry::Clear()
{
    {
        const std::lock_guard lock(m_writer);
        Publish(nullptr);
    }
    WaitForOthers();
}

void ManagerRegistry::Publish(std::unique_ptr<const Snapshot> next)
{
    m_current.store(next.get());
    if (m_owned != nullptr)
        m_retired.push_back(std::move(m_owned));
    m_owned = std::move(next);
    FreeRetiredIfIdle();
}

void ManagerRegistry::FreeRetiredIfIdle()
{
    // Every retired list was replaced before this look: a delivery holding one was counted before
    // the replacement, so a count of none means it has ended. Deliveries that begin later load
    // the current list, which is not freed here.
    if (!m_retired.empty() && m_running.load() == 0)
        m_retired.clear();
}

void ManagerRegistry::WaitForOthers()
{
    // This thread's own deliveries are further up its stack and cannot end while it waits here.
    if (m_running.load() != t_running) {
        m_waiters.fetch_add(1);
        {
            std::unique_lock lock(m_waitMutex);
            m_ended.wait(lock, [this] { return m_running.load() == t_running; });
        }
        m_waiters.fetch_sub(1);
    }
    const std::lock_guard lock(m_writer);
    FreeRetiredIfIdle();
}

} // namespace detail
