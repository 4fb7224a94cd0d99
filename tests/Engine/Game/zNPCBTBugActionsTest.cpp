// The bug and floating-object actions: who is offered the squash or the catch, what a squish leaves
// behind, and chasing and popping a floating object.
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zInteractionVYRN.h"
#include "Engine/Game/zNPCBTBugActions.h"
#include "Engine/Game/zNPCBTFloatingObjectActions.h"
#include "Engine/Game/zPlayerInputAI.h"
#include "Engine/Schema/NPCSwarmActionRecords.h"
#include "Engine/Schema/NPCActions.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "tests/Engine/Game/zNPCBTChooseTestSupport.h"
#include "zVyrnFloatingObjectTestSupport.h"

#include <cmath>

namespace {

using namespace NPCChooseTest;

/// A controller on which the activity button is held.
struct BugPad : zPlayerInputAI {
    zPlayerInputNS::OwnerType GetOwnerType() override { return zPlayerInputNS::OWNER_HUMAN; }
    // Answers 1 for the activity action when the caller asks with mapped set, and 0 for other
    // actions or for an unmapped query.
    int Pressed(zPlayerInputNS::Action which, bool, bool mapped) override { return mapped && which == zPlayerInputNS::GAMEACTION_ACTIVITY; }
};

// Puts a bug NPC at the origin and a single player at a chosen distance from it, then reads the
// player's context action pool to see what the leaf offered. The entity's events go to RecordEvent
// so that a kill can be seen from outside.
class zNPCBTBugActionsTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        player_.playerInput = &pad_;
        // Opens the context manager for the scene; TearDown closes it with SceneExit, and Stand
        // needs it open when it begins a collection.
        player_.actionManager.contextManager.SceneSetup();
        frame_.mat.pos = {0, 0, 0};
        entity_.id = 0xB0;
        entity_.eventFunc = &RecordEvent;
        entity_.baseFlags |= kBaseEnabled;
    }
    void TearDown() override {
        player_.actionManager.contextManager.SceneExit();
        // The player, its frame and the entity's event hook are unlinked before the base fixture
        // tears down, so nothing there can reach this test's pad or frame through them.
        player_.playerInput = nullptr;
        player_.frame = nullptr;
        entity_.eventFunc = nullptr;
        Fixture::TearDown();
    }
    /// The player, alone in the party, `distance` from the bug along +x, facing `facing`.
    void Stand(ePlayerName name, bool ai, float distance, xVec3 facing) {
        player_.eName = name;
        player_.ai = ai;
        playerFrame_.mat = g_I3;
        // The bug is at the origin, so a player at -distance on x sees it along +x. A facing of
        // {1, 0, 0} therefore looks straight at it, with a dot product of 1.
        playerFrame_.mat.pos = {-distance, 0, 0};
        playerFrame_.mat.at = facing;
        player_.frame = &playerFrame_;
        SetPlayers({&player_});
        // Starts a new round of offers, so that what Offer finds afterwards comes from the update
        // that follows and not from an earlier case.
        player_.actionManager.contextManager.CollectionBegin();
    }
    /// The one offer the player got this frame, or null.
    zVyrnContextAction* Offer() const {
        const zVyrnContextActionManager& m = player_.actionManager.contextManager;
        // A pool with two or more entries reads as null just like an empty one, so a leaf that
        // offered twice would fail the cases that expect an offer.
        return m.actionPoolTotal == 1 ? &m.actionPool[0] : nullptr;
    }

    Player player_;
    xEntFrame playerFrame_{};
    BugPad pad_;
};

