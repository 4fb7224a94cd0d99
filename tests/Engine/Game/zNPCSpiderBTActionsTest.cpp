// The spider's leap (landing after a miss, clinging front or back, biting, being shaken off, letting
// go), its listener on the character proxies, its push away from the player and its turn to him.
#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Game/zHitParameters.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCSpiderBTJumpAttackAction.h"
#include "Engine/Game/zNPCSpiderBTTurnActions.h"
#include "Engine/Game/zVYRNHumanPlayer.h"
#include "Engine/Schema/NPCActions.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/World/xOGModel.h"
#include "tests/Engine/Game/zNPCBTChooseTestSupport.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using namespace NPCChooseTest;

/// A human the spider can cling to, who records its bites.
class SpiderPrey : public zVYRNHumanPlayer {
public:
    float GetCapsuleHeight() override { return 1.8f; }
    // Stores the bite and changes nothing else. Death is set by hand through `dead`, so a test
    // decides at which bite time it is noticed.
    bool Damage(const zCombatDamageInfo& info) override {
        bites.push_back(info);
        return true;
    }
    bool IsDead() override { return dead; }

    std::vector<zCombatDamageInfo> bites;
    bool dead = false;
};

// Sets up a spider 2 in front of a player who faces it, with both his current action and his
// animation state under the test's control. By default he is in the clinging action, so a leap
// that attaches goes on until a test changes something.
class zNPCSpiderBTActionsTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        npc_.npcSteering = &steering_;
        Start();
        prey_.eName = PLAYER_OSRIC;
        prey_.id = 0x77;
        // Enabled and with a recording event function, so events sent to him turn up in
        // `Received`.
        prey_.baseFlags |= kBaseEnabled;
        prey_.eventFunc = &RecordEvent;
        preyFrame_.mat = g_I3;
        preyFrame_.mat.right = g_X3;
        preyFrame_.mat.up = g_Y3;
        preyFrame_.mat.at = g_Z3; // he faces +Z from the origin
        prey_.frame = &preyFrame_;
        shake_.UserFlags = 0;
        single_.State = &shake_;
        play_.NumSingle = 1;
        play_.Single = &single_;
        preyModel_.Anim = &play_;
        prey_.ogModel = &preyModel_;
        // Both actions are added before one is made current, so `Clinging` can switch between them
        // at any time.
        prey_.actionManager.Init(0x2F);
        prey_.actionManager.Add(&prey_, &clinging_);
        prey_.actionManager.Add(&prey_, &standing_);
        Clinging(true);
        // The spider's actions find their player through this blackboard entry. Tests write null
        // here to take him away.
        ASSERT_TRUE(Board().Write<zPlayer*>(NPC_VAR_CURRENT_PLAYER, &prey_));
        frame_.mat.pos = {0.0f, 0.0f, 2.0f}; // the spider stands in front of him
        entity_.owner = &npc_;
    }
    void TearDown() override {
        // The model and the frame are declared after `prey_` and are destroyed before him, so he
        // must not point to them any longer.
        prey_.ogModel = nullptr;
        prey_.frame = nullptr;
        entity_.owner = nullptr;
        npc_.npcSteering = nullptr;
        Fixture::TearDown();
    }
    void Clinging(bool on) { prey_.actionManager.SetCurrentAction(on ? static_cast<zPlayerAction*>(&clinging_) : &standing_); }
    // The leap reads shaking from the flags of the animation state he is playing, so changing the
    // flag is enough and no animation has to run.
    void Shaking(bool on) { shake_.UserFlags = on ? zNPCSpiderBTJumpAttackAction::kShakingAnimFlag : 0u; }
    /// A leap with a copy of `rec`, kept as long as the test runs (the action reads it throughout).
    zNPCSpiderBTJumpAttackAction* Leap(const Zozu::Action_NPC_Spider_JumpAttack& rec) {
        // The vector holds pointers, so when it grows the records stay where they are and the
        // leaps made earlier can go on reading theirs.
        records_.push_back(std::make_unique<Zozu::Action_NPC_Spider_JumpAttack>(rec));
        auto* leap = static_cast<zNPCSpiderBTJumpAttackAction*>(Build("Action_NPC_Spider_JumpAttack", records_.back().get()));
        leap->Begin();
        return leap;
    }
    // Fields not named here are zero. The tests find the height again as the jump's apex and the
    // damage in each bite.
    static Zozu::Action_NPC_Spider_JumpAttack Record(float interval, float shake) {
        Zozu::Action_NPC_Spider_JumpAttack rec{};
        rec.Height = 3.0f;
        rec.Damage = 0.5f;
        rec.DamageInterval = interval;
        rec.ShakeLength = shake;
        return rec;
    }
    int Exits() const {
        int n = 0;
        // Received events are written as event@receiver, and 119 is the prey's id 0x77 in decimal.
        // The sum counts how often he was told that the spider left.
        for (const std::string& e : Received()) n += e == "0x825BBF6A@119";
        return n;
    }

    ChooseSteering steering_;
    std::vector<std::unique_ptr<Zozu::Action_NPC_Spider_JumpAttack>> records_;
    SpiderPrey prey_;
    xEntFrame preyFrame_{};
    World::xOGModel preyModel_;
    xAnimState shake_{};
    xAnimSingle single_{};
    xAnimPlay play_{};
    // The leap goes on clinging while the player's current action has this id. The other action
    // just needs a different one.
    CurrentAction clinging_{zNPCSpiderBTJumpAttackAction::kPlayerSpiderActionID};
    CurrentAction standing_{0x00};
};

