/*
 * The tests cover how the old man's idle picks its variants and where he looks when he comes to a
 * stop. Selection leaves its result as bits on the animation states: the scene id read by Reset, a
 * direct call to SelectIdleVariants or a "Change Idle" event decides which variants are excluded,
 * and the chosen ones come from the rest. Looking starts in Begin, which reads the scene, the
 * visible players and his present point of interest, and writes the head tracking fields of the
 * player. The scene id and the player list must therefore be set before Reset or Begin is called.
 */
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zOsricPlayerActionIdle.h"
#include "zOsricPlayerActionTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Exclusion and choice are bits of a state's UserData, while the substituted bit is tested in its
// UserFlags; the two words must not be mixed up.
constexpr uint32_t kExcluded = 0x40000;
constexpr uint32_t kChosen = 0x20000;
constexpr uint32_t kSubstituted = 0x40000000;

const char* const kVariants[] = {"Idle01",      "Idle02",      "IdleExtra01", "IdleExtra02", "IdleExtra03",
                                 "IdleExtra04", "IdleExtra05", "IdleExtra06", "IdleExtra07", "IdleExtra08",
                                 "IdleExtra09", "IdleExtra10", "IdleExtra11", "IdleExtra12", "IdleExtra13"};

class zOsricPlayerIdleTest : public OsricActionTest {
protected:
    void SetUp() override {
        OsricActionTest::SetUp();
        Table({&idle_});
    }
    // Collects the names of the variants that carry the bit. Each name is looked up and
    // dereferenced, so the idle's states must already be in the table.
    std::set<std::string> Marked(uint32_t bit) {
        std::set<std::string> names;
        for (const char* name : kVariants)
            if (State(name)->UserData & bit) names.insert(name);
        return names;
    }

    zOsricPlayerIdle idle_;
};

TEST_F(zOsricPlayerIdleTest, TheSceneDecidesWhichVariantsMayPlay) {
    struct Case {
        uint32_t scene;
        std::set<std::string> excluded;
    };
    // "JUA3" and "CVA3" exclude 13 of the 15 variants and leave "Idle01" and "IdleExtra01". "DG01"
    // drops just "IdleExtra01", and "JU01" drops the last four extras as well.
    const Case cases[] = {
        {zSceneIdOf("JUA3"), {"Idle02", "IdleExtra02", "IdleExtra03", "IdleExtra04", "IdleExtra05", "IdleExtra06", "IdleExtra07", "IdleExtra08",
                  "IdleExtra09", "IdleExtra10", "IdleExtra11", "IdleExtra12", "IdleExtra13"}},
        {zSceneIdOf("CVA3"), {"Idle02", "IdleExtra02", "IdleExtra03", "IdleExtra04", "IdleExtra05", "IdleExtra06", "IdleExtra07", "IdleExtra08",
                  "IdleExtra09", "IdleExtra10", "IdleExtra11", "IdleExtra12", "IdleExtra13"}},
        {zSceneIdOf("DG01"), {"IdleExtra01"}},
        {zSceneIdOf("JU01"), {"IdleExtra01", "IdleExtra10", "IdleExtra11", "IdleExtra12", "IdleExtra13"}},
    };
    for (const Case& c : cases) {
        scene_.sceneID = c.scene;
        // Reset has to undo the marks of the case before, since the excluded set is compared
        // exactly.
        idle_.Reset();
        EXPECT_EQ(Marked(kExcluded), c.excluded) << std::hex << c.scene;
        // Which variants are chosen is left open here; the rule is only that an excluded one is
        // never among them. With "JUA3" two are left and both are chosen, so that set can be
        // checked exactly below.
        for (const std::string& chosen : Marked(kChosen)) EXPECT_EQ(c.excluded.count(chosen), 0u) << std::hex << c.scene << " chose " << chosen;
    }
    scene_.sceneID = zSceneIdOf("JUA3");
    idle_.Reset();
    EXPECT_EQ(Marked(kChosen), (std::set<std::string>{"Idle01", "IdleExtra01"}));
    EXPECT_EQ(idle_.idleType, zPlayerIdleVYRN::Idle_Scared);
}

