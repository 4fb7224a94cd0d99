// The boy's net swing: the left or high swing by the nearest bug's height, the catch windows of the
// four swing kinds, the catch sphere against single bugs and swarms, the right swing chained by a
// second press, the swing's clip by the bug's height, and the net's way out.
#include "Engine/Game/zJoryPlayerActionNetSwing.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zVYRNContextAction.h"
#include "Engine/Game/zVyrnWiimoteSoundHelper.h"
#include "tests/Engine/Game/zBugStandInSupport.h"
#include "tests/Engine/Game/zNPCGenericSwarmTestSupport.h"
#include "tests/Engine/Game/zVYRNPlayerTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace {

/// A single bug the test places (see zBugStandInSupport.h), and how often it heard it was caught.
class NetRigBug : public zNPCVYRNGeneric {
public:
    // A count rather than a flag, so a test can show that a later swing left an already caught bug
    // alone. Nothing resets it by itself: a test that swings at the same bug again zeroes it
    // first.
    int heard = 0;
};

/// A person's pad at game port 1, whose remote hears the catch.
class NetRigPad : public TestHumanPad {
public:
    // The sphere test asks the sound helper for the latest sound at this same number, so the two
    // have to change together.
    uint32_t GetPlayerInputPort() override { return 1; }
};

// Bug() installs this as the event function of the bugs it makes. The cast is unchecked, so it
// must not be hung on an object that isn't a NetRigBug.
void NetRigHear(xBase*, xBase* to, unsigned int event, Zozu::EventAny*) {
    if (event == xWMLTypesEventID("NPC Kill By Bug Catch")) ++static_cast<NetRigBug*>(to)->heard;
}

// Drives the real swing action without running the game loop: SetUp points the shared globals at
// this fixture, a test places bugs and fakes the playing state through Swinging, then calls the
// swing's own methods and reads what the bugs heard.
class zJoryPlayerNetSwingTest : public PlayerRigTest<zJoryPlayer> {
protected:
    void SetUp() override {
        PlayerRigTest::SetUp();
        savedScene_ = globals.sceneCur;
        globals.sceneCur = &scene_;
        globals.players = {{&p_}, 1};
        p_.InitActions();
        p_.pad = p_.playerInput = &pad_;
        for (uint32_t i = 0; i < p_.actionManager.enableFlagsCount; ++i) p_.actionManager.enableFlags[i] = 0xFFFFFFFF;
        swing_ = static_cast<zJoryPlayerNetSwing*>(p_.actionManager.GetAction(zJoryActionID::NetSwing));
        // Accepts any object, which leaves the catch to be decided by the time window and the
        // distance.
        zVYRNHumanPlayer::bugServices.catchable = [](const xBase*) { return true; };
    }
    void TearDown() override {
        // The pool points at chosen_, which is destroyed before the base class's player, so the
        // manager must let go of it here.
        p_.actionManager.contextManager.actionPool = nullptr;
        // The count stays zero unless a test called Make, and then there is no swarm in the scene
        // to take out. The removal comes before Free, while the swarm's data still exists.
        if (swarm_.swarm.numberOfSwarmers) zSceneRemoveObject(&scene_, &swarm_.swarm);
        swarm_.Free();
        // The scene holds raw pointers, so the bugs leave it before placed_ destroys them. Bugs
        // the window test has already removed are passed here a second time.
        for (auto& o : placed_) zSceneRemoveObject(&scene_, o.get());
        zVYRNHumanPlayer::bugServices = {};
        globals.sceneCur = savedScene_;
        PlayerRigTest::TearDown();
    }
    // placed_ owns the bug and the scene merely refers to it. The returned pointer stays good when
    // the vector grows, because the unique_ptr moves and the bug doesn't. placed_ never shrinks
    // during a test, so the ids 0xB0600, 0xB0601 and so on don't repeat.
    NetRigBug* Bug(const xVec3& at) {
        auto bug = std::make_unique<NetRigBug>();
        zStandNPC(*bug, "VYRNGeneric", 0xB0600 + placed_.size(), at);
        bug->eventFunc = NetRigHear;
        zSceneAddObject(&scene_, bug.get());
        placed_.push_back(std::move(bug));
        return placed_.back().get();
    }
    /// The context-action manager chose bug catch this frame.
    void BugCatchChosen() {
        zVyrnContextActionManager& m = p_.actionManager.contextManager;
        chosen_[0].uniqueActionId = Zozu::eContextActionID_BugCatch;
        m.actionPool = chosen_;
        m.highestIdxPerType[eContextKind_Activity] = 0;
    }
    /// The swing plays a state of these user flags at this time of a one-second clip.
    void Swinging(uint32_t userFlags, float time) {
        // With a clip of one second, the time is also the fraction played: 0.4 means 40 percent.
        state_.UserFlags = userFlags;
        state_.Data = &clip_;
        clip_.Duration = 1.0f;
        single_.Time = time;
    }

