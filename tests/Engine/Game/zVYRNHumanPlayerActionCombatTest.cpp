// The humans' fighting moves: the block and its bug catch, the taunt, the finisher, the spider
// struggle and the fake fight the companion stages with a dog.
#include "Engine/Game/zVYRNHumanPlayerActionCombat.h"
#include "Engine/Game/zVYRNHumanPlayerActionFakeFight.h"
#include "Engine/Game/zVYRNHumanPlayerActionSpider.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xString.h"
#include "tests/Engine/Game/zFXSpawnTestSupport.h"
#include "Engine/Game/zBTFactory.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zNPCBTBuilders.h"
#include "Engine/Game/zNPCSpiderBTJumpAttackAction.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Schema/NPCActions.h"
#include "Engine/Schema/WmlTypeID.h"
#include "tests/Engine/Game/zBTLeafTestSupport.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zOverheadIcon.h"
#include "Engine/Game/zPlayerInputAI.h"
#include "Engine/Game/zUIImage.h"
#include "tests/Engine/Game/UIImageTestSupport.h"
#include "Engine/Game/zVYRNContextActionGesture.h"
#include "Platform/Host/Harness.h"
#include "zVYRNHumanPlayerTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Checks five human player actions by driving them as the animation system would: a transition
// check is called with a hand-filled transition and layer, and SetCurrentAction begins one action
// and ends the one before it. SetUp registers the five, fills the other ids and then builds the
// animation states, so checks can look states up by name. The tests put enemies, bugs or a
// clinging spider around the player, hold or release a button, and read the check's answer, the
// action's fields or the events the others heard. Player lists, input and traces outlive a single
// step, so tests that replace them put them back.
class zVYRNHumanPlayerActionCombatTest : public HumanPlayerTest {
protected:
    void SetUp() override {
        HumanPlayerTest::SetUp();
        zPlayerActionManager& m = p_.actionManager;
        m.Init(0x2F);
        for (zPlayerAction* a : std::initializer_list<zPlayerAction*>{&block_, &taunt_, &finisher_, &spider_, &fight_}) m.Add(&p_, a);
        // The ids run from 0 to 0x2E. An id that none of the five actions owns gets a filler, so
        // the manager has no empty slot, and a filler also serves as a neutral action to switch to
        // when a test must end another.
        for (uint32_t id = 0; id < 0x2F; ++id) {
            if (m.actionList[id]) continue;
            fillers_.push_back(std::make_unique<IdOnlyAction>(id));
            m.Add(&p_, fillers_.back().get());
        }
        // Sets every bit of every flag word, so no action starts out disabled and a zero from a
        // check comes from the condition under test.
        for (uint32_t i = 0; i < m.enableFlagsCount; ++i) m.enableFlags[i] = ~0u;
        table_ = xAnimTableNew("Player", 72, nullptr, nullptr);
        // The states come from the registered actions, so this has to follow the Add calls above.
        m.AddStates(table_);
        zBTFactory::SceneInit();
        ASSERT_TRUE(spiderClient_.blackboard.Setup(zBTClient::kBlackboardSlots));
        // The spider's behaviours find their victim through this blackboard variable, and Setup
        // must have made the slots before one can be added.
        spiderClient_.blackboard.AddVariable<zPlayer*>(NPC_VAR_CURRENT_PLAYER, &p_);
    }
    void TearDown() override {
        zBTFactory::SceneExit();
        HumanPlayerTest::TearDown();
    }
    /// A spider leaps at him and clings where it touches him: behind him with `back`, else in front.
    void Cling(bool back) {
        zNPCBTActionBuilder builder;
        builder.client = &spiderClient_;
        // With the player at the origin facing +z, z = -0.3 puts the spider at his back and z =
        // 0.3 at his front.
        builder.npcBase = NPC({0.0f, 1.0f, back ? -0.3f : 0.3f});
        // The builder is picked by the hashed type name. The cast holds only because that name
        // yields this jump attack class.
        leapAction_ = static_cast<zNPCSpiderBTJumpAttackAction*>(
            builder.Build(static_cast<int>(Zozu::WmlTypeID("Action_NPC_Spider_JumpAttack")), reinterpret_cast<const Zozu::ActionBase*>(&leap_)));
        // The leap must have begun before it can attach to him, and it stays running until LetGo
        // ends it.
        leapAction_->Begin();
        leapAction_->AttachToPlayer(&p_);
    }
    /// The spider's leap ends: it lets go of him.
    void LetGo() { leapAction_->End(); }
    xAnimState* State(const char* name) { return xAnimTableGetState(table_, name); }
    /// The check of a transition from one state into another.
    uint32_t Ask(xAnimTransitionCB check, const char* from, const char* to) {
        // Both structures are cleared for each question, so nothing carries over from an earlier
        // check. They keep this question's states afterwards, which lets a test pass them on to a
        // transition callback.
        transition_ = {};
        transition_.Dest = State(to);
        layer_ = {};
        layer_.State = State(from);
        return check(&transition_, &layer_, nullptr);
    }
    void Press(zPlayerInputNS::Action action) {
        // Clears first, so the named button is the only one down. It stays down until Release or
        // the next Press.
        human_.ClearButtons();
        human_.SetButtons(action, true);
    }
    void Release() { human_.ClearButtons(); }

