// The players' trigger sweep: the path of a frame against the scene's player triggers, the masks of
// the players inside and the enter and exit events in their order.
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zPlayerTrigger.h"
#include "Engine/Game/zVYRNPlayerAction.h"
#include "zVYRNPlayerTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// An event id: the hash of its name without blanks.
unsigned int Ev(std::string name) {
    // Blanks go before hashing, so Ev("Enter P1") gives the id of "EnterP1" while the tests keep
    // the readable spelling.
    std::erase(name, ' ');
    return xStrHash(name.c_str());
}

// The ids the events without stored names go by.
constexpr unsigned int kEnterOne = 0x8A84D842, kExitOne = 0x365D3CF0;
constexpr unsigned int kPairExitP1P2 = 0xD1D0EA39, kPairExitP1P3 = 0xD1D0EA3A, kPairExitP1P4 = 0xD1D0EA3B;
constexpr unsigned int kPairEnterP1P2 = 0xE215652F;

// A player trigger of the scene, hearing what the players tell it.
struct StandInTrigger : xEnt {
    StandInTrigger(uint8_t shape, const xVec3& centre, float sphereRadius = 1.0f) : radius(sphereRadius) {
        baseFlags |= kBaseEnabled;
        subType = shape;
        eventFunc = Record;
        place.mat.right = {1, 0, 0};
        place.mat.up = {0, 1, 0};
        place.mat.at = {0, 0, 1};
        place.mat.pos = centre;
        frame = &place;
    }
    // Appends ids in order of arrival, which is what lets the tests compare whole sequences or
    // look at `heard.front()`. The cast is unchecked: only a StandInTrigger may have this as its
    // eventFunc.
    static void Record(xBase*, xBase* to, unsigned int event, Zozu::EventAny*) { static_cast<StandInTrigger*>(to)->heard.push_back(event); }
    bool Heard(unsigned int event) const { return std::find(heard.begin(), heard.end(), event) != heard.end(); }

    xEntFrame place{};
    // The mask of players inside. Player index i has bit 3 + i: P1 is 0x8, P2 is 0x10 and both
    // together are 0x18.
    uint32_t entered = 0;
    float radius;
    bool oneSide = false;
    xVec3 side{0, 0, 0};
    std::vector<unsigned int> heard;
};

// The scene's player triggers as the level would list them.
struct SceneTriggers {
    // The one list all the services read. It holds bare pointers to locals of the running test, so
    // it must be emptied or replaced before they are used again; the fixture clears it on both
    // sides of each case.
    static inline std::vector<StandInTrigger*> list;
    static void Install() {
        // Only the stand-ins answer: a level's services left by an earlier case would read them as triggers.
        gPlayerTriggerServices = zPlayerTriggerServices{};
        gPlayerTriggerServices.count = [] { return static_cast<int>(list.size()); };
        gPlayerTriggerServices.at = [](int i) -> xEnt* { return list[i]; };
        gPlayerTriggerServices.entered = [](xEnt* t) { return &static_cast<StandInTrigger*>(t)->entered; };
        gPlayerTriggerServices.sphereRadius = [](const xEnt* t) { return static_cast<const StandInTrigger*>(t)->radius; };
        // The direction is written even for a two-sided trigger; the return value alone says
        // whether it counts.
        gPlayerTriggerServices.direction = [](const xEnt* t, xVec3* dir) {
            *dir = static_cast<const StandInTrigger*>(t)->side;
            return static_cast<const StandInTrigger*>(t)->oneSide;
        };
    }
};

class zPlayerTriggerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The services are saved before Install overwrites them, so TearDown can put back whatever
        // was there before this case.
        saved_ = gPlayerTriggerServices;
        SceneTriggers::list.clear();
        SceneTriggers::Install();
        globals.players = zPlayerContainer{};
        // Each of the kMaxPlayers slots gets a player, but numPlayers below is 2. For most cases
        // "all" therefore means P1 and P2, and a test that wants another group size changes
        // numPlayers itself.
        for (int i = 0; i < kMaxPlayers; ++i) {
            frames_[i].mat.at = {0, 0, 1};
            players_[i].playerIndex = i;
            players_[i].frame = &frames_[i];
            globals.players.playerArray[i] = &players_[i];
        }
        globals.players.numPlayers = 2;
    }
    void TearDown() override {
        // `frames_` is declared after `players_` and so is destroyed first. Dropping the pointers
        // here keeps the players from holding dead frames during their own destruction.
        for (zPlayer& p : players_) p.frame = nullptr;
        globals.players = zPlayerContainer{};
        SceneTriggers::list.clear();
        gPlayerTriggerServices = saved_;
        EngineTest::TearDown();
    }
    /// Player `i` moves this frame from where its last sweep ended to `to`.
    void Sweep(int i, const xVec3& from, const xVec3& to) {
        players_[i].trigLastFramePos = from;
        frames_[i].mat.pos = to;
        // The path ends at the frame's position plus `dpos`. With `dpos` at zero it ends exactly
        // at `to`; a case that needs movement within the frame has to set the fields by hand.
        frames_[i].dpos = {0, 0, 0};
        players_[i].CollideTrigger(nullptr);
    }

    zPlayerTriggerServices saved_;
    zPlayer players_[kMaxPlayers];
    xEntFrame frames_[kMaxPlayers]{};
    zPlayerInputAI ai_;
};

TEST_F(zPlayerTriggerTest, PassingThroughASphereInOneFrameSendsTheEnterEventsThenTheExitEvents) {
    globals.players.numPlayers = 1;
    StandInTrigger sphere(kPlayerTriggerSphere, {5, 0, 0}, 1.0f);
    SceneTriggers::list = {&sphere};
    // Any non-zero value will do: the check for 0 at the end shows that the sweep itself clears
    // the field.
    globals.gThisPlayer = 0x6F7EC01E;
    // The nearest point of the path to the centre is (5, 0.5, 0), half a unit away and inside the
    // radius of 1, while both ends lie far outside. Enter and exit therefore fall into the same
    // sweep.
    Sweep(0, {0, 0.5f, 0}, {10, 0.5f, 0});
    // The whole order is fixed here. P1 is the only player, so it completes every group on
    // entering and empties it on leaving. The pair exits go out for all three partners, since none
    // of them is inside.
    const std::vector<unsigned int> expected = {
        Ev("Enter P1"), Ev("Enter Any"), kEnterOne, Ev("Enter All"), Ev("Enter All Visible"), Ev("Enter All Non AI"),
        Ev("Exit P1"), kPairExitP1P2, kPairExitP1P3, kPairExitP1P4, Ev("Exit Any"), kExitOne, Ev("Exit All Visible"),
        Ev("Exit All Non AI"), Ev("Exit All"),
    };
    EXPECT_EQ(sphere.heard, expected);
    EXPECT_EQ(sphere.entered, 0u);
    EXPECT_EQ(globals.gThisPlayer, 0u);
}

TEST_F(zPlayerTriggerTest, ASphereIsHitByTheEndsOrTheNearestPointOfThePathAndMissedBehindOrBeyondIt) {
    struct Case {
        const char* what;
        xVec3 from, to;
        bool enters;
        uint32_t entered;
    };
    // The distances decide against a radius of 1: 0.9 enters and 1.1 misses, an end at exactly 1
    // still counts, and for the last two the nearest point is an end of the path, 1.5 and 2 away.
    // The mask is 0x8 only when the path ends inside.
    const Case cases[] = {
        {"ends inside", {-5, 0, 0}, {0.5f, 0, 0}, true, 0x8},
        {"ends exactly on the radius", {-5, 0, 0}, {-1, 0, 0}, true, 0x8},
        {"passes within the radius", {-5, 0.9f, 0}, {5, 0.9f, 0}, true, 0},
        {"passes outside the radius", {-5, 1.1f, 0}, {5, 1.1f, 0}, false, 0},
        {"stops short of it", {-5, 0, 0}, {-1.5f, 0, 0}, false, 0},
        {"moves away from it", {2, 0, 0}, {5, 0, 0}, false, 0},
    };
    for (const Case& c : cases) {
        StandInTrigger sphere(kPlayerTriggerSphere, {0, 0, 0}, 1.0f);
        SceneTriggers::list = {&sphere};
        Sweep(0, c.from, c.to);
        // A pass through and a miss both leave the mask at 0, so only the event heard tells them
        // apart.
        EXPECT_EQ(sphere.Heard(Ev("Enter P1")), c.enters) << c.what;
        EXPECT_EQ(sphere.entered, c.entered) << c.what;
    }
}