TEST_F(zOsricPlayerIdleTest, AVariantWithoutItsOwnAnimationIsNeverTakenBackIn) {
    // A normal scene leaves out "IdleExtra01"; the boss mood takes it back unless it only borrowed
    // another state's animation.
    for (bool substituted : {false, true}) {
        State("IdleExtra01")->UserFlags = substituted ? kSubstituted : 0;
        // The normal selection excludes the variant first, so that the scared one has an exclusion
        // to lift or to keep.
        idle_.SelectIdleVariants(zPlayerIdleVYRN::Idle_Normal);
        ASSERT_TRUE(State("IdleExtra01")->UserData & kExcluded);
        idle_.SelectIdleVariants(zPlayerIdleVYRN::Idle_Scared);
        EXPECT_EQ((State("IdleExtra01")->UserData & kExcluded) != 0, substituted);
        EXPECT_EQ((State("IdleExtra01")->UserData & kChosen) != 0, !substituted);
    }
}

// Puts the old man, the bird and the boy into the global player list, with a model for the boy
// alone. His model's place is what the look-at point is checked against.
class zOsricPlayerIdleLookTest : public zOsricPlayerIdleTest {
protected:
    void SetUp() override {
        zOsricPlayerIdleTest::SetUp();
        for (TestVYRNPlayer* q : {&boy_, &bird_}) q->ogModel = nullptr;
        boy_.eName = PLAYER_JORY;
        bird_.eName = PLAYER_QUIB;
        xModelMat(&boyModel_)->pos = {3.0f, 1.0f, 4.0f};
        boy_.ogModel = &boyModel_;
        globals.players.playerArray[0] = &p_;
        globals.players.playerArray[1] = &bird_;
        globals.players.playerArray[2] = &boy_;
        globals.players.numPlayers = 3;
    }
    void TearDown() override {
        // The model is declared after the boy and so destroyed before him; clearing the pointer
        // keeps him from referring to a dead model.
        boy_.ogModel = nullptr;
        zOsricPlayerIdleTest::TearDown();
    }

    TestVYRNPlayer boy_, bird_;
    World::xOGModel boyModel_;
    xEnt prop_;
};

TEST_F(zOsricPlayerIdleLookTest, ComingToAStopHeLooksAtTheBoyOrTheBirdHeIsFondOf) {
    struct Case {
        uint32_t scene;
        bool boyVisible, birdVisible;
        xEnt* before;
        xEnt* after;
    };
    // In "PF01" the bird comes first and the boy stands in when the bird is hidden. In "JU01"
    // there is no such fallback: with the boy hidden he looks at nobody, though the bird is
    // visible.
    const Case cases[] = {
        {zSceneIdOf("JU01"), true, true, nullptr, &boy_},  {zSceneIdOf("PF01"), true, true, nullptr, &bird_}, {zSceneIdOf("PF01"), true, false, nullptr, &boy_},
        {zSceneIdOf("JU01"), false, true, nullptr, nullptr}, {zSceneIdOf("JU01"), true, true, &bird_, &boy_}, {zSceneIdOf("JU01"), true, true, &boy_, &boy_},
    };
    for (const Case& c : cases) {
        scene_.sceneID = c.scene;
        boy_.flags = c.boyVisible ? kEntVisible : 0;
        bird_.flags = c.birdVisible ? kEntVisible : 0;
        p_.headTrackPoiEnt = c.before;
        // The results of the previous case are wiped, so whatever is found afterwards was written
        // by this Begin.
        p_.headTrackPrevLookAtEnt = nullptr;
        p_.headTrackValidPoi = false;
        p_.headTrackBlendToLookAt = false;
        idle_.Begin();
        const bool picked = c.after != nullptr;
        EXPECT_EQ(p_.headTrackValidPoi, picked) << std::hex << c.scene;
        if (!picked) continue;
        EXPECT_EQ(p_.headTrackPoiEnt, c.after) << std::hex << c.scene;
        EXPECT_EQ(p_.headTrackPrevLookAtEnt, c.before) << std::hex << c.scene;
        // The blend starts only when the target changes. From the bird to the boy it is set; from
        // the boy to the boy it stays off, although the previous target is still recorded.
        EXPECT_EQ(p_.headTrackBlendToLookAt, c.after != c.before) << std::hex << c.scene;
    }
}

