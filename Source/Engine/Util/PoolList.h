#pragma once
// A doubly linked list whose nodes come from a node array given to it once; it never allocates per
// element. Taking from an exhausted pool or removing from an empty list is outside the contract:
// callers test Size against PoolSize, or Empty, first.

#include "Source/Engine/Memory/NewArray.h"
#include "Source/Engine/Util/NodeList.h"

namespace Util {

class PoolListBase {
public:
    using NodeHeader = Util::NodeHeader;

    PoolListBase() { SetPool(nullptr, 0); }
    PoolListBase(const PoolListBase&) = delete;
    PoolListBase& operator=(const PoolListBase&) = delete;

    /// An empty list over nodes already chained through `next` (the last null).
    void SetPool(NodeHeader* nodes, int count);
    /// Takes the first free node and appends it; returns it for the caller to fill.
    NodeHeader* PushBack();
    /// Moves the first node to the free list. Free nodes have no `prev`, which tells them apart.
    void PopFront();
    /// Moves the node to the free list; returns the node that followed it (the sentinel when last).
    NodeHeader* Erase(NodeHeader* node);
    /// Moves every node to the free list, in list order, ahead of the nodes already free.
    void Clear();
    bool Empty() const { return size == 0; }

    NodeHeader* First() { return tail.next; }
    NodeHeader* End() { return &tail; }

    int size;
    NodeHeader tail;
    NodeHeader* freeList;
    NodeHeader* poolHead;
    int poolSize;
    int peakSize;
};

/// A pooled list of T over `count` nodes taken from the Main heap.
template <typename T>
class PoolList : public PoolListBase {
public:
    struct NodeType {
        NodeHeader header;
        T value;
    };

    explicit PoolList(int count, eMemMgrTag tag = eMemMgrTag_Utils) { TakePool(*this, count, tag); }
    ~PoolList() { GivePool(*this); }

    /// Gives `list` an empty list over `count` nodes of this type from the Main heap; false (the list
    /// then has no nodes) when they cannot be had.
    static bool TakePool(PoolListBase& list, int count, eMemMgrTag tag) {
        NodeType* nodes = NewArray<NodeType>(Memory::GlobalHeapMain, tag, static_cast<unsigned long>(count));
        if (!nodes) count = 0;
        for (int i = 0; i < count; ++i) nodes[i].header = {nullptr, i + 1 < count ? &nodes[i + 1].header : nullptr};
        list.SetPool(nodes ? &nodes[0].header : nullptr, count);
        return nodes != nullptr;
    }
    /// Returns the nodes that TakePool gave `list`; the list is left without nodes.
    static void GivePool(PoolListBase& list) {
        DeleteArray(Memory::GlobalHeapMain, reinterpret_cast<NodeType*>(list.poolHead), static_cast<unsigned long>(list.poolSize));
        list.SetPool(nullptr, 0);
    }

    /// Appends a copy of the value.
    void PushBack(const T& value) { Value(PoolListBase::PushBack()) = value; }
    static T& Value(NodeHeader* node) { return reinterpret_cast<NodeType*>(node)->value; }
    /// True when the node is one of this list's nodes and linked into the list (not free).
    bool Holds(const NodeHeader* node) const {
        const auto* first = reinterpret_cast<const unsigned char*>(poolHead);
        const auto* p = reinterpret_cast<const unsigned char*>(node);
        if (!first || p < first || p >= first + static_cast<size_t>(poolSize) * sizeof(NodeType)) return false;
        if ((p - first) % sizeof(NodeType) != 0) return false;
        return node->prev != nullptr;
    }
    /// The node that holds a value of a list of this type.
    static NodeHeader* NodeOf(T* value) {
        constexpr size_t kValueOffset = (sizeof(NodeHeader) + alignof(T) - 1) / alignof(T) * alignof(T);
        return reinterpret_cast<NodeHeader*>(reinterpret_cast<unsigned char*>(value) - kValueOffset);
    }
};

} // namespace Util