TEST_F(zPlayerTriggerTest, ATeleportOfTwentyFiveUnitsIsSweptOnlyFromWhereThisFramesMovementStarts) {
    StandInTrigger crossed(kPlayerTriggerSphere, {12, 0, 0}, 1.0f);
    StandInTrigger stepped(kPlayerTriggerSphere, {25.5f, 0, 0}, 0.2f);
    SceneTriggers::list = {&crossed, &stepped};
    // Set by hand because Sweep would zero `dpos`. The last sweep ended 25 units away, so the path
    // shrinks to this frame's step from x = 25 to 26. The sphere at 12 is skipped, and the one
    // spanning 25.3 to 25.7 is entered and left.
    players_[0].trigLastFramePos = {0, 0, 0};
    frames_[0].mat.pos = {25, 0, 0};
    frames_[0].dpos = {1, 0, 0};
    players_[0].CollideTrigger(nullptr);
    EXPECT_TRUE(crossed.heard.empty()) << "the jump across the level is not swept";
    EXPECT_TRUE(stepped.Heard(Ev("Enter P1")));
    EXPECT_TRUE(stepped.Heard(Ev("Exit P1")));
    EXPECT_EQ(players_[0].trigLastFramePos.x, 26.0f) << "the next sweep starts where the movement ends";

    // Within 20 units the path since the last sweep counts.
    crossed.heard.clear();
    // Now the jump is 18 units, so the path runs from 0 to 19 and crosses the sphere between 11
    // and 13.
    players_[0].trigLastFramePos = {0, 0, 0};
    frames_[0].mat.pos = {18, 0, 0};
    frames_[0].dpos = {1, 0, 0};
    players_[0].CollideTrigger(nullptr);
    EXPECT_TRUE(crossed.Heard(Ev("Enter P1")));
}

TEST_F(zPlayerTriggerTest, APairLeavesWithItsPairExitOnlyWhenTheSecondOfTheTwoGoes) {
    StandInTrigger sphere(kPlayerTriggerSphere, {0, 0, 0}, 1.0f);
    SceneTriggers::list = {&sphere};
    // Both players start inside (0x8 | 0x10) without any enter events, so what is heard next comes
    // from leaving alone.
    sphere.entered = 0x18;
    Sweep(0, {0, 0, 0}, {3, 0, 0});
    EXPECT_TRUE(sphere.Heard(Ev("Exit P1")));
    EXPECT_FALSE(sphere.Heard(kPairExitP1P2));
    EXPECT_TRUE(sphere.Heard(kExitOne)) << "the first of the visible players out";
    EXPECT_FALSE(sphere.Heard(Ev("Exit All")));
    EXPECT_EQ(sphere.entered, 0x10u);

    sphere.heard.clear();
    // P2 is the last one out, so the mask reaches 0, and the pair exit and "Exit All" come with
    // it. The pair event carries the name of P1 and P2 whichever of them leaves last.
    Sweep(1, {0, 0, 0}, {0, 0, 3});
    EXPECT_TRUE(sphere.Heard(Ev("Exit P2")));
    EXPECT_TRUE(sphere.Heard(kPairExitP1P2));
    EXPECT_TRUE(sphere.Heard(Ev("Exit All")));
    EXPECT_EQ(sphere.entered, 0u);

    // Both in again: the second one in completes the pair.
    sphere.heard.clear();
    Sweep(0, {3, 0, 0}, {0, 0, 0});
    EXPECT_FALSE(sphere.Heard(kPairEnterP1P2));
    EXPECT_TRUE(sphere.Heard(kEnterOne));
    // `heard` is not cleared between the two entries. The pair enter was absent after the first,
    // so finding it now ties it to P2's entry.
    Sweep(1, {0, 0, 3}, {0, 0, 0});
    EXPECT_TRUE(sphere.Heard(kPairEnterP1P2));
    EXPECT_TRUE(sphere.Heard(Ev("Enter All")));
    EXPECT_EQ(sphere.entered, 0x18u);
}

TEST_F(zPlayerTriggerTest, AHiddenPlayerTriggersNothingAndIsNotCountedAmongTheVisible) {
    StandInTrigger sphere(kPlayerTriggerSphere, {0, 0, 0}, 1.0f);
    SceneTriggers::list = {&sphere};
    // P2 ends its path at the very centre and still leaves no event and no bit in the mask. P1
    // then completes the visible group alone, but not the group of two that "Enter All" asks for.
    players_[1].hidden = true;
    Sweep(1, {-3, 0, 0}, {0, 0, 0});
    EXPECT_TRUE(sphere.heard.empty());
    EXPECT_EQ(sphere.entered, 0u);

    Sweep(0, {-3, 0, 0}, {0, 0, 0});
    EXPECT_TRUE(sphere.Heard(Ev("Enter All Visible")));
    EXPECT_FALSE(sphere.Heard(Ev("Enter All"))) << "the hidden player is still one of all";
}

