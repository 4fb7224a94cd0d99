// The boy's locomotion and reaction actions: the entries from his idle, walk, run, jump, fall and
// landing into his own actions, the nineteen device and partner entries, the bug-net and dangle
// grab tests, the panic run, the idle's moods and look, and his hold on the controls.
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zCommonPlayerAction.h"
#include "Engine/Game/zInteractionVYRN.h"
#include "Engine/Game/zJoryDanglePoint.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zJoryPlayerActionLocomotion.h"
#include "Engine/Game/zJoryPlayerActionNet.h"
#include "Engine/Game/zJoryPlayerActions.h"
#include "Engine/Game/zPlayerInputAI.h"
#include "zOsricPlayerActionTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

/// A built action of the boy that owns the named states; transitions into it lead to the first.
class JoryRigAction : public zVYRNPlayerAction {
public:
    // The list must hold at least one state, since AddTransitionsFrom leads to its front. The
    // names are kept as bare pointers, so they must outlive the action, as string literals do.
    JoryRigAction(uint32_t id, std::vector<const char*> states) : id_(id), states_(std::move(states)) {}
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) override {
        // The requester's check, callback, priority, blend time and flags are passed on unchanged.
        // Only the first state is a destination here; a transition into a later one has to be made
        // by its name.
        AddActionTransition(table, fromState, states_.front(), nullptr, check, callback, priority, blendTime, flags, userFlags);
    }
    uint32_t GetID() override { return id_; }
    void AddStates(xAnimTable* table) override {
        for (const char* name : states_)
            NewState(table, name, AnimState_EndLoop, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    }
    // It asks for no ways out of its states, so the transitions a test looks up come from the
    // actions under test.
    void AddActionTransitions(xAnimTable*) override {}

private:
    uint32_t id_;
    std::vector<const char*> states_;
};

/// The boy with a 69-slot table: the actions under test at their ids, recorders of the requests to
/// lead into every other id, every action enabled; an animation table takes the states.
class JoryActionTest : public PlayerRigTest<zJoryPlayer> {
protected:
    void SetUp() override {
        PlayerRigTest::SetUp();
        savedScene_ = globals.sceneCur;
        globals.sceneCur = &scene_;
        table_ = xAnimTableNew("Player", 72, nullptr, nullptr);
    }
    void TearDown() override {
        globals.sceneCur = savedScene_;
        PlayerRigTest::TearDown();
    }
    // The given actions take their slots first, then a recorder fills each slot still empty, so a
    // request into any id of the table finds an action to answer it. A test that needs real states
    // behind an id passes its own action here, as the net tests do for 0x3C.
    void Table(std::initializer_list<zPlayerAction*> actions) {
        zPlayerActionManager& m = p_.actionManager;
        m.Init(kJoryActionCount);
        for (zPlayerAction* a : actions) m.Add(&p_, a);
        for (uint32_t id = 0; id < kJoryActionCount; ++id) {
            if (m.actionList[id]) continue;
            recorders_.push_back(std::make_unique<OsricEntryRecorder>(id, &log_));
            m.Add(&p_, recorders_.back().get());
        }
        // Each id has one bit, 32 to a word, so 0x3C is bit 28 of word 1. With all of them set, a
        // check that refuses does so for another reason, until a test clears a bit.
        for (uint32_t i = 0; i < m.enableFlagsCount; ++i) m.enableFlags[i] = 0xFFFFFFFF;
        // The states go in once the slots are filled; State and Leading find them in this table by
        // name.
        m.AddStates(table_);
    }
    xAnimState* State(const char* name) { return xAnimTableGetState(table_, name); }
    /// The transition out of the source into the named state, or null.
    xAnimTransition* Leading(const char* source, const char* dest) {
        // The source must be a state of the table, because its list is read without a null test. A
        // transition may have no destination, so Dest is tested before its name is read.
        for (const xAnimTransitionList* l = State(source)->List; l; l = l->Next)
            if (l->T->Dest && std::string(l->T->Dest->Name) == dest) return l->T;
        return nullptr;
    }
    /// The requests the action makes for ways into the boy's own actions (ids from 0x2F).
    std::vector<std::string> OwnRequestsOf(zPlayerAction& action) {
        // The log is shared by all recorders and grows with each request, so what earlier calls
        // left is dropped first.
        log_.clear();
        action.AddActionTransitions(table_);
        std::vector<std::string> requests;
        // A line begins with the id in two hex digits: "32 Walk* 1000 0.15 0" reads as 0x32 and is
        // kept, while one that begins with "15" is below 0x2F and is dropped.
        for (const std::string& line : log_)
            if (std::stoul(line.substr(0, 2), nullptr, 16) >= 0x2F) requests.push_back(line);
        return requests;
    }

