/*
 * Moves nodes between a circular list closed by the sentinel `tail` and a free chain linked
 * through `next` alone. Nodes freed one at a time go to the head of the chain and are the next to
 * be reused.
 */
#include "Source/Engine/Util/PoolList.h"

namespace Util {

void PoolListBase::SetPool(NodeHeader* nodes, int count) {
    size = 0;
    tail.prev = tail.next = &tail;
    freeList = poolHead = nodes;
    poolSize = count;
    peakSize = 0;
}

PoolListBase::NodeHeader* PoolListBase::PushBack() {
    NodeHeader* node = freeList;
    freeList = node->next;
    node->prev = tail.prev;
    node->next = &tail;
    tail.prev->next = node;
    tail.prev = node;
    if (++size > peakSize) peakSize = size;
    return node;
}

void PoolListBase::PopFront() {
    NodeHeader* node = tail.next;
    tail.next = node->next;
    // With a single node, `node->next` is the sentinel, so this also resets `tail.prev`.
    node->next->prev = &tail;
    node->prev = nullptr;
    node->next = freeList;
    freeList = node;
    --size;
}

PoolListBase::NodeHeader* PoolListBase::Erase(NodeHeader* node) {
    NodeHeader* following = node->next;
    node->prev->next = following;
    following->prev = node->prev;
    node->prev = nullptr;
    node->next = freeList;
    freeList = node;
    --size;
    return following;
}

void PoolListBase::Clear() {
    if (size == 0) return;
    // This walk must precede the splice, which overwrites the last node's link to the sentinel
    // that ends the loop.
    for (NodeHeader* n = tail.next; n != &tail; n = n->next) n->prev = nullptr;
    tail.prev->next = freeList;
    freeList = tail.next;
    tail.prev = tail.next = &tail;
    size = 0;
}

} // namespace Util