TEST_F(zPlayerTriggerTest, TheAIGroupEventsCountTheAIPlayersApart) {
    StandInTrigger sphere(kPlayerTriggerSphere, {0, 0, 0}, 1.0f);
    SceneTriggers::list = {&sphere};
    // This makes P2 the only AI player and P1 the only other one, so each group is filled or
    // emptied by a single sweep.
    players_[1].playerInput = &ai_;
    Sweep(1, {-3, 0, 0}, {0, 0, 0});
    EXPECT_TRUE(sphere.Heard(Ev("Enter All AI")));
    EXPECT_FALSE(sphere.Heard(Ev("Enter All Non AI")));
    Sweep(0, {-3, 0, 0}, {0, 0, 0});
    EXPECT_TRUE(sphere.Heard(Ev("Enter All Non AI")));
    sphere.heard.clear();
    Sweep(1, {0, 0, 0}, {-3, 0, 0});
    EXPECT_TRUE(sphere.Heard(Ev("Exit All AI")));
    EXPECT_FALSE(sphere.Heard(Ev("Exit All Non AI")));
    // `ai_` is destroyed before `players_`, so the pointer to it must not outlive the test body.
    players_[1].playerInput = nullptr;
}

TEST_F(zPlayerTriggerTest, CylindersCirclesAndDisabledTriggersNeverFireForPlayers) {
    StandInTrigger cylinder(kPlayerTriggerCylinder, {0, 0, 0}, 1.0f);
    StandInTrigger circle(kPlayerTriggerCircle, {0, 0, 0}, 1.0f);
    StandInTrigger disabled(kPlayerTriggerSphere, {0, 0, 0}, 1.0f);
    disabled.baseFlags &= ~kBaseEnabled;
    // Without an eventFunc nothing reaches Record, so for this trigger the untouched mask is the
    // telling check.
    disabled.eventFunc = nullptr;
    SceneTriggers::list = {&cylinder, &circle, &disabled};
    // The path ends at the centre shared by all three, so distance cannot be the reason for the
    // silence.
    Sweep(0, {-3, 0, 0}, {0, 0, 0});
    for (const StandInTrigger* t : SceneTriggers::list) {
        EXPECT_TRUE(t->heard.empty());
        EXPECT_EQ(t->entered, 0u);
    }
}

TEST_F(zPlayerTriggerTest, AOneSidedBoxIsEnteredAndLeftOnlyAlongItsDirection) {
    StandInTrigger box(kPlayerTriggerBox, {0, 0, 0});
    // An axis holds the full width of the box: a length of 2 reaches from x = -1 to 1.
    box.place.mat.right = {2, 0, 0};
    box.oneSide = true;
    box.side = {1, 0, 0};
    SceneTriggers::list = {&box};
    Sweep(0, {3, 0, 0}, {0, 0, 0});
    EXPECT_TRUE(box.heard.empty()) << "against the direction";
    EXPECT_EQ(box.entered, 0u);
    Sweep(0, {-3, 0, 0}, {0.5f, 0, 0});
    EXPECT_EQ(box.heard.front(), Ev("Enter P1"));
    EXPECT_FALSE(box.Heard(Ev("Exit P1")));
    EXPECT_EQ(box.entered, 0x8u);
    box.heard.clear();
    // The player is outside afterwards, yet the mask keeps 0x8, because a crossing against the
    // direction is ignored on the way out as well.
    Sweep(0, {0.5f, 0, 0}, {-3, 0, 0});
    EXPECT_TRUE(box.heard.empty()) << "leaving against the direction is not seen";
    EXPECT_EQ(box.entered, 0x8u);
    // The path goes through the whole box along its direction. The bit is still set from before,
    // so the first event is the exit and not a second enter.
    Sweep(0, {-3, 0, 0}, {3, 0, 0});
    EXPECT_EQ(box.heard.front(), Ev("Exit P1"));
    EXPECT_EQ(box.entered, 0u);
}