// Follows a leap that touches nobody: state 0 at the start, state 1 in the air, then the landing
// with a braking control in place of the jump, and completion one update later. Each update makes
// at most one of these steps, so the checks between the updates matter.
TEST_F(zNPCSpiderBTActionsTest, AMissLandsAndCompletesThenEndTurnsTheSpiderToThePlayersFacingAndSaysItLeft) {
    preyFrame_.mat.right = {0.0f, 0.0f, -1.0f};
    preyFrame_.mat.at = {1.0f, 0.0f, 0.0f}; // he faces +X now
    auto* leap = Leap(Record(1.0f, 2.0f));
    EXPECT_EQ(steering_.control, &leap->jumpControl);
    EXPECT_EQ(leap->jumpControl.apexHeight, 3.0f);
    EXPECT_NEAR(leap->jumpControl.destination.pDest->y, 0.9f, 1e-6f) << "half his capsule height";
    EXPECT_EQ(leap->actionAnim.animStateID, 0x2AE33274u);
    EXPECT_EQ(leap->Update(0.1f), eTaskState_Running);
    EXPECT_EQ(leap->attackState, 1u) << "the start animation has stopped";
    EXPECT_EQ(leap->actionAnim.animStateID, 0xEDB5C328u);
    EXPECT_EQ(leap->Update(0.1f), eTaskState_Running);
    EXPECT_EQ(leap->attackState, 1u) << "still in the air";
    // The landing is recognised by this flag. Without it the spider stays in the air state, as the
    // update before showed.
    entity_.floorCollision = true;
    EXPECT_EQ(leap->Update(0.1f), eTaskState_Running);
    EXPECT_EQ(leap->actionAnim.animStateID, 0xB297F342u);
    EXPECT_EQ(steering_.control, &leap->stopControl);
    EXPECT_EQ(leap->stopControl.maxAcc, 30.0f);
    EXPECT_EQ(leap->stopControl.accLimiter.isSphere, 0);
    EXPECT_EQ(leap->Update(0.1f), eTaskState_Complete);
    leap->End();
    EXPECT_EQ(steering_.control, nullptr);
    // His facing is +X, so the spider's forward axis becomes (1, 0, 0) although it stood looking
    // along another axis.
    EXPECT_EQ(frame_.mat.at.x, 1.0f);
    EXPECT_EQ(frame_.mat.pos.z, 2.0f) << "the spider keeps its place";
    EXPECT_EQ(Exits(), 1);
    leap->Cleanup();
    EXPECT_EQ(Exits(), 2) << "End and Cleanup both say so";
}

