// The boy's melee swish and his combat finisher: the throwable made in his hand at bone 17, named to
// the enemy, thrown at the enemy's flee point once (when the animation passes 1.55 s, or when the
// finisher is cut short), his being untargetable meanwhile, and a finisher without a throwable.
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zJoryPlayerActionCombat.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCBTClient.h"
#include "Engine/Game/zNPCBTManager.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCRegistry.h"
#include "Engine/Game/zNPCVYRNGeneric.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Game/zVyrnWiimoteSoundHelper.h"
#include "Source/Shared/ByteOrder.h"
#include "zCommonPlayerTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the projectile and enemy doubles were asked.
struct FinisherLog {
    // Zero stands for no throwable: the find double answers null for it, so a test that wants a
    // throw sets another id before Begin.
    uint32_t madeId = 0; ///< what emit answers
    uint32_t emitName = 0;
    zJoryFinisherLaunch launch{};
    std::vector<std::string> calls;
    xVec3 thrownAt{0.0f, 0.0f, 0.0f};
    xVec3 held{0.0f, 0.0f, 0.0f};
    // Stays at -1 when the hold is not asked for, which no real bone index would show.
    int heldBone = -1;
    // Starts with all bits set, so that an event carrying id 0 can be told from no event at all.
    uint32_t eventParam = 0xFFFFFFFF;
};
// The doubles capture nothing, so they report through this global, which SetUp makes anew for each
// test.
FinisherLog gFinisher;
// Just its address matters: the doubles that receive it do not look inside.
xBase gFinisherProjectile;

void FinisherEnemyHears(xBase*, xBase*, unsigned int event, Zozu::EventAny* params) {
    // Other events, and a finisher event without parameters, leave eventParam as it was.
    if (event != xWMLTypesEventID("Combat Finisher") || !params) return;
    // The id lies in the parameter block in big-endian order and is turned into a host value
    // before a test compares it.
    gFinisher.eventParam = Shared::LoadBE<uint32_t>(reinterpret_cast<const unsigned char*>(params));
}

// A person's pad on the boy's port.
class JoryPortPad : public TestHumanPad {
public:
    // The swish test asks the sound helper for the latest sound under this same number.
    uint32_t GetPlayerInputPort() override { return 1; }
};

class zJoryPlayerCombatTest : public PlayerRigTest<zJoryPlayer> {
protected:
    void SetUp() override {
        PlayerRigTest::SetUp();
        savedDogKilled_ = zPlayer::inventory.DogKilled;
        p_.pad = p_.playerInput = &pad_;
        globals.players = {{&p_}, 1};
        *xModelMat(&model_) = Identity();
        gFinisher = FinisherLog{};
        // The services are static and so shared by all finishers; unless they are put back, tests
        // that run later would call these doubles.
        savedServices_ = zJoryPlayerCombatFinisher::services;
        // In order, the doubles make the throwable, find it by id, hold it at a bone, throw it and
        // start its flight. The find double knows just the id that was made.
        zJoryPlayerCombatFinisher::services = {
            [](uint32_t name, const zJoryFinisherLaunch& launch, zPlayer*) {
                gFinisher.emitName = name;
                gFinisher.launch = launch;
                return gFinisher.madeId;
            },
            [](uint32_t id) { return id != 0 && id == gFinisher.madeId ? &gFinisherProjectile : nullptr; },
            [](xBase*, int bone, const xVec3& offset) {
                gFinisher.heldBone = bone;
                gFinisher.held = offset;
            },
            [](xBase*, const xVec3& target) {
                gFinisher.calls.push_back("throw");
                gFinisher.thrownAt = target;
            },
            [](xBase*) { gFinisher.calls.push_back("flight"); }};
        // An enemy that is no game generic NPC has no flee point: the throw goes where it stands.
        enemyFrame_.mat = Identity();
        enemyFrame_.mat.pos = {4.0f, 0.0f, 6.0f};
        enemyBody_.frame = &enemyFrame_;
        enemy_.npcEntity = &enemyBody_;
        enemy_.baseFlags = kBaseEnabled;
        enemy_.eventFunc = FinisherEnemyHears;
        finisher_.player = &p_;
        finisher_.closestNPC = &enemy_;
    }
    void TearDown() override {
        zJoryPlayerCombatFinisher::services = savedServices_;
        // The enemy borrows the body and the body borrows the frame. Both are fixture members, so
        // the links are cut before the destructors run.
        enemy_.npcEntity = nullptr;
        enemyBody_.frame = nullptr;
        zPlayer::inventory.DogKilled = savedDogKilled_;
        // The helper is a single shared object, and its latest sound would otherwise carry over
        // into the next test.
        zVyrnWiimoteSoundHelper::GetInstance()->Reset();
        PlayerRigTest::TearDown();
    }

