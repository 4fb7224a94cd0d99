#include "Platform/Console/Memory/EngineAddress.h"
#include "Platform/Console/NAND/NAND.h"
#include "Source/Engine/AssetManager/Memory/DynaMemMgr.h"
#include "Source/Engine/AssetManager/Memory/DynaMemModule.h"
#include "Source/Engine/AssetManager/Memory/MemCallbacks.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Memory/PoolManager.h"
#include "Source/Engine/System/ModuleManager.h"
#include "TestSupport.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Domains;

class VolumeOwner : public MemCallbacks {
public:
    void Relocating(MemHandle*) override {}
};

// A block as (offset from the mound, size).
using VolumeBlock = std::pair<long, int>;

class MemVolumeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Memory::InitializePhysicalMemory();
        ASSERT_TRUE(System::ModuleManager::StartModules({dynaMemModule}));
        ASSERT_NE(DynaMemMgr::GetVolume(MEMVOL_IDX_WORK), nullptr);
    }
    void TearDown() override {
        System::ModuleManager::StopModules();
        EngineTest::TearDown();
    }
    static MemVolume& Work() { return *DynaMemMgr::GetVolume(MEMVOL_IDX_WORK); }
    static std::vector<VolumeBlock> Blocks(MemVolume& v, const EntryList& list) {
        std::vector<VolumeBlock> out;
        for (const AllocEntry* e = list.First(); e; e = e->Next()) out.emplace_back(e->Base() - v.memMound, e->actualAmt);
        return out;
    }
    static std::vector<VolumeBlock> Free(MemVolume& v) { return Blocks(v, v.mat.freeList); }
    static std::vector<VolumeBlock> Used(MemVolume& v) { return Blocks(v, v.mat.allocList); }
    static long Offset(MemVolume& v, MemHandle* h) { return static_cast<unsigned char*>(h->Data()) - v.memMound; }
    // The start state: the whole mound free in one block, every other entry spare, no handle block.
    static void ExpectStartState(MemVolume& v) {
        EXPECT_EQ(Free(v), (std::vector<VolumeBlock>{{0, v.moundSize & ~63}})) << v.Name();
        EXPECT_TRUE(Used(v).empty()) << v.Name();
        EXPECT_EQ(v.mat.numUnused, v.mat.numEntries - 1) << v.Name();
        EXPECT_EQ(v.memHandleList.blockHead, nullptr) << v.Name();
    }

    VolumeOwner owner;
};

TEST_F(MemVolumeTest, StartupLaysOutThreeVolumesAfterTheirTables) {
    const struct {
        enVolIdx index;
        const char* name;
        int size, entries, handles;
    } cases[] = {{MEMVOL_IDX_MAIN, "MAIN", 26509312, 12288, 4096},
                 {MEMVOL_IDX_WORK, "WORK", 32768, 100, 32},
                 {MEMVOL_IDX_TRACK, "TRACK", 65536, 100, 32}};
    for (const auto& c : cases) {
        MemVolume& v = *DynaMemMgr::GetVolume(c.index);
        EXPECT_STREQ(v.Name(), c.name);
        EXPECT_EQ(v.mat.numEntries, c.entries);
        EXPECT_EQ(v.memHandleList.numHandlesPerBlock, c.handles);
        // The table takes 24 bytes per entry, as on the console; the mound starts at the next
        // multiple of 64.
        const uint32_t start = Console::EngineAddressOf(v.memPoolRaw);
        const uint32_t mound = (start + static_cast<uint32_t>(c.entries) * 24 + 63) & ~63u;
        EXPECT_EQ(Console::EngineAddressOf(v.memMound), mound);
        EXPECT_EQ(v.moundSize, static_cast<int>(start + static_cast<uint32_t>(c.size) - mound));
        EXPECT_EQ(v.memPoolRaw + c.size, v.memMound + v.moundSize);
        ExpectStartState(v);
    }
    EXPECT_EQ(DynaMemMgr::GetVolume(static_cast<enVolIdx>(3)), nullptr);
}

