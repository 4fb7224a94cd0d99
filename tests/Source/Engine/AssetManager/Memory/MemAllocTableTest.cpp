/*
 * Random acquire, split, release and merge requests go to a real memory volume and to a small
 * vector model of its rules, and the two must agree. A step asks the model first, then the volume,
 * and compares offsets or refusals; at intervals both sorted block lists and the spare entry count
 * are compared too. Offsets count from the mound, so both sides use the same numbers. The last
 * test uses no model and checks the free list after releases from the top down.
 */
#include "Platform/Console/Memory/EngineAddress.h"
#include "Source/Engine/AssetManager/Memory/DynaMemMgr.h"
#include "Source/Engine/AssetManager/Memory/DynaMemModule.h"
#include "Source/Engine/AssetManager/Memory/MemCallbacks.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "TestSupport.h"

#include <algorithm>
#include <random>
#include <vector>

namespace {

using namespace Domains;

// The volume refuses a request without callbacks, so the tests pass this owner, which ignores
// relocation.
class Owner : public MemCallbacks {
public:
    void Relocating(MemHandle*) override {}
};

// A block as (offset from the mound, size).
struct Block {
    long offset;
    long size;
    bool operator==(const Block&) const = default;
};

// Works for multiples that are not powers of two; v must not be negative. RoundUp(300, 64) is 363
// / 64 * 64 = 320.
long RoundUp(long v, long to) { return (v + to - 1) / to * to; }

// The volume's rules written plainly over two sorted vectors: first fit at 64-byte granularity with
// alignment gaps, splitting, releasing and merging, with the entry count as the only limit.
class ReferenceVolume {
public:
    // The mound's address is needed because alignment applies to addresses, while blocks are kept
    // as offsets.
    ReferenceVolume(int entries, long moundAddress, long moundSize) : entries_(entries), moundAddress_(moundAddress), moundSize_(moundSize) {
        // A tail shorter than 64 bytes is never handed out.
        free.push_back({0, moundSize & ~63L});
    }

