// The biplane's radar: opponents listed from the plane and on its screen, at most seven, a hidden
// player far out of reach, players who are not flying skipped, disabled objects set aside, and the
// squared distance signed by the camera's side.
#include "Engine/Game/zBiplanePlayer.h"
#include "Engine/Game/zNPCBiplane.h"
#include "Engine/Game/zNPCBiplaneActiveArray.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/EntityRecords.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/System/Time.h"
#include "tests/Engine/Game/zVYRNPlayerTestSupport.h"

namespace {

// Its frame points at its own `place`, so a test moves a target by writing `place.mat.pos`. The
// destructor clears the pointer because `place` is gone by the time the base destructor runs.
struct RadarTarget : zNPCEntity {
    xEntFrame place{};
    RadarTarget() { frame = &place; }
    ~RadarTarget() override { frame = nullptr; }
};

class zBiplanePlayerRadarTest : public PlayerRigTest<zBiplanePlayer> {
protected:
    void SetUp() override {
        PlayerRigTest::SetUp();
        // Physics is up before Init, which gives the plane a phantom and a character proxy.
        // TearDown keeps the reverse order, with Exit ahead of the shutdown.
        Physics::HavokStartup();
        System::TimeModule().Startup(0);
        globals.players = {{&p_}, 1};
        record_ = Zozu::xEntPlayerAsset{};
        p_.Init(&record_);
        p_.ogModel = &model_;
        p_.frame = &frame_;
        // The camera at the origin looking along +z.
        p_.flyingCam.mat = Identity();
        for (RadarTarget& t : targets_) t.baseFlags |= kBaseEnabled;
    }
    void TearDown() override {
        // The active array is shared and holds pointers to these members, so they come out before
        // the fixture goes. A test that added no planes runs this loop too.
        for (zNPCBiplane& plane : planes_) zNPCBiplaneActiveArray::RemoveElement(&plane);
        globals.sceneCur = nullptr;
        p_.Exit();
        Physics::HavokShutdown();
        PlayerRigTest::TearDown();
    }