    JoryPortPad pad_;
    zJoryPlayerCombatFinisher finisher_;
    xEntFrame enemyFrame_{};
    zNPCEntity enemyBody_;
    zNPCBase enemy_;
    int16_t savedDogKilled_ = 0;
    zJoryFinisherServices savedServices_;
};

TEST_F(zJoryPlayerCombatTest, EverySwingSwishesOnTheBoysRemote) {
    // Cleared first, so that a swipe found below must come from this Begin.
    zVyrnWiimoteSoundHelper::GetInstance()->Reset();
    zJoryPlayerMelee melee;
    melee.player = &p_;
    melee.Begin();
    EXPECT_EQ(zVyrnWiimoteSoundHelper::GetInstance()->Latest(1), eSwipe);
}

TEST_F(zJoryPlayerCombatTest, TheThrowableIsMadeInHisHandAndNamedToTheEnemy) {
    gFinisher.madeId = 0x07000012;
    finisher_.Begin();
    // Either name is accepted, so the test does not depend on which of the two is picked.
    EXPECT_TRUE(gFinisher.emitName == 0x84B6CB56 || gFinisher.emitName == 0x84B6CB57) << std::hex << gFinisher.emitName;
    // His model stands at the origin unturned: the hold point is 0.1 up the hand, the throwable's
    // axis along the hand's up axis, launched along his facing.
    EXPECT_FLOAT_EQ(gFinisher.launch.frame.pos.y, 0.1f);
    EXPECT_FLOAT_EQ(gFinisher.launch.frame.at.y, 1.0f);
    EXPECT_FLOAT_EQ(gFinisher.launch.frame.right.z, -1.0f);
    EXPECT_FLOAT_EQ(gFinisher.launch.direction.z, 1.0f);
    EXPECT_FLOAT_EQ(gFinisher.launch.gravityOverride, 9.8f);
    EXPECT_EQ(gFinisher.launch.collisionLayer, 18u);
    EXPECT_EQ(gFinisher.heldBone, 17);
    EXPECT_FLOAT_EQ(gFinisher.held.y, 0.1f);
    // The id answered by the emit double has to arrive in two places: the finisher's own field,
    // from which the throw later finds the object, and the event sent to the enemy.
    EXPECT_EQ(finisher_.projectileID, 0x07000012u);
    EXPECT_EQ(gFinisher.eventParam, 0x07000012u);
    EXPECT_FALSE(finisher_.thrown);
    EXPECT_FALSE(p_.vyrnCombat.targetable);
}