    zScene scene_;
    zScene* savedScene_ = nullptr;
    xAnimTable* table_ = nullptr;
    std::vector<std::string> log_;
    std::vector<std::unique_ptr<OsricEntryRecorder>> recorders_;
};

// Builds the lines the recorders should have written: id, source state, priority, blend time to
// two places, and flags in hex. For "Land*" and 0x34 that is "34 Land* 1000 0.15 0", so a request
// on other terms than 1000, 0.15 and 0 does not match.
std::vector<std::string> JoryEntryLines(const char* source, std::initializer_list<int> ids) {
    std::vector<std::string> lines;
    for (int id : ids) {
        char line[64];
        std::snprintf(line, sizeof line, "%02x %s 1000 0.15 0", id, source);
        lines.emplace_back(line);
    }
    return lines;
}

class zJoryPlayerEntriesTest : public JoryActionTest {
protected:
    void SetUp() override {
        JoryActionTest::SetUp();
        Table({&idle_, &walk_, &run_, &jump_, &aiJump_, &fall_, &land_});
    }

    zJoryPlayerIdle idle_;
    zJoryPlayerWalk walk_;
    zJoryPlayerRun run_;
    zJoryPlayerJump jump_;
    zJoryPlayerAIJump aiJump_;
    zJoryPlayerFall fall_;
    zJoryPlayerLand land_;
};

TEST_F(zJoryPlayerEntriesTest, EachStateFamilyLeadsIntoHisOwnActions) {
    struct Case {
        zPlayerAction* action;
        std::vector<std::string> expected;
    };
    // The net, 0x3C, is listed for the idle alone. The walk, run and landing have net entries too,
    // but make them straight to a state by name, so no recorder hears of them.
    const Case cases[] = {
        {&idle_, JoryEntryLines("Idle*", {0x32, 0x33, 0x34, 0x35, 0x3C, 0x44})},
        {&walk_, JoryEntryLines("Walk*", {0x32, 0x33, 0x34, 0x35})},
        {&run_, JoryEntryLines("Run*", {0x32, 0x33, 0x34, 0x35})},
        {&jump_, JoryEntryLines("Jump*", {0x2F, 0x30, 0x31})},
        {&aiJump_, JoryEntryLines("AIJump*", {0x2F, 0x30, 0x31})},
        {&fall_, JoryEntryLines("Fall*", {0x2F, 0x30, 0x31})},
        {&land_, JoryEntryLines("Land*", {0x34, 0x35})},
    };
    // The vectors are compared whole, so the order of the requests counts as well as their ids and
    // terms.
    for (const Case& c : cases) EXPECT_EQ(OwnRequestsOf(*c.action), c.expected) << "action " << c.action->GetID();
}

TEST_F(zJoryPlayerEntriesTest, TheNineteenDeviceAndPartnerEntriesComeInTheirOrderOnTheCallersTerms) {
    log_.clear();
    // The terms differ on purpose from the usual 1000, 0.15 and 0, so an entry that kept those
    // instead of the caller's would show up in its line.
    zJoryPlayerInteractionTransitions(&p_.actionManager, table_, "Walk01", zVYRNPlayerAction::anStickyCheck, nullptr, 1001, 0.3f, 0x10, 0);
    std::vector<std::string> expected;
    // Fifteen of the ids lie below 0x2F and four are the boy's own, which is why the whole log is
    // compared here and not the filtered requests.
    for (int id : {0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1E, 0x20, 0x22, 0x23, 0x24, 0x25, 0x29, 0x2D, 0x30, 0x32, 0x33, 0x34}) {
        char line[64];
        std::snprintf(line, sizeof line, "%02x Walk01 1001 0.30 10", id);
        expected.emplace_back(line);
    }
    EXPECT_EQ(log_, expected);
}