TEST_F(zPlayerTriggerTest, WithoutTheLevelsTriggersTheSweepOnlyFollowsThePlayer) {
    // With empty services there is no list to walk, yet the sweep must still move the start of the
    // next path and clear gThisPlayer.
    gPlayerTriggerServices = zPlayerTriggerServices{};
    globals.gThisPlayer = 7;
    Sweep(0, {0, 0, 0}, {1, 2, 3});
    EXPECT_EQ(players_[0].trigLastFramePos.z, 3.0f);
    EXPECT_EQ(globals.gThisPlayer, 0u);
    // An unset start begins at this frame's end: a first frame crosses nothing.
    StandInTrigger sphere(kPlayerTriggerSphere, {0, 0, 0}, 1.0f);
    SceneTriggers::Install();
    SceneTriggers::list = {&sphere};
    // Only x carries the unset mark. The path shrinks to the point (3, 0, 0), which is outside the
    // sphere.
    Sweep(0, {zPlayer::kTrigUnset, 0, 0}, {3, 0, 0});
    EXPECT_TRUE(sphere.heard.empty());
}

TEST_F(zPlayerTriggerTest, APointLiesInABoxOrSphereTriggerButNeverInACylinderOrCircle) {
    StandInTrigger box(kPlayerTriggerBox, {0, 0, 0});
    // Width 4 puts the sides at x = ±2, so 1.9 is in and 2.1 is out. The up axis keeps length 1
    // with limits at ±0.5, so 0.4 is in and 0.6 is out.
    box.place.mat.right = {4, 0, 0};
    StandInTrigger sphere(kPlayerTriggerSphere, {0, 0, 0}, 1.0f);
    StandInTrigger cylinder(kPlayerTriggerCylinder, {0, 0, 0}, 1.0f);
    StandInTrigger circle(kPlayerTriggerCircle, {0, 0, 0}, 1.0f);
    struct Case {
        const StandInTrigger* trigger;
        xVec3 point;
        bool inside;
    };
    const Case cases[] = {
        {&box, {1.9f, 0.4f, 0}, true},  {&box, {2.1f, 0, 0}, false}, {&box, {0, 0.6f, 0}, false},
        {&sphere, {0, 0.9f, 0}, true},  {&sphere, {0, 1.1f, 0}, false},
        {&cylinder, {0, 0, 0}, false},  {&circle, {0, 0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zPlayerTriggerPointIntersects(c.trigger, c.point), c.inside) << int(c.trigger->subType) << " " << c.point.x << "," << c.point.y;
    EXPECT_TRUE(box.heard.empty()) << "the test tells the trigger nothing";
}

using zPlayerTriggerVYRNTest = VYRNPlayerTest;

TEST_F(zPlayerTriggerVYRNTest, AFaintedOrDeadPlayerSweepsNoTriggersAndTheFrameUpdateSweeps) {
    // This fixture is not zPlayerTriggerTest, so the services are saved and restored by hand. The
    // checks below are EXPECTs, which let the test run on to that restore.
    const zPlayerTriggerServices saved = gPlayerTriggerServices;
    SceneTriggers::Install();
    StandInTrigger sphere(kPlayerTriggerSphere, {0, 0, 0}, 1.0f);
    SceneTriggers::list = {&sphere};
    globals.players.playerArray[0] = &p_;
    globals.players.numPlayers = 1;
    struct Case {
        const char* what;
        uint32_t action;
        float health;
        bool sweeps;
    };
    // Each refusal has one cause: the fainted player still has health, and the dead one has the
    // same action id as the idle one.
    const Case cases[] = {{"fainted", zVYRNActionID::Fainted, 6.0f, false}, {"dead", 0, 0.0f, false}, {"idle", 0, 6.0f, true}};
    for (const Case& c : cases) {
        IdOnlyAction action(c.action);
        action.player = &p_;
        p_.actionManager.currentAction = &action;
        zVYRNPlayer::playerHP = c.health;
        sphere.heard.clear();
        sphere.entered = 0;
        // Put back each round, because a sweep moves it to the end of its path. From -3 to 0 the
        // path ends in the sphere, so only the player's state can keep the event away.
        p_.trigLastFramePos = {-3, 0, 0};
        frame_.mat.pos = frame_.oldmat.pos = {0, 0, 0};
        p_.DefaultUpdate(1.0f / 60.0f);
        EXPECT_EQ(sphere.Heard(Ev("Enter P1")), c.sweeps) << c.what;
        // `action` lives for one round only, so the player must let go of it before the next.
        p_.actionManager.currentAction = nullptr;
    }
    SceneTriggers::list.clear();
    gPlayerTriggerServices = saved;
}

} // namespace
