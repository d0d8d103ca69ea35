// The thread's open load reports and the log lines of skipped elements.
#include "xml/LoadReport.h"

#include "xml/AlertLog.h"
#include "xml/FileErrors.h"

#include <new>
#include <utility>

namespace detail {

namespace {

thread_local LoadReport* t_report = nullptr;

} // namespace

LoadReport::LoadReport(std::string path) : m_path(std::move(path)), m_outer(t_report)
{
    t_report = this;
}

LoadReport::~LoadReport() { t_report = m_outer; }

void LoadReport::Skip(long line, std::string_view reason)
{
    const std::string where = LineText(line, reason);
    if (m_skipped++ == 0)
        m_first = where;
    const std::string message = "skipped an element of " + m_path;
    GetAlertLogMgr()->WriteLog(kFileLogLevel, "CXMLDOMParser::Load", message.c_str(), where.c_str());
}

void ReportSkipped(const CXmlNode& node, std::string_view reason)
{
    if (t_report == nullptr)
        return;
    // Skip counts the element before it builds any text, so that a copy of the file is still due
    // when memory is too short for the log line.
    try {
        t_report->Skip(node.GetLine(), reason);
    } catch (const std::bad_alloc&) {
    }
}

std::string LineText(long line, std::string_view reason)
{
    std::string text = "line " + std::to_string(line);
    if (!reason.empty()) {
        text += ": ";
        text += reason;
    }
    return text;
}

} // namespace detail