    zScene scene_;
    zScene* savedScene_ = nullptr;
    xAnimFile clip_{};
    NetRigPad pad_;
    zJoryPlayerNetSwing* swing_ = nullptr;
    zVyrnContextAction chosen_[1]{};
    SwarmRig swarm_;
    std::vector<std::unique_ptr<NetRigBug>> placed_;
};

// The user flags of the four swing kinds as the swing states carry them.
constexpr uint32_t kLeft = 0x4004400, kRight = 0x4008400, kAir = 0x10424, kHigh = 0x20400;

// The table holds the swing's states plus a bare NetIdle, and the test evaluates the entry
// conditions of NetIdle's transitions by hand instead of playing them.
TEST_F(zJoryPlayerNetSwingTest, TheNearestBugsHeightChoosesTheLeftOrTheHighSwing) {
    xAnimTable* table = xAnimTableNew("Player", 4, nullptr, nullptr);
    swing_->AddStates(table);
    xAnimTableNewState(table, "NetIdle", AnimState_EndLoop, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       0, 0);
    swing_->AddStandardTransitionsFrom(table, "NetIdle");
    struct Case {
        float height;
        bool chosen;
        const char* passing;
    };
    // The limit of 1.5 belongs to the left swing, and anything above it goes high. The last case
    // shows that without a chosen bug catch neither swing may start.
    const Case cases[] = {{1.5f, true, "NetSwingLeft"}, {1.5001f, true, "NetSwingHigh"}, {0.2f, false, ""}};
    for (const Case& c : cases) {
        p_.nearestBugHeight = c.height;
        // An index of -1 means no activity was chosen; it also undoes the choice left by the
        // previous case.
        if (c.chosen) BugCatchChosen();
        else p_.actionManager.contextManager.highestIdxPerType[eContextKind_Activity] = -1;
        // Names are joined, so two transitions passing together would give a longer string and
        // fail the comparison.
        std::string passing;
        for (const xAnimTransitionList* l = xAnimTableGetState(table, "NetIdle")->List; l; l = l->Next)
            if (l->T->EntryConditional(l->T, nullptr, nullptr)) passing += l->T->Dest->Name;
        EXPECT_EQ(passing, c.passing) << c.height;
    }
}

TEST_F(zJoryPlayerNetSwingTest, EachSwingKindCatchesOnlyWithinItsWindowBothEndsIncluded) {
    // A bug right at each kind's catch point (the bug 0.5 high keeps the ground swings' point low).
    p_.nearestBugHeight = 0.5f;
    struct Case {
        uint32_t flags;
        xVec3 point;
        float from, to;
    };
    const Case cases[] = {{kLeft, {0.0f, 0.0f, 0.6f}, 0.1f, 0.25f},
                          {kRight, {0.0f, 0.0f, 0.6f}, 0.05f, 0.2f},
                          {kAir, {0.0f, 1.0f, 0.0f}, 0.275f, 0.45f},
                          {kHigh, {0.0f, 1.6f, 0.0f}, 0.15f, 0.4f}};
    for (const Case& c : cases) {
        NetRigBug* bug = Bug(c.point);
        // The left swing, for instance, is tried at 0.09, 0.1, 0.25 and 0.26, and the bug should
        // hear 0, 1, 1 and 0 catches.
        for (float t : {c.from - 0.01f, c.from, c.to, c.to + 0.01f}) {
            bug->heard = 0;
            Swinging(c.flags, t);
            swing_->Catch();
            EXPECT_EQ(bug->heard, t >= c.from && t <= c.to ? 1 : 0) << std::hex << c.flags << " at " << t;
        }
        // Left and right share a catch point, so a bug left in the scene would lie in the next
        // case's sphere too. placed_ still owns it.
        zSceneRemoveObject(&scene_, bug);
    }
}

