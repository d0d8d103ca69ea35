// The streaming read of the alert files: libxml2's SAX2 parser with element callbacks of our own
// that keep the selected elements' attributes and let everything else pass.
#include "xml/XmlStream.h"

#include "platform/core/CodePage.h"
#include "xml/XmlDocument.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <exception>
#include <memory>
#include <new>

namespace detail {

ElementPath::ElementPath(std::string_view text)
{
    // A name of letters, digits and "_-.", not beginning with a digit, "-" or "."; anything more
    // (a predicate, an axis, a wildcard, a prefix, an attribute step) is left to XPath.
    const auto plainName = [](std::string_view name) {
        if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_'))
            return false;
        return std::all_of(name.begin(), name.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
        });
    };
    if (text.empty() || text[0] != '/')
        return;
    std::vector<std::string> names;
    for (std::size_t at = 1;;) {
        const std::size_t end = std::min(text.find('/', at), text.size());
        const std::string_view name = text.substr(at, end - at);
        if (!plainName(name))
            return;
        names.emplace_back(name);
        if (end == text.size())
            break;
        at = end + 1;
    }
    m_names = std::move(names);
}

namespace {

std::uint32_t HashName(std::string_view name)
{
    std::uint32_t hash = 2166136261u;
    for (const char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

} // namespace

StreamedElements::StreamedElements(std::size_t paths) : m_selected(paths), m_slots(16, kNoName) {}

CXmlNodeList StreamedElements::Nodes(std::size_t path) const
{
    CXmlNodeList nodes;
    nodes.reserve(m_selected[path].size());
    for (const std::uint32_t element : m_selected[path])
        nodes.emplace_back(*this, element);
    return nodes;
}

std::uint32_t StreamedElements::Lookup(std::string_view name) const
{
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = HashName(name) & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t number = m_slots[slot];
        if (number == kNoName || m_names[number] == name)
            return number;
    }
}

void StreamedElements::Rehash()
{
    std::vector<std::uint32_t> slots(m_slots.size() * 2, kNoName);
    const std::size_t mask = slots.size() - 1;
    for (std::uint32_t number = 0; number < m_names.size(); ++number) {
        std::size_t slot = HashName(m_names[number]) & mask;
        while (slots[slot] != kNoName)
            slot = (slot + 1) & mask;
        slots[slot] = number;
    }
    m_slots = std::move(slots);
}

std::uint32_t StreamedElements::NameNumber(std::string_view name)
{
    const std::uint32_t known = Lookup(name);
    if (known != kNoName)
        return known;
    m_names.emplace_back(name);
    m_callers = {};
    // Half full at most, so that a probe for a name the file does not hold ends soon.
    if (m_names.size() * 2 > m_slots.size())
        Rehash();
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = HashName(name) & mask;
    while (m_slots[slot] != kNoName)
        slot = (slot + 1) & mask;
    m_slots[slot] = static_cast<std::uint32_t>(m_names.size() - 1);
    return m_slots[slot];
}

void StreamedElements::AddElement(long line, const std::vector<bool>& selected)
{
    const auto number = static_cast<std::uint32_t>(m_elements.size());
    m_elements.push_back(Element { m_attributes.size(), line, 0 });
    for (std::size_t path = 0; path < selected.size(); ++path)
        if (selected[path])
            m_selected[path].push_back(number);
}

void StreamedElements::AddAttribute(std::uint32_t name, std::string_view value)
{
    ++m_elements.back().attributes;
    // ASCII is the same bytes in every code page the library runs in, and most values are ASCII.
    if (std::all_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        m_attributes.push_back(Attribute { name, static_cast<std::uint32_t>(value.size()), m_text.size() });
        m_text.append(value);
        return;
    }
    m_unconverted.push_back(m_attributes.size());
    m_attributes.push_back(Attribute { name, 0, 0 });
    m_utf8.append(value);
    m_utf8.push_back('\0');
}

void StreamedElements::Convert()
{
    if (m_unconverted.empty())
        return;
    // One conversion of all the values, each ended by its terminator, gives what converting each on
    // its own gives: the parser's text is valid UTF-8, and a character the code page lacks becomes
    // '?' whatever stands around it.
    const std::string converted = FromUtf8(m_utf8);
    std::size_t at = 0;
    for (const std::size_t index : m_unconverted) {
        const std::size_t end = std::min(converted.find('\0', at), converted.size());
        Attribute& attribute = m_attributes[index];
        attribute.offset = m_text.size();
        attribute.size = static_cast<std::uint32_t>(end - at);
        m_text.append(converted, at, end - at);
        at = std::min(end + 1, converted.size());
    }
    m_unconverted.clear();
    std::string().swap(m_utf8);
}

std::uint32_t StreamedElements::CallerNumber(const char* name) const
{
    // Readers ask for the same few names, given as literals, over and over: a name is hashed once
    // per pointer, and a hit is confirmed by its text, as a caller may reuse a buffer for another.
    const auto bits = reinterpret_cast<std::uintptr_t>(name);
    CallerName& cached = m_callers[((bits >> 3) ^ (bits >> 11)) % m_callers.size()];
    if (cached.pointer == name && std::strcmp(name, cached.text.c_str()) == 0)
        return cached.number;
    const std::uint32_t number = Lookup(name);
    cached.text = name;
    cached.pointer = name;
    cached.number = number;
    return number;
}

bool StreamedElements::Find(std::uint32_t element, const char* name, std::string_view& value) const
{
    if (name == nullptr)
        return false;
    const std::uint32_t number = CallerNumber(name);
    if (number == kNoName)
        return false;
    const Element& e = m_elements[element];
    const Attribute* const first = m_attributes.data() + e.firstAttribute;
    for (const Attribute* a = first; a != first + e.attributes; ++a)
        if (a->name == number) {
            value = std::string_view(m_text.data() + a->offset, a->size);
            return true;
        }
    return false;
}

namespace {

struct XmlCharFree {
    void operator()(xmlChar* text) const { xmlFree(text); }
};
struct NodeListFree {
    void operator()(xmlNode* list) const { xmlFreeNodeList(list); }
};

// The state of one streaming read, reached from the parser's callbacks through the context's
// _private pointer.
class Reader {
public:
    Reader(const std::vector<ElementPath>& paths, StreamedElements& out)
        : m_paths(paths), m_matched(paths.size(), 0), m_selected(paths.size(), false), m_out(out)
    {
    }

