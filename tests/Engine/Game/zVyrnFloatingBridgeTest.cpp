// The floating bridge made from its record through the loading road: collapsed until it holds a
// balloon, risen (in the world) while it does, collapsed again when the balloon goes or a reset
// takes it; the string's root sliding up to the balloon over 5/3 s; the start area and the state
// that allows the blow; its animation table and callbacks; the state trace. And the floating-object
// generator's records whose string or mass cannot work, refused at load.
#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Game/zBalloonGenerator.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zVYRNContextAction.h"
#include "Engine/Game/zVyrnFloatingBridge.h"
#include "Engine/Game/zVyrnFloatingObjectGenerator.h"
#include "Engine/Schema/TraversalPointRecords.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "SceneObjectTestSupport.h"
#include "SoundTestSupport.h"
#include "Source/Engine/World/xOGModel.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "zCommonPlayerTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The bridge's id in its record; the tests find the loaded bridge by it, and the state trace
// prints it as 16 hex digits.
constexpr uint64_t kBridge = 0x00000002000C4100ull;
// One generator that must load and three that must be refused, each of those breaking a single
// rule so that its log message can be told from the others.
constexpr uint64_t kGood = 0x9401, kOneNode = 0x9402, kManyNodes = 0x9403, kNoMass = 0x9404;

// The bridge: its start area of radius 2 around (0, 0, 10), its body at (0, 1, 10), no animation
// set, and the balloon's string ending at (0, 20, 10).
TestRecord BridgeRecord() {
    // The body of the record is read by position: each value lands in the next field and each pad
    // keeps the following one at its offset, so adding or dropping a number shifts everything
    // after it. The numbers of the start area, the body and the string's end are the ones the
    // tests below compute with.
    return {kBridge,
            "VyrnFloatingBridge",
            1,
            "f32 0 0 0\n  f32 0 0 10 2\n  pad 4\n  f32 0 0 0 0 1 10\n  pad 8\n  pad 64\n  u64 0\n  f32 1\n  pad 4\n  u64 0\n  f32 1 1 1\n"
            "  u32 0 0 0\n  u32 0 0 0\n  f32 0 20 10",
            "",
            {},
            ""};
}

// A generator whose string has `nodes` nodes and whose objects weigh `mass`.
TestRecord GeneratorRecord(uint64_t id, int nodes, float mass) {
    // std::to_string writes the mass with six decimals, so 0 becomes 0.000000. The node count goes
    // into a one-byte field, so it has to stay within 0 to 255.
    return {id,
            "VyrnFloatingObjectGenerator",
            1,
            "f32 0 0 0 2\n  f32 0 0 0 0 0 0\n  pad 8\n  pad 64\n  u64 0\n  f32 " + std::to_string(mass) +
                "\n  pad 4\n  f32 0 1 0 1 0 0 3 0\n  u8 0\n  pad 3\n  f32 0 0 0 0 50 0\n  pad 4\n  pad 64\n  f32 0 0 0 30\n  u32 0 0 0\n  u8 1\n"
                "  pad 3\n  f32 2 5\n  u8 " +
                std::to_string(nodes) + "\n  pad 3",
            "",
            {},
            ""};
}

