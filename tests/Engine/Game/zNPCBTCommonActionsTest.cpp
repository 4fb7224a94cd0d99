/*
 * Runs the common NPC behaviour-tree actions one at a time, with no scene or tree around them, and
 * checks the state that Update returns and what changed on the NPC. The fixture links an NPC to a
 * body and the body to a frame facing +z, and a test that needs animation adds a one-layer model.
 * A test fills a zeroed record, binds an action to it, then calls Begin where the action needs it,
 * Update and sometimes End. Time moves only through the step passed to Update, and animation loops
 * pass only when a test raises the layer's loop count.
 */
#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zBTFactory.h"
#include "Engine/Game/zCollectibleSpawner.h"
#include "tests/Engine/Game/zFXSpawnTestSupport.h"
#include "Engine/Game/zNPCBTBuilders.h"
#include "Engine/Game/zNPCBTCollectibleActions.h"
#include "Engine/Game/zNPCBTFXActions.h"
#include "Engine/Game/zNPCBTHeadTrackingActions.h"
#include "Engine/Game/zNPCBTIdleAction.h"
#include "Platform/Host/Harness.h"
#include "Engine/Game/zNPCBTModelActions.h"
#include "Engine/Game/zNPCBTPlayAnimationActions.h"
#include "Engine/Game/zNPCBTRotateToFaceAction.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCTemplate.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Schema/NPCAsset.h"
#include "Engine/Schema/NPCCommonLeafRecords.h"
#include "Source/Engine/World/xOGModel.h"
#include "tests/Engine/Game/zBTLeafTestSupport.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Zozu::WmlTypeID;

// The NPC, body, frame and model are plain members that point at one another, so nothing here is
// allocated or freed except the animation table that GiveModel makes.
class zNPCBTCommonActionsTest : public zBTLeafTest {
protected:
    // The base fixture is set up first. The axes are then set to identity, so the body faces +z
    // with +x on its right; the expected positions in the effect test and the angles in the
    // rotation test depend on that.
    void SetUp() override {
        zBTLeafTest::SetUp();
        bodyFrame.mat.right = {1.0f, 0.0f, 0.0f};
        bodyFrame.mat.up = {0.0f, 1.0f, 0.0f};
        bodyFrame.mat.at = {0.0f, 0.0f, 1.0f};
        body.frame = &bodyFrame;
        npc.npcEntity = &body;
    }
    // Members are destroyed in reverse order of declaration, so the model goes before the body and
    // the body before the NPC. Clearing both pointers here keeps the later destructors from seeing
    // an object that is already gone.
    void TearDown() override {
        npc.npcEntity = nullptr;
        body.ogModel = nullptr;
        zBTLeafTest::TearDown();
    }
    /// An action bound as the builder binds it, set up from `record`.
    template <typename Action, typename Record>
    void Bind(Action& action, const Record& record) {
        // Setup comes last so that it can already use the client, the record and the NPC. Begin is
        // left to the test, because some tests change the NPC or the blackboard between binding
        // and beginning.
        action.Initialize();
        action.SetBTClient(&client);
        action.SetAsset(&record);
        action.npcBase = &npc;
        action.Setup(&record);
    }
    /// Gives the body a model whose first layer plays `playing` (looping) out of a table with the states named.
    void GiveModel(std::initializer_list<const char*> states, const char* playing) {
        // The helper returns void because ASSERT macros need that; a failed one leaves the helper,
        // and the test that called it goes on.
        table = xAnimTableNew("test", 0, nullptr, nullptr);
        ASSERT_NE(table, nullptr);
        for (const char* name : states) {
            xAnimState* s = xAnimTableNewState(table, name, AnimState_EndLoop, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr,
                                               nullptr, nullptr, nullptr, 0, 0);
            ASSERT_NE(s, nullptr);
            // All states share one animation file lasting one second, so they differ only by name
            // and id.
            s->Data = &file;
        }
        file.Duration = 1.0f;
        play.NumSingle = 1;
        play.Single = &single;
        play.Table = table;
        // The state is looked up by name after the loop has added it, so `playing` has to be one
        // of `states`.
        single.State = xAnimTableGetState(table, playing);
        model.Anim = &play;
        body.ogModel = &model;
    }

    zNPCBase npc;
    zNPCEntity body;
    xEntFrame bodyFrame{};
    World::xOGModel model;
    xAnimTable* table = nullptr;
    xAnimFile file{};
    xAnimSingle single{};
    xAnimPlay play{};
};

