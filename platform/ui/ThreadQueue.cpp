// The per-thread queues and the Qt receiver that runs posted and sent messages on their thread.
#include "platform/ui/ThreadQueue.h"

#include "platform/core/Exceptions.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/WindowTable.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <chrono>
#include <thread>

#if defined(__SANITIZE_THREAD__)
#define VUREDOD_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VUREDOD_TSAN 1
#endif
#endif

#ifdef VUREDOD_TSAN
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace detail {

struct SentCall {
    MSG msg;
    // Shared: the receiver finishes the call on the sender's queue, which must outlive that even
    // when the sender wakes and its thread ends before the receiver is done notifying.
    std::shared_ptr<ThreadQueue> sender;
    LRESULT result {};
    bool done {};
};

namespace {

QEvent::Type PostedType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

QEvent::Type SentType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// Qt hands a posted event to its receiver's thread under a lock of its own, which
// ThreadSanitizer does not see in a Qt built without it; these say where the hand-over is.
void HandOver([[maybe_unused]] QEvent* event)
{
#ifdef VUREDOD_TSAN
    __tsan_release(event);
#endif
}

void TakeOver([[maybe_unused]] QEvent* event)
{
#ifdef VUREDOD_TSAN
    __tsan_acquire(event);
#endif
}

// Qt owns a posted event and deletes it after delivery, or with its receiver.
void PostTo(QObject* receiver, QEvent* event)
{
    HandOver(event);
    QCoreApplication::postEvent(receiver, event);
}

class PostedEvent : public QEvent {
public:
    explicit PostedEvent(const MSG& msg) : QEvent(PostedType()), m_msg(msg) {}
    const MSG& Message() const { return m_msg; }

private:
    MSG m_msg;
};

DWORD TickCount()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// Closes the thread's queue when the thread ends, so no sender waits on a thread that is gone.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;
    QueueHolder() = default;
    QueueHolder(const QueueHolder&) = delete;
    QueueHolder& operator=(const QueueHolder&) = delete;
    ~QueueHolder()
    {
        if (queue)
            queue->Close();
    }
};

thread_local QueueHolder t_holder;

// Runs a message on the calling thread when the window is alive and belongs to it; what a
// handler throws is dropped, since nothing may unwind through the Qt event loop.
LRESULT DeliverQueued(const MSG& msg)
{
    const std::optional<WindowRecord> window = WindowTable::Instance().Find(msg.hwnd);
    if (!window || window->thread != std::this_thread::get_id())
        return 0;
    try {
        return CallWindowProc(*window->wnd, msg.message, msg.wParam, msg.lParam);
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    return 0;
}

} // namespace

class Dispatcher : public QObject {
public:
    explicit Dispatcher(ThreadQueue& queue) : m_queue(queue) {}

    bool event(QEvent* event) override
    {
        TakeOver(event);
        if (event->type() == PostedType()) {
            DeliverQueued(static_cast<PostedEvent*>(event)->Message());
            return true;
        }
        if (event->type() == SentType()) {
            m_queue.RunSent();
            return true;
        }
        return QObject::event(event);
    }

private:
    ThreadQueue& m_queue;
};

ThreadQueue::ThreadQueue() = default;

ThreadQueue::~ThreadQueue() = default;

std::shared_ptr<ThreadQueue> ThreadQueue::Current()
{
    if (!t_holder.queue)
        t_holder.queue = std::make_shared<ThreadQueue>();
    return t_holder.queue;
}

void ThreadQueue::EnsureDispatcher()
{
    const std::lock_guard lock(m_mutex);
    if (!m_dispatcher && !m_closed)
        m_dispatcher = std::make_unique<Dispatcher>(*this);
}

bool ThreadQueue::Post(const MSG& msg)
{
    const std::lock_guard lock(m_mutex);
    if (m_closed || !m_dispatcher)
        return false;
    MSG stamped = msg;
    stamped.time = TickCount();
    PostTo(m_dispatcher.get(), new PostedEvent(stamped));
    return true;
}

LRESULT ThreadQueue::Send(const MSG& msg)
{
    const std::shared_ptr<ThreadQueue> self = Current();
    auto call = std::make_shared<SentCall>(SentCall { .msg = msg, .sender = self });
    {
        const std::lock_guard lock(m_mutex);
        if (m_closed)
            return 0;
        m_sent.push_back(call);
        WakeLocked();
    }
    self->WaitFor(*call);
    return call->result;
}

void ThreadQueue::RunSent()
{
    for (;;) {
        std::shared_ptr<SentCall> call;
        {
            const std::lock_guard lock(m_mutex);
            if (m_sent.empty())
                return;
            call = std::move(m_sent.front());
            m_sent.pop_front();
        }
        call->sender->Finish(*call, DeliverQueued(call->msg));
    }
}

void ThreadQueue::Close()
{
    std::deque<std::shared_ptr<SentCall>> pending;
    std::unique_ptr<Dispatcher> dispatcher;
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
        pending.swap(m_sent);
        dispatcher = std::move(m_dispatcher);
    }
    for (const std::shared_ptr<SentCall>& call : pending)
        call->sender->Finish(*call, 0);
}

void ThreadQueue::WaitFor(const SentCall& call)
{
    std::unique_lock lock(m_mutex);
    while (!call.done) {
        if (m_sent.empty()) {
            m_wake.wait(lock);
            continue;
        }
        std::shared_ptr<SentCall> incoming = std::move(m_sent.front());
        m_sent.pop_front();
        lock.unlock();
        incoming->sender->Finish(*incoming, DeliverQueued(incoming->msg));
        lock.lock();
    }
}

void ThreadQueue::Finish(SentCall& call, LRESULT result)
{
    {
        const std::lock_guard lock(m_mutex);
        call.result = result;
        call.done = true;
    }
    m_wake.notify_all();
}

void ThreadQueue::WakeLocked()
{
    // The thread may be waiting on a send of its own (the condition) or in its event loop (the event).
    m_wake.notify_all();
    if (m_dispatcher)
        PostTo(m_dispatcher.get(), new QEvent(SentType()));
}

} // namespace detail
