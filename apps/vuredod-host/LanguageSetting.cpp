// Choosing and keeping the host's language.
#include "apps/vuredod-host/LanguageSetting.h"

#include "host/KTApp.h"
#include "host/bundled/AlertCenter.h"
#include "host/bundled/HostSettings.h"

#include <cstdlib>

namespace detail {
namespace {

// Picks the language the host starts in and stores a choice for later starts. ApplyStartLanguage
// gathers the three sources, StartLanguage ranks them, and StoreLanguage writes the option that
// the next start reads.
IKTAppOptionService* OptionService()
{
    return static_cast<IKTAppOptionService*>(bundled::App().GetAppService(IKTApp::kOptionService));
}

} // namespace

bool StartLanguage(const std::optional<bool>& commandLine, const char* variable, int stored)
{
    if (commandLine)
        return *commandLine;
    if (variable != nullptr)
        return bundled::TraditionalForSetting(variable);
    // The -1 of an option never stored, or of a missing option service, is not 0 and so gives
    // Traditional.
    return stored != 0;
}

void ApplyStartLanguage(const std::optional<bool>& commandLine)
{
    IKTAppOptionService* const options = OptionService();
    const int stored = options != nullptr ? options->GetAppOption(kLanguageOption, -1) : -1;
    bundled::SetTraditionChinese(StartLanguage(commandLine, std::getenv("VUREDOD_LANG"), stored));
    bundled::ApplyLanguage();
}

bool StoreLanguage(bool traditional)
{
    IKTAppOptionService* const options = OptionService();
    return options != nullptr && options->SetAppOption(kLanguageOption, traditional ? 1 : 0) != 0;
}

} // namespace detail
