/*
 * Checks the queue that pairs each animation sound with the record of its set, then how the set
 * type is found and created. The queue cases push pairs and follow the three ways they leave:
 * overwritten in a full ring, unloaded with their record, or dropped at scene exit. Queue, sound
 * registry and exit flag are global, so the fixture resets them around each case. A null position
 * shows that a sound was stopped, and a failed registry search that it was unregistered, which are
 * separate outcomes here.
 */
#include "Engine/Game/zAnimationSet.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zSoundAsset.h"
#include "Engine/Game/zSoundAssetRegistry.h"
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/System/Game.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/Util/WmlTypeID.h"
#include "tests/Source/Engine/World/RenderResourceTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
// Sounds keep the address of this constant, so it has to outlive them; a null `pos` afterwards
// means the sound was stopped.
const xVec3 kSoundAt{1.0f, 2.0f, 3.0f};

// Registered sounds that follow a position: stopping one clears it, unregistering takes it out of
// the registry. Sounds that outlive the queue leave the registry as their owners' exits take them out.
class AnimationSoundQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        AnimationSoundQueueClear();
        System::gSoundReadyToExit = false;
        globals.NoSoundFX = false;
    }
    void TearDown() override {
        // The registry holds plain pointers, so the sounds leave it here, before `sounds_` frees
        // them. This also runs for sounds that a case has already unregistered.
        for (const auto& sound : sounds_) zSoundAsset_Unregister(sound.get());
        AnimationSoundQueueClear();
        System::gSoundReadyToExit = false;
    }
    // Makes every sound up to `n` on first request and returns the same one later. The vector may
    // move its elements as it grows, but each sound has its own allocation, so the pointers in
    // queue and registry stay valid.
    zSoundAsset* Sound(int n) {
        while (static_cast<int>(sounds_.size()) <= n) {
            // The count comes first: one index, 5.
            static const int32_t kPath[] = {1, 5};
            sounds_.push_back(std::make_unique<zSoundAsset>());
            sounds_.back()->Init("SFXs.Step", kPath, false);
            sounds_.back()->pos = &kSoundAt;
        }
        return sounds_[static_cast<size_t>(n)].get();
    }
    static bool Registered(const zSoundAsset* sound) { return zSoundAssetRegistry::Get().Find(sound) >= 0; }
    static bool Stopped(const zSoundAsset* sound) { return sound->pos == nullptr; }

    std::vector<std::unique_ptr<zSoundAsset>> sounds_;
};

TEST_F(AnimationSoundQueueTest, AFullRingOverwritesTheOldestPairAndStopsItsSoundFirst) {
    const int record = 0;
    for (int i = 0; i < kAnimSoundQueueSize; ++i) AnimationSoundQueuePush(&record, Sound(i));
    EXPECT_EQ(AnimationSoundQueueCount(), 1024);
    for (int i = 0; i < kAnimSoundQueueSize; ++i) ASSERT_FALSE(Stopped(Sound(i))) << i;
    // With 1024 places filled by sounds 0 to 1023, this push has to take the place of sound 0.
    AnimationSoundQueuePush(&record, Sound(1024));
    EXPECT_EQ(AnimationSoundQueueCount(), 1024);
    EXPECT_TRUE(Stopped(Sound(0)));
    for (int i = 1; i <= kAnimSoundQueueSize; ++i) ASSERT_FALSE(Stopped(Sound(i))) << i;
    EXPECT_TRUE(Registered(Sound(0))) << "a sound that drops out of the queue stays registered";
    // Positions count from the oldest pair, not from the start of the storage: after one
    // overwrite, position 0 is sound 1 and position 1023 is sound 1024.
    EXPECT_EQ(AnimationSoundQueueAt(0).sound, Sound(1));
    EXPECT_EQ(AnimationSoundQueueAt(1023).sound, Sound(1024));
}

TEST_F(AnimationSoundQueueTest, UnloadingUnregistersExactlyTheSetsSoundsMovingTheLastPairIn) {
    // The three records have equal contents, so only their addresses tell the sets apart.
    const Zozu::AnimationSet a{}, b{}, c{};
    // Set a owns places 0, 2 and 4. Its pair in the last place means that a removal must not
    // simply move the last pair in and go on without checking it.
    const Zozu::AnimationSet* order[] = {&a, &b, &a, &c, &a};
    for (int i = 0; i < 5; ++i) AnimationSoundQueuePush(order[i], Sound(i));
    AnimationSetUnload(0x1, &a);
    const bool registered[] = {false, true, false, true, false};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Registered(Sound(i)), registered[i]) << i;
    ASSERT_EQ(AnimationSoundQueueCount(), 2);
    // c was the last pair and moved into the first freed place; b kept its place.
    EXPECT_EQ(AnimationSoundQueueAt(0).sound, Sound(3));
    EXPECT_EQ(AnimationSoundQueueAt(1).sound, Sound(1));
}

TEST_F(AnimationSoundQueueTest, SceneExitStopsEverySoundAndKeepsThePairsUnlessSoundIsExiting) {
    const int record = 0;
    for (int i = 0; i < 3; ++i) AnimationSoundQueuePush(&record, Sound(i));
    AnimationSoundsSceneExit();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Stopped(Sound(i))) << i;
        EXPECT_TRUE(Registered(Sound(i))) << i;
    }
    EXPECT_EQ(AnimationSoundQueueCount(), 3);
    // Given a position again so that a second stop would show.
    Sound(0)->pos = &kSoundAt;
    System::gSoundReadyToExit = true;
    AnimationSoundsSceneExit();
    EXPECT_EQ(AnimationSoundQueueCount(), 0);
    EXPECT_FALSE(Stopped(Sound(0))) << "once sound is ready to exit, the queue is only emptied";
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
    // Takes blocks of 16 MB until none is left, then halves the size, down to 8 bytes, so that
    // even small gaps are filled.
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
    // The heap is given back before the results are checked, because a failing check needs memory
    // for its message.
    for (int i = 0; i < fillerCount; ++i) Memory::FreeGlobalHeap(filler[i], Memory::GlobalHeapMain);

    EXPECT_EQ(entity, nullptr);
    EXPECT_TRUE(reported);

    // The same handle and record now give an entity, so the lack of room was what made the first
    // call fail.
    World::Entity* made = Zozu::AnimationSet::Create(handle, record);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->typeID, 57u);
    made->Deactivate();
}
} // namespace
