// Owners of libxml2's documents and XPath objects, and the parse and selection steps of loading an
// XML file, with libxml2's error output kept away from the terminal.
#pragma once

#include "persistence/XmlNode.h"

#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <memory>
#include <string>
#include <string_view>

namespace detail {

struct XmlDocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct XmlParserCtxtFree {
    void operator()(xmlParserCtxt* ctxt) const { xmlFreeParserCtxt(ctxt); }
};
struct XPathContextFree {
    void operator()(xmlXPathContext* ctxt) const { xmlXPathFreeContext(ctxt); }
};
struct XPathObjectFree {
    void operator()(xmlXPathObject* object) const { xmlXPathFreeObject(object); }
};

// A parsed document; the nodes selected from it live as long as it does.
using XmlDocument = std::unique_ptr<xmlDoc, XmlDocFree>;
using XmlParserCtxt = std::unique_ptr<xmlParserCtxt, XmlParserCtxtFree>;
using XPathContext = std::unique_ptr<xmlXPathContext, XPathContextFree>;
using XPathObject = std::unique_ptr<xmlXPathObject, XPathObjectFree>;

// Initialises libxml2 once per process and maps the declared encodings of the Windows version's
// files onto the code pages that wrote them: "big5" onto CP950 and "gb2312" onto CP936, since the
// files hold characters of those supersets (a GBK character in a file declared gb2312 is common).
void InitXmlLibrary();

// For its lifetime, the calling thread's libxml2 errors are collected here instead of being
// printed. libxml2 keeps its handlers per thread, so loads on two threads do not meet; the
// handlers in force before are restored at the end.
class ScopedXmlErrors {
public:
    ScopedXmlErrors();
    ~ScopedXmlErrors();
    ScopedXmlErrors(const ScopedXmlErrors&) = delete;
    ScopedXmlErrors& operator=(const ScopedXmlErrors&) = delete;

    // The first error reported, as "name:line: message"; empty when there was none.
    const std::string& FirstError() const { return m_first; }

private:
    static void OnStructured(void* self, xmlError* error);
    static void OnGeneric(void* self, const char* format, ...);

    std::string m_first;
    xmlStructuredErrorFunc m_oldStructured {};
    void* m_oldStructuredContext {};
    xmlGenericErrorFunc m_oldGeneric {};
    void* m_oldGenericContext {};
};

// Parses a whole document from bytes, decoding by its own declaration (UTF-8 without one). The
// network, external entities and the external DTD are never loaded and libxml2's limits on huge
// input stay in force. A document that is not well-formed (namespaces included) gives null and
// its first error in reason; name labels the errors.
XmlDocument ParseXml(std::string_view bytes, const char* name, std::string& reason);

// Reads and parses the file at path (used byte for byte); null with the reason when the file is
// missing, unreadable, larger than any alert file could be or not well-formed.
XmlDocument LoadXmlFile(const char* path, std::string& reason);

// The elements that an XPath expression selects, in document order; empty when it selects none
// or is not a valid expression.
CXmlNodeList SelectElements(const xmlDoc& document, const char* path);

} // namespace detail
