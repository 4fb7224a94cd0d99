// The humans' idle, walk, run, jump, aimed jump, fall and landing: the human actions they lead into,
// the ragdoll fall above them, and the idle's panic near an enemy.
#include "Engine/Game/zVYRNHumanPlayerActionLocomotion.h"

#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zVyrnCombat.h"
#include "zOsricPlayerActionTestSupport.h"

#include <gtest/gtest.h>

namespace {

// What a human may start from a state: the standard entries at 1000, then the ragdoll fall at 1101.
std::vector<std::string> HumanEntries(const char* source, std::initializer_list<int> standard, bool ragdoll) {
    std::vector<std::string> lines;
    auto add = [&](int id, int priority) {
        char line[96];
        // Writes a request the way the test support prints it: id 0x28 from "Idle*" at 1000
        // becomes "28 Idle* 1000 0.15 0".
        std::snprintf(line, sizeof line, "%02x %s %d 0.15 0", id, source, priority);
        lines.emplace_back(line);
    };
    for (int id : standard) add(id, 1000);
    if (ragdoll) add(0x27, 1101);
    return lines;
}

// Puts the seven locomotion actions into one table and supplies live enemies at chosen distances.
// Transitions are compared as lines of text or looked up in the state lists, while the panic
// checks are called directly with a transition and layer filled in by Ask.
class zVYRNHumanPlayerActionLocomotionTest : public OsricActionTest {
protected:
    void SetUp() override {
        OsricActionTest::SetUp();
        Table({&idle_, &walk_, &run_, &jump_, &aiJump_, &fall_, &land_});
    }
    void TearDown() override {
        // The enemy lists are shared by all humans and hold plain pointers to this fixture's
        // enemies, so they are emptied before those are destroyed.
        zVyrnCombat::ClearShared();
        OsricActionTest::TearDown();
    }
    /// A live enemy on the x axis, a dog or not.
    zNPCBase* Enemy(float x, bool dog) {
        // Each object is allocated on its own, so the pointers handed out stay valid when the
        // vectors grow.
        npcs_.push_back(std::make_unique<zNPCBase>());
        entities_.push_back(std::make_unique<zNPCEntity>());
        frames_.push_back(std::make_unique<xEntFrame>());
        zNPCBase* npc = npcs_.back().get();
        npc->alive = npc->activated = true;
        npc->npcEntity = entities_.back().get();
        npc->npcEntity->frame = frames_.back().get();
        frames_.back()->mat.pos = {x, 0.0f, 0.0f};
        zVyrnCombat::LiveEnemyAdd(npc);
        // A dog is entered only in the list of all live enemies, any other enemy in both lists.
        // Whoever removes one has to do the same.
        if (!dog) zVyrnCombat::LiveNonDogEnemyAdd(npc);
        return npc;
    }
    uint32_t Ask(xAnimTransitionCB check, const char* from, const char* to) {
        transition_ = {};
        transition_.Dest = State(to);
        layer_ = {};
        layer_.State = State(from);
        return check(&transition_, &layer_, nullptr);
    }

