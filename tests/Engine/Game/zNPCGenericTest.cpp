// The generic NPC made from a loaded template: its animation table, hit reactions, lean and the
// events that steer its head.
#include "Engine/Game/zNPCGeneric.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zBlackboard.h"
#include "Engine/Game/zNPCBTBuilders.h"
#include "Engine/Game/zNPCBTClient.h"
#include "Engine/Game/zNPCBTManager.h"
#include "Engine/Game/zNPCCombat.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCManager.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Schema/BTLeafRecords.h"
#include "Engine/Schema/EventAny.h"
#include "Engine/Schema/NPCAsset.h"
#include "SceneObjectTestSupport.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/World/xOGModel.h"

#include <string>
#include <vector>

namespace {

constexpr unsigned int kEventNPCLookAt = 0x5E79657B;
constexpr unsigned int kEventNPCLookEnd = 0x581FF747;
constexpr unsigned int kEventNPCWriteToBlackboard = 0x22B9D578;
// The fixture's asset names this id and Template() stores its record under it. A test that wants
// an NPC without a template sets the asset to 0x999 instead, an id none of the loaded records has.
constexpr uint64_t kTemplateID = 0x100;
constexpr uint32_t kHitEventReceived = 0xAD5EB2E8; // NPC_VAR_HIT_EVENT_RECEIVED

/// A steering that turns at a fixed rate and does nothing else.
class TurningSteering : public zNPCSteering {
public:
    void ApplySteering(float) override {}
    void SnapTurnSpring() override {}
    const zWallNetPositionXZ* GetWallNetPosition() const override { return nullptr; }
    float GetCurTurnRate() const override { return turnRate; }
    const xVec3* GetSupportVel() const override { return nullptr; }
    void PreUpdate(float) override {}
    void PostUpdate(float) override {}
    // Tests set this directly, and the lean is expected to follow it over the next calls of
    // Update.
    float turnRate = 0.0f;
};

/// A template record (280 bytes): name hash, flags, head tracking, lean tension and range.
std::string Template(uint32_t userData, uint32_t flags, bool headTracking, float tension, float range, uint64_t actionSet = 0) {
    // The fields must add up to 280 bytes, so resizing one means adjusting the padding. By offset:
    // user data is at 44, the action set at 48, flags at 64, head tracking at 70, tension at 132
    // and range at 136; the last 112 + 8 + 4 + 16 bytes carry 140 on to 280.
    return "blob " + std::to_string(kTemplateID) + " NPCTemplate\n  u64 0\n  pad 36\n  u32 " + std::to_string(userData) +
           "\n  u64 " + std::to_string(actionSet) + " 0\n  u32 " + std::to_string(flags) + "\n  pad 2\n  u8 " + (headTracking ? "1" : "0") + "\n  pad 61\n  f32 " +
           std::to_string(tension) + " " + std::to_string(range) + "\n  pad 112\n  u32 0 0\n  pad 4\n  u64 0 0\n";
}

class zNPCGenericTest : public SceneObjectTest {
protected:
    static constexpr unsigned int kFactoryBytes = 64 * 1024;
    void SetUp() override {
        SceneObjectTest::SetUp();
        xMemInitAllocList();
        // The factory works inside this block, so the block has to exist before Initialize and
        // stay until TearDown has replaced the factory.
        block_ = Memory::AllocGlobalHeap(kFactoryBytes, Memory::GlobalHeapMain, eMemMgrTag_Components, false);
        zNPCManager::factory.Initialize(block_, kFactoryBytes, nullptr);
        // A test may still change the template id, but must do so before Make(), which activates
        // the NPC.
        asset_.NPCTemplate = kTemplateID;
        npc_.npcAsset = &asset_;
    }
    void TearDown() override {
        // The NPC is uninitialised while its factory and memory still exist. An empty factory then
        // replaces the used one, so the global does not keep pointing into the block freed next.
        npc_.Uninitialize(nullptr);
        zNPCManager::factory = zFactory{};
        Memory::FreeGlobalHeap(block_, Memory::GlobalHeapMain);
        SceneObjectTest::TearDown();
    }
    /// Loads the template (and any further records), then initialises and activates the NPC.
    void Make(const std::string& records) {
        // An ASSERT in a helper leaves only the helper: after a failure here the test body still
        // runs, with an NPC that was never activated.
        ASSERT_TRUE(LoadScene("domain logic\nparcel P\n" + records));
        npc_.Initialize(&npc_.npcStatus);
        // Both components are attached before Activate. After it the tests read the hit reaction
        // table and hit points out of combat_, which they never fill themselves.
        npc_.npcSteering = &steering_;
        npc_.npcCombat = &combat_;
        ASSERT_TRUE(npc_.Activate(&npc_.npcStatus));
    }
    /// The blend value the lean leaves after `seconds` of turning at `rate`.
    float SettledBlend(float rate, float seconds) {
        steering_.turnRate = rate;
        // Five seconds make 300 frames. The spring is not reset between calls, so a second call
        // starts from the lean the first one left.
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) npc_.Update(1.0f / 60.0f);
        // Adding 1 makes an upright NPC read 1. With a range of 2, a rate of -1 gives the ratio
        // -0.5 and so the blend 0.5.
        return npc_.LeanRatio() + 1.0f;
    }