    /// The new block's offset, or -1 when refused.
    long Acquire(long size, long align) {
        const long n = RoundUp(size, 64);
        // Even the default alignment can need a gap, since Partition may leave holes that start
        // off a multiple of 64.
        const long alignment = align < 1 ? 64 : RoundUp(align, 64);
        if (n > moundSize_) return -1;
        for (size_t i = 0; i < free.size(); ++i) {
            if (free[i].size < n) continue;
            const long address = moundAddress_ + free[i].offset;
            const long gap = RoundUp(address, alignment) - address;
            // The hole must still hold the request behind the gap: 128 bytes with a gap of 64
            // cannot serve 128.
            if (free[i].size - gap < n) continue;
            // The used block needs a spare entry even on an exact fit, and a gap needs a second.
            // The first hole that fits decides: later holes are not tried when entries run out.
            if (Unused() < (gap ? 2 : 1)) return -1;
            if (gap) {
                free.insert(free.begin() + static_cast<long>(i), Block{free[i].offset, gap});
                // The gap now sits at i, so step on to the block being cut.
                ++i;
                free[i].offset += gap;
                free[i].size -= gap;
            }
            const long at = free[i].offset;
            Insert(used, {at, n});
            if (n < free[i].size) {
                free[i].offset += n;
                free[i].size -= n;
            } else {
                free.erase(free.begin() + static_cast<long>(i));
            }
            return at;
        }
        return -1;
    }
    /// Splits `size` bytes off the used block at `offset`; false when refused.
    bool Partition(long offset, long size) {
        // A spare entry is required even when the whole block is taken and the count would not
        // change.
        if (Unused() < 1) return false;
        auto it = Find(used, offset);
        // The piece comes off the front with its size unrounded; the rest moves up and stays
        // before its next neighbour.
        const Block piece{offset, size};
        it->offset += size;
        it->size -= size;
        // An emptied block must go before the insert, which searches by offset and invalidates the
        // iterator.
        if (it->size == 0) used.erase(it);
        Insert(used, piece);
        return true;
    }
    // The offset must be that of a used block. Neighbours stay separate until Merge, so a request
    // larger than either cannot use them together.
    void Release(long offset) {
        auto it = Find(used, offset);
        const Block b = *it;
        used.erase(it);
        Insert(free, b);
    }
    void Merge() {
        for (size_t i = 0; i + 1 < free.size();) {
            if (free[i].offset + free[i].size == free[i + 1].offset) {
                // The left block is folded into the right one and i stays, so a run collapses in
                // one pass: {0, 64}, {64, 128} becomes {0, 192}.
                free[i + 1].offset = free[i].offset;
                free[i + 1].size += free[i].size;
                free.erase(free.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
    }
    // Free and used blocks draw on the same entries, one each.
    long Unused() const { return entries_ - static_cast<long>(free.size() + used.size()); }

    // Both lists stay sorted by offset; first fit and the binary search depend on it.
    std::vector<Block> free;
    std::vector<Block> used;

private:
    // Gives the first block at or after the offset, which serves both as lookup and as insertion
    // point.
    static std::vector<Block>::iterator Find(std::vector<Block>& list, long offset) {
        return std::lower_bound(list.begin(), list.end(), offset, [](const Block& b, long o) { return b.offset < o; });
    }
    static void Insert(std::vector<Block>& list, Block b) { list.insert(Find(list, b.offset), b); }

    long entries_;
    long moundAddress_;
    long moundSize_;
};

class MemAllocTableTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Memory::InitializePhysicalMemory();
        dynaMemModule->Startup(0);
    }
    void TearDown() override {
        dynaMemModule->Shutdown(3);
        EngineTest::TearDown();
    }
    // Follows the list's own links, so a wrong order shows up as well as a wrong block.
    static std::vector<Block> Blocks(const MemVolume& v, const EntryList& list) {
        std::vector<Block> out;
        for (const AllocEntry* e = list.First(); e; e = e->Next()) out.push_back({e->Base() - v.memMound, e->actualAmt});
        return out;
    }

    // Drives the volume and the reference with the same random requests, in phases that fill the
    // volume (often up to its last entry) and empty it again, comparing every answer and, every
    // `checkEvery` steps, every block.
    void CompareWithReference(enVolIdx index, unsigned seed, int steps, long maxSize, int checkEvery) {
        MemVolume& v = *DynaMemMgr::GetVolume(index);
        ReferenceVolume ref(v.mat.numEntries, Console::EngineAddressOf(v.memMound), v.moundSize);
        std::mt19937 rng(seed);
        const auto pick = [&](long lo, long hi) { return std::uniform_int_distribution<long>(lo, hi)(rng); };
        std::vector<MemHandle*> held;
        const auto offsetOf = [&](MemHandle* h) { return static_cast<unsigned char*>(h->Data()) - v.memMound; };
        const auto check = [&](int step) {
            ASSERT_EQ(Blocks(v, v.mat.freeList), ref.free) << "free blocks after step " << step;
            ASSERT_EQ(Blocks(v, v.mat.allocList), ref.used) << "used blocks after step " << step;
            ASSERT_EQ(v.mat.numUnused, ref.Unused()) << "after step " << step;
        };
        int refusals = 0;
        for (int step = 0; step < steps; ++step) {
            // Phases last 2000 steps, beginning with a filling one.
            const bool filling = (step / 2000) % 2 == 0;
            const long roll = pick(0, 99);
            // Filling gives 45% acquires, 25% splits, 22% releases and 8% merges; emptying gives
            // 20, 15, 57 and 8. With nothing held, split and release rolls become merges.
            if (roll < (filling ? 45 : 20)) {
                static const long aligns[] = {-1, -1, -1, -1, 64, 128, 256, 1024, 4096};
                const long size = pick(0, 7) == 0 ? pick(1, maxSize) : pick(1, 2048);
                const long align = aligns[pick(0, 8)];
                const long want = ref.Acquire(size, align);
                MemHandle* h = v.Acquire(static_cast<int>(size), static_cast<int>(align), &owner);
                if (want < 0) {
                    ASSERT_EQ(h, nullptr) << "step " << step;
                    ++refusals;
                } else {
                    ASSERT_NE(h, nullptr) << "step " << step;
                    ASSERT_EQ(offsetOf(h), want) << "step " << step;
                    held.push_back(h);
                }
            } else if (roll < (filling ? 70 : 35) && !held.empty()) {
                const size_t k = static_cast<size_t>(pick(0, static_cast<long>(held.size()) - 1));
                MemHandle* whole = held[k];
                // Offset and size are read before the split, which moves the handle to the rest or
                // clears it.
                const long offset = offsetOf(whole);
                const long size = pick(0, 3) == 0 ? whole->Size() : pick(1, whole->Size());
                const bool ok = ref.Partition(offset, size);
                MemHandle* piece = v.Partition(&held[k], static_cast<int>(size), nullptr, -1);
                ASSERT_EQ(piece != nullptr, ok) << "step " << step;
                if (!piece) {
                    ++refusals;
                } else {
                    ASSERT_EQ(offsetOf(piece), offset) << "step " << step;
                    // Partition clears the caller's pointer when it hands over the whole block, so
                    // the slot is dropped.
                    if (!held[k]) held.erase(held.begin() + static_cast<long>(k));
                    held.push_back(piece);
                }
            } else if (roll < 92 && !held.empty()) {
                const size_t k = static_cast<size_t>(pick(0, static_cast<long>(held.size()) - 1));
                ref.Release(offsetOf(held[k]));
                DynaMem::Release(held[k]);
                held.erase(held.begin() + static_cast<long>(k));
            } else {
                ref.Merge();
                dynaMemModule->Update(0);
            }
            if (step % checkEvery == 0) check(step);
            // A failed assertion inside check leaves only the lambda, so the loop has to be
            // stopped here.
            if (HasFatalFailure()) return;
        }
        check(steps);
        // Without a refusal the run would not have tested the limits.
        EXPECT_GT(refusals, 0) << "the sequence never reached a limit";
        for (MemHandle* h : held) DynaMem::Release(h);
        dynaMemModule->Update(0);
        EXPECT_EQ(Blocks(v, v.mat.freeList), (std::vector<Block>{{0, v.moundSize & ~63L}}));
    }

    // Declared in the fixture so that it outlives the volumes, which TearDown shuts down.
    Owner owner;
};

TEST_F(MemAllocTableTest, WorkAnswersBlockForBlockAsAPlainSortedList) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        // WORK is small enough to compare at every step, and each run ends with one free block,
        // ready for the next seed.
        CompareWithReference(MEMVOL_IDX_WORK, seed, 20000, 8192, 1);
    }
}

