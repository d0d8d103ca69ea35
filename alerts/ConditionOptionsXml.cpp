// Writing and reading the option attributes of a condition's List element.
#include "alerts/ConditionOptionsXml.h"

#include "xml/LoadReport.h"
#include "xml/XmlText.h"

#include <charconv>
#include <optional>
#include <string_view>

namespace detail {
namespace {

// The words reading accepts. AppendOptionAttributes spells them out in its own literals, so a
// change must be made in both places.
constexpr char kOnce[] = "once";
constexpr char kDaily[] = "daily";

// The name is passed with its leading blank, equals sign and opening quote, as in " Expiry='";
// only the closing quote is added here.
void AppendMoment(std::string& out, const char* name, WallSeconds moment)
{
    out += name;
    out += MomentText(moment);
    out += '\'';
}

// The result is false in every case, so a reader can report and reject in one return.
bool Reject(const CXmlNode& node, const char* name, const CString& value, const char* what)
{
    ReportSkipped(node, std::string(name) + " '" + value.str() + "' is no " + what);
    return false;
}

// An optional moment attribute; false when it is present and no moment.
bool ReadMomentAttribute(const CXmlNode& node, const char* name, std::optional<WallSeconds>& field)
{
    CString value;
    if (!node.GetAttribute(name, value))
        return true;
    // Text that is no moment leaves the field empty, the same as no option, so the caller has to
    // heed the false.
    field = ReadMoment(value.view());
    return field ? true : Reject(node, name, value, "date and time YYYY-MM-DD HH:MM:SS");
}

} // namespace

// An option at its default writes nothing, and its absence reads back as that default. A cooldown
// of 300 gives " Cooldown='300'".
void AppendOptionAttributes(std::string& out, const ConditionOptions& options)
{
    if (options.frequency == Frequency::Once)
        out += " Frequency='once'";
    else if (options.frequency == Frequency::OnceADay)
        out += " Frequency='daily'";
    if (options.cooldown > 0) {
        char digits[16];
        const auto result = std::to_chars(digits, digits + sizeof digits, options.cooldown);
        out += " Cooldown='";
        out.append(digits, result.ptr);
        out += '\'';
    }
    if (options.expiry)
        AppendMoment(out, " Expiry='", *options.expiry);
    if (options.snoozeUntil)
        AppendMoment(out, " Snooze='", *options.snoozeUntil);
    if (!options.sound.IsEmpty()) {
        out += " Sound='";
        // The sound is free text and could contain a quote that would end the attribute early.
        AppendEscaped(out, options.sound.view());
        out += '\'';
    }
}

// Expects options at their defaults, since absent attributes change nothing. After false they may
// be partly filled and are to be dropped.
bool ReadOptionAttributes(const CXmlNode& node, ConditionOptions& options)
{
    CString value;
    if (node.GetAttribute("Frequency", value)) {
        // There is no word for firing every time; leaving the attribute out says that.
        if (value == kOnce)
            options.frequency = Frequency::Once;
        else if (value == kDaily)
            options.frequency = Frequency::OnceADay;
        else
            return Reject(node, "Frequency", value, "frequency ('once' or 'daily')");
    }
    if (node.GetAttribute("Cooldown", value)) {
        const std::optional<std::int32_t> seconds = ParseInt32(value.view());
        // Zero is accepted and means no cooldown.
        if (!seconds || *seconds < 0)
            return Reject(node, "Cooldown", value, "whole number of seconds");
        options.cooldown = *seconds;
    }
    if (!ReadMomentAttribute(node, "Expiry", options.expiry) || !ReadMomentAttribute(node, "Snooze", options.snoozeUntil))
        return false;
    if (node.GetAttribute("Sound", value))
        options.sound = value;
    return true;
}

} // namespace detail
