// The fuzz targets of the alert files load each input twice, through the streaming read and through
// the tree, and stop at the first input where the two differ in what the map holds or reports.
#pragma once

#include "platform/core/CString.h"
#include "xml/FileErrors.h"
#include "xml/XMLDOMParser.h"

#include <cstdlib>
#include <string>

namespace fuzz_support {

// What one load of path through route gives: its result, the reason recorded for the file (empty
// when it loaded whole) and the map's text as a save writes it.
struct LoadSeen {
    BOOL loaded {};
    std::string reason;
    std::string text;

    bool operator==(const LoadSeen&) const = default;
};

template <class Map>
LoadSeen LoadThrough(detail::XmlLoadRoute route, const char* path, Map& map, const char* listPath, const char* soundPath,
                     const char* listElement, const char* soundElement)
{
    detail::ForgetFileErrors();
    LoadSeen seen;
    seen.loaded = detail::LoadXmlElements(path, listPath, soundPath, map, route);
    std::string file;
    detail::LastLoadError(file, seen.reason);
    CString text;
    map.WriteXmlText(listElement, soundElement, text);
    seen.text = text.str();
    return seen;
}

// Loads path through both routes into map and a map of its own; aborts when they differ.
template <class Map>
bool LoadBothWays(const char* path, Map& map, const char* listPath, const char* soundPath, const char* listElement,
                  const char* soundElement)
{
    Map tree;
    const LoadSeen byTree = LoadThrough(detail::XmlLoadRoute::Tree, path, tree, listPath, soundPath, listElement,
                                        soundElement);
    const LoadSeen streamed = LoadThrough(detail::XmlLoadRoute::Streaming, path, map, listPath, soundPath,
                                          listElement, soundElement);
    if (!(streamed == byTree))
        std::abort();
    return streamed.loaded != FALSE;
}

} // namespace fuzz_support