// The side comes from where the spider stands when it touches: he faces +Z, so z = 2 is in front
// of him and z = -2 behind. Each player and side has its own offset from a bone, and the update
// puts the spider there. For the first case that is 10 + 0.2 = 10.2 in x, 0.5 in y and -0.49 in z.
TEST_F(zNPCSpiderBTActionsTest, ItClingsToTheSideItTouchesAtThatSidesOffsetAndOnlyToTheOldManOrTheBoy) {
    struct Case {
        const char* what;
        ePlayerName name;
        float spiderZ;
        bool clings, back;
        xVec3 offset; // along the model's right (+X), up (+Y) and at (+Z) axes, from (10, 0, 0)
    };
    const Case cases[] = {
        {"the old man, front", PLAYER_OSRIC, 2.0f, true, false, {0.2f, 0.5f, -0.49f}},
        {"the old man, back", PLAYER_OSRIC, -2.0f, true, true, {-0.5f, -0.4f, -0.26f}},
        {"the boy, front", PLAYER_JORY, 2.0f, true, false, {0.0f, 0.2f, -0.13f}},
        {"the boy, back", PLAYER_JORY, -2.0f, true, true, {0.0f, 0.1f, -0.23f}},
        {"someone else", PLAYER_UNKNOWN, 2.0f, false, false, {}},
    };
    preyModel_.Mat[3] = Math::Vector4(10.0f, 0.0f, 0.0f, 1.0f); // without a skeleton a bone is the model itself
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prey_.eName = c.name;
        prey_.attachedNPC = nullptr;
        frame_.mat.pos = {0.0f, 0.0f, c.spiderZ};
        auto* leap = Leap(Record(1.0f, 2.0f));
        // Called directly, which is enough here because no physics runs. The proxy test below goes
        // through the listener.
        leap->AttachToPlayer(&prey_);
        if (!c.clings) {
            EXPECT_EQ(leap->attackState, 0u);
            EXPECT_EQ(prey_.attachedNPC, nullptr);
            EXPECT_EQ(steering_.control, &leap->jumpControl) << "the leap goes on";
            leap->End();
            continue;
        }
        EXPECT_EQ(leap->attackState, 3u);
        EXPECT_EQ(prey_.attachedNPC, &npc_);
        EXPECT_EQ(prey_.attachOnBack, c.back);
        EXPECT_EQ(leap->actionAnim.animStateID, 0x457CC9C3u);
        EXPECT_EQ(steering_.control, &leap->noMoveControl);
        // The position comes from the player's bone while it clings, so gravity has to be off.
        EXPECT_FALSE(leap->noMoveControl.gravityEnabled);
        EXPECT_EQ(leap->Update(0.01f), eTaskState_Running);
        EXPECT_NEAR(frame_.mat.pos.x, 10.0f + c.offset.x, 1e-5f);
        EXPECT_NEAR(frame_.mat.pos.y, c.offset.y, 1e-5f);
        EXPECT_NEAR(frame_.mat.pos.z, c.offset.z, 1e-5f);
        leap->End();
        EXPECT_EQ(prey_.attachedNPC, nullptr);
    }
}

TEST_F(zNPCSpiderBTActionsTest, BitesComeEveryIntervalButNotWhileHeShakesAndTheTimerStillRestarts) {
    auto* leap = Leap(Record(1.0f, 5.0f));
    leap->AttachToPlayer(&prey_);
    // Eight steps of 0.25 make 2 seconds, with bites on the fourth and the eighth. 0.25 is exact
    // in binary, so the sums meet the interval without rounding.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(leap->Update(0.25f), eTaskState_Running);
    ASSERT_EQ(prey_.bites.size(), 2u) << "at 1 and 2 seconds";
    const zCombatDamageInfo& bite = prey_.bites[0];
    EXPECT_EQ(bite.flags, 8u);
    EXPECT_EQ(bite.from, &npc_);
    EXPECT_EQ(bite.damage, 0.5f);
    EXPECT_EQ(bite.source, eHitSourceENEMY_LIGHT);
    EXPECT_EQ(bite.target, zHT_GENERAL);
    EXPECT_EQ(bite.knockback.x + bite.knockback.y + bite.knockback.z, 0.0f);
    // One second of shaking is far below the shake length of 5, so it costs the spider a bite but
    // does not throw it off.
    Shaking(true);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(leap->Update(0.25f), eTaskState_Running);
    EXPECT_EQ(prey_.bites.size(), 2u) << "the bite at 3 seconds is skipped";
    Shaking(false);
    // These three steps reach 3.75 s. A bite that had only been put off would already come in the
    // first of them.
    for (int i = 0; i < 3; ++i) leap->Update(0.25f);
    EXPECT_EQ(prey_.bites.size(), 2u) << "the timer restarted at 3 seconds";
    leap->Update(0.25f);
    EXPECT_EQ(prey_.bites.size(), 3u);
    prey_.dead = true;
    // Death is looked at when a bite is due, so the first three steps still run and the fourth, a
    // full second after the last bite, completes.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(leap->Update(0.25f), eTaskState_Running);
    EXPECT_EQ(leap->Update(0.25f), eTaskState_Complete) << "his death ends it at the next bite time";
    leap->End();
}

