// CXMLDOMParser: loads one XML file into a map's readers and saves the map's text to it.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"
#include "xml/XmlDocument.h"
#include "xml/XmlHolder.h"
#include "xml/XmlNode.h"

#include <string>

class CXMLDOMParser {
public:
    // Only remembers the path; no file is touched.
    explicit CXMLDOMParser(CString file);
    virtual ~CXMLDOMParser();
    CXMLDOMParser(const CXMLDOMParser&) = delete;
    CXMLDOMParser& operator=(const CXMLDOMParser&) = delete;

    // Parses the file and hands the holder the elements of soundPath, then those of listPath.
    // FALSE, with the holder not called, for an empty path, a null holder, or a file that is
    // missing, unreadable or not well-formed. The holder's own exceptions pass through. A file that
    // fails, or whose readers skip elements, is logged (file, line, reason) and recorded
    // (detail::LastLoadError), and the next save over it keeps a copy of it first.
    BOOL Load(CString listPath, CString soundPath, CXmlHolder* holder);
    // Replaces the file with the holder's text, or leaves it as it was and returns FALSE (empty
    // path, null holder, text not built, no copy could be kept of a file that did not load whole,
    // or the text could not be written in full). A failure is logged and recorded until a save of
    // the same file succeeds (detail::LatestSaveError). The last argument has no effect.
    BOOL Save(CString listName, CString soundName, CXmlHolder* holder, int);

    // Reads and parses the file at path into document; FALSE (document emptied) when that fails.
    static BOOL OpenDocument(CString path, detail::XmlDocument& document);
    static int GetNodeCount(const CXmlNodeList& nodes);
    // The node at a zero-based index; FALSE (node unchanged) outside 0 to count - 1.
    static BOOL GetNode(const CXmlNodeList& nodes, int index, CXmlNode& node);

    CString m_sFile;
};

namespace detail {

// How a load reads its file. Streaming keeps the selected elements as the parser goes, without a
// tree, for plain paths ("/Result/AlertList/List") and documents without a document type
// declaration; the tree route serves every other load, and tests that hold the two side by side.
// A file that is not well-formed is reported by the tree route's parse, so that the reason is the
// same either way.
enum class XmlLoadRoute { Streaming, Tree };

// CXMLDOMParser::Load's work on path, with the holder's readers inside a load report.
BOOL LoadXmlElements(const std::string& path, const char* listPath, const char* soundPath, CXmlHolder& holder,
                     XmlLoadRoute route);

} // namespace detail
