// The language the bundled host runs in, decided once for the whole process.
#include "host/bundled/HostSettings.h"

#include "host/lmCommon.h"
#include "platform/core/Mbcs.h"

#include <atomic>
#include <cstdlib>
#include <string_view>

namespace bundled {
namespace {

enum Language : int { Undecided = -1, Simplified = 0, Traditional = 1 };

// Decided at first use and then fixed: the library's texts and files must not change language
// under it.
std::atomic<int> g_language {Undecided};

} // namespace

bool TraditionalForSetting(const char* value)
{
    return value == nullptr || std::string_view(value) != "zh_CN";
}

void SetTraditionChinese(bool traditional)
{
    g_language.store(traditional ? Traditional : Simplified, std::memory_order_release);
}

void ApplyLanguage() { SetProcessCodePage(IsTraditionChinese() ? CP_BIG5 : CP_GBK); }

} // namespace bundled

BOOL IsTraditionChinese()
{
    int language = bundled::g_language.load(std::memory_order_acquire);
    if (language == bundled::Undecided) {
        const int decided = bundled::TraditionalForSetting(std::getenv("VUREDOD_LANG")) ? bundled::Traditional
                                                                                       : bundled::Simplified;
        // A SetTraditionChinese that raced ahead wins.
        bundled::g_language.compare_exchange_strong(language, decided, std::memory_order_acq_rel);
        language = bundled::g_language.load(std::memory_order_acquire);
    }
    return language == bundled::Traditional ? TRUE : FALSE;
}