    zVYRNHumanPlayer_Idle idle_;
    zVYRNHumanPlayer_Walk walk_;
    zVYRNHumanPlayer_Run run_;
    zVYRNHumanPlayer_Jump jump_;
    zVYRNHumanPlayer_AIJump aiJump_;
    zVYRNHumanPlayer_Fall fall_;
    zVYRNHumanPlayer_Land land_;
    std::vector<std::unique_ptr<zNPCBase>> npcs_;
    std::vector<std::unique_ptr<zNPCEntity>> entities_;
    std::vector<std::unique_ptr<xEntFrame>> frames_;
    xAnimTransition transition_{};
    xAnimSingle layer_{};
};

TEST_F(zVYRNHumanPlayerActionLocomotionTest, EachStateFamilyLeadsIntoItsHumanActionsThenTheRagdollFall) {
    const std::initializer_list<int> ground = {0x28, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E};
    struct Case {
        zPlayerAction* action;
        std::vector<std::string> expected;
    };
    // Two rows differ in kind: the aimed jump has no ragdoll fall, and the landing has nothing but
    // the ragdoll fall.
    const Case cases[] = {
        {&idle_, HumanEntries("Idle*", ground, true)},   {&walk_, HumanEntries("Walk*", ground, true)},
        {&run_, HumanEntries("Run*", ground, true)},     {&jump_, HumanEntries("Jump*", {0x29}, true)},
        {&aiJump_, HumanEntries("AIJump*", {0x29}, false)}, {&fall_, HumanEntries("Fall*", {0x29}, true)},
        {&land_, HumanEntries("Land*", {}, true)},
    };
    for (const Case& c : cases) EXPECT_EQ(RequestsOf(*c.action, 0x27), c.expected) << "action " << c.action->GetID();
}

TEST_F(zVYRNHumanPlayerActionLocomotionTest, TheSharedGameLevelActionsLeadIntoNoHumanAction) {
    zPlayerIdleVYRN idle;
    zPlayerWalkVYRN walk;
    zPlayerFallVYRN fall;
    for (zPlayerAction* a : {static_cast<zPlayerAction*>(&idle), static_cast<zPlayerAction*>(&walk), static_cast<zPlayerAction*>(&fall)}) {
        // These actions are not in the table, so the links it would have given them are set by
        // hand.
        a->manager = &p_.actionManager;
        a->player = &p_;
        EXPECT_EQ(RequestsOf(*a, 0x28), std::vector<std::string>{}) << a->GetID();
    }
}

TEST_F(zVYRNHumanPlayerActionLocomotionTest, AnEnemyWithinTenUnitsSetsTheIdleHumanInAPanicUntilItIsGone) {
    ASSERT_NE(State("IdlePanic01"), nullptr);
    EXPECT_EQ(State("IdlePanic01")->UserFlags, 0x2000400u);
    EXPECT_EQ(State("IdlePanic01")->Flags & AnimState_EndMask, AnimState_EndLoop);
    struct Case {
        const char* what;
        float x;
        bool dog, panics;
    };
    // An x of 0 stands for no enemy at all. The pairs at 9.9 and 10.1 lie on either side of the
    // limit, and -9.9 shows that the distance counts, not the sign.
    const Case cases[] = {{"none", 0.0f, false, false},
                          {"a dog at 9.9", 9.9f, true, true},
                          {"another at 9.9", -9.9f, false, true},
                          {"a dog at 10.1", 10.1f, true, false},
                          {"another at 10.1", 10.1f, false, false}};
    for (const Case& c : cases) {
        // Without this the enemies of earlier rows would still be near, and the rows at 10.1 would
        // panic.
        zVyrnCombat::ClearShared();
        if (c.x != 0.0f) Enemy(c.x, c.dog);
        EXPECT_EQ(Ask(zVYRNHumanPlayer_Idle::anPanicCheck, "Idle01", "IdlePanic01") != 0, c.panics) << c.what;
        EXPECT_EQ(Ask(zVYRNHumanPlayer_Idle::anPanicCheck, "IdleExtra05", "IdlePanic01") != 0, c.panics) << c.what;
        // Asked on the same scene as the start check and expected to be its exact opposite, so he
        // neither sticks in the panic nor flickers in and out of it.
        EXPECT_EQ(Ask(zVYRNHumanPlayer_Idle::anStopPanicCheck, "IdlePanic01", "Idle01") != 0, !c.panics) << c.what;
    }
    zVyrnCombat::ClearShared();
    zNPCBase* last = Enemy(5.0f, false);
    EXPECT_EQ(Ask(zVYRNHumanPlayer_Idle::anStopPanicCheck, "IdlePanic01", "Idle01"), 0u);
    last->alive = false;
    // A dead enemy leaves both lists here, since one that is not a dog was entered in both.
    zVyrnCombat::LiveEnemyRemove(last);
    zVyrnCombat::LiveNonDogEnemyRemove(last);
    EXPECT_NE(Ask(zVYRNHumanPlayer_Idle::anStopPanicCheck, "IdlePanic01", "Idle01"), 0u) << "the last enemy near has died";
}

TEST_F(zVYRNHumanPlayerActionLocomotionTest, ThePanicIsEnteredFromTheBaseAndExtraIdlesAndLeftByTheMoveTest) {
    // The panic's transitions are not there until this call, so it has to come before the lookups.
    idle_.AddInternalTransitions(table_);
    // Returns the first transition between the two states, or null if there is none, which the
    // second base idle below relies on.
    auto into = [this](const char* from, const char* to) -> const xAnimTransition* {
        for (const xAnimTransitionList* l = State(from)->List; l; l = l->Next)
            if (l->T->Dest == State(to)) return l->T;
        return nullptr;
    };
    for (const char* from : {"Idle01", "IdleExtra01", "IdleExtra13"}) {
        const xAnimTransition* t = into(from, "IdlePanic01");
        ASSERT_NE(t, nullptr) << from;
        EXPECT_EQ(t->EntryConditional, zVYRNHumanPlayer_Idle::anPanicCheck) << from;
    }
    EXPECT_EQ(into("Idle02", "IdlePanic01"), nullptr) << "the second base idle does not panic";
    ASSERT_NE(into("IdlePanic01", "IdleMoveStart01"), nullptr);
    EXPECT_EQ(into("IdlePanic01", "IdleMoveStart01")->EntryConditional, zCommonPlayerAction::anMoveCheck);
}

TEST_F(zVYRNHumanPlayerActionLocomotionTest, ClearingTheExtraIdleDataSparesTheSubstitutedVariants) {
    xAnimState* own = State("IdleExtra02");
    xAnimState* substituted = State("IdleExtra03");
    // This bit marks the variant as substituted, and the clearing has to pass over states that
    // carry it.
    substituted->UserFlags |= 0x40000000u;
    // Both states get the same bits, so the mark alone accounts for any difference after the
    // clearing.
    for (xAnimState* s : {own, substituted}) s->UserData |= 0x60000u;
    idle_.ClearExtraIdleData();
    EXPECT_EQ(own->UserData & 0x60000u, 0u);
    EXPECT_EQ(substituted->UserData & 0x60000u, 0x60000u);
    // The low sixteen bits hold the entry, here 1. Clearing must take out only the 0x60000 bits
    // and not write the whole word.
    EXPECT_EQ(own->UserData & 0xFFFFu, 1u) << "the entry stays";
}

} // namespace