TEST_F(zNPCSpiderBTActionsTest, OnlyShakeLengthOfUnbrokenShakingThrowsItOffAndAShakeAtTheFirstUpdateAtOnce) {
    // The interval of 100 s keeps bites out of this test.
    auto* leap = Leap(Record(100.0f, 2.0f));
    leap->AttachToPlayer(&prey_);
    // An update without shaking fills the shake timer with the full 2 seconds. Without it the
    // first shaking update would already throw the spider off, as the second leap below shows.
    EXPECT_EQ(leap->Update(0.1f), eTaskState_Running);
    Shaking(true);
    for (int i = 0; i < 15; ++i) ASSERT_EQ(leap->Update(0.1f), eTaskState_Running);
    Shaking(false);
    // 1.5 s of shaking were used up, and this one calm update restores all of it.
    EXPECT_EQ(leap->Update(0.1f), eTaskState_Running);
    Shaking(true);
    for (int i = 0; i < 19; ++i) ASSERT_EQ(leap->Update(0.1f), eTaskState_Running) << i;
    // 19 steps of 0.1 make 1.9, and 0.11 takes the sum to 2.01. The extra hundredth keeps rounding
    // from leaving a rest on the timer.
    EXPECT_EQ(leap->Update(0.11f), eTaskState_Fail) << "a full two seconds again";
    leap->End();

    auto* again = Leap(Record(100.0f, 2.0f));
    again->AttachToPlayer(&prey_);
    Shaking(true);
    EXPECT_EQ(again->Update(0.01f), eTaskState_Fail) << "the timer starts empty";
    again->End();
}

TEST_F(zNPCSpiderBTActionsTest, LeavingTheClingingActionCompletesAndANoPlayerLeapFails) {
    auto* leap = Leap(Record(1.0f, 2.0f));
    leap->AttachToPlayer(&prey_);
    EXPECT_EQ(leap->Update(0.1f), eTaskState_Running);
    // He is no longer in the clinging action, which counts as a normal end: the result is
    // Complete, where being shaken off gives Fail.
    Clinging(false);
    EXPECT_EQ(leap->Update(0.1f), eTaskState_Complete);
    leap->End();

    ASSERT_TRUE(Board().Write<zPlayer*>(NPC_VAR_CURRENT_PLAYER, nullptr));
    auto* blind = Leap(Record(1.0f, 2.0f));
    EXPECT_EQ(steering_.control, nullptr) << "no leap without a target";
    EXPECT_EQ(blind->Update(0.1f), eTaskState_Fail);
    // `End` and `Cleanup` have to work without a player and without a control having been set.
    blind->End();
    blind->Cleanup();
}