TEST_F(MemVolumeTest, TheFirstFreeBlocksHoldWhatTheConsolesDo) {
    // With its region on a multiple of 64, MAIN keeps 26,509,312 - 12,288 * 24 bytes, WORK 32,768 -
    // 2,432 and TRACK 65,536 - 2,432 (each table of 24-byte entries rounded up to 64).
    const struct {
        enVolIdx index;
        uint32_t size, entries, room;
    } cases[] = {{MEMVOL_IDX_MAIN, 26509312, 12288, 26214400}, {MEMVOL_IDX_WORK, 32768, 100, 30336}, {MEMVOL_IDX_TRACK, 65536, 100, 63104}};
    for (const auto& c : cases) {
        MemVolume& v = *DynaMemMgr::GetVolume(c.index);
        const uint32_t start = Console::EngineAddressOf(v.memPoolRaw);
        const uint32_t mound = (start + c.entries * 24 + 63) & ~63u;
        const uint32_t room = (start + c.size - mound) & ~63u;
        if (start % 64 == 0) {
            EXPECT_EQ(room, c.room) << v.Name();
        }
        EXPECT_EQ(Free(v)[0].second, static_cast<int>(room)) << v.Name();
        MemHandle* all = v.Acquire(static_cast<int>(room), -1, &owner);
        ASSERT_NE(all, nullptr) << v.Name();
        EXPECT_EQ(all->Size(), static_cast<int>(room)) << v.Name();
    }
}

TEST_F(MemVolumeTest, FirstFitRoundsTo64AndLeavesAnAlignmentGapFree) {
    MemVolume& v = Work();
    MemHandle* a = v.Acquire(1, -1, &owner);
    MemHandle* b = v.Acquire(1, -1, &owner);
    EXPECT_EQ(Offset(v, a), 0);
    EXPECT_EQ(Offset(v, b), 64);
    EXPECT_EQ(a->lockFlags, kMemLocked);
    EXPECT_EQ(a->mustAlign, 64);
    EXPECT_EQ(a->Callbacks(), &owner);
    // Bring the free start to 64 past a multiple of 256, then ask for 256-byte alignment.
    while ((Console::EngineAddressOf(v.memMound) + static_cast<uint32_t>(Free(v)[0].first)) % 256 != 64) v.Acquire(64, -1, &owner);
    const long start = Free(v)[0].first;
    MemHandle* aligned = v.Acquire(100, 256, &owner);
    ASSERT_NE(aligned, nullptr);
    EXPECT_EQ(Offset(v, aligned), start + 192);
    EXPECT_EQ(aligned->Size(), 128);
    EXPECT_EQ(aligned->mustAlign, 256);
    EXPECT_EQ(Free(v)[0], (VolumeBlock{start, 192}));
    EXPECT_EQ(Free(v)[1].first, start + 192 + 128);
    // The gap is the first fit of the next small request.
    EXPECT_EQ(Offset(v, v.Acquire(64, -1, &owner)), start);
}

TEST_F(MemVolumeTest, RequestsOutsideTheRulesGetNoneOrTheNullHandle) {
    MemVolume& v = Work();
    EXPECT_EQ(v.Acquire(0, -1, &owner), &MemHandle::null);
    EXPECT_EQ(v.Acquire(-1, -1, &owner), nullptr);
    EXPECT_EQ(v.Acquire(64, -1, nullptr), nullptr);
    EXPECT_EQ(v.Acquire(v.moundSize + 1, -1, &owner), nullptr);
    EXPECT_EQ(v.Acquire(0x7FFFFFFF, -1, &owner), nullptr);
    EXPECT_EQ(v.Acquire(64, 0x10000, &owner), nullptr);
    EXPECT_NE(Captured().find("alignment 65536 is too large"), std::string::npos);
    EXPECT_EQ(MemHandle::null.Data(), nullptr);
    EXPECT_EQ(MemHandle::null.Size(), 0);
    DynaMem::Release(&MemHandle::null);
    DynaMem::Release(nullptr);
    ExpectStartState(v);
}