// Guards the link between an action's name, its id and its class. The literal ids are compared
// with the hash of the name, and the built object must then report that same id, so a class
// registered under the wrong id shows up by name in the failure message.
TEST_F(zNPCBTCommonActionsTest, EveryActionIdBuildsItsClassThroughTheNPCBuilder) {
    static const struct {
        const char* name;
        uint32_t id;
    } kIds[] = {
        {"Action_NPC_Idle", 0x957664BB},         {"Action_NPC_PlayFX", 0xA91E4975},
        {"Action_NPC_PlayNPCFX", 0xCE65A00C},    {"Action_NPC_PlayEELFX", 0x2EF33CDB},
        {"Action_NPC_PlayAnimation", 0xE04735A5}, {"Action_NPC_PlayAnimationType", 0x22E53567},
        {"Action_NPC_BadgeCollected", 0x9E397889}, {"Action_NPC_Rotate_To_Face", 0x60878ADC},
        {"Action_NPC_Show", 0x96CE7A88},         {"Action_NPC_Hide", 0x95556235},
        {"Action_NPC_FadeIn", 0x153E2F18},       {"Action_NPC_FadeOut", 0xDED3AF67},
        {"Action_NPC_SetCollides", 0x429D6C58},  {"Action_NPC_SetCollectible", 0x4A506C9D},
        {"Action_NPC_GenerateCollectibles", 0x7863C327}, {"Action_NPC_StartHeadTracking", 0x4A91ECAE},
        {"Action_NPC_StopHeadTracking", 0xC4F700D8},
    };
    // The factory is opened before the first Build and closed after the last action is destroyed,
    // so no action outlives the scene it was built in.
    zBTFactory::SceneInit();
    zNPCBTActionBuilder builder;
    builder.client = &client;
    builder.npcBase = &npc;
    // One zeroed buffer serves as the record for all the ids, since the test looks at which class
    // is built and not at what the record holds.
    uint8_t record[32] = {};
    for (const auto& row : kIds) {
        EXPECT_EQ(WmlTypeID(row.name), row.id) << row.name;
        // Build takes a signed id. Ids such as 0x957664BB do not fit in a positive int, so the
        // cast turns them negative while keeping their bits, and GetTypeID gives back the unsigned
        // form.
        zBTAction* action = builder.Build(static_cast<int>(row.id), reinterpret_cast<const Zozu::ActionBase*>(record));
        EXPECT_EQ(action->GetTypeID(), row.id) << row.name << " builds its own class";
        EXPECT_EQ(action->GetBTFamily(), eBT_NPC_FAMILY) << row.name;
        // The test never sets npcBase on the action, so a match shows that the builder passed its
        // own NPC on.
        EXPECT_EQ(static_cast<zNPCBTAction*>(action)->npcBase, &npc) << row.name;
        zBTAction::Destroy(action);
    }
    zBTFactory::SceneExit();
}

// GiveModel is not called, so there is no animation to wait for; the first Update completes even
// though the record asks for fidgets.
TEST_F(zNPCBTCommonActionsTest, IdleWithoutAnimationCompletesAtOnce) {
    zNPCBTIdleAction idle;
    auto record = Zeroed<Zozu::Action_NPC_Idle>();
    record.Fidget = 1;
    Bind(idle, record);
    idle.Begin();
    EXPECT_EQ(idle.Update(1.0f / 60.0f), eTaskState_Complete);
    idle.End();
}

