// The first level's pack of the demo disc runs its level logic from data alone.
#include "Engine/Core/x/xCounter.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xTimer.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Schema/LogicRecords.h"
#include "Engine/Game/xBSP.h"
#include "Engine/Game/zEntSimpleObj.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCEntity_ModelUpdater.h"
#include "Engine/Game/zNPCManager.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Game/zPlayerLocationEnt.h"
#include "Engine/Game/TriggerPhantom.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Graphics/MovieQueue.h"
#include "Source/Engine/Memory/FrameAllocator.h"
#include "Source/Engine/World/CollisionMeshBlobEntity.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/ModelPrototypeEntity.h"
#include "Source/Engine/World/xOGModel.h"
#include "SourceTree.h"
#include "tests/Engine/Game/SceneObjectTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

constexpr uint64_t kLevelTimer = 0x0000000200000002;
constexpr uint64_t kLevelCounter = 0x0000000200000003;
constexpr uint64_t kFirstMarker = 0x0000000200000005;
constexpr uint64_t kAlwaysUpdatingNPC = 0x00000002000022B1;

class Ju01PackTest : public LevelSceneObjectTest {
protected:
    void SetUp() override {
        LevelSceneObjectTest::SetUp();
        Memory::CreateFrameAllocators(); // the room's model builds its geometry with per-frame memory
    }
    void TearDown() override {
        // The scene's start queues its intro movie for a render frame that the cases never run.
        Graphics::ClearMovieQueue();
        // The scene's start fills the party's inventory, which the game keeps from scene to scene.
        zPlayer::inventory = zPlayerInventory{};
        LevelSceneObjectTest::TearDown();
        Memory::DestroyFrameAllocators();
    }
    // The demo's folder, which the pack description's files are named from.
    static std::string DemoDir() { return std::string(SourceTreeDir()) + "/demo"; }
    static std::string PackText() {
        std::ifstream file(DemoDir() + "/ju01.pack.txt");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

TEST_F(Ju01PackTest, TheTimerCountsTheCounterUpUntilTheConditionalSwitchesTheMarkerOffAndResetsTheScene) {
    ASSERT_TRUE(LoadScene(PackText(), DemoDir()));
    auto* timer = Find<xTimer>(kLevelTimer);
    auto* counter = Find<xCounter>(kLevelCounter);
    ASSERT_TRUE(timer && counter && Find(kFirstMarker) && Find(0x0000000200000001) && Find(0x0000000200000004) && Find(0x0000000200000006));

    // The scene's start runs the timer through the dispatcher's link.
    zEntEvent(Find(0x0000000200000001), static_cast<unsigned int>(xWMLTypesEventID("Scene Begin")), nullptr);
    EXPECT_EQ(timer->state, 1);
    const int resetsBefore = numResets;
    struct Step {
        int frames;
        int16_t count;
        bool markerEnabled;
        int resets;
    } steps[] = {{3, 0, true, 0}, {1, 1, true, 0}, {3, 1, true, 0}, {1, 2, true, 0}, {3, 2, true, 0}, {1, 3, true, 0},
                 {3, 3, true, 0}, {1, 4, true, 0}, {3, 4, true, 0}, {1, 5, true, 0}, {3, 5, true, 0}, {1, 6, true, 0},
                 {3, 6, true, 0}, {1, 7, true, 0}, {3, 7, true, 0}, {1, 0, false, 1}, {4, 1, false, 1}};
    // Quarter-second frames; no prop or player passes the trigger box here, so the eighth second's
    // count of 8 is the one the conditional asks for.
    for (const Step& s : steps) {
        for (int f = 0; f < s.frames; ++f) xTimerUpdate(timer, globals.sceneCur, 0.25f);
        EXPECT_EQ(counter->count, s.count);
        EXPECT_EQ(Find(kFirstMarker)->IsEnabled(), s.markerEnabled);
        EXPECT_EQ(numResets - resetsBefore, s.resets);
    }
    EXPECT_EQ(timer->state, 1) << "the reset's scene start runs the timer again";
}

// The prop's model has no collision mesh: it collides (type 2, checked by 0x1C) but has no bodies,
// so no layer is asked for.
TEST_F(Ju01PackTest, ThePropIsASimpleObjectWithCollisionOnAndNoBodiesWithoutACollisionMesh) {
    testing::internal::CaptureStdout();
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Ent));
    const bool loaded = LoadScene(PackText(), DemoDir());
    auto* prop = Find<zEntSimpleObj>(0x0000000200000007);
    if (prop) zEntSimpleObj_Setup(prop);
    Host::GetHarness().SetTraces(0);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded && prop);
    EXPECT_EQ(prop->collType, 2);
    EXPECT_EQ(prop->chkby, 0x1C);
    EXPECT_FALSE(prop->physicsObject.HasSystem());
    EXPECT_NE(out.find("ent 0x0000000200000007 SimpleObjectOG coll 2 chkby 0x1C penby 0x18 pflags 0x00 frame 1 layer 0\n"), std::string::npos) << out;
}