TEST_F(zJoryPlayerEntriesTest, TheRunHasTheGameLevelStatesAndItsPanicChoiceOnEntering) {
    struct Expected {
        const char* name;
        uint32_t flags, userFlags;
    };
    // Flags are compared under the end mask, so other bits may be set without failing the test,
    // while the user flags must match in full. Of these four states Run01 alone has a callback
    // before entering.
    for (const Expected& e : {Expected{"RunStart01", 0x20, 0x403}, Expected{"Run01", 0x10, 0x413}, Expected{"RunStop01", 0x20, 0x2000400},
                              Expected{"Run180Turn01", 0x20, 0x2000000}}) {
        ASSERT_NE(State(e.name), nullptr) << e.name;
        EXPECT_EQ(State(e.name)->Flags & AnimState_EndMask, e.flags) << e.name;
        EXPECT_EQ(State(e.name)->UserFlags, e.userFlags) << e.name;
        EXPECT_EQ(State(e.name)->BeforeEnterCB != nullptr, std::string(e.name) == "Run01") << e.name;
    }
    xAnimFile normal{}, panic{}, other{};
    xAnimMultiFile files{};
    xAnimState* run = State("Run01");
    // The state borrows a local list of files, and the player below a local input. Both are put
    // back at the end, because the fixture outlives them.
    run->MultiFile = &files;
    zPlayerInputAI ai;
    struct Case {
        bool driverIsAI, panicking;
        bool hasNormal;
        xAnimFile* expected;
    };
    // Panic is chosen only when the AI drives him and he panics; either one alone gives Normal.
    // Without a Normal file the choice is Other, the first in the list, and not Panic.
    const Case cases[] = {
        {true, true, true, &panic}, {false, true, true, &normal}, {true, false, true, &normal}, {true, false, false, &other},
    };
    for (const Case& c : cases) {
        files = {};
        // All three entries are filled in either way, and a count of 2 merely hides Normal. A
        // choice that ignored the count would still find it and fail the last case.
        files.Count = c.hasNormal ? 3 : 2;
        files.Files[0] = {xStrHash("Other"), &other};
        files.Files[1] = {xStrHash("Panic"), &panic};
        files.Files[2] = {xStrHash("Normal"), &normal};
        p_.playerInput = c.driverIsAI ? static_cast<zPlayerInput*>(&ai) : &human_;
        p_.panic = c.panicking;
        // Cleared so that a callback that chose nothing cannot pass on the file left by the case
        // before.
        run->Data = nullptr;
        run->BeforeEnterCB(nullptr, run, &p_);
        EXPECT_EQ(run->Data, c.expected) << c.driverIsAI << c.panicking << c.hasNormal;
    }
    run->MultiFile = nullptr;
    p_.playerInput = &human_;
}

TEST_F(zJoryPlayerEntriesTest, WhileTheNetIsMissingItsEntriesLeadNowhere) {
    // While the net is a placeholder its states are missing: the transitions lead nowhere and never pass.
    walk_.AddActionTransitions(table_);
    xAnimTransition* nowhere = nullptr;
    // A transition without a destination has no name for Leading to match, so it is found by its
    // check instead.
    for (const xAnimTransitionList* l = State("Walk01")->List; l; l = l->Next)
        if (l->T->EntryConditional == zJoryPlayerNetIn::anNetCheck) nowhere = l->T;
    ASSERT_NE(nowhere, nullptr);
    EXPECT_EQ(nowhere->Dest, nullptr);
    // Bugs are near, so the refusal cannot be put down to their absence.
    p_.nearBugs = true;
    EXPECT_FALSE(zJoryPlayerNetIn::anNetCheck(nowhere, nullptr, nullptr));
}