TEST_F(zNPCBTBugActionsTest, TheHumansNearTheBugAreOfferedTheSquashOrTheCatchAndTheOthersNothing) {
    Start();
    // Having any current interaction is what makes the player busy; the device is needed as
    // something to point at.
    zInteractionVYRN device;
    device.type = 3;
    auto* action = static_cast<zBTAction*>(Build("Action_NPC_UpdateVYRNBugCatchingContextAction", nullptr));
    ASSERT_EQ(action->GetTypeID(), Zozu::WmlTypeID("Action_NPC_UpdateVYRNBugCatchingContextAction"));
    struct Case {
        ePlayerName name;
        float distance;
        bool busy;
        int offeredId; // -1: nothing
        uint8_t kind;
    };
    // The range is strict: 2.9 is offered and 3.0 is not. The name picks the offer, squash for
    // PLAYER_OSRIC and catch for PLAYER_JORY. PLAYER_BOSK and PLAYER_QUIB get nothing even at 0.5,
    // and neither does PLAYER_OSRIC at that distance while busy with an interaction.
    const Case cases[] = {
        {PLAYER_OSRIC, 2.9f, false, Zozu::eContextActionID_BugSquish, eContextKind_Activity},
        {PLAYER_OSRIC, 3.0f, false, -1, 0},
        {PLAYER_JORY, 2.9f, false, Zozu::eContextActionID_BugCatch, eContextKind_Activity},
        {PLAYER_BOSK, 0.5f, false, -1, 0},
        {PLAYER_QUIB, 0.5f, false, -1, 0},
        {PLAYER_OSRIC, 0.5f, true, -1, 0},
    };
    for (const Case& c : cases) {
        Stand(c.name, false, c.distance, {1, 0, 0});
        player_.interactionManager.currentInteraction = c.busy ? &device : nullptr;
        // The leaf keeps running whether or not it made an offer, so the result says nothing about
        // the player; the pool has to be examined.
        EXPECT_EQ(action->Update(0.1f), eTaskState_Running);
        const zVyrnContextAction* offer = Offer();
        if (c.offeredId < 0) {
            EXPECT_EQ(offer, nullptr) << c.name << " at " << c.distance;
            continue;
        }
        ASSERT_NE(offer, nullptr) << c.name << " at " << c.distance;
        EXPECT_EQ(offer->uniqueActionId, c.offeredId);
        EXPECT_EQ(offer->actionType, c.kind);
        EXPECT_EQ(offer->userData, &npc_) << "the entry names the NPC, not the leaf";
    }
    // The device is a local of this test, so the player must not keep pointing at it once the test
    // returns.
    player_.interactionManager.currentInteraction = nullptr;
    zBTAction::Destroy(action);
}

TEST_F(zNPCBTBugActionsTest, TheComputerDrivenElderIsOfferedTheSquashPresenceWithinTwoAndAQuarterOnlyWhileNotFacingTheBug) {
    Start();
    auto* action = static_cast<zBTAction*>(Build("Action_NPC_UpdateVYRNBugCatchingContextAction", nullptr));
    // The bug lies along +x from the player; the facing's dot product with that way decides.
    const float dot35 = 0.35f, side = std::sqrt(1.0f - dot35 * dot35);
    struct Case {
        ePlayerName name;
        float distance;
        xVec3 facing;
        bool offered;
    };
    // Both limits are strict. A dot product of exactly 0.35 gives nothing while 0.34 does, and a
    // distance of 2.24 is served while 2.25 is not. The side component sqrt(1 - 0.35 * 0.35),
    // about 0.937, keeps the second facing at unit length so that its x really is the dot product.
    const Case cases[] = {
        {PLAYER_OSRIC, 2.0f, {1, 0, 0}, false},          // facing it
        {PLAYER_OSRIC, 2.0f, {dot35, 0, side}, false},   // dot product 0.35
        {PLAYER_OSRIC, 2.0f, {0.34f, 0, 0.94f}, true},   // just below
        {PLAYER_OSRIC, 2.0f, {-1, 0, 0}, true},          // facing away
        {PLAYER_OSRIC, 2.24f, {-1, 0, 0}, true},
        {PLAYER_OSRIC, 2.25f, {-1, 0, 0}, false},
        {PLAYER_JORY, 1.0f, {-1, 0, 0}, false},          // only the elder is served
    };
    for (const Case& c : cases) {
        Stand(c.name, true, c.distance, c.facing);
        action->Update(0.1f);
        const zVyrnContextAction* offer = Offer();
        ASSERT_EQ(offer != nullptr, c.offered) << c.distance << " facing " << c.facing.x;
        if (!offer) continue;
        // The computer-driven player gets a presence entry, where a human gets an activity entry
        // for the same action id.
        EXPECT_EQ(offer->actionType, eContextKind_Presence);
        EXPECT_EQ(offer->uniqueActionId, Zozu::eContextActionID_BugSquish);
        EXPECT_EQ(offer->userData, &npc_);
    }
    zBTAction::Destroy(action);
}

