// CPtrList: linking, unlinking and the checks that turn a bad POSITION into an exception.
#include "platform/core/PtrList.h"

#include "platform/core/Exceptions.h"

// Keeps a doubly linked chain of pool nodes in which the ends hold null links, and hands out node
// addresses as POSITIONs. Every insertion goes through NewNode and every single removal through
// FreeNode, so links, head, tail and count change together there. Callers' POSITIONs pass through
// NodeAt before they are followed, and end operations pass through Required.
CPtrList::CPtrList(INT_PTR nBlockSize)
    : m_pool(nBlockSize)
{
}

CPtrList::~CPtrList() = default;

CPtrList::CNode* CPtrList::NodeAt(POSITION position)
{
    CNode* const node = reinterpret_cast<CNode*>(position);
    // Null is tested first because the second test reads the node. A freed node whose memory a
    // later insert has reused passes as the new element.
    if (!node || node->m_pPrev == node)
        AfxThrowInvalidArgException();
    return node;
}

// Links a new node between prev and next (either may be null at an end of the list).
CPtrList::CNode* CPtrList::NewNode(CNode* prev, CNode* next, void* data)
{
    // Allocation comes before any link changes, so if it throws the list is as it was. In an empty
    // list prev and next are both null, and the node becomes head and tail at once.
    CNode* const node = m_pool.Allocate();
    node->m_pPrev = prev;
    node->m_pNext = next;
    node->m_data = data;
    (prev ? prev->m_pNext : m_pHead) = node;
    (next ? next->m_pPrev : m_pTail) = node;
    ++m_nCount;
    return node;
}

void CPtrList::FreeNode(CNode* node)
{
    (node->m_pPrev ? node->m_pPrev->m_pNext : m_pHead) = node->m_pNext;
    (node->m_pNext ? node->m_pNext->m_pPrev : m_pTail) = node->m_pPrev;
    // Marked only after the neighbours are joined, since the steps above still read m_pPrev. Free
    // then reuses m_pNext for the pool's chain.
    node->m_pPrev = node;
    node->m_data = nullptr;
    m_pool.Free(node);
    --m_nCount;
}

CPtrList::CNode* CPtrList::Required(CNode* end)
{
    if (!end)
        AfxThrowInvalidArgException();
    return end;
}

void*& CPtrList::GetHead() { return Required(m_pHead)->m_data; }
void* CPtrList::GetHead() const { return Required(m_pHead)->m_data; }
void*& CPtrList::GetTail() { return Required(m_pTail)->m_data; }
void* CPtrList::GetTail() const { return Required(m_pTail)->m_data; }

void* CPtrList::RemoveHead()
{
    CNode* const node = Required(m_pHead);
    // Read before FreeNode, which clears m_data.
    void* const data = node->m_data;
    FreeNode(node);
    return data;
}

void* CPtrList::RemoveTail()
{
    CNode* const node = Required(m_pTail);
    void* const data = node->m_data;
    FreeNode(node);
    return data;
}

POSITION CPtrList::AddHead(void* newElement) { return ToPosition(NewNode(nullptr, m_pHead, newElement)); }
POSITION CPtrList::AddTail(void* newElement) { return ToPosition(NewNode(m_pTail, nullptr, newElement)); }

void CPtrList::RemoveAll()
{
    // Gives the blocks back without visiting nodes, so no earlier POSITION may be used afterwards,
    // not even to have it refused.
    m_pool.Clear();
    m_pHead = nullptr;
    m_pTail = nullptr;
    m_nCount = 0;
}

void*& CPtrList::GetNext(POSITION& rPosition)
{
    CNode* const node = NodeAt(rPosition);
    // The position moves on before the element is returned, so the caller may remove that element
    // and continue.
    rPosition = ToPosition(node->m_pNext);
    return node->m_data;
}

void* CPtrList::GetNext(POSITION& rPosition) const
{
    const CNode* const node = NodeAt(rPosition);
    rPosition = ToPosition(node->m_pNext);
    return node->m_data;
}

void*& CPtrList::GetPrev(POSITION& rPosition)
{
    CNode* const node = NodeAt(rPosition);
    rPosition = ToPosition(node->m_pPrev);
    return node->m_data;
}

void* CPtrList::GetPrev(POSITION& rPosition) const
{
    const CNode* const node = NodeAt(rPosition);
    rPosition = ToPosition(node->m_pPrev);
    return node->m_data;
}

void*& CPtrList::GetAt(POSITION position) { return NodeAt(position)->m_data; }
void* CPtrList::GetAt(POSITION position) const { return NodeAt(position)->m_data; }
void CPtrList::SetAt(POSITION position, void* newElement) { NodeAt(position)->m_data = newElement; }
void CPtrList::RemoveAt(POSITION position) { FreeNode(NodeAt(position)); }

POSITION CPtrList::InsertBefore(POSITION position, void* newElement)
{
    if (!position)
        return AddHead(newElement);
    CNode* const next = NodeAt(position);
    // Before the head, next->m_pPrev is null, which makes NewNode update m_pHead.
    return ToPosition(NewNode(next->m_pPrev, next, newElement));
}

POSITION CPtrList::InsertAfter(POSITION position, void* newElement)
{
    if (!position)
        return AddTail(newElement);
    CNode* const prev = NodeAt(position);
    return ToPosition(NewNode(prev, prev->m_pNext, newElement));
}

POSITION CPtrList::Find(void* searchValue, POSITION startAfter) const
{
    // Starting past startAfter lets a caller pass the last match to find the next duplicate.
    CNode* node = startAfter ? NodeAt(startAfter)->m_pNext : m_pHead;
    while (node && node->m_data != searchValue)
        node = node->m_pNext;
    return ToPosition(node);
}

POSITION CPtrList::FindIndex(INT_PTR nIndex) const
{
    // With three elements, index 2 takes two steps and index 3 gives null; this bound keeps the
    // walk from needing a null test.
    if (nIndex < 0 || nIndex >= m_nCount)
        return nullptr;
    CNode* node = m_pHead;
    for (; nIndex > 0; --nIndex)
        node = node->m_pNext;
    return ToPosition(node);
}
