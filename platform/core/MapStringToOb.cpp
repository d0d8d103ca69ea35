// CMapStringToOb: hashing, the ordered bucket chains, growth and enumeration.
#include "platform/core/MapStringToOb.h"

#include "platform/core/Exceptions.h"
#include "platform/core/ShortKeyHash.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

namespace {

std::uint64_t Load64(const char* p)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

std::uint32_t Load32(const char* p)
{
    std::uint32_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// Key comparison inline, a word at a time: the library's memcmp is a call through the PLT, which
// costs more than comparing a symbol ID of a few bytes.
bool SameKey(std::string_view stored, std::string_view key)
{
    std::size_t n = key.size();
    if (stored.size() != n)
        return false;
    const char* a = stored.data();
    const char* b = key.data();
    if (n >= 8) {
        for (; n > 8; a += 8, b += 8, n -= 8) {
            if (Load64(a) != Load64(b))
                return false;
        }
        return Load64(a + n - 8) == Load64(b + n - 8);
    }
    if (n >= 4)
        return Load32(a) == Load32(b) && Load32(a + n - 4) == Load32(b + n - 4);
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

// The buckets, and with them the enumeration order, follow the low half of the ordered mix.
UINT HashKey(std::string_view key) { return static_cast<UINT>(detail::ShortKeyHash<detail::KeyMix::Ordered>(key)); }

} // namespace

CMapStringToOb::CMapStringToOb(INT_PTR nBlockSize)
    : m_pool(nBlockSize)
{
}

CMapStringToOb::~CMapStringToOb() = default;

// The private helpers below are declared inline so that they are inlined into the exported
// members: an exported function of a shared library could be interposed, so it is never inlined.

// The bucket is the hash scaled to the table (no division), so the bucket index never decreases as
// the hash grows: with every chain sorted by (hash, key), enumerating the buckets in turn yields the
// keys in (hash, key) order whatever the table size.
inline std::size_t CMapStringToOb::BucketOf(UINT hash, std::size_t bucketCount)
{
    return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * bucketCount) >> 32);
}

inline const CMapStringToOb::CAssoc* CMapStringToOb::Find(std::string_view key) const
{
    if (m_buckets.empty())
        return nullptr;
    const UINT hash = HashKey(key);
    for (const CAssoc* assoc = m_buckets[BucketOf(hash, m_buckets.size())];
         assoc && assoc->m_nHashValue <= hash; assoc = assoc->m_pNext) {
        if (assoc->m_nHashValue == hash && SameKey(assoc->m_key.view(), key))
            return assoc;
    }
    return nullptr;
}

// The link that points at key's association, or at the first association that sorts after key
// (where key would be inserted). The table must be allocated.
inline CMapStringToOb::CAssoc** CMapStringToOb::FindLink(std::string_view key, UINT hash)
{
    CAssoc** link = &m_buckets[BucketOf(hash, m_buckets.size())];
    for (; *link; link = &(*link)->m_pNext) {
        const CAssoc& assoc = **link;
        if (assoc.m_nHashValue > hash || (assoc.m_nHashValue == hash && assoc.m_key.view() >= key))
            break;
    }
    return link;
}

inline CMapStringToOb::CAssoc* CMapStringToOb::FirstFrom(std::size_t bucket) const
{
    for (; bucket < m_buckets.size(); ++bucket) {
        if (m_buckets[bucket])
            return m_buckets[bucket];
    }
    return nullptr;
}

BOOL CMapStringToOb::Lookup(detail::MapKey key, CObject*& rValue) const
{
    const CAssoc* const assoc = Find(key.text);
    if (!assoc)
        return FALSE;
    rValue = assoc->m_pValue;
    return TRUE;
}

BOOL CMapStringToOb::LookupKey(detail::MapKey key, LPCTSTR& rKey) const
{
    const CAssoc* const assoc = Find(key.text);
    if (!assoc)
        return FALSE;
    rKey = assoc->m_key.GetString();
    return TRUE;
}

CObject* const* CMapStringToOb::LookupSlot(detail::MapKey key) const
{
    const CAssoc* const assoc = Find(key.text);
    return assoc ? &assoc->m_pValue : nullptr;
}