// Joins the player rig, needed for offering the blow, with the scene support that loads records.
// Each test starts with physics running, a balloon generator of its own and no bridge until it
// calls Load.
class zVyrnFloatingBridgeTest : public PlayerRigTest<zOsricPlayer, SceneObjectTest> {
protected:
    using Rig = PlayerRigTest<zOsricPlayer, SceneObjectTest>;
    void SetUp() override {
        Physics::HavokStartup();
        Rig::SetUp();
        // Drops any generator an earlier test left, so the firstInactiveC checks count from 0.
        zBalloonGenerator::Destroy();
        zPlayerActionManager& m = p_.actionManager;
        // The same count goes to Init and to the filling, which gives the manager actions for the
        // ids the context code may look up.
        m.Init(0x45);
        FillWithIdOnlyActions(m, &p_, 0x45, placeholders_);
        m.contextManager.SceneSetup();
        // The blow is offered to this player only when he is the old man, so the rig's player has
        // to be named as him.
        p_.eName = PLAYER_OSRIC;
    }
    void TearDown() override {
        // The bodies go before the physics kit does.
        if (auto* bridge = Find<zVyrnFloatingBridge>(kBridge)) {
            // The lookup yields null in a test that loads no bridge, hence the guard. Reset goes
            // first because it hands the balloon back while the generator still exists; after it
            // the model can give up its body.
            bridge->Reset();
            bridge->rpModel.Destroy();
        }
        zBalloonGenerator::Destroy();
        p_.actionManager.contextManager.SceneExit();
        Rig::TearDown();
        // Repeated after the rig's own teardown so that no generator, and no balloon body in it,
        // is left when HavokShutdown runs.
        zBalloonGenerator::Destroy();
        Physics::HavokShutdown();
    }
    // Returns null when the load fails or the bridge was refused, so callers assert on the result
    // first. Setup is called here by hand, after the record has become an object.
    zVyrnFloatingBridge* Load() {
        if (!LoadRecords({BridgeRecord()})) return nullptr;
        auto* bridge = Find<zVyrnFloatingBridge>(kBridge);
        if (bridge) bridge->Setup();
        return bridge;
    }
    /// What the old man's blow hands the bridge: a balloon of the bridge group and the rise.
    static void GiveBalloon(zVyrnFloatingBridge* bridge) {
        // Sets the bridge's fields directly, without a player or a blow. Nothing else changes yet:
        // the state, the body and the string's root follow at the next TimeStep. The timer starts
        // full and runs down to 0.
        bridge->balloon = zBalloonGenerator::GetInstance()->ActivateNextAvailable(&bridge->balloonAdapter, bridge->balloonPos, 1000.0f, 2);
        bridge->balloonRiseTimer = zVyrnFloatingBridge::kBalloonRiseTime;
    }
    // The body exists in both states; rising and collapsing only put it into the simulated world
    // or take it out, so being in the world is the test for a bridge that can be stood on.
    static bool InWorld(const zVyrnFloatingBridge* bridge) { return xHavok_InSimWorld(bridge->rpModel.physicsRigidBody); }
    /// The activity offered to the old man standing at `at` with the activity button down.
    zInteractionVYRN* Offered(zInteractionVYRN* device, const xVec3& at) {
        zPlayerActionManager& m = p_.actionManager;
        frame_.mat.pos = at;
        // Clears what an earlier call left pressed, so that the activity button is the only one
        // down.
        human_.ClearButtons();
        human_.SetButtons(zPlayerInputNS::GAMEACTION_ACTIVITY, true);
        // Candidates count only between CollectionBegin and CollectionEnd, and the choice is made
        // at the end, so the result may be read only afterwards. It is null when the device
        // offered nothing.
        m.contextManager.CollectionBegin();
        device->ContextCheckForActivity(&p_);
        m.contextManager.CollectionEnd(&p_);
        return m.contextManager.IsInteractionActivity();
    }

    // Owns the id-only actions handed to the action manager, keeping them alive through TearDown,
    // where the manager is still used.
    std::vector<std::unique_ptr<IdOnlyAction>> placeholders_;
};

TEST_F(zVyrnFloatingBridgeTest, ItRisesWhileItHoldsABalloonAndCollapsesAtTheStepAfterItGoes) {
    zVyrnFloatingBridge* bridge = Load();
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->GetType(), 24);
    EXPECT_EQ(bridge->GetContextID(), 7);
    EXPECT_EQ(bridge->StateType(), 1);
    ASSERT_NE(bridge->rpModel.physicsRigidBody, nullptr);
    EXPECT_FALSE(InWorld(bridge)) << "collapsed, it lies out of the world";
    // A step without a balloon must leave state 1, collapsed, as it is; state 3 is risen.
    bridge->TimeStep(0.1f);
    EXPECT_EQ(bridge->StateType(), 1);
    GiveBalloon(bridge);
    ASSERT_NE(bridge->balloon, nullptr);
    bridge->TimeStep(0.1f);
    EXPECT_EQ(bridge->StateType(), 3);
    EXPECT_TRUE(InWorld(bridge));
    // The balloon pops: given back, and the bridge collapses at its next step.
    bridge->balloon->die = true;
    // The first step only notices the popped balloon and gives it back; the bridge finds itself
    // without one at the step after, which is why two are needed before state 1.
    bridge->TimeStep(0.1f);
    EXPECT_EQ(bridge->balloon, nullptr);
    EXPECT_EQ(zBalloonGenerator::GetInstance()->firstInactiveC, 0);
    bridge->TimeStep(0.1f);
    EXPECT_EQ(bridge->StateType(), 1);
    EXPECT_FALSE(InWorld(bridge));
}