    zVYRNHumanPlayerCombatBlock block_;
    zVYRNHumanPlayerCombatTaunt taunt_;
    zVYRNHumanPlayerCombatFinisher finisher_;
    zVYRNHumanPlayerSpiderAttached spider_;
    zVYRNHumanPlayerAIFakeFightDog fight_;
    // Owns the fillers. The manager is handed raw pointers, so they have to live as long as the
    // fixture.
    std::vector<std::unique_ptr<IdOnlyAction>> fillers_;
    xAnimTable* table_ = nullptr;
    xAnimTransition transition_{};
    xAnimSingle layer_{};
    zBTLeafTestClient spiderClient_;
    Zozu::Action_NPC_Spider_JumpAttack leap_{};
    // Set by the latest Cling. LetGo goes through it without a test for null, so a Cling must come
    // first.
    zNPCSpiderBTJumpAttackAction* leapAction_ = nullptr;
};

TEST_F(zVYRNHumanPlayerActionCombatTest, TheBlockNeedsAnEngagedEnemyAndTheActivityButton) {
    Press(zPlayerInputNS::GAMEACTION_ACTIVITY);
    EXPECT_EQ(Ask(zVYRNHumanPlayerCombatBlock::anBlockCheck, "", "Block01"), 0u) << "no enemy engaged";
    // The button is already down here, so the engaged enemy is the one thing that changes the
    // answer. The release below then takes away the other condition.
    p_.vyrnCombat.EnemyAdd(NPC({2.0f, 0.0f, 0.0f}));
    EXPECT_NE(Ask(zVYRNHumanPlayerCombatBlock::anBlockCheck, "", "Block01"), 0u);
    Release();
    EXPECT_EQ(Ask(zVYRNHumanPlayerCombatBlock::anBlockCheck, "", "Block01"), 0u) << "no press";
}

TEST_F(zVYRNHumanPlayerActionCombatTest, ABlockCatchesEveryCollectibleBugStrictlyWithinOneAndThreeQuarterUnits) {
    TestBug* near = Bug({1.0f, 0.0f, 0.0f});
    TestBug* behind = Bug({0.0f, 0.5f, -1.6f}); // 1.68 away, above and behind
    // Exactly on the limit, which tells a strict comparison from one that includes 1.75.
    TestBug* edge = Bug({1.75f, 0.0f, 0.0f});
    // Well inside the range, so only the cleared flag can spare it.
    TestBug* held = Bug({0.5f, 0.0f, 0.0f});
    held->collectible = false;
    // A speed other than zero, so the zero read below shows that beginning the block stopped him.
    p_.speed = 2;
    // The catch happens as the action begins: no Update runs before the events are counted.
    p_.actionManager.SetCurrentAction(&block_);
    EXPECT_EQ(p_.speed, 0);
    EXPECT_FALSE(block_.blocked);
    EXPECT_EQ(HeardCount(near, "NPC Kill By Bug Catch"), 1);
    EXPECT_EQ(HeardCount(behind, "NPC Kill By Bug Catch"), 1);
    EXPECT_EQ(HeardCount(edge, "NPC Kill By Bug Catch"), 0) << "1.75 is not within";
    EXPECT_EQ(HeardCount(held, "NPC Kill By Bug Catch"), 0) << "not collectible";
}