TEST_F(zOsricPlayerIdleLookTest, HeLooksAtTheCentreOfTheBoy) {
    scene_.sceneID = zSceneIdOf("JU01");
    boy_.flags = kEntVisible;
    idle_.Begin();
    EXPECT_FLOAT_EQ(p_.headTrackPoi.x, 3.0f);
    EXPECT_FLOAT_EQ(p_.headTrackPoi.y, 1.0f);
    EXPECT_FLOAT_EQ(p_.headTrackPoi.z, 4.0f);
}

TEST_F(zOsricPlayerIdleLookTest, SomethingThatIsNoPlayerKeepsHisEye) {
    scene_.sceneID = zSceneIdOf("JU01");
    boy_.flags = kEntVisible;
    // The prop is an entity outside the player list. Unlike the bird in the table above, it is not
    // replaced by the boy, and its point of interest stays at (9, 9, 9).
    p_.headTrackPoiEnt = &prop_;
    p_.headTrackPoi = {9.0f, 9.0f, 9.0f};
    idle_.Begin();
    EXPECT_EQ(p_.headTrackPoiEnt, &prop_);
    EXPECT_FLOAT_EQ(p_.headTrackPoi.x, 9.0f);
    EXPECT_FALSE(p_.headTrackValidPoi);
}

} // namespace

namespace {

// "Change Idle" names the kind of scene whose variants to use.
struct ChangeIdleParams : Zozu::EventAny {
    BE<int32_t> idleType;
};

// Works on a real zOsricPlayer with his own actions instead of a lone idle, so the event passes
// through his HandleEvent. InitActions must come before AddStates, which fills the table from the
// actions he then has.
class zOsricPlayerChangeIdleTest : public PlayerRigTest<zOsricPlayer> {
protected:
    void SetUp() override {
        PlayerRigTest::SetUp();
        p_.InitActions();
        table_ = xAnimTableNew("Player", 72, nullptr, nullptr);
        p_.actionManager.AddStates(table_);
    }
    bool Excluded(const char* name) { return xAnimTableGetState(table_, name)->UserData & kExcluded; }
    void ChangeIdle(int32_t type) {
        ChangeIdleParams params;
        params.idleType = type;
        // The parameters live on this function's stack, so they are valid only during the call.
        p_.HandleEvent(nullptr, xWMLTypesEventID("Change Idle"), &params);
    }

    xAnimTable* table_ = nullptr;
};

TEST_F(zOsricPlayerChangeIdleTest, ChangeIdleChoosesTheVariantsOfTheKindOfSceneItNames) {
    // Kind 1 gives the pattern of "JUA3", with "Idle02" out and "IdleExtra01" in. Kind 3 matches
    // "DG01", where just "IdleExtra01" is out.
    ChangeIdle(1);
    EXPECT_TRUE(Excluded("Idle02"));
    EXPECT_FALSE(Excluded("IdleExtra01"));
    ChangeIdle(3);
    EXPECT_FALSE(Excluded("Idle02"));
    EXPECT_TRUE(Excluded("IdleExtra01"));
    EXPECT_FALSE(Excluded("IdleExtra12"));
    // A kind the event does not know changes nothing.
    ChangeIdle(2);
    // The expected marks are those kind 3 left behind, so a fallback to some default selection
    // would show.
    EXPECT_TRUE(Excluded("IdleExtra01"));
    EXPECT_FALSE(Excluded("IdleExtra12"));
    ChangeIdle(0);
    // Zero is a kind of its own and not an absent value: it takes "IdleExtra12" out again, as in
    // "JU01".
    EXPECT_TRUE(Excluded("IdleExtra12"));
}

} // namespace