// Adds character proxies for the spider and the player, so that the touch can come in through the
// collision listener. The proxies are not stepped: `Touch` calls the callback itself, with the
// spider's proxy first.
class zNPCSpiderBTProxyTest : public zNPCSpiderBTActionsTest {
protected:
    void SetUp() override {
        zNPCSpiderBTActionsTest::SetUp();
        Physics::HavokStartup();
        // Both phantoms share this shape. The fixture keeps its own reference until `TearDown`.
        ball_ = PhysicsKit::PhysicsShape::createSphere(0.5f);
        for (int i = 0; i < 2; ++i) {
            phantoms_[i] = PhysicsKit::PhysicsPhantom::createShape(ball_, PhysicsKit::Transform{}, PhysicsKit::PhysicsFilter::calcFilterInfo(eNPCLayer));
            PhysicsKit::CharacterProxyInfo info;
            info.shapePhantom = phantoms_[i];
            proxies_[i] = PhysicsKit::PhysicsCharacterProxy::create(info);
        }
        // Cast to xBase before the address becomes a number, because the listener gets back just
        // the number. The address of a derived object may differ from that of its base part, so
        // writer and reader must agree on the type.
        phantoms_[0]->setUserData(reinterpret_cast<uintptr_t>(static_cast<xBase*>(&entity_)));
        phantoms_[1]->setUserData(reinterpret_cast<uintptr_t>(static_cast<xBase*>(&prey_)));
        entity_.pPhantomObject = phantoms_[0];
        entity_.pCharacterProxy = proxies_[0];
        entity_.collisionType = eNPCEntityCollType_CharacterProxy;
    }
    void TearDown() override {
        // The entity lets go of phantom and proxy first. Then each proxy goes before the phantom
        // it moves, the shared shape after both, and physics is shut down last.
        entity_.pPhantomObject = nullptr;
        entity_.pCharacterProxy = nullptr;
        for (int i = 0; i < 2; ++i) {
            proxies_[i]->removeReference();
            phantoms_[i]->removeReference();
        }
        ball_->removeReference();
        Physics::HavokShutdown();
        zNPCSpiderBTActionsTest::TearDown();
    }
    // The low five bits of the filter info hold the collision layer.
    uint32_t Layer() const { return phantoms_[0]->filterInfo() & 31u; }
    void Touch(zNPCSpiderBTJumpAttackAction* leap) {
        leap->collisionListener.characterInteractionCallback(proxies_[0], proxies_[1], PhysicsKit::CdPoint{});
    }

    PhysicsKit::PhysicsShape* ball_ = nullptr;
    PhysicsKit::PhysicsPhantom* phantoms_[2] = {};
    PhysicsKit::PhysicsCharacterProxy* proxies_[2] = {};
};

// `Begin` has put the leap's listener into the entity's first slot. A touch of a proxy whose user
// data is no player is ignored, and one of the player attaches the spider, takes the listener out
// and moves the phantom to layer 17. `Cleanup` alone must then take back the control, the layer
// and the attachment.
TEST_F(zNPCSpiderBTProxyTest, ATouchOfThePlayersProxyClingsOffThePlayerLayerAndCleanupWithoutEndUndoesIt) {
    auto* leap = Leap(Record(1.0f, 2.0f));
    EXPECT_EQ(entity_.collisionListeners[0], &leap->collisionListener);
    zNPCBase other; // another NPC's proxy touched on the way
    phantoms_[1]->setUserData(reinterpret_cast<uintptr_t>(static_cast<xBase*>(&other)));
    Touch(leap);
    EXPECT_EQ(leap->attackState, 0u) << "not a player";
    phantoms_[1]->setUserData(reinterpret_cast<uintptr_t>(static_cast<xBase*>(&prey_)));
    Touch(leap);
    EXPECT_EQ(leap->attackState, 3u);
    EXPECT_EQ(entity_.collisionListeners[0], nullptr) << "the listener went in its own callback";
    EXPECT_EQ(Layer(), 17u);
    leap->Cleanup(); // the tree drops the clinging spider without its End
    EXPECT_EQ(steering_.control, nullptr) << "no control of the freed action stays";
    EXPECT_EQ(Layer(), 10u);
    EXPECT_EQ(prey_.attachedNPC, nullptr);
    // One message, as `End` did not run. After both calls there would be two.
    EXPECT_EQ(Exits(), 1);
}

