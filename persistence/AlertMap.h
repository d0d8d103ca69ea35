// The keyed containers of alert items by symbol ID, each with a sound setting, and their XML files:
// CAlertMap<CAlertItem> (the alert list) and CAlertMap<CAlertHistItem> (today's history).
#pragma once

#include "host/Export.h"
#include "platform/core/CString.h"
#include "platform/core/MapStringToOb.h"
#include "platform/core/WinTypes.h"
#include "xml/XmlHolder.h"

class CAlertItem;
class CAlertHistItem;

// The map owns its items; a key may hold a null item, which every operation skips. Instantiated
// for CAlertItem and CAlertHistItem only (AlertMap.cpp); copy and comparison are the alert map's.
template <class T>
class VUREDOD_API CAlertMap : public CMapStringToOb, public CXmlHolder {
public:
    CAlertMap() : CMapStringToOb(10) {}
    ~CAlertMap() override;
    CAlertMap(const CAlertMap&) = delete;

    // A deep copy: the items are copied without their quote keys. The alert map only.
    CAlertMap& operator=(const CAlertMap& other);
    // Same sound setting and, key by key in enumeration order, the same records with the same
    // options; two empty maps are not equal, so that an update of an empty map is never skipped.
    // The alert map only.
    BOOL IsEqual(const CAlertMap& other) const;

    // Empties the sound setting and deletes every item.
    void RemoveAllItems();

    CString GetSoundPath() const { return m_sSoundPath; }
    void SetSoundPath(const CString& path) { m_sSoundPath = path; }

    // The elements of the list section, grouped into items by their ID; adds to what is held.
    void ReadListNodes(const CXmlNodeList& nodes) override;
    void ReadSoundNodes(const CXmlNodeList& nodes) override;
    BOOL WriteXmlText(CString list, CString sound, CString& out) override;

    int m_bSoundEnable {};
    CString m_sSoundPath;
};

// Defined for the alert map alone (a history item has no copy): the history map's are declared and
// never defined, so a use of one fails to link.
template <>
CAlertMap<CAlertItem>& CAlertMap<CAlertItem>::operator=(const CAlertMap<CAlertItem>& other);
template <>
BOOL CAlertMap<CAlertItem>::IsEqual(const CAlertMap<CAlertItem>& other) const;

extern template class CAlertMap<CAlertItem>;
extern template class CAlertMap<CAlertHistItem>;
