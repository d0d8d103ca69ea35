// What a load of an alert file left out: while a report is open on a thread, the readers say
// through ReportSkipped which element they passed over and why, and the report logs it.
#pragma once

#include "xml/XmlNode.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace detail {

// Opened by the loader around the readers of one file; reports nest, the innermost one of the
// thread collects. Not copyable, and closed on the thread that opened it.
class LoadReport {
public:
    explicit LoadReport(std::string path);
    ~LoadReport();
    LoadReport(const LoadReport&) = delete;
    LoadReport& operator=(const LoadReport&) = delete;

    // Logs the element as skipped, with the file, its line and the reason.
    void Skip(long line, std::string_view reason);
    std::size_t Skipped() const { return m_skipped; }
    // "line 12: reason" of the first element skipped; empty when none was.
    const std::string& FirstSkip() const { return m_first; }

private:
    std::string m_path;
    std::size_t m_skipped {};
    std::string m_first;
    LoadReport* m_outer {};
};

// The element node is left out of the load for reason (a text in the process code page). Nothing
// happens when no report is open on the thread (a reader called outside a load).
void ReportSkipped(const CXmlNode& node, std::string_view reason);

// "line 12", or "line 12: reason" when reason is given.
std::string LineText(long line, std::string_view reason = {});

} // namespace detail