// An idle pick lasts two loops and a fidget one. When a pick is over, n = plays + 1 decides the
// next: a multiple of nine gives the rare fidget, any other multiple of three the common one, and
// the rest idle. After the first idle, plays is 2 and n is 3, so a common fidget follows; its
// single loop makes plays 3 and n 4, which is idle again.
TEST_F(zNPCBTCommonActionsTest, IdlePlaysIdleTwiceThenFidgetsOnEveryThirdAndRareOnEveryNinthPick) {
    GiveModel({"IDLE", "FIDGET_COMMON", "FIDGET_RARE"}, "IDLE");
    zNPCBTIdleAction idle;
    auto record = Zeroed<Zozu::Action_NPC_Idle>();
    record.Fidget = 1;
    Bind(idle, record);
    idle.Begin();
    EXPECT_STREQ(idle.actionAnim.animationName, "IDLE");
    EXPECT_EQ(idle.actionAnim.animStateID, xStrHash("IDLE"));
    // Only half of the two loops an idle needs, so this Update must leave both the pick and the
    // loop count alone.
    single.LoopCount = 1;
    EXPECT_EQ(idle.Update(1.0f / 60.0f), eTaskState_Running);
    EXPECT_STREQ(idle.actionAnim.animationName, "IDLE") << "one loop of idle is not enough";
    // Each step: loops to play the current animation, then the pick that follows (n = plays + 1).
    std::vector<std::string> picks;
    for (int i = 0; i < 8; ++i) {
        // The first pass adds one loop because the count already stands at 1 from the check above.
        // Later passes start from zero, so an idle needs the full two and a fidget one.
        single.LoopCount += idle.idleType == zNPCBTIdleAction::Normal ? (i == 0 ? 1 : 2) : 1;
        EXPECT_EQ(idle.Update(1.0f / 60.0f), eTaskState_Running);
        // The action resets the layer's count when it takes the loops; if it did not, the same
        // loops would be counted again at the next Update.
        EXPECT_EQ(single.LoopCount, 0u) << "the loops are taken";
        picks.push_back(idle.actionAnim.animationName);
    }
    // plays 2 (n 3), 3 (n 4), 5 (n 6), 6 (n 7), 8 (n 9), 9 (n 10), 11 (n 12), 12 (n 13)
    const std::vector<std::string> expected{"FIDGET_COMMON", "IDLE", "FIDGET_COMMON", "IDLE", "FIDGET_RARE", "IDLE", "FIDGET_COMMON", "IDLE"};
    EXPECT_EQ(picks, expected);
    // Four idles of two loops and four fidgets of one loop: 4 * 2 + 4 * 1 = 12.
    EXPECT_EQ(idle.animationPlays, 12u);
    idle.End();
}

// Each fidget the idle picks shows in the NPC trace with the state it plays; idle picks do not.
TEST_F(zNPCBTCommonActionsTest, EachFidgetPickIsTracedWithTheStateItPlays) {
    GiveModel({"IDLE", "FIDGET_COMMON", "FIDGET_RARE"}, "IDLE");
    // The trace prints the id as sixteen hex digits, so a value with bits above the low 32 also
    // checks that the upper half is not cut off.
    body.id = 0x0000000200000D00;
    zNPCBTIdleAction idle;
    auto record = Zeroed<Zozu::Action_NPC_Idle>();
    record.Fidget = 1;
    Bind(idle, record);
    idle.Begin();
    // Capture starts after Begin, so the output holds only what the six later picks print.
    testing::internal::CaptureStdout();
    Host::GetHarness().SetTraces(static_cast<uint64_t>(Host::Trace::Npc));
    // Picks at n = 3, 4, 6, 7, 9, 10: fidget, idle, fidget, idle, rare fidget, idle.
    for (int i = 0; i < 6; ++i) {
        // Unlike the test above, no single loop was played beforehand, so the first idle also
        // needs the full two.
        single.LoopCount += idle.idleType == zNPCBTIdleAction::Normal ? 2 : 1;
        idle.Update(1.0f / 60.0f);
    }
    // The harness is shared by the whole process; switching the traces off keeps later tests from
    // printing.
    Host::GetHarness().SetTraces(0);
    // The comparison is exact: six picks give three lines, so a trace for an idle pick would break
    // it as surely as a missing fidget.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "npc 0x0000000200000D00 fidget FIDGET_COMMON\n"
              "npc 0x0000000200000D00 fidget FIDGET_COMMON\n"
              "npc 0x0000000200000D00 fidget FIDGET_RARE\n");
    idle.End();
}

