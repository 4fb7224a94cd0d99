// The game generic NPC: its 60 animation states in order, its one hit reaction, its flee point and
// the registry's kind.
#include "Engine/Game/zNPCVYRNGeneric.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/zBTActionBuilder.h"
#include "Engine/Game/zBTFactory.h"
#include "Engine/Game/zNPCBTClient.h"
#include "Engine/Game/zNPCBTHeadTrackingActions.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Schema/NPCCommonLeafRecords.h"
#include "Engine/Game/zNPCBTManager.h"
#include "Engine/Game/zNPCCombat.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCExtraModel.h"
#include "Engine/Game/zNPCManager.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Schema/EntityRecords.h"
#include "Engine/Schema/NPCAsset.h"
#include "SceneObjectTestSupport.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/ModelInstanceAsset.h"

#include <string>
#include <vector>

namespace {

// The template blob and the asset's NPCTemplate field must both use this id, or activation would
// not find the template.
constexpr uint64_t kVYRNTemplateID = 0x100;

/// A template record with a behaviour set of its own (280 bytes).
std::string VYRNTemplate(uint64_t behaviorSet) {
    // The fields add up to fixed offsets: 8 + 36 + 4 + 8 puts the behaviour set at byte 56, and
    // the single u8 lands at 70, the head tracking switch, which is off here. The pad of 112 is
    // the seven movement kinds of 16 bytes, all zero. Changing one entry shifts everything after
    // it.
    return "blob " + std::to_string(kVYRNTemplateID) + " NPCTemplate\n  u64 0\n  pad 36\n  u32 0\n  u64 0 " + std::to_string(behaviorSet) +
           "\n  u32 0\n  pad 2\n  u8 0\n  pad 61\n  f32 0 0\n  pad 112\n  u32 0 0\n  pad 4\n  u64 0 0\n";
}

class zNPCVYRNGenericTest : public LevelSceneObjectTest {
protected:
    static constexpr unsigned int kFactoryBytes = 64 * 1024;
    void SetUp() override {
        LevelSceneObjectTest::SetUp();
        // The factory gets its own block of 64 KB before any test makes components, since they are
        // allocated from it.
        block_ = Memory::AllocGlobalHeap(kFactoryBytes, Memory::GlobalHeapMain, eMemMgrTag_Components, false);
        zNPCManager::factory.Initialize(block_, kFactoryBytes, nullptr);
        asset_.NPCTemplate = kVYRNTemplateID;
        npc_.npcAsset = &asset_;
    }
    // Tests point npcLogic at a local object that is gone by now, so it is cleared before
    // Uninitialize can use it. The NPC is taken down while the factory still has its block, and
    // the block is freed last.
    void TearDown() override {
        npc_.npcLogic = nullptr;
        npc_.Uninitialize(nullptr);
        zNPCManager::factory = zFactory{};
        Memory::FreeGlobalHeap(block_, Memory::GlobalHeapMain);
        LevelSceneObjectTest::TearDown();
    }

