// The NPC's shot and its chase of a projectile: what is launched, from where, and when the chase ends.
#include "Engine/Game/zBTFactory.h"
#include "Engine/Game/zNPCBTBuilders.h"
#include "Engine/Game/zNPCBTFollowActions.h"
#include "Engine/Game/zNPCBTShootAction.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zProjectileHavok.h"
#include "Engine/Schema/NPCCombatRecords.h"
#include "Engine/Schema/WmlTypeID.h"
#include "tests/Engine/Game/ProjectileTestSupport.h"
#include "tests/Engine/Game/zBTLeafTestSupport.h"
#include "tests/Engine/Game/zNPCBTChooseTestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr uint64_t kShotRecord = 0x0000000200000F20ull;

// Places an NPC in a projectile scene and builds its actions by name through the real builder. The
// tests then compare what the projectile manager holds, and the trace it writes, with the NPC's
// frame and the action's record.
class zNPCBTShootActionTest : public ProjectileTest {
protected:
    void SetUp() override {
        ProjectileTest::SetUp();
        zBTFactory::SceneInit();
        ASSERT_TRUE(client_.blackboard.Setup(zBTClient::kBlackboardSlots));
        // The chase reads the id from this variable. It starts at 0, an id the chase test does not
        // accept from a launch.
        client_.blackboard.AddVariable<int>(NPC_VAR_CURRENT_PROJECTILE_ID, 0);
        // Standing at (3, 0, 4) facing +x.
        frame_.mat = g_I3;
        // A quarter turn about the y axis. With forward no longer along +z, an offset or velocity
        // taken in world axes instead of the NPC's own would show up in the checks.
        frame_.mat.right = {0.0f, 0.0f, -1.0f};
        frame_.mat.up = {0.0f, 1.0f, 0.0f};
        frame_.mat.at = {1.0f, 0.0f, 0.0f};
        frame_.mat.pos = {3.0f, 0.0f, 4.0f};
        entity_.frame = &frame_;
        // The same id appears as the owner in the expected trace.
        entity_.id = 0x0000000200000F30ull;
        npc_.npcEntity = &entity_;
        npc_.npcSteering = &steering_;
        builder_.client = &client_;
        builder_.npcBase = &npc_;
    }
    void TearDown() override {
        // The links to the fixture's members are cut before the factory and the projectile scene
        // are taken down.
        npc_.npcEntity = nullptr;
        npc_.npcSteering = nullptr;
        entity_.frame = nullptr;
        zBTFactory::SceneExit();
        ProjectileTest::TearDown();
    }
    // The type id is computed from the name, so the name must match the registered one exactly.
    // The builder's client and NPC are taken as they stand at this call, which lets a test swap
    // them beforehand.
    zBTAction* Build(const char* name, const void* record) {
        return builder_.Build(static_cast<int>(Zozu::WmlTypeID(name)), static_cast<const Zozu::ActionBase*>(record));
    }
    static Zozu::Action_NPC_Shoot ShotOf(uint64_t record) {
        auto shot = Zeroed<Zozu::Action_NPC_Shoot>();
        // -1 means no bone, so the launch starts from the NPC's frame.
        shot.bone = -1;
        shot.projectileAsset = record;
        // One up and two forward in the NPC's own axes. For the NPC at (3, 0, 4) facing +x this
        // becomes (3 + 2, 0 + 1, 4) = (5, 1, 4).
        shot.launchPositionOffset = {0.0f, 1.0f, 2.0f};
        return shot;
    }

    static xVec3 Velocity(const zProjectile& p) {
        const PhysicsKit::Vec3 v = p.Body()->linearVelocity();
        return {v.x, v.y, v.z};
    }

    zBTLeafTestClient client_;
    zNPCBTActionBuilder builder_;
    zNPCBase npc_;
    zNPCEntity entity_;
    xEntFrame frame_{};
    NPCChooseTest::ChooseSteering steering_;
};

