// The language the host starts in, and the choice the main window keeps for the next start.
#pragma once

#include <optional>

namespace detail {

// The option of the host's option store that holds the main window's choice: 1 Traditional, 0
// Simplified.
inline constexpr char kLanguageOption[] = "HostTraditionalChinese";

// Which language a start uses: --lang first, then VUREDOD_LANG, then the stored choice, else
// Traditional. Takes the command line's choice, the variable's value (null when unset) and the
// stored option (negative when never stored).
bool StartLanguage(const std::optional<bool>& commandLine, const char* variable, int stored);

// Decides the start's language from the command line, the environment and the option store,
// and sets the process code page to it; before the library loads any text.
void ApplyStartLanguage(const std::optional<bool>& commandLine);

// Keeps the choice for the next start; false when the option store could not save it.
bool StoreLanguage(bool traditional);

} // namespace detail