TEST_F(MemVolumeTest, AdjacentReleasesMergeAtTheNextFrame) {
    MemVolume& v = Work();
    MemHandle* a = v.Acquire(64, -1, &owner);
    MemHandle* b = v.Acquire(128, -1, &owner);
    MemHandle* c = v.Acquire(64, -1, &owner);
    DynaMem::Release(a);
    DynaMem::Release(b);
    EXPECT_TRUE(v.compactor.needMerge);
    EXPECT_EQ(Free(v), (std::vector<VolumeBlock>{{0, 64}, {64, 128}, {256, (v.moundSize & ~63) - 256}}));
    dynaMemModule->Update(0);
    EXPECT_FALSE(v.compactor.needMerge);
    EXPECT_EQ(Free(v), (std::vector<VolumeBlock>{{0, 192}, {256, (v.moundSize & ~63) - 256}}));
    DynaMem::Release(c);
    dynaMemModule->Update(0);
    ExpectStartState(v);
}

TEST_F(MemVolumeTest, PartitionSplitsInPlaceAndHandsOverTheWholeBlockLast) {
    MemVolume& v = Work();
    VolumeOwner other;
    MemHandle* parcel = v.Acquire(300, -1, &owner); // a block of 320
    parcel->Unlock();
    unsigned char* base = static_cast<unsigned char*>(parcel->Data());
    MemHandle* first = v.Partition(&parcel, 100, &other, 16);
    EXPECT_EQ(first->Data(), base);
    EXPECT_EQ(first->Size(), 100);
    EXPECT_EQ(first->Callbacks(), &other);
    EXPECT_EQ(first->mustAlign, 16);
    EXPECT_EQ(first->lockFlags, kMemLocked);
    EXPECT_EQ(parcel->Data(), base + 100);
    EXPECT_EQ(parcel->Size(), 220);
    EXPECT_EQ(v.Partition(&parcel, 221, nullptr, -1), nullptr);
    EXPECT_NE(Captured().find("cannot split 221 bytes off a block of 220"), std::string::npos);
    EXPECT_EQ(v.Partition(&parcel, 0, nullptr, -1), &MemHandle::null);
    MemHandle* rest = v.Partition(&parcel, 220, nullptr, -1);
    EXPECT_EQ(parcel, nullptr);
    EXPECT_EQ(rest->Data(), base + 100);
    EXPECT_EQ(rest->Callbacks(), &owner);
    EXPECT_EQ(rest->mustAlign, 64);
    EXPECT_EQ(Used(v), (std::vector<VolumeBlock>{{0, 100}, {100, 220}}));
    EXPECT_EQ(v.Partition(&parcel, 1, nullptr, -1), nullptr);
    DynaMem::Release(first);
    DynaMem::Release(rest);
    dynaMemModule->Update(0);
    ExpectStartState(v);
}

TEST_F(MemVolumeTest, BlocksAcquiredBetweenSplitsAndReleasesAreListedByAddress) {
    MemVolume& v = Work();
    MemHandle* a = v.Acquire(256, -1, &owner);
    MemHandle* b = v.Acquire(64, -1, &owner);
    MemHandle* c = v.Acquire(64, -1, &owner);
    a->Unlock();
    MemHandle* p1 = v.Partition(&a, 64, nullptr, -1);
    MemHandle* p2 = v.Partition(&a, 64, nullptr, -1);
    MemHandle* p3 = v.Partition(&a, 64, nullptr, -1);
    DynaMem::Release(b);
    DynaMem::Release(p2);
    dynaMemModule->Update(0);
    // First fit takes the two holes from the lowest, then the rest of the mound.
    EXPECT_EQ(Offset(v, v.Acquire(1, -1, &owner)), 64);
    EXPECT_EQ(Offset(v, v.Acquire(64, -1, &owner)), 256);
    MemHandle* last = v.Acquire(64, -1, &owner);
    EXPECT_EQ(Offset(v, last), 384);
    EXPECT_EQ(Used(v), (std::vector<VolumeBlock>{{0, 64}, {64, 64}, {128, 64}, {192, 64}, {256, 64}, {320, 64}, {384, 64}}));
    // The whole rest of a split block keeps its place too.
    MemHandle* rest = v.Partition(&a, 64, nullptr, -1);
    EXPECT_EQ(a, nullptr);
    DynaMem::Release(p1);
    DynaMem::Release(c);
    EXPECT_EQ(Offset(v, rest), 192);
    EXPECT_EQ(Offset(v, p3), 128);
    EXPECT_EQ(Offset(v, v.Acquire(128, -1, &owner)), 448);
    EXPECT_EQ(Used(v), (std::vector<VolumeBlock>{{64, 64}, {128, 64}, {192, 64}, {256, 64}, {384, 64}, {448, 128}}));
}

