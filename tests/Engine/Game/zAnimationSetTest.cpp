#include "Engine/Game/zAnimationSet.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/System/Game.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/Util/WmlTypeID.h"
#include "tests/Source/Engine/World/RenderResourceTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// Sounds are told apart by their address only: entries of this array.
zSoundAsset* FakeSound(int n) {
    static char sounds[2 * kAnimSoundQueueSize];
    return reinterpret_cast<zSoundAsset*>(&sounds[n]);
}
std::vector<zSoundAsset*> gStopped;
std::vector<zSoundAsset*> gUnregistered;
void RecordStop(zSoundAsset* s) { gStopped.push_back(s); }
void RecordUnregister(zSoundAsset* s) { gUnregistered.push_back(s); }

class AnimationSoundQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        gStopped.clear();
        gUnregistered.clear();
        AnimationSoundQueueClear();
        const zAnimSoundHooks hooks{&RecordStop, &RecordUnregister};
        AnimationSoundsSetHooks(&hooks);
        System::gSoundReadyToExit = false;
    }
    void TearDown() override { AnimationSoundsSetHooks(nullptr); }
};

TEST_F(AnimationSoundQueueTest, AFullRingOverwritesTheOldestPairAndStopsItsSoundFirst) {
    const int record = 0;
    for (int i = 0; i < kAnimSoundQueueSize; ++i) AnimationSoundQueuePush(&record, FakeSound(i));
    EXPECT_EQ(AnimationSoundQueueCount(), 1024);
    EXPECT_TRUE(gStopped.empty());
    AnimationSoundQueuePush(&record, FakeSound(1024));
    EXPECT_EQ(AnimationSoundQueueCount(), 1024);
    EXPECT_EQ(gStopped, std::vector<zSoundAsset*>{FakeSound(0)});
    EXPECT_EQ(AnimationSoundQueueAt(0).sound, FakeSound(1));
    EXPECT_EQ(AnimationSoundQueueAt(1023).sound, FakeSound(1024));
}

TEST_F(AnimationSoundQueueTest, UnloadingRemovesExactlyTheSetsSoundsMovingTheLastPairIn) {
    const Zozu::AnimationSet a{}, b{}, c{};
    const Zozu::AnimationSet* order[] = {&a, &b, &a, &c, &a};
    for (int i = 0; i < 5; ++i) AnimationSoundQueuePush(order[i], FakeSound(i));
    AnimationSetUnload(0x1, &a);
    EXPECT_EQ(gUnregistered, (std::vector<zSoundAsset*>{FakeSound(0), FakeSound(4), FakeSound(2)}));
    ASSERT_EQ(AnimationSoundQueueCount(), 2);
    // c was the last pair and moved into the first freed place; b kept its place.
    EXPECT_EQ(AnimationSoundQueueAt(0).sound, FakeSound(3));
    EXPECT_EQ(AnimationSoundQueueAt(1).sound, FakeSound(1));
}

TEST_F(AnimationSoundQueueTest, SceneExitStopsEverySoundAndKeepsThePairsUnlessSoundIsExiting) {
    const int record = 0;
    for (int i = 0; i < 3; ++i) AnimationSoundQueuePush(&record, FakeSound(i));
    AnimationSoundsSceneExit();
    EXPECT_EQ(gStopped, (std::vector<zSoundAsset*>{FakeSound(0), FakeSound(1), FakeSound(2)}));
    EXPECT_EQ(AnimationSoundQueueCount(), 3);
    System::gSoundReadyToExit = true;
    AnimationSoundsSceneExit();
    EXPECT_EQ(AnimationSoundQueueCount(), 0);
    EXPECT_EQ(gStopped.size(), 3u);
    System::gSoundReadyToExit = false;
}

TEST(AnimationSetStartUpTest, TheSetTypeFindsItsCreateFunctionByItsType) {
    Util::RTTID_TableInit();
    // A blob's type id leads to the set's type, 57, and that to the create function.
    const uint32_t tid = Util::RTTID_TypeIndex(Util::WmlTypeID("AnimationSet"));
    EXPECT_EQ(tid, 57u);
    EXPECT_EQ(Util::g_rttidDataTable[tid].createCB, &Util::RTTID_CreateAs<Zozu::AnimationSet>);
}

class AnimationSetCreateTest : public RenderResourceTest {
protected:
    void SetUp() override {
        RenderResourceTest::SetUp();
        xMemInitAllocList();
    }
};

TEST_F(AnimationSetCreateTest, NoRoomForTheEntityReturnsNoEntityAndIsReported) {
    ASSERT_TRUE(Register("blob 0x200 AnimationSet\n  u32 0\n  u32 0\n  u32 0\n"));
    World::EntityHandleBase* handle = H(0x200);
    ASSERT_NE(handle, nullptr);
    auto* record = static_cast<Zozu::AnimationSet*>(handle->BlobData());

    // The host's allocations come from the same heaps: the filler list is a fixed array, with room
    // for a heap that earlier cases left in many pieces and for the small-block pools.
    constexpr int kFillerRoom = 65536;
    static void* filler[kFillerRoom];
    int fillerCount = 0;
    for (unsigned long size = 1ul << 24; size >= 8 && fillerCount < kFillerRoom; size /= 2) {
        while (fillerCount < kFillerRoom) {
            void* block = Memory::AllocGlobalHeap(size, Memory::GlobalHeapMain, eMemMgrTag_EntityMisc, false);
            if (block == nullptr) break;
            filler[fillerCount++] = block;
        }
    }
    Host::Harness& harness = Host::GetHarness();
    harness.SetCapture(true);
    harness.ClearCaptured();
    World::Entity* entity = Zozu::AnimationSet::Create(handle, record);
    const bool reported = std::strstr(harness.Captured(), "no room for its object") != nullptr;
    harness.SetCapture(false);
    for (int i = 0; i < fillerCount; ++i) Memory::FreeGlobalHeap(filler[i], Memory::GlobalHeapMain);

    EXPECT_EQ(entity, nullptr);
    EXPECT_TRUE(reported);

    World::Entity* made = Zozu::AnimationSet::Create(handle, record);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->typeID, 57u);
    made->Deactivate();
}
} // namespace
