// Parsing and selection on libxml2 for the XML files' loader.
#include "xml/XmlDocument.h"

#include "platform/core/CodePage.h"
#include "platform/core/File.h"
#include "platform/core/UniqueFd.h"

#include <libxml/SAX2.h>
#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>

namespace detail {

namespace {

// libxml2 keeps a node's line in 16 bits and stops counting at 65535, while a day's history has
// millions of lines. The element's true line also goes into its psvi, which nothing else uses in
// these documents (there is no schema validation); CXmlNode::GetLine reads it back.
constexpr unsigned kLastShortLine = 65535;

// Stands in for libxml2's own start-element handler: it lets that handler build the node, then
// adds the true line where the short field has run out.
void StartElementKeepingLine(void* context, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri,
                             int namespaceCount, const xmlChar** namespaces, int attributeCount, int defaulted,
                             const xmlChar** attributes)
{
    auto* const ctxt = static_cast<xmlParserCtxt*>(context);
    // Taken before the call, because the handler makes the new element the current node. If the
    // current node is still the parent afterwards, no element was added and the parent must not be
    // given this line.
    xmlNode* const parent = ctxt->node;
    xmlSAX2StartElementNs(context, localname, prefix, uri, namespaceCount, namespaces, attributeCount, defaulted,
                          attributes);
    xmlNode* const element = ctxt->node;
    if (element != nullptr && element != parent && element->line == kLastShortLine && ctxt->input != nullptr
        && ctxt->input->line >= static_cast<int>(kLastShortLine))
        element->psvi = reinterpret_cast<void*>(static_cast<std::intptr_t>(ctxt->input->line));
}

// Each parse gets a fresh context with the line-keeping handler installed. The result is null when
// memory runs out, which callers must check before using it.
XmlParserCtxt NewContext()
{
    XmlParserCtxt ctxt(xmlNewParserCtxt());
    if (ctxt && ctxt->sax != nullptr)
        ctxt->sax->startElementNs = &StartElementKeepingLine;
    return ctxt;
}

// Keeps XPath errors from being printed; SelectElements sees a failed evaluation by its missing
// result.
void SwallowXPathError(void*, xmlError*) {}

// Keeps the document only when it is well-formed; the DOM the files were made for rejects an
// undeclared namespace prefix, of which libxml2 only warns.
XmlDocument Checked(XmlDocument doc, const xmlParserCtxt& ctxt, const ScopedXmlErrors& errors, XmlLoadError& error)
{
    if (doc && (ctxt.wellFormed == 0 || ctxt.nsWellFormed == 0))
        doc.reset();
    // The captured error only supplies the text and line; whether the load failed is decided by
    // the document alone. When no handler was called, a fixed text is used and the line is 0.
    if (!doc) {
        error.line = errors.FirstLine();
        error.message = errors.Failed() ? FromUtf8(errors.FirstMessage()) : std::string("not well-formed");
    }
    return doc;
}

// Gives "a.xml:12: message", or "a.xml: message" when the line is 0, meaning unknown.
std::string WithName(const char* name, const XmlLoadError& error)
{
    std::string text = name;
    if (error.line > 0)
        text += ':' + std::to_string(error.line);
    return text + ": " + error.message;
}

} // namespace

// May be called from several threads and as often as needed; the work is done once. The aliases
// let a file that declares CP950 or CP936 as its encoding be read with libxml2's converter for
// BIG5 or GB2312.
void InitXmlLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xmlAddEncodingAlias("CP950", "BIG5");
        xmlAddEncodingAlias("CP936", "GB2312");
    });
}

// Remembers the current handlers and puts itself in their place. Scopes may nest, as when
// LoadXmlFile is called inside another one, but must end in reverse order on the same thread so
// that each restores what it found.
ScopedXmlErrors::ScopedXmlErrors()
{
    // The library has to be initialised before its global handlers are read.
    InitXmlLibrary();
    m_oldStructured = xmlStructuredError;
    m_oldStructuredContext = xmlStructuredErrorContext;
    m_oldGeneric = xmlGenericError;
    m_oldGenericContext = xmlGenericErrorContext;
    xmlSetStructuredErrorFunc(this, &ScopedXmlErrors::OnStructured);
    xmlSetGenericErrorFunc(this, &ScopedXmlErrors::OnGeneric);
}

ScopedXmlErrors::~ScopedXmlErrors()
{
    xmlSetStructuredErrorFunc(m_oldStructuredContext, m_oldStructured);
    xmlSetGenericErrorFunc(m_oldGenericContext, m_oldGeneric);
}

void ScopedXmlErrors::OnStructured(void* self, xmlError* error)
{
    auto* errors = static_cast<ScopedXmlErrors*>(self);
    // Only the first error is kept, as later ones are often just consequences of it.
    if (errors->m_failed || error == nullptr)
        return;
    errors->m_failed = true;
    errors->m_line = error->line > 0 ? error->line : 0;
    std::string text = error->message != nullptr ? error->message : "error";
    // libxml2 ends its messages with a newline, which would break the one-line reason.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    errors->m_message = std::move(text);
}