    void* block_ = nullptr;
    Zozu::NPCAsset asset_{};
    // Holds plain pointers to asset_, steering_ and combat_. The latter two are declared later and
    // so destroyed first, which is why the NPC is uninitialised in TearDown, while they are all
    // alive.
    zNPCGeneric npc_;
    TurningSteering steering_;
    zNPCCombat combat_;
};

TEST_F(zNPCGenericTest, TheTableHasThirtySevenStatesInOrderWithLoopsAndBlockWindows) {
    // Looping and blocking are independent: JUMP_ATTACK_START blocks without looping, while
    // ATTACK_RUN and JUMP_ATTACK_AIR do both.
    struct Expected {
        const char* name;
        bool loops;
        bool block;
    };
    const Expected expected[] = {
        {"IDLE", false, false}, {"WALK", true, false}, {"MOVE", true, false}, {"STALK", true, false}, {"JOG", true, false},
        {"RUN", true, false}, {"JUMP", true, false}, {"JUMP_START", false, false}, {"JUMP_END", false, false},
        {"FLEE", true, false}, {"STUN", true, false}, {"HIT", false, false}, {"ATTACK_BEGIN", true, false},
        {"ATTACK_RUN", true, true}, {"ATTACK_END1", false, false}, {"ATTACK_END2", false, false}, {"ORBIT", true, false},
        {"ORBIT_LEFT", true, false}, {"ORBIT_RIGHT", true, false}, {"ORBIT_LEFT_TO_HARASS_ATTACK", false, false},
        {"ORBIT_RIGHT_TO_HARASS_ATTACK", false, false}, {"HARASS_ATTACK_BEGIN", true, false}, {"HARASS_ATTACK", false, false},
        {"ORBIT_LEFT_TO_SPECIAL_ATTACK", false, false}, {"ORBIT_RIGHT_TO_SPECIAL_ATTACK", false, false},
        {"SPECIAL_ATTACK_BEGIN", true, false}, {"SPECIAL_ATTACK", false, false}, {"SPECIAL_ATTACK_SUCCESS", false, false},
        {"DEFEATED", false, false}, {"COUNTERED_OSRIC01", false, false}, {"COUNTERED_JORY01", false, false},
        {"FAST_MOVE", true, false}, {"JUMP_ATTACK_START", false, true}, {"JUMP_ATTACK_AIR", true, true},
        {"JUMP_ATTACK_ATTACH", true, false}, {"GENERIC1", false, false}, {"GENERIC2", false, false},
    };
    xAnimTable* table = xAnimTableNew("NPC", 0, nullptr, nullptr);
    ASSERT_NE(table, nullptr);
    zNPCGeneric_CreateAnimTable(table);
    // The list holds the first state, then the others newest first.
    std::vector<const xAnimState*> states;
    for (const xAnimState* s = table->StateList; s; s = s->Next) states.push_back(s);
    // Fatal on purpose: the lines below take states[0] and index 37 entries without a check of
    // their own.
    ASSERT_EQ(states.size(), 37u);
    std::vector<const xAnimState*> ordered{states[0]};
    // Restores creation order. States made as A, B, C, D are listed A, D, C, B; reading backwards
    // and stopping one short of the end gives B, C, D, which go behind the A already placed.
    ordered.insert(ordered.end(), states.rbegin(), states.rend() - 1);
    for (size_t i = 0; i < 37; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_STREQ(ordered[i]->Name, expected[i].name);
        // Only the loop bit is compared here, so other bits in Flags may vary; UserFlags is
        // compared whole, so a stray bit there fails the test.
        EXPECT_EQ(ordered[i]->Flags & 0x10u, expected[i].loops ? 0x10u : 0u);
        EXPECT_EQ(ordered[i]->UserFlags, expected[i].block ? 0x04000000u : 0u);
        EXPECT_EQ(ordered[i]->Speed, 1.0f);
    }
    // The builder adds states only; a transition added to the table would fail here.
    EXPECT_EQ(table->TransitionList, nullptr);
}

