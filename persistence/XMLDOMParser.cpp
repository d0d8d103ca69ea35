// Loading and saving the alert list and history files.
#include "persistence/XMLDOMParser.h"

#include "persistence/AtomicFile.h"

#include <climits>
#include <string>
#include <utility>

// Connects a CXmlHolder to one XML file. Loading parses the file and hands the selected elements
// to the holder; saving has the holder build its text, then replaces the file with it. An empty
// file name or a null holder makes both fail before the disk is touched.
CXMLDOMParser::CXMLDOMParser(CString file) : m_sFile(std::move(file)) {}

CXMLDOMParser::~CXMLDOMParser() = default;

BOOL CXMLDOMParser::OpenDocument(CString path, detail::XmlDocument& document)
{
    std::string reason;
    document = detail::LoadXmlFile(path, reason);
    return document ? TRUE : FALSE;
}

int CXMLDOMParser::GetNodeCount(const CXmlNodeList& nodes)
{
    return nodes.size() > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(nodes.size());
}

BOOL CXMLDOMParser::GetNode(const CXmlNodeList& nodes, int index, CXmlNode& node)
{
    // With three nodes, index 3 or -1 fails and leaves node unchanged.
    if (index < 0 || index >= GetNodeCount(nodes))
        return FALSE;
    node = nodes[static_cast<std::size_t>(index)];
    return TRUE;
}

BOOL CXMLDOMParser::Load(CString listPath, CString soundPath, CXmlHolder* holder)
{
    if (m_sFile.IsEmpty() || holder == nullptr)
        return FALSE;
    // The selected nodes point into this document, so it must outlive both reads below.
    detail::XmlDocument document;
    if (!OpenDocument(m_sFile, document))
        return FALSE;
    holder->ReadSoundNodes(detail::SelectElements(*document, soundPath));
    holder->ReadListNodes(detail::SelectElements(*document, listPath));
    return TRUE;
}

BOOL CXMLDOMParser::Save(CString listName, CString soundName, CXmlHolder* holder, int)
{
    if (m_sFile.IsEmpty() || holder == nullptr)
        return FALSE;
    CString text;
    // The text is complete in memory before the file is replaced, so a refusal here leaves the old
    // file intact.
    if (!holder->WriteXmlText(std::move(listName), std::move(soundName), text))
        return FALSE;
    std::string reason;
    return detail::ReplaceFileContents(m_sFile, text.view(), reason) ? TRUE : FALSE;
}