TEST_F(zNPCBTBugActionsTest, SquishKillsAndRemovesTheBugWithOrWithoutASplat) {
    Start();
    frame_.mat.pos = {1, 2, 3};
    for (const bool splat : {false, true}) {
        // Both flags are set again for each round, since the round before has cleared them by
        // killing and removing the bug.
        npc_.alive = npc_.present = true;
        Received().clear();
        auto record = Zeroed<Zozu::Action_NPC_Squish>();
        record.Splat = splat ? 1 : 0;
        auto* squish = static_cast<zBTAction*>(Build("Action_NPC_Squish", &record));
        ASSERT_EQ(squish->GetTypeID(), 0xF619A186u);
        // The level names no splat decal or sound here: the bug dies all the same.
        EXPECT_EQ(squish->Update(0.1f), eTaskState_Complete);
        EXPECT_FALSE(npc_.alive);
        EXPECT_FALSE(npc_.present);
        // One event per kill, the same with and without the splat, so the splat adds nothing to
        // what the entity receives.
        ASSERT_EQ(Received().size(), 1u);
        EXPECT_EQ(Received()[0], "0xBB6E2C0D@176") << "Killed";
        zBTAction::Destroy(squish);
    }
    // A quiet kill sends nothing.
    npc_.alive = true;
    // With quietKill set the same leaf runs to its end but the entity hears nothing. The received
    // list is cleared first, since it still holds the event from the last loud kill.
    npc_.quietKill = true;
    Received().clear();
    auto* quiet = static_cast<zBTAction*>(Build("Action_NPC_Squish", nullptr));
    quiet->Update(0.1f);
    EXPECT_TRUE(Received().empty());
    zBTAction::Destroy(quiet);
}

TEST(zNPCBTBugSplatMatrixTest, TheSplatLiesFlatUnderTheBugHalfAUnitAboveIt) {
    xMat4x3 bug{};
    bug.right = {1, 0, 0};
    bug.up = {0, 1, 0};
    bug.at = {0, 0, 1};
    bug.pos = {1, 2, 3};
    // The rotation turns up from y onto the z axis and at from z onto the y axis, leaving right
    // alone. The checks use absolute values, so either direction of the quarter turn passes. The
    // second argument is added to the height: 2 + 0.5 = 2.5, with x and z unchanged.
    const xMat4x3 decal = zNPCBTBugSplatMatrix(bug, 0.5f);
    EXPECT_EQ(decal.right.x, 1.0f);
    EXPECT_NEAR(std::fabs(decal.up.z), 1.0f, 1e-6f) << "up turned a quarter about right: horizontal";
    EXPECT_NEAR(std::fabs(decal.at.y), 1.0f, 1e-6f) << "at turned likewise: vertical";
    EXPECT_NEAR(decal.up.y, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(decal.pos.x, 1.0f);
    EXPECT_FLOAT_EQ(decal.pos.y, 2.5f);
    EXPECT_FLOAT_EQ(decal.pos.z, 3.0f);
}

// Supplies a generator of floating objects with real physics bodies, which the leaves find through
// a blackboard variable. A test has to call Start, then AddFloatingVariable, and only then
// Floating, because the write in Floating needs the variable to exist.
class zNPCBTFloatingObjectActionsTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // The floating objects have physics bodies whose positions the tests read, so Havok has to
        // run before a generator is built.
        Physics::HavokStartup();
        zBalloonGenerator::Destroy();
    }
    void TearDown() override {
        generator_.Reset();
        // The models own what is left of the physics side, so they are destroyed for the whole
        // pool before Havok shuts down.
        for (zVyrnFloatingObject& o : generator_.pool) o.rpModel.Destroy();
        zBalloonGenerator::Destroy();
        Physics::HavokShutdown();
        Fixture::TearDown();
    }
    /// A floating object let out at `at`, held in the NPC's floating-object variable.
    zVyrnFloatingObject* Floating(xVec3 at) {
        FloatingGeneratorBuild(generator_, record_);
        const xVec3 facing{1, 0, 0};
        EXPECT_TRUE(generator_.ActivateNextAvailable(&at, &facing));
        // The generator has just been built, so the next available object is the first one of the
        // pool.
        zVyrnFloatingObject* object = &generator_.pool[0];
        EXPECT_TRUE(object->isActive);
        EXPECT_TRUE(Board().Write<zVyrnFloatingObject*>(NPC_VAR_CURRENT_FLOATING_OBJECT, object));
        return object;
    }
    void AddFloatingVariable() { Board().AddVariable<zVyrnFloatingObject*>(NPC_VAR_CURRENT_FLOATING_OBJECT, nullptr); }

    // Declared ahead of generator_, which is built from it, so that it is also destroyed after it.
    Zozu::zVyrnFloatingObjectGeneratorAsset record_ = FloatingGeneratorRecord();
    zVyrnFloatingObjectGenerator generator_;
    ChooseSteering steering_;
};