// Covers two fallbacks. A fidget whose state is missing plays the idle instead, and an idle
// variant whose state is missing plays plain IDLE.
TEST_F(zNPCBTCommonActionsTest, IdleTakesTheNPCsIdleVariantAndFallsBackWhenFidgetsAreMissing) {
    GiveModel({"IDLE", "IDLE_2"}, "IDLE_2");
    body.idleNumber = 2;
    zNPCBTIdleAction idle;
    auto record = Zeroed<Zozu::Action_NPC_Idle>();
    record.Fidget = 1;
    Bind(idle, record);
    idle.Begin();
    EXPECT_STREQ(idle.actionAnim.animationName, "IDLE_2");
    // Two loops end the first idle and make n equal to 3, which calls for the common fidget that
    // this table does not have.
    single.LoopCount = 2;
    idle.Update(1.0f / 60.0f);
    EXPECT_EQ(idle.idleType, zNPCBTIdleAction::FidgetCommon) << "the pick is recorded";
    EXPECT_STREQ(idle.actionAnim.animationName, "IDLE_2") << "no fidget state: idle plays";
    body.idleNumber = 3;
    // Begin picks the idle name afresh, so the new idle number takes effect without binding the
    // action again.
    idle.Begin();
    EXPECT_STREQ(idle.actionAnim.animationName, "IDLE") << "no IDLE_3 state";
}

// A step of 0.25 is exact in binary, so four of them add up to exactly 1.0 and the fade completes
// on the fourth Update, not one later through rounding. With a duration of zero the first Update
// already completes.
TEST_F(zNPCBTCommonActionsTest, FadesAreLinearOverTheDurationAndZeroCompletesAtOnce) {
    for (float duration : {0.0f, 1.0f}) {
        auto record = Zeroed<Zozu::Action_NPC_Fade>();
        record.Duration = duration;
        zNPCBTFadeInAction in;
        zNPCBTFadeOutAction out;
        Bind(in, record);
        Bind(out, record);
        in.Begin();
        out.Begin();
        const int steps = duration == 0.0f ? 1 : 4;
        for (int i = 1; i <= steps; ++i) {
            const eTaskState expected = i == steps ? eTaskState_Complete : eTaskState_Running;
            EXPECT_EQ(in.Update(0.25f), expected) << duration << " step " << i;
            EXPECT_EQ(out.Update(0.25f), expected) << duration << " step " << i;
        }
    }
}

// The action loads its animation into whichever of two generic states the layer is not playing, so
// the animation on screen is not replaced under the viewer. With GENERIC1 playing it takes
// GENERIC2, and the other way round.
TEST_F(zNPCBTCommonActionsTest, PlayAnimationTakesTheGenericSlotNotPlaying) {
    GiveModel({"GENERIC1", "GENERIC2"}, "GENERIC1");
    EXPECT_EQ(kNPCGenericAnimSlotIDs[0], 0x39ED811Au);
    EXPECT_EQ(kNPCGenericAnimSlotIDs[1], 0x39ED811Bu);
    zNPCBTPlayAnimationAction action;
    auto record = Zeroed<Zozu::Action_NPC_PlayAnimation>();
    // No animation asset answers to this id. Begin still chooses a slot, and the failure is
    // reported by Update.
    record.Animation = 0x1234;
    Bind(action, record);
    action.Begin();
    EXPECT_STREQ(action.actionAnim.animationName, "GENERIC2");
    EXPECT_EQ(action.Update(0.1f), eTaskState_Fail) << "no such animation asset";
    single.State = xAnimTableGetState(table, "GENERIC2");
    action.Begin();
    EXPECT_STREQ(action.actionAnim.animationName, "GENERIC1");
}

// The record names the state by its hash. Begin looks for it in the NPC's table, and a state that
// is not there is reported as a failure by the next Update, as Begin returns nothing.
TEST_F(zNPCBTCommonActionsTest, PlayAnimationTypeFailsOnAStateTheTableLacks) {
    GiveModel({"IDLE", "TAUNT"}, "IDLE");
    auto record = Zeroed<Zozu::Action_NPC_PlayAnimationType>();
    record.Animation = xStrHash("TAUNT");
    record.Acceleration = 4.0f;
    zNPCBTPlayAnimationTypeAction action;
    Bind(action, record);
    action.Begin();
    // The record's acceleration ends up as the limit of the stop control that brings the NPC to
    // rest.
    EXPECT_EQ(action.stopControl.maxAcc, 4.0f);
    EXPECT_EQ(action.stopControl.accLimiter.isSphere, 0);
    EXPECT_EQ(action.Update(0.1f), eTaskState_Running);
    record.Animation = xStrHash("DANCE");
    // A fresh action is bound because the record has been changed since the first one was set up
    // from it.
    zNPCBTPlayAnimationTypeAction missing;
    Bind(missing, record);
    missing.Begin();
    EXPECT_EQ(missing.Update(0.1f), eTaskState_Fail);
}