TEST_F(zNPCGenericTest, ATemplateGivesHitReactionsFlagsAndTheRosterName) {
    // Flags 0x5 sets bits 0 and 2 together, and both flying and collectible are expected from it;
    // the test does not tell which bit gives which.
    Make(Template(0xAB12CD34, 0x5, false, 0.0f, 0.0f));
    ASSERT_NE(npc_.npcTemplate, nullptr);
    const zNPCCombatParams& params = npc_.npcTemplate->combatParams;
    ASSERT_EQ(params.hitReactionTableCount, 2u);
    EXPECT_EQ(params.hitReactionTable[0].hitSource, 1);
    EXPECT_EQ(params.hitReactionTable[0].hitReaction, 0);
    EXPECT_EQ(params.hitReactionTable[1].hitSource, 9);
    EXPECT_EQ(params.hitReactionTable[1].hitReaction, 3);
    EXPECT_EQ(combat_.ReactionTo(eHitSourceKNOCKBACK), eNPCHitReaction_Damage) << "the combat component has the template's table";
    EXPECT_TRUE(npc_.flying);
    EXPECT_TRUE(npc_.collectible);
    ASSERT_NE(npc_.npcTemplate->templateAsset, nullptr);
    EXPECT_EQ(npc_.npcTemplate->templateAsset->UserData, 0xAB12CD34u);
}

TEST_F(zNPCGenericTest, WithoutATemplateOneHitPointNoLeanAndNoHeadTracking) {
    asset_.NPCTemplate = 0x999;
    // The loaded template asks for head tracking and a lean, so an NPC that picked it up despite
    // the unmatched id would fail the checks below.
    Make(Template(0, 0, true, 3.0f, 2.0f));
    EXPECT_EQ(npc_.npcTemplate, nullptr);
    EXPECT_FALSE(npc_.headTrackEnabled);
    EXPECT_EQ(npc_.leanSpringTension, 0.0f);
    EXPECT_EQ(npc_.leanSpring.mResponse, 10.0f) << "a new NPC's spring response";
    // Combat still needs parameters without a template: a default set with one hit point and no
    // reaction table.
    ASSERT_NE(combat_.parameters, nullptr);
    EXPECT_EQ(combat_.parameters->hitPoints, 1.0f);
    EXPECT_EQ(combat_.parameters->hitReactionTable, nullptr);
    steering_.turnRate = 4.0f;
    npc_.Update(1.0f / 60.0f);
    EXPECT_EQ(npc_.leanSpring.mCurrent, 0.0f) << "no lean without a template";
}