TEST_F(MemAllocTableTest, MainAnswersBlockForBlockAsAPlainSortedListUpToItsLastEntry) {
    // MAIN can hold thousands of blocks, so the full lists are compared only every 97 steps.
    CompareWithReference(MEMVOL_IDX_MAIN, 7, 60000, 1 << 20, 97);
}

TEST_F(MemAllocTableTest, ReleasesInAnyOrderLeaveTheSameFreeListAsInAddressOrder) {
    MemVolume& v = *DynaMemMgr::GetVolume(MEMVOL_IDX_MAIN);
    std::vector<MemHandle*> held;
    for (int i = 0; i < 3000; ++i) held.push_back(v.Acquire(64 * (1 + i % 5), -1, &owner));
    // Release every other block from the top down, then merge: the freed blocks stay apart.
    for (int i = 2998; i >= 0; i -= 2) DynaMem::Release(held[static_cast<size_t>(i)]);
    dynaMemModule->Update(0);
    const std::vector<Block> freeBlocks = Blocks(v, v.mat.freeList);
    // 1500 holes plus the rest of the mound, which block 2999, still held, keeps apart.
    ASSERT_EQ(freeBlocks.size(), 1501u);
    for (size_t k = 0; k + 1 < freeBlocks.size(); ++k) EXPECT_LT(freeBlocks[k].offset + freeBlocks[k].size, freeBlocks[k + 1].offset);
    // First fit still takes the lowest hole that holds the request: the 320 bytes of block 4, after
    // 64 + 128 + 192 + 256 bytes.
    MemHandle* h = v.Acquire(300, -1, &owner);
    ASSERT_NE(h, nullptr);
    // The holes of blocks 0 and 2, 64 and 192 bytes, are too small; 300 rounds up to 320, an exact
    // fit.
    EXPECT_EQ(static_cast<unsigned char*>(h->Data()) - v.memMound, 640);
}

} // namespace