TEST_F(zVYRNHumanPlayerActionCombatTest, EachCaughtBugSparklesOnlyWhenTheBoyHasHisSparkle) {
    Bug({1.0f, 0.0f, 0.0f});
    Bug({0.0f, 0.0f, 1.0f});
    FXSpawnTestPools pools;
    pools.Open();
    FXSpawnTestTemplate sparkle;
    zJoryPlayer boy;
    // The sparkle is looked up on the boy in the player list, not on the human who blocks, so the
    // boy has to be listed.
    globals.players = {{&boy}, 1};
    // The null effect comes first and must lend nothing. The second pass catches the same two bugs
    // again, which needs block_ to begin anew although it is already the current action.
    for (FX::zFXSpawn* effect : {static_cast<FX::zFXSpawn*>(nullptr), sparkle.get()}) {
        // Starts the count of lent sparkles from zero, so a pass counts only its own.
        zFXScriptSpawnPtMgr::Reset();
        boy.spawnPtSparkle = effect;
        p_.actionManager.SetCurrentAction(&block_);
        EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), effect ? 2 : 0) << "one pooled sparkle per caught bug";
    }
    pools.Close();
    // The boy is local to this test, so the list must stop pointing at him before it ends.
    globals.players = {{&p_}, 1};
}

TEST_F(zVYRNHumanPlayerActionCombatTest, ABlowCaughtByTheBlockMovesItToBlockSuccess) {
    // Beginning the block is not enough for BlockSuccess, as the next check shows. A blow has to
    // arrive while it is the current action.
    p_.actionManager.SetCurrentAction(&block_);
    EXPECT_EQ(Ask(zVYRNHumanPlayerCombatBlock::anBlockSuccessCheck, "Block01", "BlockSuccess"), 0u);
    zCombatDamageInfo blow;
    blow.from = Entity({0.0f, 0.0f, 2.0f});
    blow.damage = 1.0f;
    blow.source = eHitSourceENEMY_LIGHT;
    // A false result means that the blow did not count as damage. The same call is what lets the
    // success check pass afterwards.
    EXPECT_FALSE(p_.Damage(blow));
    EXPECT_NE(Ask(zVYRNHumanPlayerCombatBlock::anBlockSuccessCheck, "Block01", "BlockSuccess"), 0u);
}

TEST_F(zVYRNHumanPlayerActionCombatTest, TheTauntStartsOnlyWhileTheOtherHumanIsAimedAtAndAlwaysShowsTheAbilities) {
    TestHumanPlayer osric;
    osric.eName = PLAYER_OSRIC;
    osric.vyrnCombat.ownerPlayer = &osric;
    globals.players = {{&p_, &osric}, 2};
    // The HUD event is observed through its trace line, so the trace is switched on and the output
    // captured before the first question.
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Hud));
    testing::internal::CaptureStdout();
    Press(zPlayerInputNS::GAMEACTION_SPECIAL_TAUNT);
    EXPECT_EQ(Ask(zVYRNHumanPlayerCombatTaunt::anTauntCheck, "", "Taunt01"), 0u) << "nobody aims at the old man";
    // The taunt depends on the other human's list of aiming enemies. The enemy is added to his
    // list and not to the taunting player's own.
    osric.vyrnCombat.TargetingEnemyAdd(NPC({5.0f, 0.0f, 0.0f}));
    EXPECT_NE(Ask(zVYRNHumanPlayerCombatTaunt::anTauntCheck, "", "Taunt01"), 0u);
    Release();
    EXPECT_EQ(Ask(zVYRNHumanPlayerCombatTaunt::anTauntCheck, "", "Taunt01"), 0u) << "no press";
    const std::string out = testing::internal::GetCapturedStdout();
    Host::GetHarness().SetTraces(0);
    size_t shown = 0;
    // Steps one character past each match so that the search moves on. Of the three questions, the
    // two asked with the button down show the abilities, the refused one included, which makes 2.
    for (size_t at = out.find("\"Show HUD Abilities\""); at != std::string::npos; at = out.find("\"Show HUD Abilities\"", at + 1)) ++shown;
    EXPECT_EQ(shown, 2u) << out;
    globals.players = {{&p_}, 1};
}