class zJoryPlayerNetEntryTest : public JoryActionTest {
protected:
    void SetUp() override {
        JoryActionTest::SetUp();
        Table({&walk_, &run_, &land_, &net_});
        // The ways out are added after Table has put the net's states in; made earlier, they would
        // have no destination, as in the test above.
        for (zPlayerAction* a : {static_cast<zPlayerAction*>(&walk_), static_cast<zPlayerAction*>(&run_), static_cast<zPlayerAction*>(&land_)})
            a->AddActionTransitions(table_);
    }

    zJoryPlayerWalk walk_;
    zJoryPlayerRun run_;
    zJoryPlayerLand land_;
    // NetIn comes first, so a request through the action would lead there. An entry into NetInRun
    // therefore has to name that state itself.
    JoryRigAction net_{0x3C, {"NetIn", "NetInRun"}};
};

TEST_F(zJoryPlayerNetEntryTest, BugsNearAndNoEngagedEnemyLetHimTakeOutTheNet) {
    struct Case {
        bool nearBugs;
        uint32_t enemies;
        bool enabled, passes;
    };
    // The first case meets every condition, and each of the others breaks exactly one: an enemy,
    // no bugs, or the action switched off.
    const Case cases[] = {{true, 0, true, true}, {true, 1, true, false}, {false, 0, true, false}, {true, 0, false, false}};
    const std::pair<const char*, const char*> entries[] = {
        {"Walk01", "NetInRun"}, {"Run01", "NetInRun"}, {"LandIdle01", "NetIn"}, {"LandMoving01", "NetInRun"}};
    for (const auto& [source, dest] : entries) {
        xAnimTransition* t = Leading(source, dest);
        ASSERT_NE(t, nullptr) << source;
        EXPECT_EQ(t->EntryConditional, zJoryPlayerNetIn::anNetCheck) << source;
        EXPECT_EQ(t->Callback, zPlayerAction::ActionChange) << source;
        for (const Case& c : cases) {
            p_.nearBugs = c.nearBugs;
            p_.vyrnCombat.numEnemies = c.enemies;
            // 0x3C is 60, so its bit is 60 - 32 = 28 of the second word, and switching it off
            // leaves 0xEFFFFFFF there.
            p_.actionManager.enableFlags[1] = c.enabled ? 0xFFFFFFFF : ~(1u << (0x3C - 32));
            EXPECT_EQ(zJoryPlayerNetIn::anNetCheck(t, nullptr, nullptr) != 0, c.passes) << source << " " << c.nearBugs << c.enemies << c.enabled;
        }
    }
}

class zJoryPlayerLeverLaunchTest : public JoryActionTest {
protected:
    void SetUp() override {
        JoryActionTest::SetUp();
        Table({&dangle_});
        // The transition is made by hand and handed straight to the check. It leads into a state
        // owned by 0x2F, so whether that action is enabled matters too.
        toDangle_ = xAnimTableNewTransition(table_, "ActionLaunch01", "DangleIn01", zJoryPlayerLeverLaunch::anGrabbedCheck, nullptr,
                                            zPlayerAction::ActionChange, 0, 0, 0.0f, 0.0f, 1000, 0, 0.15f, nullptr);
    }

    JoryRigAction dangle_{0x2F, {"DangleIn01"}};
    xAnimTransition* toDangle_ = nullptr;
};

TEST_F(zJoryPlayerLeverLaunchTest, ALaunchedBoyGrabsOnlyAnActiveDanglePoint) {
    zJoryDanglePoint device;
    zInteractionVYRN pushBlock;
    // An active interaction of another type shows that the check looks at the kind of device and
    // not just at the state.
    pushBlock.type = 4;
    struct Case {
        zInteractionVYRN* device;
        zInteractionStateVYRN state;
        bool passes;
    };
    const Case cases[] = {{&device, eInteractionStateActive, true},
                          {&device, eInteractionStateMoveTo, false},
                          {&pushBlock, eInteractionStateActive, false},
                          {nullptr, eInteractionStateActive, false}};
    for (const Case& c : cases) {
        p_.interactionManager.currentInteraction = c.device;
        p_.interactionManager.state = c.state;
        EXPECT_EQ(zJoryPlayerLeverLaunch::anGrabbedCheck(toDangle_, nullptr, nullptr) != 0, c.passes)
            << (c.device ? c.device->GetType() : 0) << " " << c.state;
    }
    // The state is still active from the last case, so with the dangle point back as the device
    // only the disabled action can cause the refusal.
    p_.actionManager.Disable(0x2F);
    p_.interactionManager.currentInteraction = &device;
    EXPECT_FALSE(zJoryPlayerLeverLaunch::anGrabbedCheck(toDangle_, nullptr, nullptr));
    // The device is a local of this test, so the manager must not keep pointing at it.
    p_.interactionManager.currentInteraction = nullptr;
}

