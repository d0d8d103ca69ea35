// The process code page setting.
#include "platform/core/Mbcs.h"

#include <atomic>

namespace {
std::atomic<unsigned> g_codePage { CP_BIG5 };
}

unsigned GetACP() { return g_codePage.load(std::memory_order_relaxed); }

bool SetProcessCodePage(unsigned codePage)
{
    // Even CP_UTF8 is refused, and a refused value leaves the setting as it was.
    if (codePage != CP_BIG5 && codePage != CP_GBK)
        return false;
    // Relaxed ordering suffices because this store publishes no other data.
    g_codePage.store(codePage, std::memory_order_relaxed);
    return true;
}
