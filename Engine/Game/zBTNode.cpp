/*
 * Returns tasks and iterators to the factory heap and implements the random walk over a node's
 * children. The walk shuffles an index array in place: the first `validCount` entries are the
 * children still to be visited, the current one included. SetOwner must come before Begin, which
 * fills the array.
 */
#include "Engine/Game/zBTNode.h"

#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zBTTask.h"

void zBTNode::DestroyTask(zBTTask* task) {
    if (!task) return;
    // Cleanup runs while the block is still held; Destroy only frees memory and calls no
    // destructor.
    task->Cleanup();
    zBTFactory::Destroy(task);
}

void zBTNode::DestroyIterator(ChildIteratorBase* iterator) {
    if (!iterator) return;
    iterator->Cleanup();
    zBTFactory::Destroy(iterator);
}

void zBTNode::RandomChildIterator::SetOwner(zBTNode* o) {
    if (!indices && o->childCount > 0) indices = static_cast<int*>(zBTFactory::Allocate(static_cast<unsigned int>(o->childCount) * sizeof(int)));
    owner = o;
}

void zBTNode::RandomChildIterator::Cleanup() {
    zBTFactory::Destroy(indices);
    indices = nullptr;
}

void zBTNode::RandomChildIterator::Begin() {
    // Without its index array (a full factory heap) the iterator yields nothing.
    validCount = indices ? owner->childCount : 0;
    for (int i = 0; i < validCount; ++i) indices[i] = i;
    Draw();
}

void zBTNode::RandomChildIterator::Next() {
    Remove();
    Draw();
}

void zBTNode::RandomChildIterator::Remove() {
    if (validCount <= 0) return;
    const int last = validCount - 1;
    // With indices 0 1 2 3 and `currIdx` 1, the array becomes 0 3 2 1 and the next draw sees only
    // 0 3 2.
    const int picked = indices[currIdx];
    indices[currIdx] = indices[last];
    indices[last] = picked;
    --validCount;
}

void zBTNode::RandomChildIterator::Draw() {
    if (validCount <= 0) return;
    currIdx = static_cast<int>(static_cast<float>(validCount) * xrand_GenRandFloatLessThanOne());
    // A draw of 0.6 over 4 entries gives 2.4, so entry 2; the clamp guards against the product
    // rounding up to `validCount`.
    if (currIdx >= validCount) currIdx = validCount - 1;
    current = indices[currIdx];
}