class zJoryPlayerIdleTest : public JoryActionTest {
protected:
    void SetUp() override {
        JoryActionTest::SetUp();
        Table({&idle_});
    }
    // Collects by name the variants marked as excluded in their UserData. Being a set, the result
    // does not depend on the order of the variants.
    std::set<std::string> ExcludedOfSecondTable() {
        std::set<std::string> names;
        for (int i = 0; i < idle_.extraIdleTable[zPlayerIdleVYRN::kExtraIdleEntry].numVariants; ++i) {
            const xAnimState* v = idle_.extraIdleTable[zPlayerIdleVYRN::kExtraIdleEntry].variants[i];
            if (v->UserData & zPlayerIdleVYRN::kIdleVariantExcluded) names.insert(v->Name);
        }
        return names;
    }

    zJoryPlayerIdle idle_;
};

TEST_F(zJoryPlayerIdleTest, TheSceneDecidesWhichVariantsOfTheSecondTablePlay) {
    // Of the thirteen names IdleExtra01 to IdleExtra13 each set leaves out one, so twelve are
    // excluded and a single variant can play. In an ordinary scene it is the other way round: only
    // those two are excluded and eleven remain.
    std::set<std::string> allButFirst, allButSecond;
    for (int i = 1; i <= 13; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "IdleExtra%02d", i);
        if (i != 1) allButFirst.insert(name);
        if (i != 2) allButSecond.insert(name);
    }
    struct Case {
        uint32_t scene;
        zPlayerIdleVYRN::IdleType mood;
        std::set<std::string> excluded;
    };
    const Case cases[] = {{zSceneIdOf("CVA3"), zPlayerIdleVYRN::Idle_Scared, allButFirst},
                          {zSceneIdOf("JUA3"), zPlayerIdleVYRN::Idle_Scared, allButFirst},
                          {zSceneIdOf("PF01"), zPlayerIdleVYRN::Idle_Angry, allButSecond},
                          {zSceneIdOf("JU01"), zPlayerIdleVYRN::Idle_Normal, {"IdleExtra01", "IdleExtra02"}}};
    // One idle goes through all the scenes, so each Reset must also undo the marks of the scene
    // before. From PF01 to JU01, for instance, IdleExtra03 to IdleExtra13 have to become playable
    // again.
    for (const Case& c : cases) {
        scene_.sceneID = c.scene;
        idle_.Reset();
        EXPECT_EQ(idle_.idleType, c.mood) << std::hex << c.scene;
        EXPECT_EQ(ExcludedOfSecondTable(), c.excluded) << std::hex << c.scene;
        EXPECT_EQ(p_.actionManager.currentAction, &idle_) << std::hex << c.scene;
        // The first table must stay untouched by the scene's choice.
        for (int i = 0; i < idle_.extraIdleTable[0].numVariants; ++i)
            EXPECT_FALSE(idle_.extraIdleTable[0].variants[i]->UserData & zPlayerIdleVYRN::kIdleVariantExcluded) << std::hex << c.scene;
    }
}

