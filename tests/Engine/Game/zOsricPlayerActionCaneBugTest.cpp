// The old man's cane squash: low or high by the nearest bug's height, the kill windows and radii of
// both swings, what each kill tells the bug, the remote and the achievement, the swarms' share, the
// repeats and the straight way in on the move.
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/zAchievementsMgr.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCGeneric.h"
#include "Engine/Game/zOsricPlayerActionCaneBug.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zVyrnWiimoteSoundHelper.h"
#include "tests/Engine/Game/zBugStandInSupport.h"
#include "tests/Engine/Game/zNPCGenericSwarmTestSupport.h"
#include "zOsricPlayerGadgetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// An NPC made as `Made` placed in the scene (see zBugStandInSupport.h), and how often it heard it
// was caught; a bug is one made as the game generic NPC.
template <class Made>
class CaneTargetAs : public Made {
public:
    // Raised by CaneTargetHears, which is installed as the target's event callback.
    int killedByCatch = 0;
};
using CaneBugTarget = CaneTargetAs<zNPCVYRNGeneric>;

// The callback receives a plain xBase, so the cast holds only on an object made as exactly this
// Target. Place keeps to that by using one template argument for both.
template <class Target>
void CaneTargetHears(xBase*, xBase* to, unsigned int event, Zozu::EventAny*) {
    if (event == xWMLTypesEventID("NPC Kill By Bug Catch")) ++static_cast<Target*>(to)->killedByCatch;
}

// The squash works on global state: the current scene, the sound switch, the bug services, the
// remote's sounds, the achievements and the squash count. The scene and the switch are saved and
// put back; the others are reset so that no test sees what another left.
class zOsricPlayerCaneBugTest : public OsricGadgetTest {
protected:
    void SetUp() override {
        OsricGadgetTest::SetUp();
        savedScene_ = globals.sceneCur;
        globals.sceneCur = &scene_;
        savedNoSoundFX_ = globals.NoSoundFX;
        globals.NoSoundFX = false;
        zVyrnWiimoteSoundHelper::GetInstance()->Reset();
        gAchievementsMgr.ModulePrepUse();
        zPlayer::inventory.numSquishBug = 0;
        // Emptied first, then given a `catchable` that accepts everything, so whether a single
        // target dies rests on the swing's window, its reach and what kind of NPC it is.
        zVYRNHumanPlayer::bugServices = {};
        zVYRNHumanPlayer::bugServices.catchable = [](const xBase*) { return true; };
        Table({&cane_});
        offered_ = Zozu::eContextActionID_BugSquish;
    }
    void TearDown() override {
        // Objects leave the scene before placed_ frees them. Some tests have already taken theirs
        // out, and those are simply removed again.
        for (auto& o : placed_) zSceneRemoveObject(&scene_, o.get());
        swarm_.Free();
        zVYRNHumanPlayer::bugServices = {};
        zVyrnWiimoteSoundHelper::GetInstance()->Reset();
        gAchievementsMgr.ModulePrepUse();
        globals.NoSoundFX = savedNoSoundFX_;
        globals.sceneCur = savedScene_;
        OsricGadgetTest::TearDown();
    }
    /// A catchable NPC made as `Target` is, its record stating the bugs' type, at the point.
    template <class Target = CaneBugTarget>
    Target* Place(const xVec3& at) {
        auto bug = std::make_unique<Target>();
        // placed_ only grows during a test, so its size gives each target an id of its own.
        zStandNPC(*bug, "VYRNGeneric", 0xB0600 + placed_.size(), at);
        bug->eventFunc = CaneTargetHears<Target>;
        zSceneAddObject(&scene_, bug.get());
        Target* placed = bug.get();
        // The fixture owns the target from here. The returned pointer stays good for the whole
        // test, because growing the vector moves the owning pointers and not the objects.
        placed_.push_back(std::move(bug));
        return placed;
    }
    /// The swing playing at that time of its clip, then the squash.
    void SquashAt(const char* state, float time) {
        // The state and time are set directly and no frame runs in between, so the squash sees
        // exactly this time.
        xAnimPlaySetState(&anim_->Single[0], xAnimTableGetState(table_, state), time);
        cane_.Squash();
    }
    xAnimTransition* Into(const char* source, const char* dest) {
        // Returns the first transition out of `source` that leads to `dest`, or null if there is
        // none. The source state must exist, as its list is read without a check, while a
        // transition may have no destination.
        for (xAnimTransitionList* l = xAnimTableGetState(table_, source)->List; l; l = l->Next)
            if (l->T->Dest && std::string(l->T->Dest->Name) == dest) return l->T;
        return nullptr;
    }

    zOsricPlayerCaneBug cane_;
    SwarmRig swarm_;
    zScene scene_;
    zScene* savedScene_ = nullptr;
    bool savedNoSoundFX_ = false;
    std::vector<std::unique_ptr<zNPCBase>> placed_;
};

