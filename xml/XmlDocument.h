// Owners of libxml2's documents and XPath objects, and the parse and selection steps of loading an
// XML file, with libxml2's error output kept away from the terminal.
#pragma once

#include "platform/core/UniqueFd.h"
#include "xml/XmlNode.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <cstdint>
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

    // Whether an error was reported; the first one's line (0 when it has none) and message (UTF-8,
    // as libxml2 writes it, without the file's name).
    bool Failed() const { return m_failed; }
    long FirstLine() const { return m_line; }
    const std::string& FirstMessage() const { return m_message; }

private:
    static void OnStructured(void* self, xmlError* error);
    static void OnGeneric(void* self, const char* format, ...);

    bool m_failed {};
    long m_line {};
    std::string m_message;
    xmlStructuredErrorFunc m_oldStructured {};
    void* m_oldStructuredContext {};
    xmlGenericErrorFunc m_oldGeneric {};
    void* m_oldGenericContext {};
};

// The largest file the loader reads: above any file a save can write (a save writes at most
// 4 GiB - 1 bytes), so that every file the library wrote loads back, yet a bound on what a stray
// file can make the loader take on.
inline constexpr std::uint64_t kMaxXmlFileBytes = std::uint64_t { 4 } << 30;

// No network, no external DTD, external entities left unexpanded (neither XML_PARSE_NOENT nor
// XML_PARSE_DTDLOAD), and not XML_PARSE_HUGE, so that libxml2's limits hold: they bound single
// constructs (a text or a name of 10 MB, nesting) and entity expansion, not the size of a document,
// and in libxml2 2.9 XML_PARSE_HUGE would turn the checks of entity expansion off altogether. The
// tree is only read, never changed, and no reader looks at text between elements, so blank text is
// dropped and short texts are stored inside their nodes, sparing allocations on a large list.
inline constexpr int kXmlParseOptions = XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_COMPACT;

// Why a document did not load: the line of the text where the parser stopped (0 when the failure
// is not in the text, such as a file that cannot be opened) and the reason, in the process code
// page, without the file's name: the parser's message or the OS's text.
struct XmlLoadError {
    long line {};
    std::string message;

    // "line 12: message", or the message alone when there is no line.
    std::string Describe() const;
};

// Parses a whole document from bytes, decoding by its own declaration (UTF-8 without one). The
// network, external entities and the external DTD are never loaded and libxml2's limits on huge
// constructs and entity expansion stay in force. A document that is not well-formed (namespaces
// included) gives null and its first error in reason, as "name:line: message"; name labels it.
XmlDocument ParseXml(std::string_view bytes, const char* name, std::string& reason);

// Opens the file at path for a parse; nothing held, with the reason in error, when it is missing,
// unreadable, a folder or larger than kMaxXmlFileBytes.
UniqueFd OpenXmlFile(const char* path, XmlLoadError& error);

// Parses the file at path (used byte for byte) as it is read, so that its bytes are never held
// whole; the same rules as ParseXml. Null with the error when the file is missing, unreadable,
// larger than kMaxXmlFileBytes or not well-formed.
XmlDocument LoadXmlFile(const char* path, XmlLoadError& error);
// The same, with the error as "path:line: message" or "path: message".
XmlDocument LoadXmlFile(const char* path, std::string& reason);

// The elements that an XPath expression selects, in document order; empty when it selects none
// or is not a valid expression.
CXmlNodeList SelectElements(const xmlDoc& document, const char* path);

} // namespace detail
