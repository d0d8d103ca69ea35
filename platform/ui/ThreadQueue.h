// Each thread's message queue: posted messages travel to the thread as Qt events, sent messages
// through an inbox that the thread serves from its Qt event loop or while it waits on a send of
// its own.
#pragma once

#include "platform/ui/WinMessages.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace detail {

class Dispatcher;
struct SentCall;

// A thread receives messages only while it runs a Qt event loop (QCoreApplication::exec or
// processEvents on the main thread, QEventLoop on any other); a thread that does not, leaves its
// posted messages queued and its senders waiting, as a Win32 thread that pumps no messages does.
class ThreadQueue {
public:
    ThreadQueue();
    ~ThreadQueue();
    ThreadQueue(const ThreadQueue&) = delete;
    ThreadQueue& operator=(const ThreadQueue&) = delete;

    // The calling thread's queue, made on first use and closed when the thread ends.
    static std::shared_ptr<ThreadQueue> Current();

    // Gives the queue its Qt receiver; on the queue's own thread, which the receiver then
    // belongs to.
    void EnsureDispatcher();
    // Queues the message for the thread's event loop; false when the thread is gone or has
    // no receiver.
    bool Post(const MSG& msg);
    // From another thread: hands the message to this queue's thread and waits for the result,
    // running messages sent to the caller's own thread meanwhile so that two threads sending to
    // each other do not deadlock. 0 when the thread is gone.
    LRESULT Send(const MSG& msg);
    // Runs every message sent to this thread so far; on the queue's own thread.
    void RunSent();
    // Ends the queue when its thread ends: waiting senders get 0, later messages are refused.
    void Close();

private:
    void WaitFor(const SentCall& call);
    void Finish(SentCall& call, LRESULT result);
    void WakeLocked();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<SentCall>> m_sent;
    bool m_closed {};
    std::unique_ptr<Dispatcher> m_dispatcher;
};

} // namespace detail
