// CArray and its pointer and UINT forms CPtrArray and CUIntArray: the framework's growable arrays.
#pragma once

#include "platform/core/Exceptions.h"
#include "platform/core/Object.h"
#include "platform/core/WinTypes.h"

#include <type_traits>
#include <vector>

// Indexes outside the array, negative sizes and counts throw CInvalidArgException, where the
// framework would only assert and then read or write past the storage.
// ARG_TYPE is how elements are passed in; an element of the array itself may be passed.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
    // A vector<bool> hands out proxies, not the element references this interface returns.
    static_assert(!std::is_same_v<TYPE, bool>, "CArray<bool> is not supported");

public:
    CArray() = default;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_data.empty() ? TRUE : FALSE; }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }

    // New elements are value-initialised (null for pointers, 0 for numbers).
    void SetSize(INT_PTR nNewSize)
    {
        if (nNewSize < 0)
            AfxThrowInvalidArgException();
        m_data.resize(static_cast<std::size_t>(nNewSize));
    }

    // Empties the array and frees its storage.
    void RemoveAll() { std::vector<TYPE>().swap(m_data); }
    // Frees the storage beyond the elements held, which the growth of the array left.
    void FreeExtra() { m_data.shrink_to_fit(); }

    const TYPE& GetAt(INT_PTR nIndex) const { return m_data[Checked(nIndex)]; }
    TYPE& GetAt(INT_PTR nIndex) { return m_data[Checked(nIndex)]; }
    void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { m_data[Checked(nIndex)] = newElement; }
    const TYPE& ElementAt(INT_PTR nIndex) const { return m_data[Checked(nIndex)]; }
    TYPE& ElementAt(INT_PTR nIndex) { return m_data[Checked(nIndex)]; }
    const TYPE& operator[](INT_PTR nIndex) const { return m_data[Checked(nIndex)]; }
    TYPE& operator[](INT_PTR nIndex) { return m_data[Checked(nIndex)]; }

    // Null when the array is empty; valid until the array next changes size.
    const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
    TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }

    // Returns the new element's index.
    INT_PTR Add(ARG_TYPE newElement)
    {
        m_data.push_back(newElement);
        return GetUpperBound();
    }

    // Appends src (which may be this array) and returns the index of its first element here.
    INT_PTR Append(const CArray& src)
    {
        const INT_PTR first = GetSize();
        InsertAt(first, &src);
        return first;
    }

    void Copy(const CArray& src)
    {
        if (&src != this)
            m_data = src.m_data;
    }

    // Inserts nCount copies before nIndex; an index past the end first extends the array to it
    // with value-initialised elements, as the framework does.
    void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1)
    {
        if (nIndex < 0 || nCount < 0)
            AfxThrowInvalidArgException();
        if (nCount == 0)
            return;
        const TYPE copy(newElement);
        if (nIndex > GetSize())
            SetSize(nIndex);
        m_data.insert(m_data.begin() + nIndex, static_cast<std::size_t>(nCount), copy);
    }

    // Inserts the elements of pNewArray (which may be this array) before nStartIndex.
    void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray)
    {
        if (!pNewArray || nStartIndex < 0)
            AfxThrowInvalidArgException();
        if (pNewArray == this)
            InsertRange(nStartIndex, std::vector<TYPE>(m_data));
        else
            InsertRange(nStartIndex, pNewArray->m_data);
    }

    // Removes nCount elements from nIndex on, closing the gap.
    void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1)
    {
        if (nIndex < 0 || nCount < 0 || nIndex > GetSize() - nCount)
            AfxThrowInvalidArgException();
        m_data.erase(m_data.begin() + nIndex, m_data.begin() + nIndex + nCount);
    }

private:
    // elements must not be this array's own storage.
    void InsertRange(INT_PTR nStartIndex, const std::vector<TYPE>& elements)
    {
        if (elements.empty())
            return;
        if (nStartIndex > GetSize())
            SetSize(nStartIndex);
        m_data.insert(m_data.begin() + nStartIndex, elements.begin(), elements.end());
    }

    std::size_t Checked(INT_PTR nIndex) const
    {
        if (nIndex < 0 || nIndex >= GetSize())
            AfxThrowInvalidArgException();
        return static_cast<std::size_t>(nIndex);
    }

    std::vector<TYPE> m_data;
};

// An array of untyped pointers that it does not own.
class CPtrArray : public CArray<void*, void*> {};

class CUIntArray : public CArray<UINT, UINT> {};
