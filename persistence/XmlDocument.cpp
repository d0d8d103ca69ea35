// Parsing and selection on libxml2 for the XML files' loader.
#include "persistence/XmlDocument.h"

#include "platform/core/Exceptions.h"
#include "platform/core/File.h"

#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <cstdint>
#include <mutex>

namespace detail {

namespace {

// Far above any real file (a list of 10,000 conditions is about 1.5 MB, a busy day's history a
// few MB); larger input is refused before it is read into memory.
constexpr std::uint64_t kMaxFileBytes = 256u << 20;

// No network, no external DTD, external entities left unexpanded (neither XML_PARSE_NOENT nor
// XML_PARSE_DTDLOAD), and not XML_PARSE_HUGE, so that libxml2's size and depth limits hold. The
// tree is only read, never changed, and no reader looks at text between elements, so blank text
// is dropped and short texts are stored inside their nodes, sparing allocations on a large list.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_COMPACT;

void SwallowXPathError(void*, xmlError*) {}

} // namespace

void InitXmlLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xmlAddEncodingAlias("CP950", "BIG5");
        xmlAddEncodingAlias("CP936", "GB2312");
    });
}

ScopedXmlErrors::ScopedXmlErrors()
{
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
    if (!errors->m_first.empty() || error == nullptr)
        return;
    std::string text = error->file != nullptr ? error->file : "";
    text += ':' + std::to_string(error->line) + ": ";
    text += error->message != nullptr ? error->message : "error";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    errors->m_first = std::move(text);
}

// Generic messages come in pieces from a few corners of libxml2 without a structured error; only
// that something went wrong matters for the load.
void ScopedXmlErrors::OnGeneric(void* self, const char*, ...)
{
    auto* errors = static_cast<ScopedXmlErrors*>(self);
    if (errors->m_first.empty())
        errors->m_first = "libxml2 reported an error";
}

XmlDocument ParseXml(std::string_view bytes, const char* name, std::string& reason)
{
    ScopedXmlErrors errors;
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        reason = std::string(name) + ": too large";
        return nullptr;
    }
    const XmlParserCtxt ctxt(xmlNewParserCtxt());
    if (!ctxt) {
        reason = "out of memory";
        return nullptr;
    }
    XmlDocument doc(xmlCtxtReadMemory(ctxt.get(), bytes.data(), static_cast<int>(bytes.size()), name,
                                      nullptr, kParseOptions));
    // The DOM the files were made for rejects an undeclared namespace prefix; libxml2 only warns.
    if (doc && (ctxt->wellFormed == 0 || ctxt->nsWellFormed == 0))
        doc.reset();
    if (!doc)
        reason = errors.FirstError().empty() ? std::string(name) + ": not well-formed" : errors.FirstError();
    return doc;
}

XmlDocument LoadXmlFile(const char* path, std::string& reason)
{
    std::string bytes;
    try {
        CFile file;
        CFileException error;
        if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary, &error)) {
            reason = std::string(path) + ": cannot open (errno " + std::to_string(error.m_lOsError) + ")";
            return nullptr;
        }
        const std::uint64_t length = file.GetLength();
        if (length > kMaxFileBytes) {
            reason = std::string(path) + ": too large (" + std::to_string(length) + " bytes)";
            return nullptr;
        }
        bytes.resize(static_cast<std::size_t>(length));
        bytes.resize(file.Read(bytes.data(), static_cast<UINT>(bytes.size())));
    } catch (CFileException* e) {
        reason = std::string(path) + ": read error (errno " + std::to_string(e->m_lOsError) + ")";
        e->Delete();
        return nullptr;
    }
    return ParseXml(bytes, path, reason);
}

CXmlNodeList SelectElements(const xmlDoc& document, const char* path)
{
    ScopedXmlErrors errors;
    CXmlNodeList nodes;
    const XPathContext context(xmlXPathNewContext(const_cast<xmlDoc*>(&document)));
    if (!context)
        return nodes;
    context->error = &SwallowXPathError;
    const XPathObject result(xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(path), context.get()));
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