TEST_F(MemVolumeTest, BlocksReleasedInAnyOrderAreFoundByFirstFitBeforeTheMerge) {
    MemVolume& v = Work();
    std::vector<MemHandle*> h;
    for (int i = 0; i < 8; ++i) h.push_back(v.Acquire(64, -1, &owner));
    const long top = 8 * 64;
    // Upward, then downward, then upward again past a block still held.
    for (int i : {1, 3, 5, 2, 0, 7}) DynaMem::Release(h[static_cast<size_t>(i)]);
    EXPECT_EQ(Free(v), (std::vector<VolumeBlock>{{0, 64}, {64, 64}, {128, 64}, {192, 64}, {320, 64}, {448, 64}, {top, (v.moundSize & ~63) - top}}));
    EXPECT_EQ(Offset(v, v.Acquire(64, -1, &owner)), 0);
    DynaMem::Release(h[6]);
    EXPECT_EQ(Offset(v, v.Acquire(100, -1, &owner)), top);
    EXPECT_EQ(Offset(v, v.Acquire(64, -1, &owner)), 64);
    dynaMemModule->Update(0);
    EXPECT_EQ(Free(v), (std::vector<VolumeBlock>{{128, 128}, {320, 192}, {top + 128, (v.moundSize & ~63) - top - 128}}));
    EXPECT_EQ(Offset(v, v.Acquire(128, -1, &owner)), 128);
}

TEST_F(MemVolumeTest, AFullAllocationTableRefusesWithAMessageAndEmptiesAgain) {
    MemVolume& v = Work();
    std::vector<MemHandle*> held;
    while (MemHandle* h = v.Acquire(64, -1, &owner)) held.push_back(h);
    // One entry stays with the free block behind the last allocation.
    EXPECT_EQ(held.size(), 99u);
    EXPECT_NE(Captured().find("MemVolume WORK: allocation table full (100 entries)"), std::string::npos);
    MemHandle* whole = held[0];
    EXPECT_EQ(v.Partition(&whole, 32, nullptr, -1), nullptr);
    // Handles come in blocks of 32 and the blocks are freed once empty.
    int blocks = 0;
    for (BlockOfHandles* b = v.memHandleList.blockHead; b; b = b->Next()) ++blocks;
    EXPECT_EQ(blocks, 4);
    for (MemHandle* h : held) DynaMem::Release(h);
    dynaMemModule->Update(0);
    ExpectStartState(v);
}