// Generic messages come in pieces from a few corners of libxml2 without a structured error; only
// that something went wrong matters for the load.
void ScopedXmlErrors::OnGeneric(void* self, const char*, ...)
{
    auto* errors = static_cast<ScopedXmlErrors*>(self);
    if (errors->m_failed)
        return;
    errors->m_failed = true;
    errors->m_message = "libxml2 reported an error";
}

std::string XmlLoadError::Describe() const
{
    return line > 0 ? "line " + std::to_string(line) + ": " + message : message;
}

XmlDocument ParseXml(std::string_view bytes, const char* name, std::string& reason)
{
    ScopedXmlErrors errors;
    // xmlCtxtReadMemory takes the size as an int, so a longer text has to be refused before the
    // cast below.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        reason = std::string(name) + ": too large";
        return nullptr;
    }
    const XmlParserCtxt ctxt = NewContext();
    if (!ctxt) {
        reason = "out of memory";
        return nullptr;
    }
    XmlLoadError error;
    XmlDocument doc = Checked(XmlDocument(xmlCtxtReadMemory(ctxt.get(), bytes.data(), static_cast<int>(bytes.size()),
                                                            name, nullptr, kXmlParseOptions)),
                              *ctxt, errors, error);
    // The reason is written only on failure; after a successful parse it holds whatever the caller
    // had in it.
    if (!doc)
        reason = WithName(name, error);
    return doc;
}

UniqueFd OpenXmlFile(const char* path, XmlLoadError& error)
{
    UniqueFd fd;
    // An open interrupted by a signal is tried again; any other error ends the loop and is
    // reported below.
    do
        fd.Reset(::open(path, O_RDONLY | O_CLOEXEC));
    while (!fd && errno == EINTR);
    struct stat st {};
    // errno comes from whichever call failed, and it is turned into text before the descriptor is
    // closed on return.
    if (!fd || ::fstat(fd.Get(), &st) != 0) {
        error.message = OsErrorText(errno);
        return UniqueFd();
    }
    // Opening a directory for reading succeeds on Linux and only the read fails, so it is turned
    // down here with the system's own reason.
    if (S_ISDIR(st.st_mode)) {
        error.message = OsErrorText(EISDIR);
        return UniqueFd();
    }
    if (static_cast<std::uint64_t>(st.st_size) > kMaxXmlFileBytes) {
        // The shift by 30 turns bytes into whole GiB: 2147483648 would give 2.
        error.message = "larger than " + std::to_string(kMaxXmlFileBytes >> 30) + " GiB ("
                        + std::to_string(st.st_size) + " bytes)";
        return UniqueFd();
    }
    return fd;
}

XmlDocument LoadXmlFile(const char* path, XmlLoadError& error)
{
    ScopedXmlErrors errors;
    // Clears what an earlier load left in the caller's error, so that an old line number cannot
    // appear beside a new message.
    error = XmlLoadError {};
    const UniqueFd fd = OpenXmlFile(path, error);
    if (!fd)
        return nullptr;
    const XmlParserCtxt ctxt = NewContext();
    if (!ctxt) {
        error.message = OsErrorText(ENOMEM);
        return nullptr;
    }
    // libxml2 reads the descriptor in small pieces as it parses and leaves it open.
    return Checked(XmlDocument(xmlCtxtReadFd(ctxt.get(), fd.Get(), path, nullptr, kXmlParseOptions)), *ctxt, errors,
                   error);
}

// The same load for callers that want one text, with the path and line put in front of the
// message.
XmlDocument LoadXmlFile(const char* path, std::string& reason)
{
    XmlLoadError error;
    XmlDocument doc = LoadXmlFile(path, error);
    if (!doc)
        reason = WithName(path, error);
    return doc;
}

// A path that does not compile, one that matches nothing and a lack of memory all give an empty
// list; the caller cannot tell them apart.
CXmlNodeList SelectElements(const xmlDoc& document, const char* path)
{
    ScopedXmlErrors errors;
    CXmlNodeList nodes;
    // The XPath interface takes a non-const document, hence the cast.
    const XPathContext context(xmlXPathNewContext(const_cast<xmlDoc*>(&document)));
    if (!context)
        return nodes;
    context->error = &SwallowXPathError;
    const XPathObject result(xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(path), context.get()));
    // A path can also evaluate to a number, text or boolean, and an empty match may come without a
    // node set.
    if (!result || result->type != XPATH_NODESET || result->nodesetval == nullptr)
        return nodes;
    const xmlNodeSet& set = *result->nodesetval;
    nodes.reserve(static_cast<std::size_t>(set.nodeNr));
    for (int i = 0; i < set.nodeNr; ++i)
        if (set.nodeTab[i] != nullptr && set.nodeTab[i]->type == XML_ELEMENT_NODE)
            nodes.emplace_back(set.nodeTab[i]);
    return nodes;
}

} // namespace detail
