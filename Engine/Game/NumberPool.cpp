/*
 * Hands out numbers from a counter first and from a ring of returned ones afterwards. mBottom is
 * the oldest returned entry and mTop the slot for the next; both wrap at mSize. Equal indices mean
 * an empty ring.
 */
#include "Engine/Game/NumberPool.h"

#include <cassert>

void NumberPool::Setup(uint32_t* storage, uint32_t size) {
    mAvailableNums = storage;
    mSize = storage ? size : 0;
    mTop = mBottom = mNextKey = 0;
}

void NumberPool::Clear() {
    mAvailableNums = nullptr;
    mTop = mBottom = mNextKey = mSize = 0;
}

uint32_t NumberPool::Draw() {
    if (mNextKey < mSize) return ++mNextKey;
    if (mBottom == mTop) {
        ++mNextKey;
        return 0;
    }
    const uint32_t n = mAvailableNums[mBottom];
    if (++mBottom == mSize) mBottom = 0;
    return n;
}

bool NumberPool::InRing(uint32_t n) const {
    for (uint32_t at = mBottom; at != mTop; at = at + 1 == mSize ? 0 : at + 1)
        if (mAvailableNums[at] == n) return true;
    return false;
}

void NumberPool::GiveBack(uint32_t n) {
    if (!mAvailableNums) return;
    if (n == 0) {
        --mNextKey;
        return;
    }
    // A number given back twice would be handed to two owners at once.
    assert(n <= mSize && n <= mNextKey && !InRing(n));
    mAvailableNums[mTop] = n;
    if (++mTop == mSize) mTop = 0;
    // After a write the indices meet only when the ring is full, so every number is back and
    // counting can restart.
    if (mTop == mBottom) mNextKey = mBottom = mTop = 0;
}
