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
    /// Moves the first node to the free list.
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

    explicit PoolList(int count, eMemMgrTag tag = eMemMgrTag_Utils) {
        Memory::GlobalHeapEnum heap = Memory::GlobalHeapMain;
        NodeType* nodes = NewArray<NodeType>(heap, tag, static_cast<unsigned long>(count));
        if (!nodes) count = 0;
        for (int i = 0; i < count; ++i) nodes[i].header.next = i + 1 < count ? &nodes[i + 1].header : nullptr;
        SetPool(nodes ? &nodes[0].header : nullptr, count);
    }
    ~PoolList() {
        Memory::GlobalHeapEnum heap = Memory::GlobalHeapMain;
        DeleteArray(heap, reinterpret_cast<NodeType*>(poolHead), static_cast<unsigned long>(poolSize));
    }

    /// Appends a copy of the value.
    void PushBack(const T& value) { Value(PoolListBase::PushBack()) = value; }
    static T& Value(NodeHeader* node) { return reinterpret_cast<NodeType*>(node)->value; }
};

} // namespace Util
