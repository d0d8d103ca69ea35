// The parsed elements that the XML files' readers work on: attribute texts by name, with an absent
// attribute told apart from an empty one.
#pragma once

#include "platform/core/CString.h"

#include <cstdint>
#include <vector>

namespace detail {
class StreamedElements;
}

// One element of a loaded document, or of the elements a streaming read kept; valid while that
// document or that read (CXMLDOMParser::Load) lives.
class CXmlNode {
public:
    explicit CXmlNode(const void* element) : m_element(element) {}
    CXmlNode(const detail::StreamedElements& read, std::uint32_t index) : m_element(nullptr), m_read(&read), m_index(index)
    {
    }

    // The attribute's text with entities decoded, converted to the process code page (a character
    // the code page cannot hold becomes '?'); false when the element has no such attribute.
    bool GetAttribute(const char* name, CString& value) const;
    bool HasAttribute(const char* name) const;
    // The line of the file the element stands on (where its start tag ends); 0 for a null node.
    long GetLine() const;

private:
    const void* m_element; // the library's element node, or null for an element of a read
    const detail::StreamedElements* m_read {};
    std::uint32_t m_index {};
};

// The elements an absolute path selected, in document order.
using CXmlNodeList = std::vector<CXmlNode>;
