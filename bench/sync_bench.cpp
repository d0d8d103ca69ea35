// The recursive lock the alert records take once each: CCriticalSection against the standard
// library's and POSIX's recursive mutexes, taken and left by one thread (uncontended), entered
// twice by its owner, and shared by two to four threads that take turns. Always in a process that
// has started a thread, as the library's host has: until then the C library takes its own locks
// without the bus lock, which would flatter the standard and POSIX mutexes about threefold.
#include "platform/core/Sync.h"

#include <benchmark/benchmark.h>

#include <pthread.h>

#include <mutex>
#include <thread>

namespace {

// The three locks behind one face. Each is a process-wide object of its kind, so that the threads
// of a contended run share it.
struct Framework {
    static CCriticalSection& Object()
    {
        static CCriticalSection cs;
        return cs;
    }
    static void Lock() { Object().Lock(); }
    static void Unlock() { Object().Unlock(); }
};

struct Standard {
    static std::recursive_mutex& Object()
    {
        static std::recursive_mutex mutex;
        return mutex;
    }
    static void Lock() { Object().lock(); }
    static void Unlock() { Object().unlock(); }
};

struct Posix {
    static pthread_mutex_t& Object()
    {
        static pthread_mutex_t mutex = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
        return mutex;
    }
    static void Lock() { pthread_mutex_lock(&Object()); }
    static void Unlock() { pthread_mutex_unlock(&Object()); }
};

// Changed only under the lock: if the lock let two threads in at once, increments would be lost
// and the count would fall short of the iterations of all threads.
long long g_guarded = 0;

// Each iteration takes the lock (depth times, as an owner that enters again), adds one to the
// guarded count and leaves it. Google Benchmark starts and ends the threads' loops together, so
// the count is whole when the loop is left.
template <class L>
void BM_LockUnlock(benchmark::State& state)
{
    const int depth = static_cast<int>(state.range(0));
    if (state.thread_index() == 0)
        g_guarded = 0;
    for (auto _ : state) {
        for (int i = 0; i < depth; ++i)
            L::Lock();
        ++g_guarded;
        benchmark::ClobberMemory();
        for (int i = 0; i < depth; ++i)
            L::Unlock();
    }
    L::Lock();
    const long long guarded = g_guarded;
    L::Unlock();
    if (guarded != state.iterations() * state.threads())
        state.SkipWithError("the lock let two threads in at once");
    state.SetItemsProcessed(state.iterations());
}

void Shapes(benchmark::internal::Benchmark* b)
{
    b->ArgName("depth")->Arg(1)->Arg(2)->Threads(1)->Threads(2)->Threads(3)->Threads(4)->UseRealTime();
}

BENCHMARK_TEMPLATE(BM_LockUnlock, Framework)->Apply(Shapes);
BENCHMARK_TEMPLATE(BM_LockUnlock, Standard)->Apply(Shapes);
BENCHMARK_TEMPLATE(BM_LockUnlock, Posix)->Apply(Shapes);

} // namespace

int main(int argc, char** argv)
{
    std::thread([] {}).join();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