TEST_F(zVYRNHumanPlayerActionCombatTest, TheFinisherTakesTheClosestStunnedEnemyAndLeavesHimUntargetableUntilItEnds) {
    zNPCBase* far = NPC({2.5f, 0.0f, 0.0f});
    zNPCBase* close = NPC({0.0f, 0.0f, 1.5f});
    zNPCBase* beyond = NPC({3.5f, 0.0f, 0.0f});
    // The 2.5 enemy goes in before the 1.5 one, so taking the first in the list would give the
    // wrong answer.
    for (zNPCBase* n : {far, close, beyond}) zVyrnCombat::StunnedEnemyAdd(n);
    Press(zPlayerInputNS::GAMEACTION_ACTIVITY);
    EXPECT_NE(Ask(zVYRNHumanPlayerCombatFinisher::anFinisherCheck, "", "Finisher"), 0u);
    // The check itself stores its choice, and the action then works on that enemy when it begins.
    // The check must therefore pass before the action is made current.
    EXPECT_EQ(finisher_.closestNPC, close);
    p_.actionManager.SetCurrentAction(&finisher_);
    EXPECT_EQ(HeardCount(close, "Combat Finisher"), 1);
    EXPECT_FALSE(p_.vyrnCombat.targetable);
    // Switching to a filler ends the finisher, and that end makes him targetable again.
    p_.actionManager.SetCurrentAction(fillers_.front().get());
    EXPECT_TRUE(p_.vyrnCombat.targetable);
    // Leaves only the enemy at 3.5 units. The failed check must also clear the earlier choice, or
    // the action would keep a stale pointer.
    for (zNPCBase* n : {far, close}) zVyrnCombat::StunnedEnemyRemove(n);
    EXPECT_EQ(Ask(zVYRNHumanPlayerCombatFinisher::anFinisherCheck, "", "Finisher"), 0u) << "3.5 away is too far";
    EXPECT_EQ(finisher_.closestNPC, nullptr);
}

TEST_F(zVYRNHumanPlayerActionCombatTest, OnePressKeepsTheSpiderStruggleShakingForAThirdOfASecond) {
    Cling(true);
    EXPECT_NE(p_.attachedNPC, nullptr);
    EXPECT_NE(Ask(zVYRNHumanPlayerSpiderAttached::anAttachCheck, "", "SpiderIdle01"), 0u);
    p_.actionManager.SetCurrentAction(&spider_);
    EXPECT_EQ(spider_.masher.player, &p_);
    EXPECT_EQ(spider_.masher.iconSwitchTime, 0.1f);
    EXPECT_EQ(Ask(zVYRNHumanPlayerSpiderAttached::anShakeCheck, "SpiderIdle01", "SpiderShake01"), 0u);
    Press(zPlayerInputNS::GAMEACTION_ACTIVITY);
    // The update sees the button and sets the timer to the full 0.3; this frame's 0.01 is not
    // taken off it.
    spider_.Update(0.01f);
    EXPECT_FLOAT_EQ(spider_.buttonMashTimer, 0.3f);
    EXPECT_NE(Ask(zVYRNHumanPlayerSpiderAttached::anShakeCheck, "SpiderIdle01", "SpiderShake01"), 0u);
    Release();
    // Twenty-nine steps of 0.01 take 0.29 from 0.3, so about 0.01 is left and he still shakes.
    for (int i = 0; i < 29; ++i) spider_.Update(0.01f);
    EXPECT_EQ(Ask(zVYRNHumanPlayerSpiderAttached::anNoShakeCheck, "SpiderShake01", "SpiderIdle01"), 0u) << "0.29 s after the press";
    // The step of 0.02 jumps over zero instead of landing on it, so rounding in the many small
    // subtractions cannot decide the result.
    spider_.Update(0.02f);
    EXPECT_NE(Ask(zVYRNHumanPlayerSpiderAttached::anNoShakeCheck, "SpiderShake01", "SpiderIdle01"), 0u) << "0.31 s after the press";
    EXPECT_EQ(Ask(zVYRNHumanPlayerSpiderAttached::anExitCheck, "SpiderIdle01", "Entry"), 0u) << "still clinging";
    LetGo();
    EXPECT_NE(Ask(zVYRNHumanPlayerSpiderAttached::anExitCheck, "SpiderIdle01", "Entry"), 0u) << "the spider let go";
}