TEST_F(zNPCSpiderBTActionsTest, TheKnockbackPushesOnceAwayFromThePlayerThenBrakesUntilItsTimeIsUp) {
    Zozu::Action_NPC_Spider_Knockback rec{};
    rec.PushSpeed = 6.0f;
    rec.PushTime = 0.5f;
    // A velocity in all three axes, so that the clearing of its vertical part shows.
    frame_.vel = {1.0f, 2.0f, 3.0f};
    auto* push = static_cast<zNPCSpiderBTKnockbackAction*>(Build("Action_NPC_Spider_Knockback", &rec));
    push->Begin();
    EXPECT_EQ(steering_.control, &push->stopControl);
    EXPECT_EQ(push->stopControl.maxAcc, 30.0f);
    EXPECT_EQ(push->stopControl.accLimiter.limitV.x, 30.0f);
    EXPECT_EQ(push->stopControl.accLimiter.isSphere, 0);
    // The push time is 0.5 s. The updates reach 0.2, 0.4 and 0.6, so the first two run and the
    // third completes.
    EXPECT_EQ(push->Update(0.2f), eTaskState_Running);
    EXPECT_EQ(steering_.externalVelocityAccum.z, 6.0f) << "from the player at the origin to the spider at +Z";
    EXPECT_EQ(frame_.vel.y, 0.0f);
    EXPECT_EQ(push->Update(0.2f), eTaskState_Running);
    EXPECT_EQ(steering_.externalVelocityAccum.z, 6.0f) << "one push";
    EXPECT_EQ(push->Update(0.2f), eTaskState_Complete);
    push->End();
    EXPECT_EQ(steering_.control, nullptr);

    // Cleared so that a push by the second action would show.
    steering_.externalVelocityAccum = {0.0f, 0.0f, 0.0f};
    rec.PushTime = 0.1f;
    auto* brief = static_cast<zNPCSpiderBTKnockbackAction*>(Build("Action_NPC_Spider_Knockback", &rec));
    brief->Begin();
    // The elapsed time is compared before the push is given. 0.1 already reaches the push time of
    // 0.1, so the action completes without moving the spider.
    EXPECT_EQ(brief->Update(0.1f), eTaskState_Complete);
    EXPECT_EQ(steering_.externalVelocityAccum.z, 0.0f) << "over before any push";
    brief->End();
    ASSERT_TRUE(Board().Write<zPlayer*>(NPC_VAR_CURRENT_PLAYER, nullptr));
    auto* none = static_cast<zNPCSpiderBTKnockbackAction*>(Build("Action_NPC_Spider_Knockback", &rec));
    none->Begin();
    EXPECT_EQ(none->Update(0.01f), eTaskState_Fail);
    none->End();
}

TEST_F(zNPCSpiderBTActionsTest, FacingWithinFiveDegreesCompletesAndAQuarterTurnTakesAtMostAQuarterSecond) {
    const float pi = std::numbers::pi_v<float>;
    frame_.mat.pos = {0.0f, 0.0f, 0.0f};
    // Without a frame his place is read from `position`, which the lambda below sets.
    prey_.frame = nullptr;
    const auto placePrey = [&](float degrees) {
        // Both stand relative to the origin, so the angle is exactly how far the spider has to
        // turn: 0 degrees is (0, 10) in x and z, and 90 degrees is (10, 0).
        const float a = degrees * pi / 180.0f; // off the spider's facing (+Z), towards +X
        prey_.position[0] = 10.0f * std::sin(a);
        prey_.position[2] = 10.0f * std::cos(a);
    };
    placePrey(4.0f);
    auto* face = static_cast<zNPCSpiderBTFaceTargetAction*>(Build("Action_NPC_Spider_FaceTarget", nullptr));
    face->Begin();
    EXPECT_EQ(face->actionAnim.animStateID, 0x0BB98C25u);
    EXPECT_EQ(face->Update(0.1f), eTaskState_Complete);
    EXPECT_EQ(frame_.mat.at.z, 1.0f) << "no turn";
    placePrey(90.0f);
    int frames = 0;
    while (face->Update(1.0f / 60.0f) == eTaskState_Running) ASSERT_LE(++frames, 15);
    // A full turn a second is 6 degrees in a frame of 1/60 s. After 13 frames 12 degrees are left
    // and after 14 still 6, more than the 5 that count as facing, so the turn cannot end sooner.
    EXPECT_GE(frames, 14) << "at most a full turn a second";
    // The action may stop with up to 5 degrees left. The sine of 85 degrees is about 0.9962, which
    // the tolerance of 0.005 still admits.
    EXPECT_NEAR(frame_.mat.at.x, 1.0f, 0.005f);
    EXPECT_GT(steering_.snapped, 0);
    ASSERT_TRUE(Board().Write<zPlayer*>(NPC_VAR_CURRENT_PLAYER, nullptr));
    EXPECT_EQ(face->Update(0.1f), eTaskState_Fail);
}

} // namespace