TEST_F(zVyrnFloatingBridgeTest, AResetGivesTheBalloonBackAndLeavesTheCollapseToTheNextStep) {
    zVyrnFloatingBridge* bridge = Load();
    ASSERT_NE(bridge, nullptr);
    GiveBalloon(bridge);
    bridge->TimeStep(0.1f);
    ASSERT_EQ(bridge->StateType(), 3);
    // Reset clears the balloon and the timer at once but leaves state 3 standing, since the change
    // of state is TimeStep's work.
    bridge->Reset();
    EXPECT_EQ(bridge->balloon, nullptr);
    EXPECT_EQ(bridge->balloonRiseTimer, 0.0f);
    EXPECT_EQ(zBalloonGenerator::GetInstance()->firstInactiveC, 0);
    EXPECT_EQ(bridge->StateType(), 3);
    bridge->TimeStep(0.1f);
    EXPECT_EQ(bridge->StateType(), 1);
}

TEST_F(zVyrnFloatingBridgeTest, TheStringRootSlidesFromNinePointThreeToPointSevenBelowTheBalloon) {
    zVyrnFloatingBridge* bridge = Load();
    ASSERT_NE(bridge, nullptr);
    GiveBalloon(bridge);
    // The argument is the share of the rise still to come, 1 at the start and 0 at the end. With
    // the string's end at y = 20 the root starts at 10.7.
    const xVec3 start = bridge->StringRoot(1.0f);
    EXPECT_FLOAT_EQ(start.y, 20.0f - 9.3f);
    EXPECT_FLOAT_EQ(start.x, -4.1f) << "and 4.1 back along the bridge's first axis";
    // Halfway through the rise.
    bridge->TimeStep(5.0f / 6.0f);
    // 5/6 s is half of 5/3 s, so half of each offset is left: the height has 8.6 to climb (9.3 -
    // 0.7), of which 4.3 remains, giving y = 15, and 4.1 back has become 2.05.
    EXPECT_NEAR(bridge->balloon->cord.root.y, 20.0f - 0.7f - 4.3f, 1e-4f);
    EXPECT_NEAR(bridge->balloon->cord.root.x, -2.05f, 1e-4f);
    // Only 5/6 s is left, so a step of 1 s overshoots; the timer has to stop at 0 or the root
    // would slide past its end at 19.3.
    bridge->TimeStep(1.0f);
    EXPECT_EQ(bridge->balloonRiseTimer, 0.0f) << "never below 0";
    EXPECT_FLOAT_EQ(bridge->balloon->cord.root.y, 20.0f - 0.7f);
    EXPECT_FLOAT_EQ(bridge->balloon->cord.root.z, 10.0f);
}

TEST_F(zVyrnFloatingBridgeTest, TheOldManIsOfferedTheBlowOnlyInsideTheAreaWhileItLiesCollapsed) {
    zVyrnFloatingBridge* bridge = Load();
    ASSERT_NE(bridge, nullptr);
    // The area is centred on (0, 0, 10) with radius 2, so z = 12 lies exactly on the edge and
    // still counts, while 12.01 does not.
    EXPECT_EQ(Offered(bridge, {0.0f, 0.0f, 12.0f}), bridge) << "on the area's edge";
    // The icon flag is the reverse of the offer: off while the blow is offered, on again once the
    // player stands outside.
    EXPECT_FALSE(bridge->iconEnabled);
    EXPECT_EQ(Offered(bridge, {0.0f, 0.0f, 12.01f}), nullptr);
    EXPECT_TRUE(bridge->iconEnabled);
    GiveBalloon(bridge);
    // The step is needed because the state changes only there. The player then stands in the
    // centre, so the state alone can be what refuses him.
    bridge->TimeStep(0.1f);
    EXPECT_EQ(Offered(bridge, {0.0f, 0.0f, 10.0f}), nullptr) << "a risen bridge takes no second balloon";
}