TEST_F(zVYRNHumanPlayerActionCombatTest, TheStruggleWalksOnWhileSteeredAndStandsWhenStopped) {
    p_.speed = 1;
    EXPECT_NE(Ask(zVYRNHumanPlayerSpiderAttached::anSpiderMoveCheck, "SpiderIdle01", "SpiderWalk01"), 0u);
    EXPECT_EQ(Ask(zVYRNHumanPlayerSpiderAttached::anSpiderStopCheck, "SpiderWalk01", "SpiderIdle01"), 0u);
    // His speed is still 1, yet a single owner holding the controls off makes the move check fail
    // and the stop check pass.
    p_.controlOff = CONTROL_OWNER_EVENT;
    EXPECT_EQ(Ask(zVYRNHumanPlayerSpiderAttached::anSpiderMoveCheck, "SpiderIdle01", "SpiderWalk01"), 0u) << "controls off";
    EXPECT_NE(Ask(zVYRNHumanPlayerSpiderAttached::anSpiderStopCheck, "SpiderWalk01", "SpiderIdle01"), 0u);
    p_.controlOff = 0;
}

TEST_F(zVYRNHumanPlayerActionCombatTest, TheFakeFightIsTheAIsAndEndsWhenAPersonTakesOverOrTheDogStopsAttacking) {
    zNPCBase* dog = NPC({0.0f, 0.0f, 2.0f});
    fight_.shouldStart = true;
    EXPECT_EQ(Ask(zVYRNHumanPlayerAIFakeFightDog::anStartCheck, "", "AIFakeFightDogPrepare01"), 0u) << "a person drives him";
    zPlayerInputAI ai;
    // The check tells a companion from a person by the input object, so swapping it is enough to
    // hand him to the AI.
    p_.playerInput = &ai;
    EXPECT_NE(Ask(zVYRNHumanPlayerAIFakeFightDog::anStartCheck, "", "AIFakeFightDogPrepare01"), 0u);

    p_.vyrnCombat.EnemyAdd(dog);
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Player));
    testing::internal::CaptureStdout();
    // As it begins, the action calls to the engaged dog, which is why the dog is added as an enemy
    // first.
    p_.actionManager.SetCurrentAction(&fight_);
    const std::string out = testing::internal::GetCapturedStdout();
    Host::GetHarness().SetTraces(0);
    EXPECT_NE(out.find("player 0 fake fight call 0x0000000000000000\n"), std::string::npos) << out;
    EXPECT_EQ(HeardCount(dog, "Dog Start Fake Fight"), 1);
    EXPECT_EQ(Ask(zVYRNHumanPlayerAIFakeFightDog::anStartFightCheck, "AIFakeFightDogPrepare01", "AIFakeFightDogIn01"), 0u) << "no answer yet";
    // With the call unanswered the stop check already passes, so he has a way out of the prepare
    // state instead of waiting there for good.
    EXPECT_NE(Ask(zVYRNHumanPlayerAIFakeFightDog::anStopCheck, "AIFakeFightDogPrepare01", "AIFakeFightDogOut01"), 0u)
        << "no dog answered the call";

    // The dog answers with the same event it was sent, now addressed to the player.
    p_.HandleEvent(dog, xWMLTypesEventID("Dog Start Fake Fight"), nullptr);
    EXPECT_EQ(Ask(zVYRNHumanPlayerAIFakeFightDog::anStopCheck, "AIFakeFightDogPrepare01", "AIFakeFightDogOut01"), 0u) << "the dog answered";
    EXPECT_NE(Ask(zVYRNHumanPlayerAIFakeFightDog::anStartFightCheck, "AIFakeFightDogPrepare01", "AIFakeFightDogIn01"), 0u);
    // Works on the transition and layer the last Ask left behind, so it must follow that question
    // directly.
    zVYRNHumanPlayerAIFakeFightDog::anStartFightCB(&transition_, &layer_, nullptr);
    EXPECT_TRUE(fight_.fightingStarted);
    EXPECT_EQ(Ask(zVYRNHumanPlayerAIFakeFightDog::anStopCheck, "AIFakeFightDogIn01", "AIFakeFightDogOut01"), 0u);

    // These two enemies keep him aimed at and engaged after the dog is removed. The stop check
    // must still pass, so it looks at the dog itself and not at whether anyone is fighting him.
    p_.vyrnCombat.TargetingEnemyAdd(NPC({9.0f, 0.0f, 0.0f}));
    p_.vyrnCombat.EnemyAdd(NPC({9.0f, 0.0f, 0.0f}));
    p_.vyrnCombat.EnemyRemove(dog);
    EXPECT_NE(Ask(zVYRNHumanPlayerAIFakeFightDog::anStopCheck, "AIFakeFightDogIn01", "AIFakeFightDogOut01"), 0u)
        << "the dog no longer attacks him";
    // The dog is engaged again, so the person's input is the only reason left to stop. Below, the
    // AI is put back so that the dog's stop event is tested alone.
    p_.vyrnCombat.EnemyAdd(dog);
    p_.playerInput = &human_;
    EXPECT_NE(Ask(zVYRNHumanPlayerAIFakeFightDog::anStopCheck, "AIFakeFightDogCycle01", "AIFakeFightDogOut01"), 0u) << "a person took over";
    p_.playerInput = &ai;
    p_.HandleEvent(dog, xWMLTypesEventID("Dog Stop Fake Fight"), nullptr);
    EXPECT_NE(Ask(zVYRNHumanPlayerAIFakeFightDog::anStopCheck, "AIFakeFightDogCycle01", "AIFakeFightDogOut01"), 0u) << "the dog stopped";
    // Ending the action drops the start request, so the fight does not begin again on its own.
    p_.actionManager.SetCurrentAction(fillers_.front().get());
    EXPECT_FALSE(fight_.shouldStart);
    p_.playerInput = &human_;
}

