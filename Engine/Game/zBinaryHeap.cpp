/*
 * Keeps the best node at index 0 by swapping entries along one path of the tree, comparing nodes
 * by f alone. The heap holds pointers it does not own, and the array with its maxHeapSize slots
 * must be supplied before the first Push. Since f is read from the nodes at each comparison, a
 * node whose f has improved must go through Promote before the heap is used further.
 */
#include "Engine/Game/zBinaryHeap.h"

#include <cstring>

bool zBinaryHeap::Push(zSearchNode* node) {
    if (heapSize >= maxHeapSize) return false;
    heapArray[heapSize] = node;
    SiftUp(heapSize++);
    return true;
}

zSearchNode* zBinaryHeap::Pop() {
    if (heapSize <= 0) return nullptr;
    zSearchNode* top = heapArray[0];
    --heapSize;
    // The last leaf takes the root's place and then sinks below. With a single node this copies it
    // onto itself, and the next line clears the slot.
    heapArray[0] = heapArray[heapSize];
    heapArray[heapSize] = nullptr;
    int32_t i = 0;
    for (;;) {
        const int32_t left = 2 * i + 1, right = left + 1;
        if (left >= heapSize) break;
        // Of equal children the right one is promoted.
        const int32_t child = right >= heapSize || Before(heapArray[left], heapArray[right]) ? left : right;
        if (!Before(heapArray[child], heapArray[i])) break;
        zSearchNode* t = heapArray[i];
        heapArray[i] = heapArray[child];
        heapArray[child] = t;
        i = child;
    }
    return top;
}

// Finds the node by a linear search, then moves it only toward the root. It suits an f that got
// better; a node whose f got worse would stay too high.
bool zBinaryHeap::Promote(zSearchNode* node) {
    for (int32_t i = 0; i < heapSize; ++i)
        if (heapArray[i] == node) {
            SiftUp(i);
            return true;
        }
    return false;
}

void zBinaryHeap::Clear() {
    heapSize = 0;
    if (heapArray) std::memset(heapArray, 0, static_cast<size_t>(maxHeapSize) * sizeof(zSearchNode*));
}

// Swaps upward until the parent is at least as good; from index 5 the path is 2, then 0. Equal
// nodes do not swap, so the earlier one stays nearer the root.
void zBinaryHeap::SiftUp(int32_t index) {
    while (index != 0) {
        const int32_t parent = (index - 1) / 2;
        if (!Before(heapArray[index], heapArray[parent])) break;
        zSearchNode* t = heapArray[index];
        heapArray[index] = heapArray[parent];
        heapArray[parent] = t;
        index = parent;
    }
}