// The low catch point is 0.6 ahead and the reach 0.8. The edge differs by target: a single bug at
// exactly 0.8 is missed, while a swarm member at 0.8 is caught.
TEST_F(zJoryPlayerNetSwingTest, TheLeftSwingReachesASingleBugJustUnderPointEightAndASwarmMemberAtPointEight) {
    p_.nearestBugHeight = 0.5f;
    NetRigBug* near = Bug({0.0f, 0.0f, 0.6f + 0.79f});
    NetRigBug* far = Bug({0.0f, 0.0f, 0.6f - 0.8f});
    // A real swarm: one member at the sphere's edge, one just past it.
    swarm_.Make(2, 100.0f);
    swarm_.swarm.collectible = true;
    swarm_.Live({0.8f, 0.0f, 0.6f});
    swarm_.Live({0.0f, 0.0f, 0.6f - 0.81f});
    zSceneAddObject(&scene_, &swarm_.swarm);
    const zVYRNHumanBugServices real{};
    zVYRNHumanPlayer::bugServices.swarmKillWithinDistance = real.swarmKillWithinDistance;
    Swinging(kLeft, 0.2f);
    // Clears earlier sounds, so the one read back below must come from this catch.
    zVyrnWiimoteSoundHelper::GetInstance()->Reset();
    swing_->Catch();
    EXPECT_EQ(near->heard, 1);
    EXPECT_EQ(zVyrnWiimoteSoundHelper::GetInstance()->Latest(1), eBugCatch);
    EXPECT_EQ(far->heard, 0);
    EXPECT_FALSE(swarm_.swarm.IsMemberAlive(0)) << "caught, credited to the boy";
    EXPECT_TRUE(swarm_.swarm.IsMemberAlive(1));
    EXPECT_EQ(swarm_.swarm.killedMembers, 1u);
    // A bug at least 0.75 high lifts the catch point by 0.9.
    p_.nearestBugHeight = 0.75f;
    NetRigBug* lifted = Bug({0.0f, 0.9f, 0.6f});
    swing_->Catch();
    EXPECT_EQ(lifted->heard, 1);
    // The lifted point is 0.9 up and the near bug 0.79 further ahead, which puts it about 1.2
    // away, beyond the reach of 0.8.
    EXPECT_EQ(near->heard, 1) << "out of the lifted sphere";
}

TEST_F(zJoryPlayerNetSwingTest, ASecondPressPastHalfTheLeftSwingChainsTheRightSwing) {
    swing_->Begin();
    // Stays chosen through both updates, so the time in the clip is the one thing that differs
    // between them.
    BugCatchChosen();
    Swinging(kLeft, 0.4f);
    swing_->BeginUpdate(0.0f);
    EXPECT_FALSE(swing_->swingRight) << "at 40 percent";
    Swinging(kLeft, 0.6f);
    swing_->BeginUpdate(0.0f);
    EXPECT_TRUE(swing_->swingRight) << "at 60 percent";
    // The check is static and is handed no action, so it reaches the swing through the playing
    // state's callback data.
    state_.CallbackData = static_cast<zPlayerAction*>(swing_);
    EXPECT_TRUE(zJoryPlayerNetSwing::anSwingRightCheck(nullptr, &single_, nullptr));
    // A new swing has to drop the chained press, or it would run on into the right swing unasked.
    swing_->Begin();
    EXPECT_FALSE(zJoryPlayerNetSwing::anSwingRightCheck(nullptr, &single_, nullptr));
}

TEST_F(zJoryPlayerNetSwingTest, TheGroundSwingsPlayTheMiddleClipForABugAtLeastPointSevenFiveHigh) {
    xAnimFile low{}, middle{}, single{};
    xAnimState state{};
    state.CallbackData = static_cast<zPlayerAction*>(swing_);
    state.MultiFile = new xAnimMultiFile{2, {{0x00140F70, &low}, {xStrHash("MIDDLE"), &middle}}};
    for (auto [height, clip] : {std::pair{0.75f, &middle}, std::pair{0.74f, &low}}) {
        p_.nearestBugHeight = height;
        // Starts each round from a clip that is neither answer, so a callback that did nothing
        // would fail.
        state.Data = &single;
        zJoryPlayerNetSwing::anNetSwingBE(nullptr, &state, nullptr);
        EXPECT_EQ(state.Data, clip) << height;
    }
    delete state.MultiFile;
}

TEST_F(zJoryPlayerNetSwingTest, TheNetComesOutForNearBugsWithNoEnemyEngagingAndGoesAwayOtherwise) {
    xAnimTable* table = xAnimTableNew("Player", 4, nullptr, nullptr);
    p_.actionManager.GetAction(zJoryActionID::NetIn)->AddStates(table);
    p_.actionManager.GetAction(zJoryActionID::NetOut)->AddStates(table);
    // Filled in by hand with just a destination. The checks get null for their other arguments, so
    // the answer has to come from the transition and the player.
    xAnimTransition into{}, outOf{};
    into.Dest = xAnimTableGetState(table, "NetIn");
    outOf.Dest = xAnimTableGetState(table, "NetOut");
    struct Case {
        bool nearBugs;
        int enemies;
        bool netOut;
    };
    // The two checks must always disagree: were both true, the net would go in and out in turn,
    // and were both false it would stick.
    for (const Case& c : {Case{true, 0, true}, Case{true, 1, false}, Case{false, 0, false}}) {
        p_.nearBugs = c.nearBugs;
        p_.vyrnCombat.numEnemies = c.enemies;
        EXPECT_EQ(zJoryPlayerNetIn::anNetCheck(&into, nullptr, nullptr) != 0, c.netOut) << c.nearBugs << c.enemies;
        EXPECT_EQ(zJoryPlayerNetOut::anNetExitCheck(&outOf, nullptr, nullptr) != 0, !c.netOut) << c.nearBugs << c.enemies;
    }
    // The count was set with no enemy behind it, so it goes back to zero before the player is torn
    // down.
    p_.vyrnCombat.numEnemies = 0;
}

} // namespace