TEST_F(zNPCBTShootActionTest, WithoutABoneTheShotLeavesTheNPCsFramePlusTheOffsetAlongItsForwardAxisOwnedByTheNPC) {
    ASSERT_TRUE(Load(ProjectileRecord(kShotRecord, 0)));
    auto shot = ShotOf(kShotRecord);
    // The trace covers a single Update, which is enough for the whole shot: it launches and
    // completes in the same call.
    const std::string trace = ProjTraceOf([&] { EXPECT_EQ(Build("Action_NPC_Shoot", &shot)->Update(0.0f), eTaskState_Complete); });
    EXPECT_EQ(trace, "proj emit 0x00000001 kind=0 owner=0x0000000200000F30\n");
    zProjectile* p = zProjectileManager::sFindProjectileFromID(1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->owner, &entity_);
    const xVec3 at = *p->GetPos();
    EXPECT_NEAR(at.x, 5.0f, 1e-4f); // 2 ahead along +x
    EXPECT_NEAR(at.y, 1.0f, 1e-4f); // 1 up
    EXPECT_NEAR(at.z, 4.0f, 1e-4f);
    const xVec3 v = Velocity(*p);
    EXPECT_NEAR(v.x, 8.0f, 1e-3f) << "the record's launch speed, forward";
    EXPECT_NEAR(v.z, 0.0f, 1e-3f);

    // The zeroed option took the speed from the projectile's record; 1 switches to the speed given
    // in the action.
    shot.launchSpeedOption = 1;
    shot.unionLaunchSpeed = 3.0f;
    Build("Action_NPC_Shoot", &shot)->Update(0.0f);
    // Ids are handed out in launch order, so the second shot is found under 2.
    zProjectile* second = zProjectileManager::sFindProjectileFromID(2);
    ASSERT_NE(second, nullptr);
    EXPECT_NEAR(Velocity(*second).x, 3.0f, 1e-3f) << "the action's own speed";
}

TEST_F(zNPCBTShootActionTest, AShotWhoseRecordIsNoProjectileFiresNothingAndStillCompletes) {
    ASSERT_TRUE(Load(ProjectileRecord(kShotRecord, 0)));
    // This id is not among the loaded records. The empty trace shows that nothing was launched,
    // while Complete lets the tree carry on as after a real shot.
    auto shot = ShotOf(0x0000000200000F99ull);
    EXPECT_EQ(ProjTraceOf([&] { EXPECT_EQ(Build("Action_NPC_Shoot", &shot)->Update(0.0f), eTaskState_Complete); }), "");
}

TEST_F(zNPCBTShootActionTest, FollowProjectileSteersAtItAndFailsOnceItIsFreedOrItsIdIsMissing) {
    ASSERT_TRUE(Load(ProjectileRecord(kShotRecord, 0)));
    const uint32_t id = zProjectileManager::sEmit(Handle(kShotRecord), AlongX(), nullptr);
    ASSERT_NE(id, 0u);
    // The variable was added as an int, so the unsigned id is converted to be written with the
    // same type.
    ASSERT_TRUE(client_.blackboard.Write<int>(NPC_VAR_CURRENT_PROJECTILE_ID, static_cast<int>(id)));
    auto record = Zeroed<Zozu::Action_NPC_MoveTo>();
    auto* follow = static_cast<zNPCBTFollowProjectileAction*>(Build("Action_NPC_FollowProjectile", &record));
    follow->Begin();
    zProjectile* p = zProjectileManager::sFindProjectileFromID(id);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(follow->projectile, p);
    ASSERT_NE(follow->moveToControl.destination.pDest, nullptr);
    EXPECT_NEAR(follow->moveToControl.destination.pDest->y, 5.0f, 1e-4f);
    EXPECT_EQ(follow->Update(1.0f / 60.0f), eTaskState_Running);

    // Marking the projectile as dead is not enough by itself; the manager's next step frees it.
    // From then on p must not be used, and the action has to notice the loss without touching its
    // old pointer.
    p->projectileDied = true;
    gProjectileManager.Timestep(1.0f / 60.0f);
    EXPECT_EQ(follow->Update(1.0f / 60.0f), eTaskState_Fail) << "the projectile is gone";
    follow->End();

    // A tree without the id variable cannot chase anything.
    zBTLeafTestClient bare;
    ASSERT_TRUE(bare.blackboard.Setup(zBTClient::kBlackboardSlots));
    // The builder is switched to the bare client before building, so the new action looks for the
    // id on a blackboard that has no variables.
    builder_.client = &bare;
    zBTAction* orphan = Build("Action_NPC_FollowProjectile", &record);
    orphan->Begin();
    // As with a lost projectile, the failure is reported by Update and not by Begin.
    EXPECT_EQ(orphan->Update(1.0f / 60.0f), eTaskState_Fail);
    orphan->End();
}

} // namespace
