// The bundled host's language setting: the environment variable VUREDOD_LANG (zh_TW, the default,
// or zh_CN), read once at first use, or the host application's --lang option.
#pragma once

namespace bundled {

// Whether a value of VUREDOD_LANG means Traditional Chinese; null (unset) and anything but
// "zh_CN" do.
bool TraditionalForSetting(const char* value);

// Overrides the setting, before the library starts (the host application's --lang, tests).
void SetTraditionChinese(bool traditional);

// Sets the process code page to the language's: 950 for Traditional, 936 for Simplified. The host
// application calls it at start, before the library loads any text.
void ApplyLanguage();

} // namespace bundled