TEST_F(zNPCGenericTest, TheLeanSettlesOnTheTurnRateOverItsRange) {
    Make(Template(0, 0, false, 3.0f, 2.0f));
    // A tension of 3 leaves a response of 5, not 3, so the number itself does not reach the
    // spring.
    EXPECT_EQ(npc_.leanSpring.mResponse, 5.0f) << "the tension only switches the lean on";
    EXPECT_EQ(npc_.leanSpring.mVelocityMax, 10.0f);
    EXPECT_EQ(npc_.maxLean, 2.0f);
    // The lean shows as the first blend value of the model's first animation layer.
    zNPCEntity body;
    World::xOGModel model;
    // The smallest chain the lean can be written through: entity, model, play, and one single
    // whose BilinearLerp is read back.
    xAnimSingle single{};
    xAnimPlay play{};
    play.NumSingle = 1;
    play.Single = &single;
    model.Anim = &play;
    body.ogModel = &model;
    npc_.npcEntity = &body;
    // A turn rate of 4 is twice the range of 2, so the lean stops at the full ratio 1 and the
    // blend at 2, not at 4 / 2 + 1 = 3.
    EXPECT_NEAR(SettledBlend(4.0f, 5.0f), 2.0f, 1e-4f);
    EXPECT_NEAR(single.BilinearLerp[0], 2.0f, 1e-4f);
    EXPECT_NEAR(SettledBlend(-1.0f, 5.0f), 0.5f, 1e-4f);
    EXPECT_NEAR(single.BilinearLerp[0], 0.5f, 1e-4f);
    // The body and its model are locals that die before TearDown, so the NPC must let go of them
    // here; the model also dies before the body.
    npc_.npcEntity = nullptr;
    body.ogModel = nullptr;
}

TEST_F(zNPCGenericTest, NoTensionLeavesTheLeanOffAndNoRangeGivesNoLean) {
    Make(Template(0, 0, false, 0.0f, 2.0f));
    EXPECT_EQ(npc_.leanSpring.mResponse, 10.0f);
    // The template's range of 2 is not taken over when its tension is 0.
    EXPECT_EQ(npc_.maxLean, 0.0f);
    steering_.turnRate = 4.0f;
    npc_.Update(1.0f / 60.0f);
    EXPECT_EQ(npc_.leanSpring.mCurrent, 0.0f);

    npc_.maxLean = 0.0f;
    // Switching the lean on by hand lets the spring move while the range stays 0, the case where
    // dividing lean by range would have no valid result.
    npc_.leanSpringTension = 1.0f;
    npc_.Update(1.0f / 60.0f);
    EXPECT_NE(npc_.leanSpring.mCurrent, 0.0f);
    EXPECT_EQ(npc_.LeanRatio(), 0.0f) << "a lean range of 0 gives no lean";
}

TEST_F(zNPCGenericTest, LookAtTakesOnlySceneEntitiesAndLookEndClearsIt) {
    // A springboard is an entity (its character has no model); a dispatcher is not.
    Make(Template(0, 0, true, 0.0f, 0.0f) + Describe({0x300, "Dispatcher", 1, "", "", {}, ""}) +
         "blob 0x500 CharacterAssets\n  u64 0\n  pad 56\n  u64 0\n  pad 152\n" +
         Describe({0x400, "Springboard", 1, "f32 1 2 3\n  f32 0 0 0\n  u64 0x500\n  f32 0\n  u8 0 0\n  pad 2\n  f32 90 45\n  u8 0 0\n  pad 2",
                   "pad 4", {}, ""}));
    EXPECT_TRUE(npc_.headTrackEnabled);
    xEnt* entity = static_cast<xEnt*>(zSceneFindObject(0x400));
    ASSERT_NE(entity, nullptr);
    // The static_cast above checks nothing at run time; this flag confirms that the object really
    // is an entity.
    ASSERT_TRUE(entity->baseFlags & kBaseIsEntity);

    Zozu::EventActionEnt look{};
    look.id = 0x400;
    npc_.SystemEvent(nullptr, &npc_, kEventNPCLookAt, &look);
    EXPECT_EQ(npc_.headTrackOverrideEnt, entity);
    npc_.Update(1.0f / 60.0f);
    EXPECT_TRUE(npc_.headTrackValidPoi);

    // The springboard is still the override here, so a refused target must also drop the previous
    // one.
    look.id = 0x300;
    npc_.SystemEvent(nullptr, &npc_, kEventNPCLookAt, &look);
    EXPECT_EQ(npc_.headTrackOverrideEnt, nullptr) << "a timer is no entity";

    // Set again first, so that id 0 has something to clear.
    look.id = 0x400;
    npc_.SystemEvent(nullptr, &npc_, kEventNPCLookAt, &look);
    look.id = 0;
    npc_.SystemEvent(nullptr, &npc_, kEventNPCLookAt, &look);
    EXPECT_EQ(npc_.headTrackOverrideEnt, nullptr) << "id 0 only clears";

    look.id = 0x12345678;
    npc_.SystemEvent(nullptr, &npc_, kEventNPCLookAt, &look);
    EXPECT_EQ(npc_.headTrackOverrideEnt, nullptr) << "an unknown id";

    // Look end comes without a payload, so its handling must not read one. The valid flag, raised
    // by the Update above, must be down afterwards.
    npc_.SystemEvent(nullptr, &npc_, kEventNPCLookEnd, nullptr);
    EXPECT_EQ(npc_.headTrackOverrideEnt, nullptr);
    EXPECT_FALSE(npc_.headTrackValidPoi);
}

