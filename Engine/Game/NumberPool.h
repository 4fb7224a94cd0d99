#pragma once
// The ring of free index numbers behind the effect instance pools and the script spawn-point pool.
// Numbers run from 1 to the pool's size; 0 stands for no number. Fresh numbers come out in
// ascending order; once all have been issued, returned numbers are reused oldest first.

#include <cstdint>

class NumberPool {
public:
    /// Takes `size` numbers over `storage` (room for `size` entries) and starts afresh; null storage
    /// leaves the pool without a ring.
    void Setup(uint32_t* storage, uint32_t size);
    /// No ring and no numbers: a draw yields 0 and a give-back does nothing.
    void Clear();
    /// The next number, or 0 when every number is out (the failed draw still counts until it is
    /// given back).
    uint32_t Draw();
    /// Gives a number back; 0 undoes a failed draw. When the last outstanding number comes back the
    /// pool starts afresh.
    void GiveBack(uint32_t n);
    bool HasRing() const { return mAvailableNums != nullptr; }
    uint32_t Size() const { return mSize; }

    uint32_t* mAvailableNums = nullptr;
    uint32_t mTop = 0;
    uint32_t mBottom = 0;
    uint32_t mNextKey = 0;
    uint32_t mSize = 0;

private:
    /// Whether n is already waiting in the ring (a second give-back).
    bool InRing(uint32_t n) const;
};