TEST_F(Ju01PackTest, TheConnectorFindsItsTwoMarkersAtTheScenesBeginAndLetsThemGoAtItsEnd) {
    ASSERT_TRUE(LoadScene(PackText(), DemoDir()));
    auto* connector = Find<zPlayerLocationEntConnector>(0x0000000200000602);
    ASSERT_NE(connector, nullptr);
    EXPECT_EQ(connector->ents, nullptr);
    zEntEvent(connector, 0xD576CA21, nullptr); // scene begin
    ASSERT_EQ(connector->numWidgets, 2);
    ASSERT_NE(connector->ents, nullptr);
    EXPECT_EQ(connector->ents[0], Find(0x0000000200000600));
    EXPECT_EQ(connector->ents[1], Find(0x0000000200000601));
    EXPECT_NE(connector->ents[0], nullptr);
    zEntEvent(connector, 0x2DE3146B, nullptr); // scene end
    EXPECT_EQ(connector->ents, nullptr);
}

TEST_F(Ju01PackTest, TheScenesStartTurnsTheRoomAndItsPropOn) {
    ASSERT_TRUE(LoadScene(PackText(), DemoDir()));
    auto* room = Find<xBSP>(0x0000000200000008);
    auto* prop = Find<zEntSimpleObj>(0x0000000200000007);
    ASSERT_TRUE(room && prop);
    prop->baseFlags |= kBaseRoomHidden; // as a room that was off leaves it
    zEntEvent(Find(0x0000000200000001), static_cast<unsigned int>(xWMLTypesEventID("Scene Begin")), nullptr);
    EXPECT_EQ(room->visibilityCount, 1);
    EXPECT_TRUE(room->IsVisible());
    EXPECT_EQ(prop->baseFlags & kBaseRoomHidden, 0);
    zEntEvent(room, kEventBSPVisibilityDecrement, nullptr);
    EXPECT_FALSE(room->IsVisible());
    EXPECT_NE(prop->baseFlags & kBaseRoomHidden, 0);
}

// The prop stands unturned 4 above the floor, above the trigger box (2 to 3 above the floor) that
// it falls through; the object's frame holds that placement before any body is made from it.
TEST_F(Ju01PackTest, ThePropStartsUnturnedAboveTheTriggerBoxItFallsThrough) {
    ASSERT_TRUE(LoadScene(PackText(), DemoDir()));
    auto* prop = Find<zEntSimpleObj>(0x0000000200000007);
    const auto* box = Find<TriggerPhantom>(0x000000020000000C);
    ASSERT_TRUE(prop && box);
    const xVec3 at = xEntAssetPos(prop->asset), turn = xEntAssetAngles(prop->asset);
    EXPECT_EQ(at.x, 0.0f);
    EXPECT_EQ(at.y, 4.0f);
    EXPECT_EQ(at.z, 0.0f);
    EXPECT_EQ(turn.x, 0.0f);
    EXPECT_EQ(turn.y, 0.0f);
    EXPECT_EQ(turn.z, 0.0f);
    ASSERT_NE(prop->frame, nullptr);
    EXPECT_EQ(prop->frame->mat.pos.y, 4.0f);
    const Zozu::TriggerPhantomAsset* record = box->Asset;
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Type, 0) << "axis-aligned";
    EXPECT_EQ(record->Transform[1][1].Get(), 1.0f) << "1 high";
    EXPECT_EQ(record->Transform[1][3].Get(), 2.5f) << "centred 2.5 above the floor";
}

