// An animation set of a level: its sounds live in the scene's memory and their names in the set's
// record, so they leave the sound registry when the set's pack unloads, before any later reset binds
// every registered sound to its project again.
#include "Engine/Game/zAnimationSet.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSoundAsset.h"
#include "Engine/Game/zSoundAssetRegistry.h"
#include "Platform/Console/Memory/Poison.h"
#include "tests/Engine/Game/SceneLifeTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint64_t kSceneCounterId = 0x11;

// A springboard's set (type 23): one looping entry "jump" over a two-second clip, with one sound.
const char* const kSpringboardSet = R"(
blob 0x10 ComboAnimBlob
  f32 2 30
  u32 60
  pad 48
blob 0x300 AnimationSet
  u32 23
  u32 1
  ptr entries
  label entries
  ptr name
  ptr subid
  u8 1 0 0 0
  f32 1
  u8 0
  pad 7
  u64 0x10
  pad 40
  u32 1
  ptr sounds
  u32 0 0
  u64 0
  label sounds
  f32 0.25 1.5
  u8 0 0 0 0
  ptr step
  ptr stepPath
  label stepPath
  s32 1 5
  label name
  str "jump"
  label subid
  str " none"
  label step
  str "SFXs.Step"
)";

constexpr const char* kSetDomain = "/vyrn/levels/level_test/sets";

class AnimationSetSceneTest : public SceneLifeTest {
protected:
    void SetUp() override {
        SceneLifeTest::SetUp();
        AnimationSoundQueueClear();
        System::gSoundReadyToExit = false;
    }
    void TearDown() override {
        // A case stopped before its own unload lets the set's pack go as a level's end would.
        if (Domains::Domain* d = Mgr()->FindDomain(kSetDomain)) {
            d->domainPriv->QueueUnload();
            RunUntilStatus(kSetDomain, Domains::Domain::OBSOLETE);
        }
        SceneLifeTest::TearDown();
        AnimationSoundQueueClear();
    }
    /// The scene's pack (a counter) and the pack of the springboard's set, on the disc.
    void WritePacks() {
        const std::string description = std::string("domain ") + kLayer + "\nparcel P lang 0\n" + Describe(Counter(kSceneCounterId, 3)) + "domain " +
                                        kSetDomain + "\nparcel P lang 0\n" + kSpringboardSet;
        PackTool::Pack pack;
        std::string error;
        ASSERT_TRUE(PackTool::ParsePackDescription(description, root_, "scene", pack, error)) << error;
        WritePack("packs/scene.PQ", pack);
        WriteDirectory({{kLayer, "packs/scene.PQ"}, {kSetDomain, "packs/scene.PQ"}});
        Boot();
    }
};

// The set's pack unloads while the scene plays on: the set's sounds, in the scene's memory, are no
// one's any more (poisoned here, as nothing may read them), and the scene's resets bind only the
// sounds still registered.
TEST_F(AnimationSetSceneTest, ASetsSoundsLeaveTheRegistryWithItsPackAndTheScenesResetsReadNothingOfThem) {
    ASSERT_NO_FATAL_FAILURE(WritePacks());
    ASSERT_TRUE(Enter());
    zSceneSetup();
    ASSERT_NE(Load(kSetDomain, 0), nullptr);
    ASSERT_TRUE(RunUntilStatus(kSetDomain, Domains::Domain::LOADED));
    Mgr()->FindDomain(kSetDomain)->domainPriv->QueueActivation();
    ASSERT_TRUE(RunUntilStatus(kSetDomain, Domains::Domain::ACTIVE));
    ASSERT_EQ(AnimationSoundQueueCount(), 1) << Captured();
    const zSoundAsset* sound = AnimationSoundQueueAt(0).sound;
    ASSERT_GE(zSoundAssetRegistry::Get().Find(sound), 0) << "the set's sound registered itself";

    Mgr()->FindDomain(kSetDomain)->domainPriv->QueueUnload();
    ASSERT_TRUE(RunUntilStatus(kSetDomain, Domains::Domain::OBSOLETE)) << "the set's pack is unloaded";
    EXPECT_EQ(zSoundAssetRegistry::Get().Find(sound), -1);
    EXPECT_EQ(AnimationSoundQueueCount(), 0);

    Console::PoisonMemory(sound, sizeof(zSoundAsset));
    zSceneReset();
    zSceneReset();
    Console::UnpoisonMemory(sound, sizeof(zSoundAsset));
    EXPECT_EQ(zSoundAssetRegistry::Get().Find(sound), -1);
}

} // namespace