CObject*& CMapStringToOb::operator[](detail::MapKey key)
{
    const UINT hash = HashKey(key.text);
    if (m_buckets.empty())
        m_buckets.assign(m_nHashTableSize, nullptr);
    CAssoc** link = FindLink(key.text, hash);
    if (*link && (*link)->m_nHashValue == hash && SameKey((*link)->m_key.view(), key.text))
        return (*link)->m_pValue;

    // The key is copied before anything changes, so a failed allocation leaves the map as it was.
    CString keyCopy(key.text);
    // A load of at most one key per bucket keeps the chains short; doubling keeps growth amortised.
    if (static_cast<std::uint64_t>(m_nCount) >= m_nHashTableSize
        && m_nHashTableSize <= std::numeric_limits<UINT>::max() / 2) {
        Rehash(m_nHashTableSize * 2);
        link = FindLink(key.text, hash);
    }
    CAssoc* const assoc = m_pool.Allocate();
    assoc->m_key = std::move(keyCopy);
    assoc->m_pValue = nullptr;
    assoc->m_nHashValue = hash;
    assoc->m_bFree = false;
    assoc->m_pNext = *link;
    *link = assoc;
    ++m_nCount;
    KeysChanged();
    return assoc->m_pValue;
}

BOOL CMapStringToOb::RemoveKey(detail::MapKey key)
{
    if (m_buckets.empty())
        return FALSE;
    const UINT hash = HashKey(key.text);
    CAssoc** const link = FindLink(key.text, hash);
    CAssoc* const assoc = *link;
    if (!assoc || assoc->m_nHashValue != hash || !SameKey(assoc->m_key.view(), key.text))
        return FALSE;
    *link = assoc->m_pNext;
    assoc->m_key = CString();
    assoc->m_pValue = nullptr;
    assoc->m_bFree = true;
    m_pool.Free(assoc);
    --m_nCount;
    KeysChanged();
    return TRUE;
}

void CMapStringToOb::RemoveAll()
{
    std::vector<CAssoc*>().swap(m_buckets);
    m_pool.Clear();
    if (m_nCount != 0)
        KeysChanged();
    m_nCount = 0;
    m_nHashTableSize = m_nInitialHashTableSize;
}

POSITION CMapStringToOb::GetStartPosition() const
{
    return reinterpret_cast<POSITION>(FirstFrom(0));
}

void CMapStringToOb::GetNextAssoc(POSITION& rNextPosition, CString& rKey, CObject*& rValue) const
{
    const CAssoc* const assoc = reinterpret_cast<const CAssoc*>(rNextPosition);
    if (!assoc || assoc->m_bFree)
        AfxThrowInvalidArgException();
    rKey = assoc->m_key;
    rValue = assoc->m_pValue;
    CAssoc* next = assoc->m_pNext;
    if (!next)
        next = FirstFrom(BucketOf(assoc->m_nHashValue, m_buckets.size()) + 1);
    rNextPosition = reinterpret_cast<POSITION>(next);
}

void CMapStringToOb::InitHashTable(UINT hashSize, BOOL bAllocNow)
{
    if (hashSize == 0)
        AfxThrowInvalidArgException();
    m_nInitialHashTableSize = hashSize;
    if (m_nCount > 0) {
        Rehash(hashSize);
        return;
    }
    m_nHashTableSize = hashSize;
    if (bAllocNow)
        m_buckets.assign(hashSize, nullptr);
    else
        std::vector<CAssoc*>().swap(m_buckets);
}

// The old table is walked in enumeration order, in which the new bucket indexes never decrease,
// so appending each association to the chain being built keeps every new chain sorted.
void CMapStringToOb::Rehash(UINT hashSize)
{
    std::vector<CAssoc*> buckets(hashSize, nullptr);
    CAssoc* last = nullptr;
    std::size_t lastBucket = 0;
    for (CAssoc* head : m_buckets) {
        for (CAssoc* assoc = head; assoc;) {
            CAssoc* const next = assoc->m_pNext;
            const std::size_t bucket = BucketOf(assoc->m_nHashValue, hashSize);
            assoc->m_pNext = nullptr;
            if (last && bucket == lastBucket)
                last->m_pNext = assoc;
            else
                buckets[bucket] = assoc;
            last = assoc;
            lastBucket = bucket;
            assoc = next;
        }
    }
    m_buckets.swap(buckets);
    m_nHashTableSize = hashSize;
}