    Zozu::xEntPlayerAsset record_{};
    zScene scene_{};
    RadarTarget targets_[9];
    zNPCBiplane planes_[7];
};

TEST_F(zBiplanePlayerRadarTest, EnemyPlanesOfAStoryScene) {
    scene_.sceneID = zSceneIdOf("SKA1");
    globals.sceneCur = &scene_;
    for (int i = 0; i < 7; ++i) {
        // Even targets stand ahead at z 10 and odd ones behind at z -10, each with its index as x.
        // Target 2 is at (2, 0, 10).
        targets_[i].place.mat.pos = {static_cast<float>(i), 0.0f, i % 2 ? -10.0f : 10.0f};
        planes_[i].npcEntity = &targets_[i];
        ASSERT_TRUE(zNPCBiplaneActiveArray::AddElement(&planes_[i]));
    }
    // Offsets are target minus plane, so raising the plane by one gives target 2 a y of 0 - 1 =
    // -1.
    frame_.mat.pos = {0.0f, 1.0f, 0.0f};
    xVec3 offsets[7];
    ASSERT_EQ(p_.GetEnemyPositions(offsets), 7);
    EXPECT_EQ(offsets[2].x, 2.0f);
    EXPECT_EQ(offsets[2].y, -1.0f);
    BiplaneTargetTypePosition entries[7];
    ASSERT_EQ(p_.GetEnemyScreenPositions(entries), 7);
    // These are measured from the camera at the origin and not from the raised plane. Target 0
    // gives 10 * 10 = 100, target 1 gives 1 + 100 with the sign turned, and target 4 gives 16 +
    // 100.
    struct Case {
        int index;
        float z;
    };
    // Squared distances from the camera, negative behind it.
    for (const Case c : {Case{0, 100.0f}, Case{1, -101.0f}, Case{4, 116.0f}}) {
        EXPECT_EQ(entries[c.index].type, eBTT_NPC);
        EXPECT_FLOAT_EQ(entries[c.index].pos.z, c.z) << c.index;
        EXPECT_TRUE(entries[c.index].visible);
    }
}

TEST_F(zBiplanePlayerRadarTest, OtherPlayersAndObjectsElsewhere) {
    zBiplanePlayer flying, hidden, walking;
    // The place in this list decides the reported type: flying is second and becomes eBTT_PLAYER2,
    // walking eBTT_PLAYER3 and hidden eBTT_PLAYER4.
    globals.players = {{&p_, &flying, &walking, &hidden}, 4};
    xEntFrame frames[3]{};
    frames[0].mat.pos = {0.0f, 0.0f, 30.0f};
    frames[1].mat.pos = {0.0f, 0.0f, 40.0f};
    frames[2].mat.pos = {0.0f, 0.0f, 50.0f};
    flying.frame = &frames[0];
    walking.frame = &frames[1];
    hidden.frame = &frames[2];
    for (zBiplanePlayer* p : {&flying, &hidden, &walking}) p->InitActions();
    flying.actionManager.currentAction = flying.actionManager.GetAction(zBiplanePlayerNS::kFlyAndShootAction);
    hidden.actionManager.currentAction = hidden.actionManager.GetAction(zBiplanePlayerNS::kFlyAndShootAction);
    // Only `flying` gets the visible flag. `hidden` has the same action without it, and `walking`
    // is not given the flying action.
    flying.zPlayerFlags |= kPlayerFlagVisible;
    flying.teamNumber = 0;
    hidden.teamNumber = 1;
    xVec3 offsets[7];
    // Walking is left out here, and hidden is reported at 1000 on each axis instead of its true
    // offset of 50 along z.
    ASSERT_EQ(p_.GetEnemyPositions(offsets), 2);
    EXPECT_EQ(offsets[0].z, 30.0f);
    EXPECT_EQ(offsets[1].x, 1000.0f);
    EXPECT_EQ(offsets[1].y, 1000.0f);
    EXPECT_EQ(offsets[1].z, 1000.0f);
    BiplaneTargetTypePosition entries[7];
    // The screen list differs from the offsets: walking is counted, and hidden keeps its real
    // distance, 50 * 50 = 2500.
    ASSERT_EQ(p_.GetEnemyScreenPositions(entries), 3);
    EXPECT_EQ(entries[0].type, eBTT_PLAYER2);
    EXPECT_TRUE(entries[0].yellowTeam);
    EXPECT_EQ(entries[1].type, eBTT_PLAYER3);
    EXPECT_EQ(entries[2].type, eBTT_PLAYER4);
    EXPECT_FALSE(entries[2].yellowTeam);
    EXPECT_FLOAT_EQ(entries[2].pos.z, 2500.0f);

    targets_[0].place.mat.pos = {0.0f, 0.0f, -3.0f};
    // With the enabled bit cleared, the object still takes its entry, but at -50 on each axis.
    // Entry 1 therefore still belongs to object 1.
    targets_[1].baseFlags &= static_cast<uint16_t>(~kBaseEnabled);
    xEnt* objects[2] = {&targets_[0], &targets_[1]};
    BiplaneTargetTypePosition placed[2]{};
    p_.GetObjectScreenPositions(placed, objects, 2);
    EXPECT_FLOAT_EQ(placed[0].pos.z, -9.0f);
    EXPECT_EQ(placed[1].pos.x, -50.0f);
    EXPECT_EQ(placed[1].pos.y, -50.0f);
    EXPECT_EQ(placed[1].pos.z, -50.0f);
    // `frames` was declared after the players and is destroyed before them, so the pointers to it
    // are dropped first.
    for (zBiplanePlayer* p : {&flying, &hidden, &walking}) {
        p->actionManager.currentAction = nullptr;
        p->frame = nullptr;
    }
    // The list holds addresses of locals, so it goes back to the fixture's plane alone before they
    // end.
    globals.players = {{&p_}, 1};
}

} // namespace
