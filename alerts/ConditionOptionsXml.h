// The options of a condition as extra attributes of its List element in the alert list: written
// after the definition's attributes and only when set, so that a list without options reads as it
// always has and a program that knows no options passes over them.
#pragma once

#include "alerts/ConditionOptions.h"
#include "xml/XmlNode.h"

#include <string>

namespace detail {

// " Frequency='once'", " Cooldown='300'", " Expiry='2024-01-05 13:30:00'", " Snooze='...'" and
// " Sound='...'" for the options that are set, in that order; nothing for empty options. The sound
// path is escaped as the note is.
void AppendOptionAttributes(std::string& out, const ConditionOptions& options);
// Reads the option attributes of an element into options (absent ones leave their default); false,
// with the element reported as skipped, when one of them is present but holds no such value.
bool ReadOptionAttributes(const CXmlNode& node, ConditionOptions& options);

} // namespace detail