TEST_F(zNPCBTFloatingObjectActionsTest, FollowSteersAtTheObjectsBodyAndFailsOnceItIsGoneOrWasNeverThere) {
    Start();
    AddFloatingVariable();
    npc_.npcSteering = &steering_;
    const auto record = Zeroed<Zozu::Action_NPC_MoveTo>();
    // The follow leaves are built from a move-to record; all zero here, since the tests look at
    // the target and not at the tuning.
    auto* empty = static_cast<zNPCBTFollowFloatingObjectAction*>(Build("Action_NPC_FollowFloatingObject", &record));
    ASSERT_EQ(empty->GetTypeID(), 0xB1BAA239u);
    empty->Begin();
    // The variable exists but holds null, so Begin finds no object and the first update fails.
    EXPECT_EQ(empty->Update(0.1f), eTaskState_Fail);
    zBTAction::Destroy(empty);

    zVyrnFloatingObject* object = Floating({5, 20, 0});
    auto* follow = static_cast<zNPCBTFollowFloatingObjectAction*>(Build("Action_NPC_FollowFloatingObject", &record));
    follow->Begin();
    EXPECT_EQ(follow->floatingObj, object);
    EXPECT_EQ(follow->Update(0.1f), eTaskState_Running);
    // The destination must follow the physics body, so it is compared with the position the model
    // reports and not with the point handed to Floating.
    const xVec3 body = object->rpModel.GetPhysicsPosition();
    ASSERT_NE(follow->moveToControl.destination.pDest, nullptr);
    EXPECT_EQ(follow->moveToControl.destination.pDest->x, body.x);
    EXPECT_EQ(follow->moveToControl.destination.pDest->y, body.y);
    object->isActive = false; // popped
    // The object is still in the variable and its memory is still valid; the cleared isActive
    // alone makes a chase that was running fail.
    EXPECT_EQ(follow->Update(0.1f), eTaskState_Fail);
    follow->End();
    zBTAction::Destroy(follow);
    // The NPC comes from the base fixture and outlives steering_, so the link is cut before the
    // test ends.
    npc_.npcSteering = nullptr;
}

TEST_F(zNPCBTFloatingObjectActionsTest, TheWaspsChaseIsTheCommonOneFlownInThreeDimensions) {
    Start();
    AddFloatingVariable();
    npc_.npcSteering = &steering_;
    zVyrnFloatingObject* object = Floating({5, 20, 0});
    const auto record = Zeroed<Zozu::Action_NPC_MoveTo>();
    auto* common = static_cast<zNPCBTFollowFloatingObjectAction*>(Build("Action_NPC_FollowFloatingObject", &record));
    common->Begin();
    // The common chase ignores height although the object floats at 20; the wasp's version below
    // must clear this flag to climb to it.
    EXPECT_TRUE(common->moveToControl.ignoreYComponent);
    common->End();
    zBTAction::Destroy(common);
    auto* wasp = static_cast<zNPCBTFollowFloatingObjectAction*>(Build("Action_NPC_Wasp_FollowFloatingObject", &record));
    ASSERT_EQ(wasp->GetTypeID(), 0x24B17B5Bu);
    wasp->Begin();
    EXPECT_EQ(wasp->floatingObj, object);
    // Both leaves are the same type to the caller and use the same record and object, so the flag
    // is the difference under test. Losing the object ends this chase as it does the common one.
    EXPECT_FALSE(wasp->moveToControl.ignoreYComponent);
    EXPECT_EQ(wasp->Update(0.1f), eTaskState_Running);
    object->isActive = false;
    EXPECT_EQ(wasp->Update(0.1f), eTaskState_Fail);
    wasp->End();
    zBTAction::Destroy(wasp);
    npc_.npcSteering = nullptr;
}

TEST_F(zNPCBTFloatingObjectActionsTest, KillPopsOnlyAnActiveObject) {
    Start();
    AddFloatingVariable();
    auto* kill = static_cast<zBTAction*>(Build("Action_NPC_KillFloatingObject", nullptr));
    ASSERT_EQ(kill->GetTypeID(), 0xAB2327BEu);
    // No Begin is called and the object is created after the leaf, so Update itself has to read
    // the variable on each call. That is also why one leaf can serve all three cases.
    EXPECT_EQ(kill->Update(0.1f), eTaskState_Fail) << "no object";
    zVyrnFloatingObject* object = Floating({0, 10, 0});
    object->isActive = false;
    EXPECT_EQ(kill->Update(0.1f), eTaskState_Fail);
    // Failing on an inactive object must leave die alone, or the object would carry a stale
    // request when it is next let out.
    EXPECT_FALSE(object->die);
    object->isActive = true;
    EXPECT_EQ(kill->Update(0.1f), eTaskState_Complete);
    // Success means the object has been told to die through its flag; the leaf does not wait for
    // it to go.
    EXPECT_TRUE(object->die);
    zBTAction::Destroy(kill);
}

} // namespace