TEST_F(zOsricPlayerCaneBugTest, ABugUpToOneAboveIsSquashedLowAndAnyHigherHigh) {
    struct Case {
        const char* what;
        float height;
        uint8_t offered;
        const char* playing;
    };
    // The limit is inclusive: 1.0 is still low and 1.01 is high. The last row has a height that
    // would do for the low squash, so only the other activity keeps him idle.
    const Case cases[] = {
        {"on the ground", 0.0f, Zozu::eContextActionID_BugSquish, "CaneBugLow"},
        {"exactly 1.0 above", 1.0f, Zozu::eContextActionID_BugSquish, "CaneBugLow"},
        {"1.01 above", 1.01f, Zozu::eContextActionID_BugSquish, "CaneBugHigh"},
        {"another activity chosen", 0.5f, Zozu::eContextActionID_MeleeAttack, "Idle01"},
    };
    for (const Case& c : cases) {
        BackToIdle();
        p_.nearestBugHeight = c.height;
        offered_ = c.offered;
        Frame();
        EXPECT_STREQ(Playing(), c.playing) << c.what;
    }
}

TEST_F(zOsricPlayerCaneBugTest, EachSwingKillsOnlyInsideItsWindowAndReach) {
    // He stands at the origin facing +z: the low point is 0.5 ahead, the high one 1.75 up.
    struct Case {
        const char* what;
        const char* state;
        float time;
        xVec3 bug;
        bool killed;
    };
    // Distances count from the squash point, not from him. Low, a bug at z 1.49 is 0.99 from the
    // point and dies, one at 1.51 is 1.01 away and lives, and one at -0.49 dies although it is
    // behind him. High, 3.6 is 1.85 from the point and 3.63 is 1.88, on either side of a radius of
    // 1.875.
    const Case cases[] = {
        {"low, window opens", "CaneBugLow", 0.3f, {0.0f, 0.0f, 1.49f}, true},
        {"low, window closes", "CaneBugLow", 0.6f, {0.0f, 0.0f, 1.49f}, true},
        {"low, too early", "CaneBugLow", 0.29f, {0.0f, 0.0f, 1.49f}, false},
        {"low, too late", "CaneBugLow", 0.61f, {0.0f, 0.0f, 1.49f}, false},
        {"low, beyond the radius", "CaneBugLow", 0.45f, {0.0f, 0.0f, 1.51f}, false},
        {"moving, low window", "CaneBugLowMoving", 0.45f, {0.0f, 0.0f, -0.49f}, true},
        {"high, window opens", "CaneBugHigh", 0.2f, {0.0f, 3.6f, 0.0f}, true},
        {"high, window closes", "CaneBugHigh", 0.3333f, {0.0f, 3.6f, 0.0f}, true},
        {"high, too early", "CaneBugHigh", 0.19f, {0.0f, 3.6f, 0.0f}, false},
        {"high, too late", "CaneBugHigh", 0.34f, {0.0f, 3.6f, 0.0f}, false},
        {"high, beyond the radius", "CaneBugHigh", 0.25f, {0.0f, 3.63f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        CaneBugTarget* bug = Place(c.bug);
        // The remote keeps its latest sound, so a splat from the row before would be taken for
        // this row's.
        zVyrnWiimoteSoundHelper::GetInstance()->Reset();
        SquashAt(c.state, c.time);
        EXPECT_EQ(bug->killedByCatch, c.killed ? 1 : 0) << c.what;
        EXPECT_EQ(zVyrnWiimoteSoundHelper::GetInstance()->Latest(0), c.killed ? eBugSplat : eNoWiimoteSound) << c.what;
        // A bug left in the scene could be hit by a later row's swing and splat where silence is
        // expected.
        zSceneRemoveObject(&scene_, bug);
    }
}

TEST_F(zOsricPlayerCaneBugTest, AGenericNPCWithinTheLowSquashIsNoBugEvenWhenItsRecordSaysSo) {
    // It stands 0.5 from the low point and the swing is in mid-window, so nothing but its kind can
    // spare it.
    auto* npc = Place<CaneTargetAs<zNPCGeneric>>({0.0f, 0.0f, 1.0f});
    zVyrnWiimoteSoundHelper::GetInstance()->Reset();
    SquashAt("CaneBugLow", 0.45f);
    EXPECT_EQ(npc->killedByCatch, 0);
    EXPECT_EQ(zVyrnWiimoteSoundHelper::GetInstance()->Latest(0), eNoWiimoteSound);
    EXPECT_EQ(zPlayer::inventory.numSquishBug, 0);
}

TEST_F(zOsricPlayerCaneBugTest, TheTenthSquashedBugEarnsTheAchievementAndEveryOneAfter) {
    Place({0.0f, 0.0f, 0.5f});
    for (int squash = 1; squash <= 11; ++squash) {
        SquashAt("CaneBugLow", 0.4f);
        // Nothing is pending up to the ninth squash, then one more for each: 1 after the tenth, 2
        // after the eleventh.
        EXPECT_EQ(gAchievementsMgr.PendingCount(), squash < 10 ? 0 : squash - 9) << squash;
    }
    EXPECT_EQ(gAchievementsMgr.Pending(0), 39);
    EXPECT_EQ(zPlayer::inventory.numSquishBug, 11);
}

TEST_F(zOsricPlayerCaneBugTest, SwarmsLoseTheirMembersNearTheSquashPointCreditedToHim) {
    // The low squash reaches 1 around (0, 0, 0.5), squishing; the high one 1.875 around (0, 1.75, 0).
    swarm_.Make(4, 100.0f);
    swarm_.swarm.collectible = true;
    // Members 0 and 2 lie exactly on the edge of their swing's reach, 1.0 and 1.875 away, and must
    // die. Members 1 and 3 are just outside, at 1.01 and 1.95.
    swarm_.Live({0.0f, 0.0f, 1.5f});
    swarm_.Live({0.0f, 0.0f, 1.51f});
    swarm_.Live({0.0f, 3.625f, 0.0f});
    swarm_.Live({0.0f, 3.7f, 0.0f});
    zSceneAddObject(&scene_, &swarm_.swarm);
    // With the services empty there is no `catchable` to ask, so the swarm's losses cannot depend
    // on it.
    zVYRNHumanPlayer::bugServices = {};
    SquashAt("CaneBugLow", 0.4f);
    EXPECT_FALSE(swarm_.swarm.IsMemberAlive(0));
    EXPECT_TRUE(swarm_.swarm.IsMemberAlive(1));
    EXPECT_EQ(zVyrnWiimoteSoundHelper::GetInstance()->Latest(0), eBugSplat);
    SquashAt("CaneBugHigh", 0.25f);
    // This second high squash falls after 0.3333, where the window for single bugs closes. The
    // members are checked once both are done.
    SquashAt("CaneBugHigh", 0.5f);
    EXPECT_FALSE(swarm_.swarm.IsMemberAlive(2));
    EXPECT_TRUE(swarm_.swarm.IsMemberAlive(3));
    // Each member has the bit of its index, so 0 and 2 give 5.
    EXPECT_EQ(swarm_.swarm.killedMembers, (1u << 0) | (1u << 2)) << "both credited to him";
    EXPECT_EQ(zPlayer::inventory.numSquishBug, 0) << "a swarm is not a single bug";
    // The swarm was added without Place, so TearDown's loop does not know it. It must leave the
    // scene before it is freed.
    zSceneRemoveObject(&scene_, &swarm_.swarm);
}

TEST_F(zOsricPlayerCaneBugTest, ASwingRepeatsOnlyLateInItsClip) {
    struct Case {
        const char* what;
        const char* from;
        const char* to;
        float height;
        float time;
        bool taken;
    };
    // Both limits are exclusive: exactly 0.7 or 0.57 is still too early. The last row shows that
    // the limit goes with the swing to come, since 0.58 is enough to leave the low clip for a high
    // squash but not to repeat the low one.
    const Case cases[] = {
        {"low again at 0.7", "CaneBugLow", "CaneBugLow", 0.5f, 0.7f, false},
        {"low again after 0.7", "CaneBugLow", "CaneBugLow", 0.5f, 0.71f, true},
        {"high again at 0.57", "CaneBugHigh", "CaneBugHigh", 2.0f, 0.57f, false},
        {"high again after 0.57", "CaneBugHigh", "CaneBugHigh", 2.0f, 0.58f, true},
        {"low after high, late", "CaneBugHigh", "CaneBugLow", 0.5f, 0.71f, true},
        {"high after low, late", "CaneBugLow", "CaneBugHigh", 2.0f, 0.58f, true},
    };
    for (const Case& c : cases) {
        p_.nearestBugHeight = c.height;
        // The frame takes in the new height first. The clip is set afterwards, so that the frame
        // cannot move its time.
        Frame();
        xAnimPlaySetState(&anim_->Single[0], xAnimTableGetState(table_, c.from), c.time);
        xAnimTransition* t = Into(c.from, c.to);
        ASSERT_NE(t, nullptr) << c.what;
        EXPECT_EQ(t->EntryConditional(t, &anim_->Single[0], nullptr) != 0, c.taken) << c.what;
    }
}

TEST_F(zOsricPlayerCaneBugTest, OnTheMoveHeSquashesStraightAwayWithLiveControlsAndNoSlip) {
    zOsricPlayerCaneBug::AddMovingEntry(table_, "Idle01");
    xAnimTransition* t = Into("Idle01", "CaneBugLowMoving");
    ASSERT_NE(t, nullptr);
    struct Case {
        const char* what;
        int speed;
        uint32_t controlOff;
        float height;
        bool taken;
    };
    // Each refused row differs in one value from a row that is taken: the speed or the control
    // flag from walking, the height from running.
    const Case cases[] = {
        {"walking", 1, 0, 0.5f, true},
        {"running", 2, 0, 0.5f, true},
        {"standing", 0, 0, 0.5f, false},
        {"controls off", 1, 1, 0.5f, false},
        {"a high bug", 2, 0, 1.5f, false},
    };
    for (const Case& c : cases) {
        p_.speed = c.speed;
        p_.controlOff = c.controlOff;
        p_.nearestBugHeight = c.height;
        Frame();
        EXPECT_EQ(zOsricPlayerCaneBug::anSquishLowMovingCheck(t, &anim_->Single[0], nullptr) != 0, c.taken) << c.what;
    }
}

} // namespace