TEST_F(zVyrnFloatingBridgeTest, TheTableRisesWithoutCollisionAndCollidesOnceUp) {
    zVyrnFloatingBridge* bridge = Load();
    ASSERT_NE(bridge, nullptr);
    xAnimTable* table = zVyrnFloatingBridge::CreateAnimTable(0x77);
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(table->Name, "VyrnFloatingBridge");
    // A second call with the same key must hand back the table already made, not build another.
    EXPECT_EQ(zVyrnFloatingBridge::CreateAnimTable(0x77), table);
    EXPECT_STREQ(table->StateList->Name, "BridgeDown");
    for (const char* name : {"BridgeRising", "BridgeUp", "BridgeCollapsing"}) EXPECT_NE(xAnimTableGetState(table, name), nullptr) << name;
    const xAnimTransitionList* out = xAnimTableGetState(table, "BridgeDown")->List;
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->T->Priority, 1100);
    // The blend time is stored as its reciprocal, so 0.15 s appears as about 6.67.
    EXPECT_FLOAT_EQ(out->T->BlendRecip, 1.0f / 0.15f);
    // The callbacks receive the bridge as its xBase part, hence the cast; a pointer to the whole
    // object could be a different address.
    EXPECT_EQ(zVyrnFloatingBridge::anUpCheck(nullptr, nullptr, static_cast<xBase*>(bridge)), 0u);
    EXPECT_EQ(zVyrnFloatingBridge::anDownCheck(nullptr, nullptr, static_cast<xBase*>(bridge)), 1u);
    GiveBalloon(bridge);
    bridge->TimeStep(0.1f);
    EXPECT_EQ(zVyrnFloatingBridge::anUpCheck(nullptr, nullptr, static_cast<xBase*>(bridge)), 1u);
    // The body sits on layer 31 while the bridge rises and on layer 0 once the animation has
    // finished, so a half-risen bridge does not push what stands there.
    zVyrnFloatingBridge::anRisingCB(nullptr, nullptr, static_cast<xBase*>(bridge));
    EXPECT_EQ(PhysicsKit::PhysicsFilter::layerOf(bridge->rpModel.physicsRigidBody->filterInfo()), 31);
    zVyrnFloatingBridge::anFinishCB(nullptr, nullptr, static_cast<xBase*>(bridge));
    EXPECT_EQ(PhysicsKit::PhysicsFilter::layerOf(bridge->rpModel.physicsRigidBody->filterInfo()), 0);
    // Tables are kept by key beyond the bridge's life, so the test takes its own away.
    zVyrnFloatingBridge::RemoveAnimTable(0x77);
}

TEST_F(zVyrnFloatingBridgeTest, TheRisingSoundPlaysWhileItRisesAndTheCollapsingOneWhileItCollapses) {
    Write("media/EN_US/BRDGs.fev", SoundProjectFile("project BRDGs\ngroup Bridge\nevent Bridge/rise 3d ms=100\nevent Bridge/fall 3d ms=100\n"));
    SoundTestStart({"BRDGs.fdp"});
    zVyrnFloatingBridge* bridge = Load();
    ASSERT_NE(bridge, nullptr);
    const int32_t rise[] = {2, 0, 0}, fall[] = {2, 0, 1};
    bridge->soundRising.Init("BRDGs.fdp", rise, false);
    bridge->soundCollapsing.Init("BRDGs.fdp", fall, false);
    // The bridge's model plays its table, each state half a second long.
    xAnimTable* table = zVyrnFloatingBridge::CreateAnimTable(0x78);
    ASSERT_NE(table, nullptr);
    // The table's states will point at this local, so the table has to be removed before the
    // function returns.
    xAnimFile half{};
    half.Duration = 0.5f;
    for (xAnimState* s = table->StateList; s; s = s->Next) s->Data = &half;
    xMemPool pool{};
    xAnimPoolInit(&pool, 1, 1, 1, 0);
    // The bridge only borrows this model. Its pointer is cleared at the end, since TearDown still
    // uses the bridge after the local is gone.
    World::xOGModel model;
    bridge->ogModel = &model;
    ASSERT_NE(xAnimPoolAlloc(&pool, static_cast<xBase*>(bridge), table, &model), nullptr);
    xAnimPlaySetState(&model.Anim->Single[0], table->StateList, 0.0f);
    struct Step {
        const char* what;
        bool rising, collapsing;
    };
    const auto expect = [&](const Step& s) {
        EXPECT_EQ(bridge->soundRising.IsPlaying(), s.rising) << s.what;
        EXPECT_EQ(bridge->soundCollapsing.IsPlaying(), s.collapsing) << s.what;
    };
    bridge->TimeStep(0.1f);
    expect({"lying down", false, false});
    GiveBalloon(bridge);
    bridge->TimeStep(0.1f);
    EXPECT_EQ(bridge->SoundPhase(), zVyrnFloatingBridge::kPhaseRising);
    expect({"rising", true, false});
    // Six steps of 0.1 s outlast the half second of BridgeRising, so the animation moves on to
    // BridgeUp and the sound must stop.
    for (int i = 0; i < 6; ++i) bridge->TimeStep(0.1f);
    EXPECT_EQ(bridge->SoundPhase(), zVyrnFloatingBridge::kPhaseUp);
    expect({"up", false, false});
    bridge->balloon->die = true;
    // One step to give the popped balloon back, a second to start the collapse and its sound.
    bridge->TimeStep(0.1f);
    bridge->TimeStep(0.1f);
    EXPECT_EQ(bridge->SoundPhase(), zVyrnFloatingBridge::kPhaseCollapsing);
    expect({"collapsing", false, true});
    for (int i = 0; i < 6; ++i) bridge->TimeStep(0.1f);
    EXPECT_EQ(bridge->SoundPhase(), zVyrnFloatingBridge::kPhaseDown);
    expect({"down again", false, false});
    // The playing animation goes before the table whose states it refers to.
    xAnimPoolFree(model.Anim);
    model.Anim = nullptr;
    bridge->ogModel = nullptr;
    zVyrnFloatingBridge::RemoveAnimTable(0x78);
    SoundTestStop();
}

