#pragma once
// The A* open list: a binary heap of search nodes ordered by their estimate, over a fixed array.
// Parent of index i is (i - 1) / 2, its children 2i + 1 and 2i + 2.

#include "Engine/Game/zSearchNode.h"

#include <cstdint>

enum eHeapType : int32_t { eHeapType_Min = 0, eHeapType_Max = 1 };

class zBinaryHeap {
public:
    /// Appends and sifts toward the root; a full heap drops the node (false).
    bool Push(zSearchNode* node);
    /// Takes the root; null when empty.
    zSearchNode* Pop();
    /// Sifts the node toward the root from its place; false when it is not in the heap.
    bool Promote(zSearchNode* node);
    /// Empties the heap and zero-fills its array.
    void Clear();

    eHeapType heapType = eHeapType_Min;
    int32_t maxHeapSize = 0;
    int32_t heapSize = 0;
    zSearchNode** heapArray = nullptr;

private:
    /// Whether a belongs nearer the root than b.
    bool Before(const zSearchNode* a, const zSearchNode* b) const { return heapType == eHeapType_Min ? a->f < b->f : a->f > b->f; }
    void SiftUp(int32_t index);
};