    void Start(const xmlChar* localname, const xmlChar* uri, int attributes, const xmlChar** values, long line);
    void End();

    // Set when the read stopped short of the end for a document type declaration or for want of
    // memory: the tree's parse takes the file over.
    bool failed {};

private:
    std::uint32_t NumberOf(const xmlChar* name, std::size_t position);
    void Keep(std::uint32_t name, const xmlChar* value, const xmlChar* end);

    const std::vector<ElementPath>& m_paths;
    int m_depth {};
    // For each path, how many of its names the open elements match from the root down.
    std::vector<int> m_matched;
    std::vector<bool> m_selected;
    StreamedElements& m_out;
    // The parser hands the names out of its dictionary, one pointer per name, and elements of a
    // list repeat their attributes in the same order: the name last seen at a position comes first.
    std::array<std::pair<const xmlChar*, std::uint32_t>, 32> m_recent {};
    std::vector<std::pair<const xmlChar*, std::uint32_t>> m_seen;
    std::string m_resolved;
};

std::uint32_t Reader::NumberOf(const xmlChar* name, std::size_t position)
{
    if (position < m_recent.size() && m_recent[position].first == name)
        return m_recent[position].second;
    std::uint32_t number = 0;
    const auto seen = std::find_if(m_seen.begin(), m_seen.end(), [name](const auto& e) { return e.first == name; });
    if (seen != m_seen.end()) {
        number = seen->second;
    } else {
        number = m_out.NameNumber(reinterpret_cast<const char*>(name));
        m_seen.emplace_back(name, number);
    }
    if (position < m_recent.size())
        m_recent[position] = { name, number };
    return number;
}

// A value that the parser rewrote (for a reference or a blank to normalise) comes as a copy that
// ends with a terminator, any other as a piece of its input that ends at the quote; in a rewritten
// value an ampersand stands for a reference that the tree's attribute node resolves. Without a
// document type declaration that is "&#38;" (an ampersand of the text) and nothing else, so it is
// replaced here; any other reference goes through the same libxml2 functions as the tree's.
void Reader::Keep(std::uint32_t name, const xmlChar* value, const xmlChar* end)
{
    std::string_view text(reinterpret_cast<const char*>(value), static_cast<std::size_t>(end - value));
    std::unique_ptr<xmlChar, XmlCharFree> resolved;
    if (*end == 0 && text.find('&') != std::string_view::npos) {
        constexpr std::string_view kAmpersand = "&#38;";
        m_resolved.clear();
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t amp = text.find('&', at);
            m_resolved.append(text.substr(at, amp - at));
            if (amp == std::string_view::npos)
                break;
            if (text.substr(amp, kAmpersand.size()) != kAmpersand) {
                const std::unique_ptr<xmlNode, NodeListFree> list(
                    xmlStringLenGetNodeList(nullptr, value, static_cast<int>(end - value)));
                resolved.reset(xmlNodeListGetString(nullptr, list.get(), 1));
                m_resolved = resolved ? reinterpret_cast<const char*>(resolved.get()) : "";
                break;
            }
            m_resolved += '&';
            at = amp + kAmpersand.size();
        }
        text = m_resolved;
    }
    m_out.AddAttribute(name, text);
}

// The element is selected by each path whose names the open elements and this one match all the
// way; XPath's name test without a prefix matches an element in no namespace only. Of its
// attributes, those with a prefix are in a namespace and no reader asks for them.
void Reader::Start(const xmlChar* localname, const xmlChar* uri, int attributes, const xmlChar** values, long line)
{
    ++m_depth;
    bool selected = false;
    for (std::size_t path = 0; path < m_paths.size(); ++path) {
        const std::vector<std::string>& names = m_paths[path].Names();
        m_selected[path] = false;
        if (m_matched[path] != m_depth - 1 || m_depth > static_cast<int>(names.size()) || uri != nullptr
            || names[static_cast<std::size_t>(m_depth - 1)] != reinterpret_cast<const char*>(localname))
            continue;
        m_matched[path] = m_depth;
        if (m_depth == static_cast<int>(names.size())) {
            m_selected[path] = true;
            selected = true;
        }
    }
    if (!selected)
        return;
    m_out.AddElement(line, m_selected);
    // Each attribute comes as five pointers: local name, prefix, namespace, value and its end.
    for (int i = 0; i < attributes; ++i) {
        const xmlChar* const* const attribute = values + 5 * static_cast<std::ptrdiff_t>(i);
        if (attribute[1] == nullptr)
            Keep(NumberOf(attribute[0], static_cast<std::size_t>(i)), attribute[3], attribute[4]);
    }
}

void Reader::End()
{
    for (int& matched : m_matched)
        if (matched == m_depth)
            matched = m_depth - 1;
    --m_depth;
}

xmlParserCtxt& ContextOf(void* context)
{
    return *static_cast<xmlParserCtxt*>(context);
}

Reader& ReaderOf(void* context)
{
    return *static_cast<Reader*>(ContextOf(context)._private);
}

// No exception may cross the parser's C frames: a failure stops the parse and leaves the file to the
// tree's parse, which reports it.
template <class Step>
void Guarded(void* context, Step step)
{
    try {
        step();
    } catch (const std::exception&) {
        ReaderOf(context).failed = true;
        xmlStopParser(&ContextOf(context));
    }
}

void OnStartElement(void* context, const xmlChar* localname, const xmlChar*, const xmlChar* uri, int, const xmlChar**,
                    int attributes, int defaulted, const xmlChar** values)
{
    Guarded(context, [&] {
        const xmlParserCtxt& ctxt = ContextOf(context);
        // The tree leaves out the attributes a DTD adds (the last ones), as the loader asks for.
        ReaderOf(context).Start(localname, uri, attributes - defaulted, values,
                                ctxt.input != nullptr ? ctxt.input->line : 0);
    });
}

void OnEndElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    ReaderOf(context).End();
}

void OnDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    ReaderOf(context).failed = true;
    xmlStopParser(&ContextOf(context));
}

} // namespace

StreamOutcome ReadSelectedElements(int fd, const char* path, const std::vector<ElementPath>& paths,
                                   StreamedElements& out)
{
    const ScopedXmlErrors errors;
    const XmlParserCtxt ctxt(xmlNewParserCtxt());
    if (!ctxt || ctxt->sax == nullptr)
        return StreamOutcome::NeedsTree;
    // No document, no text, comments or references: the elements' callbacks alone. The handler's
    // error callbacks and the entity look-up stay libxml2's, as for the tree.
    xmlSAXHandler& sax = *ctxt->sax;
    sax.startDocument = nullptr;
    sax.endDocument = nullptr;
    sax.characters = nullptr;
    sax.ignorableWhitespace = nullptr;
    sax.cdataBlock = nullptr;
    sax.comment = nullptr;
    sax.processingInstruction = nullptr;
    sax.reference = nullptr;
    sax.startElement = nullptr;
    sax.endElement = nullptr;
    sax.internalSubset = &OnDocumentType;
    sax.externalSubset = nullptr;
    sax.startElementNs = &OnStartElement;
    sax.endElementNs = &OnEndElement;
    Reader reader(paths, out);
    ctxt->_private = &reader;
    // libxml2 reads the descriptor in small pieces as it parses and leaves it open; there is no tree
    // to free, as no callback builds one.
    const XmlDocument none(xmlCtxtReadFd(ctxt.get(), fd, path, nullptr, kXmlParseOptions));
    if (reader.failed)
        return StreamOutcome::NeedsTree;
    if (ctxt->wellFormed == 0 || ctxt->nsWellFormed == 0)
        return StreamOutcome::NotWellFormed;
    try {
        out.Convert();
    } catch (const std::bad_alloc&) {
        return StreamOutcome::NeedsTree;
    }
    return StreamOutcome::Read;
}

} // namespace detail
