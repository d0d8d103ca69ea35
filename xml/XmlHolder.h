// The reading and writing operations through which the XML parser fills and saves a map.
#pragma once

#include "host/Export.h"
#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"
#include "xml/XmlNode.h"

class VUREDOD_API CXmlHolder {
public:
    virtual ~CXmlHolder() = default;

    // The List elements of the list section, in document order.
    virtual void ReadListNodes(const CXmlNodeList& nodes) = 0;
    // The List elements of the sound section, in document order.
    virtual void ReadSoundNodes(const CXmlNodeList& nodes) = 0;
    // Builds the whole file text with the given element names into out (replacing it).
    virtual BOOL WriteXmlText(CString list, CString sound, CString& out) = 0;

protected:
    CXmlHolder() = default;
    CXmlHolder(const CXmlHolder&) = default;
    CXmlHolder& operator=(const CXmlHolder&) = default;
};
