// A pool of container nodes allocated a block at a time, shared by the linked collections.
#pragma once

#include "platform/core/Exceptions.h"
#include "platform/core/WinTypes.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace detail {

// Many small nodes cost one allocation per block, and a freed node is reused before a new block is
// taken. Blocks live until Clear, so the address of a freed node stays readable until then: the
// containers mark freed nodes and can refuse a stale POSITION instead of reading freed memory.
// Node needs an `m_pNext` member of type Node*, which links the free nodes.
template <class Node>
class NodePool {
public:
    // blockSize: the number of nodes per allocation; a count below 1 is a caller's fault.
    explicit NodePool(INT_PTR blockSize)
        : m_blockSize(blockSize > 0 ? static_cast<std::size_t>(blockSize) : 0)
    {
        if (blockSize <= 0)
            AfxThrowInvalidArgException();
    }
    NodePool(const NodePool&) = delete;
    NodePool& operator=(const NodePool&) = delete;

    // A node in its freed state (as the container left it, or value-initialised when new).
    Node* Allocate()
    {
        if (!m_pFree) {
            m_blocks.push_back(std::make_unique<Node[]>(m_blockSize));
            Node* const block = m_blocks.back().get();
            // Threaded back to front so that nodes are handed out in address order.
            for (std::size_t i = m_blockSize; i-- > 0;) {
                block[i].m_pNext = m_pFree;
                m_pFree = &block[i];
            }
        }
        Node* const node = m_pFree;
        m_pFree = node->m_pNext;
        node->m_pNext = nullptr;
        return node;
    }

    void Free(Node* node) noexcept
    {
        node->m_pNext = m_pFree;
        m_pFree = node;
    }

    // Releases every block; every node handed out becomes invalid.
    void Clear() noexcept
    {
        m_pFree = nullptr;
        std::vector<std::unique_ptr<Node[]>>().swap(m_blocks);
    }

private:
    std::vector<std::unique_ptr<Node[]>> m_blocks;
    Node* m_pFree { nullptr };
    std::size_t m_blockSize { 0 };
};

} // namespace detail