// The turn per Update is speed times step: a quarter turn per second for half a second is an
// eighth of a turn. The forward axis then has x and z both at the square root of one half, about
// 0.707, and the second Update brings x to 1. The third must leave it there, which shows that the
// turn stops at the target and does not swing past it.
TEST_F(zNPCBTCommonActionsTest, RotateToFaceTurnsAtTheTurnSpeedTowardTheTarget) {
    client.blackboard.AddVariable<xVec3>(NPC_VAR_ROTATE_TO_FACE_POS, xVec3{0.0f, 0.0f, 0.0f});
    auto record = Zeroed<Zozu::Action_NPC_Rotate_To_Face>();
    record.faceWhat = Zozu::eNPCRotateToFace_RotateToFaceVar;
    record.turnSpeed = 3.14159265f / 2.0f;
    record.accuracyAngleDegrees = 1.0f;
    zNPCBTRotateToFaceAction action;
    Bind(action, record);
    EXPECT_EQ(action.Update(0.5f), eTaskState_Fail) << "a target of (0, 0, 0) names nothing";
    client.blackboard.Write(NPC_VAR_ROTATE_TO_FACE_POS, xVec3{10.0f, 0.0f, 0.0f});
    // Facing +z, the target along +x: a quarter turn away; half a second turns an eighth.
    EXPECT_EQ(action.Update(0.5f), eTaskState_Running);
    EXPECT_NEAR(bodyFrame.mat.at.x, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(bodyFrame.mat.at.z, std::sqrt(0.5f), 1e-4f);
    EXPECT_EQ(action.Update(0.5f), eTaskState_Running);
    EXPECT_NEAR(bodyFrame.mat.at.x, 1.0f, 1e-4f);
    EXPECT_EQ(action.Update(0.5f), eTaskState_Running) << "facing, but not asked to complete";
    EXPECT_NEAR(bodyFrame.mat.at.x, 1.0f, 1e-4f);
    auto completing = record;
    // The body already faces +x after the steps above, so this action is within its accuracy angle
    // from the start and completes on its first Update.
    completing.completeWhenFacing = 1;
    zNPCBTRotateToFaceAction done;
    Bind(done, completing);
    EXPECT_EQ(done.Update(0.5f), eTaskState_Complete);
    auto outside = record;
    // A value outside the known kinds of target fails instead of falling back to one of them.
    outside.faceWhat = 5;
    zNPCBTRotateToFaceAction unknown;
    Bind(unknown, outside);
    EXPECT_EQ(unknown.Update(0.5f), eTaskState_Fail);
}

// The slots the action opens are the collectible spawner's own (its tests cover the ring); here the
// action finds no spawner: none in the level answers to the entry's id.
TEST_F(zNPCBTCommonActionsTest, GenerateCollectiblesFailsWithoutATemplateOrASpawnerOfItsType) {
    // Two template entries are laid out by hand. The first has type 0 and is there to be skipped;
    // the second matches the wanted type but names a spawner that does not exist. The three
    // Updates fail for three different reasons: no template, no spawner with that id, and no entry
    // of the type.
    auto* entries = static_cast<Zozu::NPCTemplateCollectible*>(
        xMemAlloc(Memory::GlobalHeapMain, 2 * sizeof(Zozu::NPCTemplateCollectible), 0, eMemMgrTag_AI_BT));
    ASSERT_NE(entries, nullptr);
    // Clears both entries, so the fields that are not set below read as zero.
    std::memset(static_cast<void*>(entries), 0, 2 * sizeof(Zozu::NPCTemplateCollectible));
    entries[0].type = 0;
    entries[0].spawner = 0x9999;
    entries[1].type = Zozu::eNPCCollectibleType_ShakeVertical;
    entries[1].spawner = 0xC011;
    static Zozu::NPCTemplate templateRecord{};
    templateRecord.Collectibles.count = 2;
    templateRecord.Collectibles.data.Set(reinterpret_cast<unsigned char*>(entries));
    zNPCTemplate npcTemplate;
    npcTemplate.templateRecord = &templateRecord;
    auto record = Zeroed<Zozu::Action_NPC_GenerateCollectibles>();
    record.Type = Zozu::eNPCCollectibleType_ShakeVertical;
    zNPCBTGenerateCollectiblesAction action;
    Bind(action, record);
    EXPECT_EQ(action.Update(0.0f), eTaskState_Fail) << "no template";
    npc.npcTemplate = &npcTemplate;
    EXPECT_EQ(action.Update(0.0f), eTaskState_Fail) << "no spawner of that id in the level";
    record.Type = Zozu::eNPCCollectibleType_OnDeath;
    zNPCBTGenerateCollectiblesAction untyped;
    Bind(untyped, record);
    EXPECT_EQ(untyped.Update(0.0f), eTaskState_Fail) << "no entry of that type";
    // The template is a local of this test while the NPC belongs to the fixture, so the pointer is
    // cleared before the template goes out of scope.
    npc.npcTemplate = nullptr;
}

// Follows one effect through its life: refused while its template is not registered, then placed
// by Begin, moved by Update and released by End.
TEST_F(zNPCBTCommonActionsTest, PlayFXFailsWithoutItsEffectAndKillReturnsThePointAtOnce) {
    FXSpawnTestPools pools;
    pools.Open();
    // The template has its id but is not registered yet, so the first action cannot find it.
    FXSpawnTestTemplate effect(0xF0);
    auto record = Zeroed<Zozu::Action_NPC_PlayFX>();
    record.fx = 0xF0;
    record.bone = -1;
    record.offset.z = 2.0f;
    zNPCBTPlayFXAction missing;
    Bind(missing, record);
    missing.Begin();
    EXPECT_EQ(missing.Update(0.1f), eTaskState_Fail);
    effect.Register();
    record.kill = 1;
    zNPCBTPlayFXAction action;
    Bind(action, record);
    bodyFrame.mat.pos = {1.0f, 0.0f, 0.0f};
    action.Begin();
    ASSERT_NE(action.fxSpawn, nullptr);
    // End clears the action's own pointer, so the test keeps a copy to look at the point
    // afterwards.
    FX::zFXSpawn* point = action.fxSpawn;
    // Reads the position anew at each call, so the checks see where the point is now and not where
    // it was first placed.
    const auto placed = [point] { return FXSpawnTestWorld(*point).pos; };
    EXPECT_EQ(placed().z, 2.0f) << "the offset in the NPC's frame";
    EXPECT_EQ(action.Update(0.1f), eTaskState_Running);
    // The effect does not follow by itself between calls; it is the Update after this move that
    // carries it along.
    bodyFrame.mat.pos = {3.0f, 0.0f, 0.0f};
    action.Update(0.1f);
    EXPECT_EQ(placed().x, 3.0f) << "the effect follows the NPC";
    action.End();
    EXPECT_EQ(action.fxSpawn, nullptr);
    EXPECT_FALSE(point->IsRunning()) << "killed at once";
    // The point goes back to the pool through the manager's own updates, so these run before the
    // count of lent points is checked.
    zFXScriptSpawnPtMgr::UpdateAll(0.1f);
    zFXScriptSpawnPtMgr::UpdateAll(0.1f);
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), 0);
    // The template is taken out of the registry before the pools close, the reverse of the order
    // in which they were opened.
    effect.Unregister();
    pools.Close();
}

