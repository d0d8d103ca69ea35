// Attribute reading of a parsed element: entities decoded, UTF-8 turned into the process code page.
#include "xml/XmlNode.h"

#include "platform/core/CodePage.h"
#include "xml/XmlStream.h"

#include <libxml/tree.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

// The element's own attribute of that name without a namespace, as the files write them; an
// attribute a DTD would default is not in the file and does not count.
const xmlAttr* FindAttribute(const void* element, const char* name)
{
    if (element == nullptr || name == nullptr)
        return nullptr;
    const auto* node = static_cast<const xmlNode*>(element);
    for (const xmlAttr* attr = node->properties; attr != nullptr; attr = attr->next)
        if (attr->ns == nullptr && std::strcmp(reinterpret_cast<const char*>(attr->name), name) == 0)
            return attr;
    return nullptr;
}

struct XmlCharFree {
    void operator()(xmlChar* text) const { xmlFree(text); }
};

void AssignConverted(const xmlChar* utf8, CString& value)
{
    const char* text = utf8 != nullptr ? reinterpret_cast<const char*>(utf8) : "";
    const std::string_view view(text);
    // ASCII is the same bytes in every code page the library runs in, and most attributes are
    // ASCII; assigning in place also keeps the caller's buffer.
    if (std::all_of(view.begin(), view.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        value = text;
    else
        value = CString(FromUtf8(view));
}

} // namespace

bool CXmlNode::GetAttribute(const char* name, CString& value) const
{
    if (m_read != nullptr) {
        // The read converted the value already.
        std::string_view text;
        if (!m_read->Find(m_index, name, text))
            return false;
        value = CString(text);
        return true;
    }
    const xmlAttr* attr = FindAttribute(m_element, name);
    if (attr == nullptr)
        return false;
    const xmlNode* children = attr->children;
    if (children == nullptr) {
        value.Empty();
    } else if (children->next == nullptr && children->type == XML_TEXT_NODE) {
        AssignConverted(children->content, value);
    } else {
        // Entity references that the parser kept as nodes are replaced by their text here.
        const std::unique_ptr<xmlChar, XmlCharFree> text(xmlNodeListGetString(attr->doc, children, 1));
        AssignConverted(text.get(), value);
    }
    return true;
}

bool CXmlNode::HasAttribute(const char* name) const
{
    std::string_view text;
    return m_read != nullptr ? m_read->Find(m_index, name, text) : FindAttribute(m_element, name) != nullptr;
}

long CXmlNode::GetLine() const
{
    if (m_read != nullptr)
        return m_read->Line(m_index);
    if (m_element == nullptr)
        return 0;
    // libxml2 stops counting at 65535; the loader keeps the lines beyond in psvi (XmlDocument.cpp).
    const auto* node = static_cast<const xmlNode*>(m_element);
    if (node->line == 65535 && node->psvi != nullptr)
        return static_cast<long>(reinterpret_cast<std::intptr_t>(node->psvi));
    return node->line;
}
