// The flying house as a player: its name, weight and health, its upright capsule that stands on any
// slope, its box height, its interaction points, its first-person view and its sparse table.
#include "Engine/Game/zHousePlayer.h"

#include "Engine/Core/x/xHavok.h"
#include "Engine/Game/zCommonPlayerAction.h"
#include "Engine/Game/zVYRNPlayerAction.h"
#include "Engine/Schema/EntityRecords.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/System/Time.h"
#include "tests/Engine/Game/zVYRNPlayerTestSupport.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Builds a house player on the shared rig and checks what set-up leaves in its fields, physics
// shape, camera and action table. InitHouse runs Init on a zeroed record, which gives the player
// its name, combat values, phantom and character proxy, and then attaches the model and frame. The
// tests of those values call it first; the tests of interaction points, camera and actions use the
// rig's player without it. Havok and the time module start before Init can run, and the player
// exits before Havok stops, since it may still hold physics objects.
class zHousePlayerTest : public PlayerRigTest<zHousePlayer> {
protected:
    void SetUp() override {
        PlayerRigTest::SetUp();
        Physics::HavokStartup();
        System::TimeModule().Startup(0);
        globals.players = {{&p_}, 1};
    }
    void TearDown() override {
        p_.Exit();
        Physics::HavokShutdown();
        PlayerRigTest::TearDown();
    }
    void InitHouse() {
        // Init takes the record's address, so the record is a member that outlives this call. It
        // is zeroed first, so the values the tests find do not come from the record.
        record_ = Zozu::xEntPlayerAsset{};
        p_.Init(&record_);
        p_.ogModel = &model_;
        p_.frame = &frame_;
    }

    Zozu::xEntPlayerAsset record_{};
};

TEST_F(zHousePlayerTest, InitGivesItsNameWeightHitPointsAndLean) {
    InitHouse();
    EXPECT_EQ(p_.eName, 4);
    EXPECT_EQ(p_.pWeight, 5.5f);
    ASSERT_NE(p_.combat, nullptr);
    EXPECT_EQ(p_.combatComponent.maximumHitPoints, 4.0f);
    EXPECT_EQ(p_.combatComponent.currentHitPoints, 4.0f);
    EXPECT_EQ(p_.pad, p_.playerInput);
    // The lean limits are in radians: 0.0872665 is 5 degrees and 0.6981317 is 40 degrees.
    EXPECT_FLOAT_EQ(p_.LEAN_MIN_ANGLE, 0.0872665f);
    EXPECT_FLOAT_EQ(p_.LEAN_MAX_ANGLE, 0.6981317f);
    EXPECT_EQ(p_.LEAN_SMOOTH_CONSTANT, 20.0f);
    EXPECT_EQ(p_.LEAN_SMOOTH_MINRATE, 1.0f);
    EXPECT_EQ(p_.LEAN_MOVE_MAXDEFLECT, 0.5f);
}

TEST_F(zHousePlayerTest, ItWalksAsOneUprightCapsuleOnAnySlope) {
    // The body height is 0 until Init has run, while the capsule height is the same before and
    // after it.
    EXPECT_EQ(p_.GetRigidBodyHeight(), 0.0f);
    EXPECT_FLOAT_EQ(p_.GetCapsuleHeight(), 1.9f);
    InitHouse();
    EXPECT_FLOAT_EQ(p_.GetRigidBodyHeight(), 0.225f);
    EXPECT_FLOAT_EQ(p_.GetCapsuleHeight(), 1.9f);
    EXPECT_EQ(p_.capRadius, 0.8f);
    PhysicsKit::PhysicsPhantom* phantom = p_.pPhantomObject;
    ASSERT_NE(phantom, nullptr);
    EXPECT_EQ(phantom->filterInfo(), 13u);
    const PhysicsKit::PhysicsShape* shape = phantom->shape();
    ASSERT_EQ(shape->type(), PhysicsKit::ShapeType::Capsule);
    EXPECT_FLOAT_EQ(shape->radius(), 0.8f);
    // The capsule's ends lie at heights 0 and 0.3. With a radius of 0.8 at each end the full
    // height is 0.3 + 2 x 0.8 = 1.9, the value GetCapsuleHeight returns.
    EXPECT_FLOAT_EQ(shape->vertexA().y, 0.0f);
    EXPECT_FLOAT_EQ(shape->vertexB().y, 0.3f);
    EXPECT_FLOAT_EQ(shape->vertexA().x + shape->vertexA().z + shape->vertexB().x + shape->vertexB().z, 0.0f);
    ASSERT_NE(p_.pCharacterProxy, nullptr);
    // 1.5707964 is a right angle, whose cosine is 0 apart from rounding, hence the tolerance. At
    // that limit no slope counts as too steep to stand on.
    EXPECT_NEAR(p_.pCharacterProxy->maxSlopeCosine(), std::cos(1.5707964f), 1e-6f);
    EXPECT_EQ(zHousePlayerNS::kProxyUserPlanes, 4);
    EXPECT_EQ(p_.pCharacterProxyListener, nullptr);

    // A second set-up keeps the first phantom.
    p_.HavokSetup();
    EXPECT_EQ(p_.pPhantomObject, phantom);
}

