// CPtrList: the framework's doubly linked list of untyped pointers, addressed by POSITION.
#pragma once

#include "platform/core/NodePool.h"
#include "platform/core/Object.h"
#include "platform/core/WinTypes.h"

// A POSITION designates one element and stays valid across inserts and removals of other elements.
// Head and tail operations on an empty list, a null POSITION where an element is needed, and a
// POSITION whose element was removed throw CInvalidArgException (a removed element's POSITION is
// recognised until its node is reused by a later insert or the list is emptied). The list does not
// own the pointers it holds.
class CPtrList : public CObject {
public:
    // nBlockSize: how many elements are allocated at a time (at least 1).
    explicit CPtrList(INT_PTR nBlockSize = 10);
    ~CPtrList() override;

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0 ? TRUE : FALSE; }

    void*& GetHead();
    void* GetHead() const;
    void*& GetTail();
    void* GetTail() const;
    void* RemoveHead();
    void* RemoveTail();
    POSITION AddHead(void* newElement);
    POSITION AddTail(void* newElement);
    void RemoveAll();

    // Null when the list is empty.
    POSITION GetHeadPosition() const { return ToPosition(m_pHead); }
    POSITION GetTailPosition() const { return ToPosition(m_pTail); }
    // Return the element at rPosition and move rPosition to the next (previous) one, null past the end.
    void*& GetNext(POSITION& rPosition);
    void* GetNext(POSITION& rPosition) const;
    void*& GetPrev(POSITION& rPosition);
    void* GetPrev(POSITION& rPosition) const;

    void*& GetAt(POSITION position);
    void* GetAt(POSITION position) const;
    void SetAt(POSITION position, void* newElement);
    void RemoveAt(POSITION position);
    // A null position inserts at the head (InsertBefore) or the tail (InsertAfter).
    POSITION InsertBefore(POSITION position, void* newElement);
    POSITION InsertAfter(POSITION position, void* newElement);

    // The first element equal to searchValue after startAfter (from the head when null); null if none.
    POSITION Find(void* searchValue, POSITION startAfter = nullptr) const;
    // The element at a zero-based index; null when the index is outside the list.
    POSITION FindIndex(INT_PTR nIndex) const;

private:
    // A freed node points back at itself, which no element in the list does.
    struct CNode {
        CNode* m_pNext { nullptr };
        CNode* m_pPrev { nullptr };
        void* m_data { nullptr };
    };

    static POSITION ToPosition(CNode* node) { return reinterpret_cast<POSITION>(node); }
    static CNode* NodeAt(POSITION position);
    CNode* NewNode(CNode* prev, CNode* next, void* data);
    void FreeNode(CNode* node);
    static CNode* Required(CNode* end);

    detail::NodePool<CNode> m_pool;
    CNode* m_pHead { nullptr };
    CNode* m_pTail { nullptr };
    INT_PTR m_nCount { 0 };
};