TEST_F(Ju01PackTest, TheManagerLeavesTheFallingPropCullableAndUpdatesOnlyPropsTheirRoomLeavesOn) {
    ASSERT_TRUE(LoadScene(PackText(), DemoDir()));
    auto* prop = Find<zEntSimpleObj>(0x0000000200000007);
    ASSERT_NE(prop, nullptr);
    zEntSimpleObj_MgrInit();
    EXPECT_EQ(prop->baseFlags & kBaseNeverCulled, 0) << "it has a mass";
    static int updates = 0;
    updates = 0;
    prop->update = [](xEnt*, xScene*, float) { ++updates; };
    zEntSimpleObj_MgrCustomUpdate(globals.sceneCur, 1.0f / 60);
    prop->baseFlags |= kBaseRoomHidden;
    zEntSimpleObj_MgrCustomUpdate(globals.sceneCur, 1.0f / 60);
    EXPECT_EQ(updates, 1);
}

TEST_F(Ju01PackTest, TheRoomWearsTheModelItsRecordNamesAndShowsItWhenTurnedOn) {
    ASSERT_TRUE(LoadScene(PackText(), DemoDir()));
    auto* room = Find<xBSP>(0x0000000200000008);
    auto* prop = Find<zEntSimpleObj>(0x0000000200000007);
    ASSERT_TRUE(room && prop);
    ASSERT_NE(room->ogModel, nullptr) << Captured();
    EXPECT_EQ(room->ogModel->castShadow, World::ModelInstanceArticle::eDontCastShadow);
    ASSERT_NE(prop->ogModel, nullptr) << "the prop's record names the crate's model";
    zEntEvent(Find(0x0000000200000001), static_cast<unsigned int>(xWMLTypesEventID("Scene Begin")), nullptr);
    EXPECT_TRUE(room->ogModel->shown);
    zEntEvent(room, kEventBSPVisibilityDecrement, nullptr);
    EXPECT_FALSE(room->ogModel->shown);
}

// The level reset twice and then left: its NPCs' bodies stay on the model updater's list through
// the resets, and are off it once the level has been left and its packs are gone, so the next
// level's bodies are never linked to the freed ones of this one.
TEST_F(Ju01PackTest, ResetsKeepTheNPCBodiesListedAndLeavingTheLevelTakesThemAllOff) {
    gNPCManager.ModulePrepUse(); // the NPC kinds learn that they have bodies, as at the program's start
    ASSERT_TRUE(LoadScene(PackText(), DemoDir()));
    const auto* npc = Find<zNPCBase>(kAlwaysUpdatingNPC);
    ASSERT_TRUE(npc && npc->npcEntity && npc->npcEntity->ogModel) << Captured();
    for (int reset = 0; reset < 2; ++reset) {
        zSceneReset();
        ASSERT_NE(npc->npcEntity->ogModel, nullptr) << reset;
        EXPECT_EQ(npc->npcEntity->ogModel->updater, &g_npcEntityModelUpdater) << reset;
        EXPECT_FALSE(g_npcEntityModelUpdater.Empty()) << reset;
    }
    Graphics::ClearMovieQueue();
    LeaveScene();
    EXPECT_TRUE(g_npcEntityModelUpdater.Empty());
}

// The level loaded, left and loaded again in one run, with no NPC manager to end its NPCs: their
// packs' unloading gives back their bodies' models, so the asset memory is as it started after each
// leave and the second load makes the level as the first did.
TEST_F(Ju01PackTest, TheLevelLeftLoadsAgainAndEachLeaveGivesTheAssetMemoryBack) {
    gNPCManager.ModulePrepUse(); // the NPC kinds learn that they have bodies, as at the program's start
    for (int load = 0; load < 2; ++load) {
        ASSERT_TRUE(LoadScene(PackText(), DemoDir())) << load;
        const auto* npc = Find<zNPCBase>(kAlwaysUpdatingNPC);
        ASSERT_TRUE(npc && npc->npcEntity && npc->npcEntity->ogModel) << load;
        Graphics::ClearMovieQueue();
        LeaveScene();
        EXPECT_TRUE(g_npcEntityModelUpdater.Empty()) << load;
        // The work volume keeps the disc's domain directory the boot read; the packs' volumes are empty.
        EXPECT_TRUE(AtStart(Domains::MEMVOL_IDX_MAIN)) << load;
        EXPECT_TRUE(AtStart(Domains::MEMVOL_IDX_TRACK)) << load;
    }
}