TEST_F(zNPCGenericTest, WriteToBlackboardWithoutAClientDoesNothing) {
    asset_.NPCTemplate = 0x999;
    Make(Template(0, 0, false, 0.0f, 0.0f));
    Zozu::BlackboardWritePayload payload{};
    payload.WriteTo = 0xAD5EB2E8u;
    // SceneSetup has not run, so there is no client to write to; the event must return 0 without
    // needing one.
    EXPECT_EQ(npc_.SystemEvent(nullptr, &npc_, kEventNPCWriteToBlackboard, reinterpret_cast<Zozu::EventAny*>(&payload)), 0);
}

TEST_F(zNPCGenericTest, SceneSetupMakesTheClientAndTheWriteEventReachesItsBlackboard) {
    // An action set of two 8-byte entries whose first words are the action type ids.
    Make(Template(0, 0, false, 0.0f, 0.0f, 0x600) + "blob 0x600 ActionSet\n  u32 0 2\n  ptr entries\n  label entries\n  u32 0xAA 0 0xBB 0\n");
    // The client is made here, not in Make(), so this call has to come before anything that uses
    // btClient.
    npc_.SceneSetup();
    ASSERT_NE(npc_.btClient, nullptr);
    EXPECT_EQ(npc_.btClient->owner, &npc_);
    ASSERT_NE(npc_.btClient->actionBuilder, nullptr);
    EXPECT_EQ(static_cast<zNPCBTActionBuilder*>(npc_.btClient->actionBuilder)->npcBase, &npc_);
    EXPECT_EQ(static_cast<zNPCBTConditionBuilder*>(npc_.btClient->conditionBuilder)->npcBase, &npc_);
    const auto* actions = static_cast<zNPCBTActionBuilder*>(npc_.btClient->actionBuilder);
    ASSERT_EQ(actions->actionCount, 2u);
    EXPECT_EQ(actions->actions[0], 0xAAu);
    // The second id is 0xBB and not the 0 behind 0xAA, which shows that the ids are read 8 bytes
    // apart and stored side by side.
    EXPECT_EQ(actions->actions[1], 0xBBu);

    zNPCBTManager logic;
    // The manager shares the NPC's client, so what the event writes can be read back from
    // btClient->blackboard.
    logic.btClient = npc_.btClient;
    npc_.npcLogic = &logic;
    Zozu::BlackboardWritePayload payload{};
    payload.WriteTo = kHitEventReceived;
    payload.SourceType = Zozu::eSourceType_Value;
    payload.VariableOrValueType = Zozu::eBlackboardVariableType_Integer;
    payload._Integer.WriteType = Zozu::eNumericWriteType_SetTo;
    payload._Integer.Value = 1;
    npc_.SystemEvent(nullptr, &npc_, kEventNPCWriteToBlackboard, reinterpret_cast<Zozu::EventAny*>(&payload));
    // Starts at 0, unlike the written 1, so a Read that reports success without storing anything
    // is caught.
    int value = 0;
    ASSERT_TRUE(npc_.btClient->blackboard.Read(kHitEventReceived, value));
    EXPECT_EQ(value, 1);
    // logic is a local, so the NPC must drop it before the test returns and TearDown uninitialises
    // the NPC.
    npc_.npcLogic = nullptr;
}

TEST_F(zNPCGenericTest, WithoutATemplateSceneSetupMakesNoClient) {
    asset_.NPCTemplate = 0x999;
    Make(Template(0, 0, false, 0.0f, 0.0f));
    npc_.SceneSetup();
    EXPECT_EQ(npc_.btClient, nullptr);
}

} // namespace
