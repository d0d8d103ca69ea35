// Reading the elements that plain paths select from an XML file as libxml2 parses it, without
// building the document's tree: their attributes, decoded as the tree would hold them.
#pragma once

#include "xml/XmlNode.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace detail {

// An absolute path of element names without a namespace, "/Result/AlertList/List", the one kind of
// expression the streaming read follows; not Plain() for any other text.
class ElementPath {
public:
    explicit ElementPath(std::string_view text);
    bool Plain() const { return !m_names.empty(); }
    const std::vector<std::string>& Names() const { return m_names; }

private:
    std::vector<std::string> m_names;
};

// The elements one read selected, each with its line and its attributes without a namespace, their
// values decoded (character and entity references) and converted to the process code page once,
// when the element is read. An attribute's name is resolved once, as it is read, to a number of
// this read's table of names, so that a look-up compares numbers.
class StreamedElements {
public:
    explicit StreamedElements(std::size_t paths);
    StreamedElements(const StreamedElements&) = delete;
    StreamedElements& operator=(const StreamedElements&) = delete;

    // The elements the path of that index selected, in document order; valid while this lives.
    CXmlNodeList Nodes(std::size_t path) const;

    // The value of the element's attribute of that name; false when it has none.
    bool Find(std::uint32_t element, const char* name, std::string_view& value) const;
    long Line(std::uint32_t element) const { return m_elements[element].line; }

    // For the reader: a new element selected by the paths marked in selected, then its attributes.
    void AddElement(long line, const std::vector<bool>& selected);
    void AddAttribute(std::uint32_t name, std::string_view value);
    // Converts the values that are not ASCII to the process code page, at the end of a read.
    void Convert();
    // The number of the attribute name, entered into the table the first time it is seen.
    std::uint32_t NameNumber(std::string_view name);

private:
    static constexpr std::uint32_t kNoName = UINT32_MAX;

    struct Element {
        std::size_t firstAttribute;
        long line;
        std::uint32_t attributes;
    };
    struct Attribute {
        std::uint32_t name;
        std::uint32_t size;
        std::size_t offset; // in m_text
    };

    struct CallerName {
        const char* pointer {};
        std::string text;
        std::uint32_t number {};
    };

    std::uint32_t Lookup(std::string_view name) const;
    std::uint32_t CallerNumber(const char* name) const;
    void Rehash();

    std::vector<Element> m_elements;
    std::vector<Attribute> m_attributes;
    std::string m_text;
    // The values that are not ASCII, in UTF-8 until Convert, each ended by a terminator, and the
    // attributes they belong to.
    std::string m_utf8;
    std::vector<std::size_t> m_unconverted;
    std::vector<std::vector<std::uint32_t>> m_selected;
    std::vector<std::string> m_names;
    // Open addressing on the names' hash: each slot holds a number of m_names or kNoName.
    std::vector<std::uint32_t> m_slots;
    mutable std::array<CallerName, 64> m_callers {};
};

enum class StreamOutcome {
    Read,          // well-formed; out holds the selected elements
    NotWellFormed, // the parser stopped at an error (reported by the tree's parse of the same file)
    NeedsTree,     // the document has a document type declaration, whose entities and defaults the
                   // tree applies, or memory ran short: the tree's parse takes the file over
};

// Parses the open file (path names it in libxml2's messages) with the same options and safety as
// ParseXml, keeping only the elements the plain paths select.
StreamOutcome ReadSelectedElements(int fd, const char* path, const std::vector<ElementPath>& paths,
                                   StreamedElements& out);

} // namespace detail