TEST_F(zVYRNHumanPlayerActionCombatTest, APersonSeesTheFinisherPromptWhileAStunnedEnemyIsCloseAndTheShakePromptWhileASpiderClings) {
    OverheadIcon::Clear();
    UIImageTest::TestImage image;
    p_.overheadImage.uiImage = &image;
    finisher_.ContextCheckForActivity();
    EXPECT_FALSE(image.visible) << "no stunned enemy";
    zNPCBase* stunned = NPC({0.0f, 0.0f, 2.0f});
    zVyrnCombat::StunnedEnemyAdd(stunned);
    finisher_.ContextCheckForActivity();
    EXPECT_TRUE(image.visible);
    EXPECT_EQ(p_.overheadImage.curTextureRefHash, 0xA1A13744u);
    EXPECT_FLOAT_EQ(p_.overheadImage.displayTimer, 0.1f);
    // Hidden by hand, so that if the AI's pass asked for the prompt, the image would turn visible
    // again.
    image.visible = false;
    zPlayerInputAI ai;
    p_.playerInput = &ai;
    finisher_.ContextCheckForActivity();
    EXPECT_FALSE(image.visible) << "the AI sees no prompt";
    p_.playerInput = &human_;
    zVyrnCombat::StunnedEnemyRemove(stunned);

    spider_.ContextCheckForActivity();
    EXPECT_EQ(p_.actionManager.contextManager.lastHudAction, Zozu::eContextActionID_None) << "not struggling";
    // The shake prompt depends on the struggle being the current action; no spider needs to be
    // attached in this test.
    p_.actionManager.SetCurrentAction(&spider_);
    spider_.ContextCheckForActivity();
    EXPECT_EQ(p_.actionManager.contextManager.lastHudAction, Zozu::eContextActionID_WiiShake);
    // The image is local, so the player must let go of it before the test returns.
    p_.overheadImage.uiImage = nullptr;
    OverheadIcon::Clear();
}

