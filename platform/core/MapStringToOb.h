// CMapStringToOb: the framework's hash map from byte-string keys to CObject pointers.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/NodePool.h"
#include "platform/core/Object.h"
#include "platform/core/WinTypes.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace detail {

// A key argument in any of the string forms callers hold, taken as a view so that a lookup by a
// record's symbol code never builds a CString. A null pointer is the empty key.
struct MapKey {
    MapKey(std::string_view key) : text(key) {} // NOLINT: implicit by design
    MapKey(const char* key) : text(key ? std::string_view(key) : std::string_view()) {} // NOLINT
    MapKey(const CString& key) : text(key.view()) {} // NOLINT
    MapKey(const std::string& key) : text(key) {} // NOLINT
    std::string_view text;
};

} // namespace detail

// Keys are compared byte for byte: case counts, and so does every byte of a double-byte character.
// The map does not own its values. The table grows with the number of keys, so lookups stay fast
// without an InitHashTable call. Enumeration runs in bucket order, and buckets and chains are kept
// in (hash, key) order; the order therefore depends only on which keys are held, not on the order
// they were added or the table size, and two maps with the same keys enumerate in step.
// During an enumeration, removing the association that GetNextAssoc just returned (or changing any
// value) is safe and neither skips nor repeats another key. Removing the association that the
// POSITION designates makes the POSITION stale: using it throws, as long as no insertion has reused
// the association since. RemoveAll invalidates every POSITION.
class CMapStringToOb : public CObject {
public:
    // nBlockSize: how many associations are allocated at a time (at least 1).
    explicit CMapStringToOb(INT_PTR nBlockSize = 10);
    ~CMapStringToOb() override;

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0 ? TRUE : FALSE; }

    // rValue is left as it was when the key is absent.
    BOOL Lookup(detail::MapKey key, CObject*& rValue) const;
    // rKey: the map's own copy of the key, valid while the key stays in the map.
    BOOL LookupKey(detail::MapKey key, LPCTSTR& rKey) const;
    // Where key's value is kept, null when the key is absent: the place stays as long as the key
    // stays in the map (while GetKeyVersion does not move), whatever values are set meanwhile.
    CObject* const* LookupSlot(detail::MapKey key) const;

    // The value slot of key, created with a null value when the key is absent.
    CObject*& operator[](detail::MapKey key);
    // Replaces the value of an existing key in place; the enumeration order does not change.
    void SetAt(detail::MapKey key, CObject* newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(detail::MapKey key);
    // Removes every key and frees the table; the values are not deleted.
    void RemoveAll();

    // Null when the map is empty.
    POSITION GetStartPosition() const;
    // Returns the association at rNextPosition and moves it to the next one (null after the last).
    void GetNextAssoc(POSITION& rNextPosition, CString& rKey, CObject*& rValue) const;

    // Moves on whenever a key is added or removed (not when a value changes). Safe to read from
    // any thread while the map's own thread changes it: a reader that sees the number it saw
    // before may take the keys it knew then as still held.
    std::uint64_t GetKeyVersion() const { return m_keyVersion.load(std::memory_order_acquire); }

    UINT GetHashTableSize() const { return m_nHashTableSize; }
    // Sets the number of buckets (at least 1), now or at the first insertion; keys already held are
    // redistributed. The table still grows later when the keys outnumber the buckets.
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE);

private:
    // 56 bytes on a 64-bit build; keys of up to 15 bytes ("2330.TW") need no allocation of their own.
    struct CAssoc {
        CAssoc* m_pNext { nullptr };
        CString m_key;
        CObject* m_pValue { nullptr };
        UINT m_nHashValue { 0 };
        bool m_bFree { true };
    };

    static std::size_t BucketOf(UINT hash, std::size_t bucketCount);
    const CAssoc* Find(std::string_view key) const;
    CAssoc** FindLink(std::string_view key, UINT hash);
    CAssoc* FirstFrom(std::size_t bucket) const;
    void Rehash(UINT hashSize);
    // The map has one writer at a time, so the version moves without a read-modify-write.
    void KeysChanged() { m_keyVersion.store(m_keyVersion.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

    std::vector<CAssoc*> m_buckets;
    detail::NodePool<CAssoc> m_pool;
    INT_PTR m_nCount { 0 };
    UINT m_nHashTableSize { 17 };
    // The size InitHashTable chose (or the default), to which RemoveAll returns.
    UINT m_nInitialHashTableSize { 17 };
    std::atomic<std::uint64_t> m_keyVersion { 0 };
};