TEST_F(zHousePlayerTest, TheLedgeGrabTestsAboveAndAheadAndOtherKindsAtTheHouse) {
    frame_.mat.pos = {1.0f, 2.0f, 3.0f};
    const xVec3 ledge = p_.GetInteractionTestPos(1);
    // The ledge point is the frame's position with 3.2 added in height and 0.32 along z: 2 becomes
    // 5.2 and 3 becomes 3.32.
    EXPECT_FLOAT_EQ(ledge.x, 1.0f);
    EXPECT_FLOAT_EQ(ledge.y, 5.2f);
    EXPECT_FLOAT_EQ(ledge.z, 3.32f);
    const xVec3 other = p_.GetInteractionTestPos(2);
    EXPECT_EQ(other.x, 1.0f);
    EXPECT_EQ(other.y, 2.0f);
    EXPECT_EQ(other.z, 3.0f);
    // It keeps no safe places: it is put back where it stands.
    const xVec3 good = p_.GetGoodPos(&p_, 0);
    EXPECT_EQ(good.y, 2.0f);
}

TEST_F(zHousePlayerTest, ItsFirstPersonViewLooksFromItsFrameAtEightyFiveDegrees) {
    frame_.mat.pos = {1.0f, 2.0f, 3.0f};
    p_.SetupFirstPersonCam();
    EXPECT_EQ(p_.camFirstPerson.yOffset, 0.85f);
    EXPECT_EQ(p_.camFirstPerson.atOffset, 0.5f);
    // 1.4835298 radians is 85 degrees. baseMat points at the frame's own matrix, so later changes
    // to the frame show through it.
    EXPECT_FLOAT_EQ(p_.camFirstPerson.fov, 1.4835298f);
    EXPECT_EQ(p_.camFirstPerson.baseMat, &frame_.mat);
    EXPECT_EQ(p_.camFirstPerson.basePos.z, 3.0f);
    EXPECT_EQ(p_.camFirstPerson.target, nullptr);
}

TEST_F(zHousePlayerTest, ItsTableHasThirtyFiveSlotsOfWhichTwentyOneHoldAnAction) {
    p_.InitActions();
    const zPlayerActionManager& m = p_.actionManager;
    ASSERT_EQ(m.listSize, 35u);
    // These 14 ids have no action, which leaves 35 - 14 = 21. Code that looks up an action of this
    // player by id has to expect null for them.
    const uint32_t empty[] = {0x09, 0x0D, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x20};
    int filled = 0;
    for (uint32_t id = 0; id < 35; ++id) {
        const bool none = std::find(std::begin(empty), std::end(empty), id) != std::end(empty);
        if (none) {
            EXPECT_EQ(m.actionList[id], nullptr) << id;
            continue;
        }
        ASSERT_NE(m.actionList[id], nullptr) << id;
        // An action's id must equal its slot, because the table is indexed by id.
        EXPECT_EQ(m.actionList[id]->GetID(), id);
        EXPECT_FALSE(m.actionList[id]->IsPending()) << id;
        ++filled;
    }
    EXPECT_EQ(filled, 21);
    // The melee, the faint and the push-pull are the game's own.
    for (uint32_t id : {0x14u, 0x21u, 0x22u}) {
        // The cast is asserted first because the next line calls through its result.
        ASSERT_NE(m.actionList[id]->AsCommonAction(), nullptr) << id;
        EXPECT_NE(m.actionList[id]->AsCommonAction()->AsVYRNAction(), nullptr) << id;
    }
}

} // namespace