TEST_F(Ju01PackTest, TheWalkwayIsSafeGroundOfPlainStickyAndSlipperyPatches) {
    ASSERT_TRUE(LoadScene(PackText(), DemoDir()));
    auto* walkway = Find<xBSP>(0x0000000200000140);
    ASSERT_NE(walkway, nullptr);
    EXPECT_EQ(walkway->baseType, kBSPTypeIndex);
    EXPECT_TRUE(walkway->alwaysVisible);
    EXPECT_TRUE(walkway->alwaysCollide);
    ASSERT_NE(walkway->ogModel, nullptr) << Captured();
    const World::CollisionMeshBlobEntity* mesh = World::CollisionMeshOf(walkway->ogModel->mModelArt.protoEnt);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->numSurfaces, 3);
    // Triangle k (its shape key) in patch order, two each: plain (friction 1), sticky, slippery (0.5).
    struct Patch {
        float friction;
        bool sticky;
    };
    const Patch patches[] = {{1.0f, false}, {1.0f, false}, {1.0f, true}, {1.0f, true}, {0.5f, false}, {0.5f, false}};
    for (int k = 0; k < 6; ++k) {
        const int index = mesh->triMesh.triInfo[k].surfaceID.Get();
        ASSERT_TRUE(index >= 0 && index < mesh->numSurfaces && mesh->surfaceTable[index]) << k;
        const auto* surface = static_cast<const Zozu::SurfaceGamePlay*>(mesh->surfaceTable[index]->BlobData());
        EXPECT_EQ(surface->Friction.Get(), patches[k].friction) << k;
        EXPECT_EQ(surface->Sticky != 0, patches[k].sticky) << k;
    }
}


// Every record of the level behind a model-parameter prefix of one entry, as a user adds it with
// `fnim`: each loader skips the prefix, so the level makes the objects it makes without it.
TEST_F(Ju01PackTest, EveryRecordBehindAParameterPrefixMakesTheLevelItMakesWithout) {
    std::string text = PackText();
    for (size_t at = text.find("\nblob "); at != std::string::npos; at = text.find("\nblob ", at + 1)) {
        text.insert(text.find('\n', at + 1) + 1, "  fnim Probe \"1\"\n");
    }
    testing::internal::CaptureStdout();
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Load) | static_cast<uint32_t>(Host::Trace::Ent));
    const bool loaded = LoadScene(text, DemoDir());
    auto* prop = Find<zEntSimpleObj>(0x0000000200000007);
    if (prop) zEntSimpleObj_Setup(prop);
    Host::GetHarness().SetTraces(0);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded && prop) << Captured() << out;
    // Only the three players, whom the test's scene does not have, make no objects.
    EXPECT_EQ(Captured().find("blob "), std::string::npos) << Captured();
    size_t uncreated = 0;
    for (size_t at = out.find(" not created"); at != std::string::npos; at = out.find(" not created", at + 1)) ++uncreated;
    EXPECT_EQ(uncreated, 3u) << out;
    EXPECT_NE(out.find("entity 0x000000020000000D PlayerOG not created"), std::string::npos);
    EXPECT_NE(out.find("entity 0x0000000200000700 PlayerOG not created"), std::string::npos);
    for (const char* made : {"entity 0x0000000200000102 StaticGeometry created", "entity 0x0000000200000150 CollisionMeshBlob created",
                             "entity 0x00000002000000C0 CinematicBlob created", "entity 0x00000002000022A0 Curve created"}) {
        EXPECT_NE(out.find(made), std::string::npos) << made;
    }
    EXPECT_NE(out.find("ent 0x0000000200000007 SimpleObjectOG coll 2 chkby 0x1C penby 0x18 pflags 0x00 frame 1 layer 0\n"), std::string::npos) << out;

    // The room wears its model, the walkway its three surfaces, and the level logic runs.
    auto* room = Find<xBSP>(0x0000000200000008);
    auto* walkway = Find<xBSP>(0x0000000200000140);
    ASSERT_TRUE(room && walkway && room->ogModel && walkway->ogModel);
    const World::CollisionMeshBlobEntity* mesh = World::CollisionMeshOf(walkway->ogModel->mModelArt.protoEnt);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->numSurfaces, 3);
    auto* timer = Find<xTimer>(kLevelTimer);
    auto* counter = Find<xCounter>(kLevelCounter);
    ASSERT_TRUE(timer && counter);
    zEntEvent(Find(0x0000000200000001), static_cast<unsigned int>(xWMLTypesEventID("Scene Begin")), nullptr);
    EXPECT_TRUE(room->ogModel->shown);
    for (int f = 0; f < 4; ++f) xTimerUpdate(timer, globals.sceneCur, 0.25f);
    EXPECT_EQ(counter->count, 1);
}

} // namespace