TEST_F(zJoryPlayerCombatTest, TheThrowComesOnceWhenTheAnimationFirstPassesTheReleaseTime) {
    gFinisher.madeId = 9;
    finisher_.Begin();
    // The arguments are the animation time before and after a step. From 1.5 to 1.54 the release
    // time is not reached; from 1.54 to 1.55 it is, so a step that ends exactly on it counts.
    finisher_.ThrowWhenDue(1.5f, 1.54f);
    EXPECT_TRUE(gFinisher.calls.empty());
    finisher_.ThrowWhenDue(1.54f, 1.55f);
    EXPECT_EQ(gFinisher.calls, (std::vector<std::string>{"throw", "flight"}));
    EXPECT_FLOAT_EQ(gFinisher.thrownAt.x, 4.0f);
    EXPECT_FLOAT_EQ(gFinisher.thrownAt.z, 6.0f);
    // Two more chances to throw, a later step and the end of the action, must both find that the
    // throw is done.
    finisher_.ThrowWhenDue(1.55f, 1.6f);
    finisher_.End();
    EXPECT_EQ(gFinisher.calls.size(), 2u) << "thrown exactly once";
    EXPECT_TRUE(p_.vyrnCombat.targetable);
}

TEST_F(zJoryPlayerCombatTest, AGameGenericEnemyIsThrownAtTheFleePointItsTreesWereGiven) {
    zNPCBTClient client;
    ASSERT_TRUE(client.blackboard.Setup(8));
    // The flee point differs from the body's place at (4, 0, 6), so the coordinates of the throw
    // tell which of the two was used.
    ASSERT_NE(client.blackboard.AddVariable<xVec3>(NPC_VAR_FLEE_POS, {-3.0f, 0.0f, 8.0f}), nullptr);
    zNPCBTManager logic;
    logic.btClient = &client;
    zNPCVYRNGeneric dog;
    dog.type = &npcTypeVYRNGeneric;
    dog.npcLogic = &logic;
    dog.npcEntity = &enemyBody_;
    dog.baseFlags = kBaseEnabled;
    dog.eventFunc = FinisherEnemyHears;
    finisher_.closestNPC = &dog;
    gFinisher.madeId = 9;
    finisher_.Begin();
    finisher_.End();
    EXPECT_FLOAT_EQ(gFinisher.thrownAt.x, -3.0f);
    EXPECT_FLOAT_EQ(gFinisher.thrownAt.z, 8.0f);
    // The dog, its logic and its client are locals of this test, while finisher_ outlives them.
    // The pointer goes back to the fixture's enemy, and the dog's borrowed links are cut before it
    // is destroyed.
    finisher_.closestNPC = &enemy_;
    dog.npcLogic = nullptr;
    dog.npcEntity = nullptr;
}

TEST_F(zJoryPlayerCombatTest, AFinisherCutShortStillThrowsWhenItEnds) {
    gFinisher.madeId = 9;
    finisher_.Begin();
    // This step lies far short of 1.55, so the throw seen below comes from End.
    finisher_.ThrowWhenDue(0.2f, 0.3f);
    finisher_.End();
    EXPECT_EQ(gFinisher.calls, (std::vector<std::string>{"throw", "flight"}));
    EXPECT_TRUE(finisher_.thrown);
}

TEST_F(zJoryPlayerCombatTest, WithoutAThrowableTheFinisherRunsOnAndNeverThrowsAnOldOne) {
    // The last finisher's throwable is still listed; this one's asset is missing.
    gFinisher.madeId = 9;
    // The find double would still answer for 9, so a stale id kept by Begin would make End throw
    // the old object. Begin must overwrite it with 0.
    finisher_.projectileID = 9;
    zJoryPlayerCombatFinisher::services.emit = [](uint32_t, const zJoryFinisherLaunch&, zPlayer*) { return 0u; };
    finisher_.Begin();
    EXPECT_EQ(finisher_.projectileID, 0u);
    // Still the starting value: with nothing made, the hold is skipped.
    EXPECT_EQ(gFinisher.heldBone, -1);
    EXPECT_EQ(gFinisher.eventParam, 0u) << "the enemy still hears of the finisher";
    EXPECT_FALSE(p_.vyrnCombat.targetable);
    finisher_.End();
    EXPECT_TRUE(gFinisher.calls.empty());
    // End gives back his being targetable whether or not anything was thrown.
    EXPECT_TRUE(p_.vyrnCombat.targetable);
}

} // namespace