class zJoryPlayerIdleLookTest : public zJoryPlayerIdleTest {
protected:
    void SetUp() override {
        zJoryPlayerIdleTest::SetUp();
        bird_.eName = PLAYER_QUIB;
        dog_.eName = PLAYER_BOSK;
        osric_.eName = PLAYER_OSRIC;
        for (TestVYRNPlayer* q : {&bird_, &dog_, &osric_}) {
            q->ogModel = nullptr;
        }
        // The old man, the dog and the bird stand here in the reverse of the order he prefers, so
        // a search that took the first visible player would pick the wrong one.
        globals.players.playerArray[0] = &p_;
        globals.players.playerArray[1] = &osric_;
        globals.players.playerArray[2] = &dog_;
        globals.players.playerArray[3] = &bird_;
        globals.players.numPlayers = 4;
    }
    void Show(TestVYRNPlayer& q, bool visible) { q.zPlayerFlags = visible ? kPlayerFlagVisible : 0; }

    TestVYRNPlayer bird_, dog_, osric_;
    xEnt prop_;
};

TEST_F(zJoryPlayerIdleLookTest, ComingToAStopHeLooksAtTheBirdTheDogOrTheOldManInThatOrder) {
    struct Case {
        bool bird, dog, osric;
        xEnt* before;
        xEnt* after;
    };
    // In the last two cases he already has something to look at. Another player gives way to the
    // bird, but a prop that is no player is kept even with all three in view.
    const Case cases[] = {
        {true, true, true, nullptr, &bird_}, {false, true, true, nullptr, &dog_},   {false, false, true, nullptr, &osric_},
        {false, false, false, nullptr, nullptr}, {true, true, true, &osric_, &bird_}, {true, true, true, &prop_, &prop_},
    };
    for (const Case& c : cases) {
        Show(bird_, c.bird);
        Show(dog_, c.dog);
        Show(osric_, c.osric);
        p_.headTrackPoiEnt = c.before;
        // Both are cleared so that the checks below see what this Begin wrote and not what an
        // earlier case left.
        p_.headTrackPrevLookAtEnt = nullptr;
        p_.headTrackValidPoi = false;
        idle_.extraIdleTimer = 0.0f;
        idle_.Begin();
        EXPECT_GE(idle_.extraIdleTimer, 1.0f);
        EXPECT_LT(idle_.extraIdleTimer, 2.0f);
        EXPECT_EQ(p_.headTrackPoiEnt, c.after) << c.bird << c.dog << c.osric;
        // A kept prop and an empty view both leave the point of interest unmarked; only a newly
        // chosen player sets it, and the former target is then remembered.
        const bool turned = c.after && c.after != &prop_;
        EXPECT_EQ(p_.headTrackValidPoi, turned) << c.bird << c.dog << c.osric;
        if (turned) {
            EXPECT_EQ(p_.headTrackPrevLookAtEnt, c.before);
        }
    }
}

TEST_F(JoryActionTest, HeSkipsTheLedgeGrabWalksWithTheBugleAndMayBePushedFromBugleAndNet) {
    p_.InitActions();
    // The qualified name runs the Reset of zCommonPlayer itself, past any override further down.
    p_.zCommonPlayer::Reset();
    EXPECT_FALSE(p_.actionManager.IsEnabled(0x09));
    // The neighbours on both sides stay enabled, which shows that the one action alone is switched
    // off.
    EXPECT_TRUE(p_.actionManager.IsEnabled(0x08));
    EXPECT_TRUE(p_.actionManager.IsEnabled(0x0A));
    // The rows for 0x43 and 0x44 mark an edge: he may be pushed in the first and not in the
    // second.
    const std::pair<uint32_t, bool> pushable[] = {{0x35, true}, {0x3B, true}, {0x3C, true}, {0x43, true}, {0x44, false}, {0x02, true}, {0x09, false}};
    for (const auto& [action, expected] : pushable) {
        // The action is made current without being begun, since only which one is current matters
        // to the answer.
        p_.actionManager.currentAction = p_.actionManager.GetAction(action);
        EXPECT_EQ(p_.CanPushAway(), expected) << std::hex << action;
    }
    p_.actionManager.currentAction = nullptr;
    p_.bugleOn = false;
    EXPECT_FALSE(p_.ForceWalk());
    p_.bugleOn = true;
    EXPECT_TRUE(p_.ForceWalk());
}

} // namespace