TEST_F(MemVolumeTest, AHandleBlockTakesTheConsolesRoomOfTheMainHeap) {
    // A block is its header of six words (the slot pool's slot size, slot count, slots in use, slot
    // array and free-slot stack, and the link to the next block) followed by 8-byte slots: WORK's
    // 32 handles a block take 24 + 256 bytes; 3 handles take 48, one block of the 48-byte pool.
    const struct {
        int handlesPerBlock, bytes;
        bool smallPool;
    } cases[] = {{32, 280, false}, {3, 48, true}, {4, 56, false}, {1, 32, true}};
    for (const auto& c : cases) {
        MemHandleList list;
        list.numHandlesPerBlock = c.handlesPerBlock;
        std::vector<MemHandle*> held;
        for (int i = 0; i <= c.handlesPerBlock; ++i) held.push_back(list.GrabUserHandle());
        ASSERT_NE(list.blockHead, nullptr);
        BlockOfHandles* second = list.blockHead->Next();
        ASSERT_NE(second, nullptr) << c.handlesPerBlock;
        EXPECT_EQ(second->Next(), nullptr);
        for (BlockOfHandles* b : {list.blockHead, second}) {
            // A pool block is exactly its class; the general heap may hand over a little more when
            // the rest of the hole it takes is too small to keep (it depends on what came before).
            if (c.smallPool) EXPECT_EQ(Memory::GetMemorySize(b), c.bytes) << c.handlesPerBlock;
            else EXPECT_GE(Memory::GetMemorySize(b), c.bytes) << c.handlesPerBlock;
            EXPECT_EQ(Memory::globalHeapBlockAllocatorMain->GetMemorySize(b) != 0, c.smallPool) << c.handlesPerBlock;
        }
        // The slots lie one after the other behind the header.
        EXPECT_EQ(reinterpret_cast<unsigned char*>(held[0]), reinterpret_cast<unsigned char*>(list.blockHead) + 24);
        if (c.handlesPerBlock > 1) {
            EXPECT_EQ(reinterpret_cast<unsigned char*>(held[1]), reinterpret_cast<unsigned char*>(held[0]) + 8);
        }
        EXPECT_EQ(reinterpret_cast<unsigned char*>(held.back()), reinterpret_cast<unsigned char*>(second) + 24);
        // A released slot is the next one handed out; an emptied block is freed.
        list.ReturnHandle(held[0]);
        EXPECT_EQ(list.GrabUserHandle(), held[0]);
        list.ReturnHandle(held.back());
        EXPECT_EQ(list.blockHead->Next(), nullptr);
        list.FreeAll();
        EXPECT_EQ(list.blockHead, nullptr);
    }
}

TEST_F(MemVolumeTest, TheOwnerTableHoldsSixteenOwners) {
    MemVolume& v = Work();
    VolumeOwner owners[17];
    std::vector<MemHandle*> held;
    for (int i = 0; i < 16; ++i) held.push_back(v.Acquire(64, -1, &owners[i]));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(held[i]->Callbacks(), &owners[i]);
    EXPECT_EQ(v.Acquire(64, -1, &owners[16]), nullptr);
    EXPECT_NE(Captured().find("owner table full (16 owners)"), std::string::npos);
    // An owner already in the table is still served.
    EXPECT_NE(v.Acquire(64, -1, &owners[3]), nullptr);
}

TEST_F(MemVolumeTest, BorrowingLendsAFittingBlockOrRefusesWhenTheTopCannotBeParked) {
    MemVolume& v = Work();
    char* lent = v.BorrowMemory(1000);
    ASSERT_NE(lent, nullptr);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(lent), v.memMound);
    EXPECT_EQ(v.BorrowMemory(64), nullptr);
    EXPECT_NE(Captured().find("memory is already lent"), std::string::npos);
    v.RestoreMemory();
    EXPECT_EQ(v.borrowedHandle, nullptr);
    dynaMemModule->Update(0);
    ExpectStartState(v);
    // No free block holds the request: the top would have to be parked, which the system cache refuses
    // (its file cannot be made).
    MemHandle* middle = v.Acquire(v.moundSize / 2, -1, &owner);
    ASSERT_NE(middle, nullptr);
    ASSERT_TRUE(Host::GetHarness().Nand().Fail(Host::NandCall::Create, "", NAND_RESULT_FATAL_ERROR));
    EXPECT_EQ(v.BorrowMemory(v.moundSize / 2 + 1024), nullptr);
    EXPECT_NE(Captured().find("the system cache did not save the top"), std::string::npos);
    EXPECT_EQ(v.lentTop, nullptr);
    v.RestoreMemory();
    EXPECT_EQ(middle->Size(), (v.moundSize / 2 + 63) & ~63);
}

TEST_F(MemVolumeTest, ShutdownAndAnotherStartupGiveFreshVolumes) {
    MemHandle* h = DynaMemMgr::GetVolume(MEMVOL_IDX_MAIN)->Acquire(1 << 20, -1, &owner);
    ASSERT_NE(h, nullptr);
    dynaMemModule->Shutdown(3);
    EXPECT_EQ(DynaMemMgr::GetVolume(MEMVOL_IDX_MAIN), nullptr);
    dynaMemModule->Startup(0);
    for (int i = 0; i < MEMVOL_COUNT; ++i) ExpectStartState(*DynaMemMgr::GetVolume(static_cast<enVolIdx>(i)));
}

} // namespace