TEST_F(zVYRNHumanPlayerActionCombatTest, TheStruggleShowsTheSpiderOnTheSideItClingsTo) {
    xAnimFile front{}, back{}, other{};
    xAnimMultiFile files{};
    files.Count = 3;
    // The first file is neither side's, so falling back to index 0 cannot be mistaken for finding
    // the right one.
    files.Files[0] = {xStrHash("other"), &other};
    files.Files[1] = {xStrHash("front"), &front};
    files.Files[2] = {xStrHash("back"), &back};
    xAnimState* state = State("SpiderWalkShake01");
    state->MultiFile = &files;
    struct Case {
        const char* what;
        bool clinging, onBack;
        const xAnimFile* plays;
    };
    // The last row runs after a cling on the back has ended, and with nothing attached it gets the
    // back file.
    const Case cases[] = {{"on his front", true, false, &front}, {"on his back", true, true, &back}, {"none", false, false, &back}};
    for (const Case& c : cases) {
        if (c.clinging) Cling(c.onBack);
        if (c.clinging) {
            EXPECT_EQ(p_.attachOnBack, c.onBack) << c.what;
        }
        zVYRNHumanPlayerSpiderAttached::zVYRNHumanPlayerSpiderBeforeEnter(nullptr, state, nullptr);
        EXPECT_EQ(state->Data, c.plays) << c.what;
        if (c.clinging) LetGo();
    }
    // Entry 2 still holds "back", but a count of 2 keeps it out of the search, and entry 1 no
    // longer answers to "front".
    files.Count = 2;
    files.Files[1] = {xStrHash("side"), &front};
    Cling(true);
    zVYRNHumanPlayerSpiderAttached::zVYRNHumanPlayerSpiderBeforeEnter(nullptr, state, nullptr);
    EXPECT_EQ(state->Data, &other) << "without the file asked for, the first";
    // The state outlives the local file table, so the pointer is taken back.
    state->MultiFile = nullptr;
    LetGo();
}

TEST_F(zVYRNHumanPlayerActionCombatTest, TheFakeFighterTurnsToTheDogOrElseALiveEnemyWithinThreeUnitsAtTwoPiASecond) {
    struct Case {
        const char* what;
        bool dog;
        float enemyX;
        float turn; // radians this frame of a tenth of a second
    };
    // He faces +z and the target lies on the x axis, a quarter turn or about 1.571 radians away.
    // One frame allows 2 pi * 0.1 = 0.628, so the speed limit sets the result. The dog is followed
    // even at 20 units, while other enemies count only within three.
    const Case cases[] = {{"the dog, far off", true, 20.0f, 0.2f * 3.14159265f},
                          {"a live enemy at 2.9", false, 2.9f, 0.2f * 3.14159265f},
                          {"a live enemy at 3.1", false, 3.1f, 0.0f}};
    for (const Case& c : cases) {
        zVyrnCombat::ClearShared();
        zNPCBase* npc = NPC({c.enemyX, 0.0f, 0.0f});
        // The dog is left out of the live list, so he can only turn to it through the action's own
        // pointer.
        if (!c.dog) zVyrnCombat::LiveEnemyAdd(npc);
        fight_.npc = c.dog ? npc : nullptr;
        // Starts each case from the same facing with no turn pending, or one case's rotation would
        // show up in the next.
        frame_.mat = Identity();
        frame_.mode = 0;
        frame_.drot.angle = 0.0f;
        fight_.Move(nullptr, 0.1f, &frame_);
        EXPECT_NEAR(std::fabs(frame_.drot.angle), c.turn, 1e-4f) << c.what;
    }
    fight_.npc = nullptr;
}

} // namespace
