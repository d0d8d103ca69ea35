// The two alert XML files: their names, element names and paths. The text rules their readers and
// writers share are the XML layer's (xml/XmlText.h).
#pragma once

#include "platform/core/CString.h"
#include "xml/XmlText.h"

#include <cstddef>

namespace detail {

inline constexpr char kAlertListFile[] = "AlertList.xml";
inline constexpr char kAlertListElement[] = "AlertList";
inline constexpr char kAlertSoundElement[] = "AlertSound";
inline constexpr char kAlertListPath[] = "/Result/AlertList/List";
inline constexpr char kAlertSoundPath[] = "/Result/AlertSound/List";

inline constexpr char kHistListElement[] = "AlertHistoryList";
inline constexpr char kHistSoundElement[] = "AlertHistoryListSound";
inline constexpr char kHistListPath[] = "/Result/AlertHistoryList/List";
inline constexpr char kHistSoundPath[] = "/Result/AlertHistoryListSound/List";

// The longest symbol ID the list reader keeps, in bytes; the item's field holds 40.
inline constexpr std::size_t kMaxSymbolIDLength = 36;

// The history file of a day: "AlertHist_" + YYYYMMDD + ".xml".
CString HistFileName(const CString& date);

} // namespace detail