// These actions do their work in a single Update, so Begin and End are not called.
TEST_F(zNPCBTCommonActionsTest, ShowHideCollectibleAndHeadTrackingOnAnotherKind) {
    auto flag = Zeroed<Zozu::Action_NPC_SetCollectible>();
    flag.Collectible = 1;
    zNPCBTSetCollectibleAction collectible;
    Bind(collectible, flag);
    EXPECT_EQ(collectible.Update(0.0f), eTaskState_Complete);
    EXPECT_TRUE(npc.collectible);
    // One zeroed record is enough for the hide action and both head-tracking actions.
    const auto none = Zeroed<Zozu::Action_NPC_StartHeadTracking>();
    zNPCBTHideAction hide;
    Bind(hide, none);
    // Set to true first, so that the false read below can only come from the action.
    body.visible = true;
    EXPECT_EQ(hide.Update(0.0f), eTaskState_Complete);
    EXPECT_FALSE(body.visible);
    zNPCBTStartHeadTrackingAction start;
    Bind(start, none);
    // The fixture's NPC is a plain base NPC, and head tracking, both start and stop, fails on it
    // without touching anything else.
    EXPECT_EQ(start.Update(0.0f), eTaskState_Fail) << "an NPC of no generic kind";
    zNPCBTStopHeadTrackingAction stop;
    Bind(stop, none);
    EXPECT_EQ(stop.Update(0.0f), eTaskState_Fail);
}

} // namespace