    void* block_ = nullptr;
    Zozu::NPCAsset asset_{};
    zNPCVYRNGeneric npc_;
    zNPCCombat combat_;
};

TEST_F(zNPCVYRNGenericTest, TheTableHasSixtyStatesInOrderWithLoopsAndBlockWindows) {
    struct Expected {
        const char* name;
        bool loops, block;
    };
    const Expected expected[] = {
        {"IDLE", 0, 0}, {"MOVE", 1, 0}, {"WALK", 1, 0}, {"RUN", 1, 0}, {"STALK", 1, 0}, {"STALK_SLOW", 1, 0}, {"STALK_SLOW_BARK", 0, 0},
        {"JUMP", 1, 0}, {"JUMP_START", 0, 0}, {"JUMP_END", 0, 0}, {"FLEE", 1, 0}, {"GLIDE", 1, 0}, {"STUN", 1, 0}, {"STUN_SCARED", 0, 0},
        {"HIT", 0, 0}, {"FLOAT_START", 0, 0}, {"FLOAT", 0, 0}, {"FLOAT_FIDGET", 0, 0}, {"ATTACK_HOP_LEFT", 0, 0}, {"ATTACK_HOP_RIGHT", 0, 0},
        {"ATTACK_BEGIN", 0, 0}, {"ATTACK_IDLE", 1, 0}, {"ATTACK_IDLE_ROTATE", 1, 0}, {"ATTACK_IDLE_BARK", 1, 0},
        {"ATTACK_IDLE_ROTATE_BARK", 1, 0}, {"ATTACK_RUN", 1, 1}, {"ATTACK", 0, 1}, {"ATTACK_END", 1, 0}, {"ATTACK_END1", 0, 0},
        {"ATTACK_END2", 0, 0}, {"ATTACK_JUMP_START", 0, 1}, {"ATTACK_JUMP", 1, 1}, {"ATTACK_JUMP_END", 0, 1}, {"ORBIT", 1, 0},
        {"DEFEATED", 0, 0}, {"BARK_BEGIN", 0, 0}, {"BARK", 0, 0}, {"BARK_END", 0, 0}, {"OSRIC_FIGHT_BEGIN", 0, 0}, {"OSRIC_FIGHT", 1, 0},
        {"OSRIC_FIGHT_END", 0, 0}, {"ORBIT_LEFT", 1, 0}, {"ORBIT_RIGHT", 1, 0}, {"ORBIT_LEFT_TO_HARASS_ATTACK", 0, 0},
        {"ORBIT_RIGHT_TO_HARASS_ATTACK", 0, 0}, {"HARASS_ATTACK_BEGIN", 1, 0}, {"HARASS_ATTACK", 0, 0}, {"ORBIT_LEFT_TO_SPECIAL_ATTACK", 0, 0},
        {"ORBIT_RIGHT_TO_SPECIAL_ATTACK", 0, 0}, {"SPECIAL_ATTACK_BEGIN", 1, 0}, {"SPECIAL_ATTACK", 0, 0}, {"SPECIAL_ATTACK_SUCCESS", 0, 0},
        {"COUNTERED_OSRIC01", 0, 0}, {"COUNTERED_JORY01", 0, 0}, {"FAST_MOVE", 1, 0}, {"GENERIC1", 0, 0}, {"GENERIC2", 0, 0},
        {"JUMP_ATTACK_START", 0, 1}, {"JUMP_ATTACK_AIR", 1, 1}, {"JUMP_ATTACK_ATTACH", 1, 0},
    };
    xAnimTable* table = xAnimTableNew("NPC", 0, nullptr, nullptr);
    ASSERT_NE(table, nullptr);
    // The type's function pointers are filled in here, so createAnimTable may only be used
    // afterwards.
    npcTypeVYRNGeneric.InitTypeParameters();
    ASSERT_NE(npcTypeVYRNGeneric.createAnimTable, nullptr);
    npcTypeVYRNGeneric.createAnimTable(table);
    // The list holds the first state, then the others newest first.
    std::vector<const xAnimState*> states;
    for (const xAnimState* s = table->StateList; s; s = s->Next) states.push_back(s);
    ASSERT_EQ(states.size(), 60u);
    std::vector<const xAnimState*> ordered{states[0]};
    // With four states the list reads A D C B. Walking it backwards and stopping short of the
    // first entry gives B C D, which follows A in creation order.
    ordered.insert(ordered.end(), states.rbegin(), states.rend() - 1);
    for (size_t i = 0; i < 60; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_STREQ(ordered[i]->Name, expected[i].name);
        // Bit 0x10 of Flags marks a looping state and is checked alone, while UserFlags is
        // compared whole, so no bit other than the block bit may be set there.
        EXPECT_EQ(ordered[i]->Flags & 0x10u, expected[i].loops ? 0x10u : 0u);
        EXPECT_EQ(ordered[i]->UserFlags, expected[i].block ? 0x04000000u : 0u);
        EXPECT_EQ(ordered[i]->Speed, 1.0f);
    }
    EXPECT_EQ(npcTypeVYRNGeneric.perceptionCreator, nullptr);
    EXPECT_NE(npcTypeVYRNGeneric.extraModelCreator[1], nullptr);
}

TEST_F(zNPCVYRNGenericTest, ATemplateGivesOneGeneralHitReactionAndTheFleePointDefaultsToTheOrigin) {
    // The behaviour set exists but is empty, which is enough for SceneSetup to create a client
    // without running any tree.
    ASSERT_TRUE(LoadScene("domain logic\nparcel P\n" + VYRNTemplate(0x600) + "blob 0x600 BehaviorSet\n  u32 0 0\n  u32 0 0\n  u64 0\n  u32 0 0\n"));
    npc_.Initialize(&npc_.npcStatus);
    npc_.npcCombat = &combat_;
    ASSERT_TRUE(npc_.Activate(&npc_.npcStatus));
    ASSERT_NE(npc_.npcTemplate, nullptr);
    const zNPCCombatParams& params = npc_.npcTemplate->combatParams;
    ASSERT_EQ(params.hitReactionTableCount, 1u);
    EXPECT_EQ(params.hitReactionTable[0].hitSource, 1);
    EXPECT_EQ(params.hitReactionTable[0].hitReaction, 0);

    // The sevens are markers: a refused request must leave the caller's vector untouched.
    xVec3 flee{7.0f, 7.0f, 7.0f};
    EXPECT_FALSE(npc_.GetFleePoint(flee)) << "no logic yet";
    EXPECT_EQ(flee.x, 7.0f);
    npc_.SceneSetup();
    ASSERT_NE(npc_.btClient, nullptr);
    zNPCBTManager logic;
    // The flee point is read through the logic's client, so the logic needs the same client whose
    // blackboard is written below.
    logic.btClient = npc_.btClient;
    npc_.npcLogic = &logic;
    // With logic in place the call succeeds even though nothing has been written yet, and returns
    // the origin. Callers cannot tell an unset point from a real one at zero.
    EXPECT_TRUE(npc_.GetFleePoint(flee));
    EXPECT_EQ(flee.x, 0.0f);
    EXPECT_EQ(flee.z, 0.0f);
    npc_.btClient->blackboard.Write<xVec3>(NPC_VAR_FLEE_POS, {4.0f, 0.0f, 6.0f});
    EXPECT_TRUE(npc_.GetFleePoint(flee));
    EXPECT_EQ(flee.z, 6.0f);
    // The combat object is detached before TearDown uninitializes the NPC.
    npc_.npcCombat = nullptr;
}

// The template has no behaviour set here, as SceneSetup is not called. The character's list claims
// three instances, for which the blob reserves 192 bytes, 64 each.
TEST_F(zNPCVYRNGenericTest, TwoOfThreeExtraModelsFollowTheFrameFromAnIdentityPlacementAtScaleOne) {
    // A character whose extra-model list holds three model instances (unnamed models).
    ASSERT_TRUE(LoadScene("domain logic\nparcel P\n" + VYRNTemplate(0) +
                          "blob 0x700 CharacterAssets\n  pad 136\n  u32 3\n  ptr extras\n  pad 80\n  label extras\n  pad 192\n"));
    const auto* character = static_cast<const Zozu::CharacterAssets*>(
        World::GetEntityManager()->FindRecord(0x700, Util::RTTID_IndexOfName("CharacterAssets"), sizeof(Zozu::CharacterAssets)));
    ASSERT_NE(character, nullptr);
    const auto* models = reinterpret_cast<const World::ModelInstanceAsset*>(character->ExtraModels.data.Get());
    // The global identity must be filled in before the frame copies it below, and the expected
    // starting placement depends on it too.
    xMat3x3Init(&g_I3, &g_X3, &g_Y3, &g_Z3); // as the system's start makes it
    zNPCExtraModel extras[2];
    zNPCEntity body;
    xEntFrame frame{};
    frame.mat = g_I3;
    frame.mat.pos = {1.0f, 2.0f, 3.0f};
    body.frame = &frame;
    npc_.npcEntity = &body;
    npc_.npcExtraModels[0] = &extras[0];
    npc_.npcExtraModels[1] = &extras[1];
    npc_.Initialize(&npc_.npcStatus);
    ASSERT_TRUE(npc_.Activate(&npc_.npcStatus));
    // Activation succeeds without a character and simply leaves the extra models empty.
    EXPECT_EQ(extras[1].modelInstanceAsset, nullptr) << "no character: nothing to carry";
    npc_.characterAsset = character;
    // Activating again after the character is set is enough to hand out the models; no
    // Uninitialize is needed between.
    ASSERT_TRUE(npc_.Activate(&npc_.npcStatus));
    for (int i = 0; i < 2; ++i) {
        // Slots take instances by index, so the third instance goes unused.
        EXPECT_EQ(extras[i].modelInstanceAsset, &models[i]);
        EXPECT_TRUE(extras[i].matSet && extras[i].scaleSet);
        EXPECT_EQ(extras[i].initialMatrix.pos.x, 0.0f);
        EXPECT_EQ(extras[i].initialMatrix.right.x, 1.0f);
        EXPECT_EQ(extras[i].initialScale.y, 1.0f);
    }
    // The starting placement is the identity at the origin, so after one update the model sits
    // exactly at the frame's position of 1, 2, 3.
    npc_.Update(1.0f / 60.0f);
    EXPECT_EQ(extras[0].curMatrix.pos.y, 2.0f);
    EXPECT_EQ(extras[1].curMatrix.pos.z, 3.0f);
    // The extra models, body and frame are locals, so the NPC must let go of them before TearDown
    // runs.
    npc_.npcExtraModels[0] = npc_.npcExtraModels[1] = nullptr;
    npc_.npcEntity = nullptr;
    body.frame = nullptr;
}

TEST_F(zNPCVYRNGenericTest, HeadTrackingActionsKeepTheObjectLookedAtAndABlendOnlyForANewOne) {
    ASSERT_TRUE(LoadScene("domain logic\nparcel P\n" + VYRNTemplate(0x600) + "blob 0x600 BehaviorSet\n  u32 0 0\n  u32 0 0\n  u64 0\n  u32 0 0\n"));
    zBTFactory::SceneInit();
    npc_.type = &npcTypeVYRNGeneric;
    npc_.Initialize(&npc_.npcStatus);
    npc_.SceneSetup();
    ASSERT_NE(npc_.btClient, nullptr);
    zPlayer player;
    ASSERT_TRUE(npc_.btClient->blackboard.Write<zPlayer*>(NPC_VAR_CURRENT_PLAYER, &player));
    Zozu::Action_NPC_StartHeadTracking record{};
    // The record names a blackboard variable, not a player; the action looks up the player stored
    // there just before.
    record.PlayerOrVariable = NPC_VAR_CURRENT_PLAYER;
    record.TargetType = 1;
    // The NPC's state carries over between the two passes. The first finds nothing looked at and
    // starts a blend; the second finds the same player already set, records it as the previous
    // object and does not blend again.
    for (const bool fresh : {true, false}) {
        zBTAction* start = npc_.btClient->actionBuilder->Build(static_cast<int>(zNPCBTStartHeadTrackingAction::kTypeID), &record);
        EXPECT_EQ(start->Update(0.0f), eTaskState_Complete);
        EXPECT_TRUE(npc_.headTrackValidPoi);
        EXPECT_EQ(npc_.headTrackPoiBase, &player);
        EXPECT_EQ(npc_.headTrackBlendToLookAt, fresh) << "a blend only toward a new object";
        EXPECT_EQ(npc_.headTrackPrevLookAtBase, fresh ? nullptr : &player);
    }
    // Stopping clears both the valid flag and the object, so a later start counts as new.
    zBTAction* stop = npc_.btClient->actionBuilder->Build(static_cast<int>(zNPCBTStopHeadTrackingAction::kTypeID), &record);
    EXPECT_EQ(stop->Update(0.0f), eTaskState_Complete);
    EXPECT_FALSE(npc_.headTrackValidPoi);
    EXPECT_EQ(npc_.headTrackPoiBase, nullptr);
    // The type set by hand above is removed, and the action factory is closed to match its
    // SceneInit.
    npc_.type = nullptr;
    zBTFactory::SceneExit();
}

TEST_F(zNPCVYRNGenericTest, DogStartFakeFightTakesTheEventPathToTheTreesAndNothingElseActsOnIt) {
    // Records the events that reach the behaviour trees, in order, so a missing or doubled
    // delivery shows up.
    struct Watcher {
        bool Receive(xBase*, unsigned int event, Zozu::EventAny*) {
            events.push_back(event);
            return true;
        }
        std::vector<unsigned int> events;
    };
    ASSERT_TRUE(LoadScene("domain logic\nparcel P\n" + VYRNTemplate(0x600) + "blob 0x600 BehaviorSet\n  u32 0 0\n  u32 0 0\n  u64 0\n  u32 0 0\n"));
    npc_.Initialize(&npc_.npcStatus);
    npc_.SceneSetup();
    ASSERT_NE(npc_.btClient, nullptr);
    zNPCBTManager logic;
    logic.btClient = npc_.btClient;
    npc_.npcLogic = &logic;
    Watcher trees;
    zBTEventObserver observer = zBTEventObserver::Bind<&Watcher::Receive>(&trees);
    // The observer can only be added once SceneSetup has made the client, and it must come off
    // before the test ends because it and the watcher are locals.
    npc_.btClient->AddEventObserver(&observer);
    // Set to true beforehand so that a handler touching head tracking would be noticed; from its
    // default, a reset would leave no trace.
    npc_.headTrackValidPoi = true;
    const unsigned int fakeFight = xWMLTypesEventID("Dog Start Fake Fight");
    // The event goes in at the NPC and must come out at the client's observers exactly once, with
    // the same id.
    npc_.SystemEvent(nullptr, &npc_, fakeFight, nullptr);
    EXPECT_EQ(trees.events, std::vector<unsigned int>{fakeFight});
    EXPECT_TRUE(npc_.headTrackValidPoi);
    EXPECT_EQ(npc_.headTrackOverrideEnt, nullptr);
    npc_.btClient->RemoveEventObserver(&observer);
}

} // namespace