TEST_F(zVyrnFloatingBridgeTest, EachStateChangeIsTracedWithTheStateType) {
    zVyrnFloatingBridge* bridge = Load();
    ASSERT_NE(bridge, nullptr);
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Device));
    testing::internal::CaptureStdout();
    GiveBalloon(bridge);
    bridge->TimeStep(0.1f);
    // Reset by itself changes no state, so the line for state 1 comes from the step that follows.
    bridge->Reset();
    bridge->TimeStep(0.1f);
    const std::string out = testing::internal::GetCapturedStdout();
    // The harness is shared by all tests, so its traces are switched off again.
    Host::GetHarness().SetTraces(0);
    EXPECT_NE(out.find("device 0x00000002000C4100 state 3\n"), std::string::npos) << out;
    EXPECT_NE(out.find("device 0x00000002000C4100 state 1\n"), std::string::npos) << out;
}

TEST_F(zVyrnFloatingBridgeTest, GeneratorsWhoseStringOrMassCannotWorkAreRefusedAtLoad) {
    // The load as a whole succeeds though three records are refused. The counts sit at the limits:
    // 2 and 20 are allowed, 1 and 21 are not, and the massless record has 20 nodes so that only
    // its mass can be at fault.
    ASSERT_TRUE(LoadRecords({GeneratorRecord(kGood, 2, 1.0f), GeneratorRecord(kOneNode, 1, 1.0f), GeneratorRecord(kManyNodes, 21, 1.0f),
                             GeneratorRecord(kNoMass, 20, 0.0f)}));
    auto* good = Find<zVyrnFloatingObjectGenerator>(kGood);
    ASSERT_NE(good, nullptr);
    // Both values come from well inside the record, so they also show that its fields landed at
    // their offsets.
    EXPECT_EQ(good->asset->cordNodes, 2);
    EXPECT_FLOAT_EQ(good->asset->lifeSpan.Get(), 30.0f);
    EXPECT_EQ(Find<zVyrnFloatingObjectGenerator>(kOneNode), nullptr);
    EXPECT_EQ(Find<zVyrnFloatingObjectGenerator>(kManyNodes), nullptr);
    EXPECT_EQ(Find<zVyrnFloatingObjectGenerator>(kNoMass), nullptr);
    const std::string log = Captured();
    EXPECT_NE(log.find("has 1 nodes, not 2 to 20"), std::string::npos) << log;
    EXPECT_NE(log.find("has 21 nodes, not 2 to 20"), std::string::npos) << log;
    EXPECT_NE(log.find("mass of 0, not above 0"), std::string::npos) << log;
}

} // namespace
