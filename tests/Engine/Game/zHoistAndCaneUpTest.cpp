// The old man's ledge hoist and the boy's cane-up on it: the hoist's combo window and pull-up state,
// his climb alone on the stick or a swing (and first when the boy grabs in the same frame), the
// cane-up's reach, its draw toward the hook, its hold, its climb carried with the old man, the hook
// point by the package's variation, and a partner gone mid-move.
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zJoryPlayerActionIDs.h"
#include "Engine/Game/zJoryPlayerCaneUp.h"
#include "Engine/Game/zOsricPlayerLedgeHoist.h"
#include "zOsricPlayerActionTestSupport.h"

#include <cmath>

namespace {

// A pad whose remote swings up by `swing`.
class HoistSwingPad : public TestHumanPad {
public:
    bool GetSwing(Zozu::ePad unit, Zozu::ePadSwing dir, float threshold) override {
        return unit == Zozu::ePad_Primary && dir == Zozu::ePadSwing_Up && swing > threshold;
    }
    float swing = 0.0f;
};

// The old man (p_) at the origin facing +z in his hoist; the boy beside him with the cane-up in his
// table, facing +z too. The old man's model has no skeleton, so his cane bone is his model's place:
// the hook K lies at (0.162, 0.782, 0).
class zHoistAndCaneUpTest : public OsricActionTest {
protected:
    void SetUp() override {
        OsricActionTest::SetUp();
        p_.pad = p_.playerInput = &pad_;
        Table({&hoist_});
        hoist_.AddInternalTransitions(table_);
        p_.actionManager.currentAction = &hoist_;
        single_.State = State("HoistIdle01");

        boy_.eName = PLAYER_JORY;
        boyFrame_.mat = boyFrame_.oldmat = Identity();
        boyState_.Name = "boy";
        boySingle_.State = &boyState_;
        boyPlay_.NumSingle = 1;
        boyPlay_.Single = &boySingle_;
        boyModel_.Anim = &boyPlay_;
        boy_.ogModel = &boyModel_;
        boy_.frame = &boyFrame_;
        boy_.actionManager.Init(0x45);
        boy_.actionManager.Add(&boy_, &cane_);
        for (uint32_t i = 0; i < boy_.actionManager.enableFlagsCount; ++i) boy_.actionManager.enableFlags[i] = 0xFFFFFFFF;
        boyTable_ = xAnimTableNew("Boy", 8, nullptr, nullptr);
        cane_.AddStates(boyTable_);
        cane_.AddInternalTransitions(boyTable_);
        globals.players = {{&p_, &boy_}, 2};
    }
    void TearDown() override {
        boy_.ogModel = nullptr;
        boy_.frame = nullptr;
        p_.actionManager.currentAction = nullptr;
        OsricActionTest::TearDown();
    }
    /// The transition of `table` from `from` into `to`.
    static xAnimTransition* Into(xAnimTable* table, const char* from, const char* to) { return TransitionInto(table, from, to); }
    uint32_t Hoist(const char* to) {
        xAnimTransition* t = Into(table_, "HoistIdle01", to);
        return t ? t->ExitConditional(t, nullptr, nullptr) : 0;
    }
    /// The cane-up's start check, asked through a transition into one of its states.
    uint32_t CaneUpStarts() { return zJoryPlayerCaneUp::anStartCheck(Into(boyTable_, "CaneUpGrab01", "CaneUpUp01"), nullptr, nullptr); }
    /// The boy `distance` straight below the hook.
    void BoyBelowHook(float distance) { boyFrame_.mat.pos = {0.162f, 0.782f - distance, 0.0f}; }
    /// One cane-up move of the boy in `state`.
    void CaneUpMove(const char* state, float dt = 1.0f / 60.0f) {
        boySingle_.State = xAnimTableGetState(boyTable_, state);
        boyFrame_.dpos = {0.0f, 0.0f, 0.0f};
        boyFrame_.mode = 0;
        cane_.Move(nullptr, dt, &boyFrame_);
    }

    zOsricPlayerLedgeHoist hoist_;
    zJoryPlayerCaneUp cane_;
    HoistSwingPad pad_;
    TestVYRNPlayer boy_;
    xEntFrame boyFrame_{};
    xAnimState boyState_{};
    xAnimSingle boySingle_{};
    xAnimPlay boyPlay_{};
    World::xOGModel boyModel_;
    xAnimTable* boyTable_ = nullptr;
};

TEST_F(zHoistAndCaneUpTest, TheBoyMayJoinOnlyWhileTheOldManWaitsAndIsLiftedInTheGrabbedClimb) {
    const struct {
        const char* state;
        bool window, pulling;
    } cases[] = {{"HoistIn01", false, false},
                 {"HoistIdle01", true, false},
                 {"HoistUp01", false, false},
                 {"HoistGrabbedIn01", false, false},
                 {"HoistGrabbedUp01", false, true}};
    for (const auto& c : cases) {
        single_.State = State(c.state);
        EXPECT_EQ(hoist_.CanStartCombo(zJoryActionID::CaneUp), c.window) << c.state;
        EXPECT_EQ(hoist_.CanStartCombo(0x12), c.window) << c.state; // whatever the partner's move
        EXPECT_EQ(hoist_.IsPullingUp(), c.pulling) << c.state;
    }
}

TEST_F(zHoistAndCaneUpTest, HeClimbsAloneOnAStickPastFourTenthsOrASwingPastFiftyFiveHundredths) {
    const struct {
        float x, y, swing;
        bool climbs;
    } cases[] = {{0.4f, 0.0f, 0.0f, false},  {0.0f, -0.4f, 0.0f, false}, {0.41f, 0.0f, 0.0f, true}, {0.3f, 0.3f, 0.0f, true},
                 {0.28f, 0.28f, 0.0f, false}, {0.0f, 0.0f, 0.55f, false}, {0.0f, 0.0f, 0.56f, true}};
    for (const auto& c : cases) {
        pad_.analog[0] = {c.x, c.y};
        pad_.swing = c.swing;
        EXPECT_EQ(Hoist("HoistUp01"), c.climbs ? 1u : 0u) << c.x << " " << c.y << " " << c.swing;
    }
}

TEST_F(zHoistAndCaneUpTest, AGrabAndAPushInOneFrameClimbAlone) {
    hoist_.grabbed = true;
    pad_.analog[0] = {1.0f, 0.0f};
    const xAnimState* idle = State("HoistIdle01");
    const xAnimTransition* taken = nullptr;
    for (const xAnimTransitionList* l = idle->List; l && !taken; l = l->Next)
        if (l->T->ExitConditional && l->T->ExitConditional(l->T, nullptr, nullptr)) taken = l->T;
    ASSERT_NE(taken, nullptr);
    EXPECT_STREQ(taken->Dest->Name, "HoistUp01");
    pad_.analog[0] = {0.0f, 0.0f};
    EXPECT_EQ(Hoist("HoistGrabbedIn01"), 1u);
}

TEST_F(zHoistAndCaneUpTest, TheCaneUpStartsWithinOneAndAHalfOfTheHookWhileTheHoistWaits) {
    const struct {
        float distance;
        const char* osricState;
        bool starts;
    } cases[] = {{1.4f, "HoistIdle01", true}, {1.5f, "HoistIdle01", true}, {1.6f, "HoistIdle01", false}, {1.4f, "HoistIn01", false},
                 {1.4f, "HoistGrabbedUp01", false}};
    for (const auto& c : cases) {
        BoyBelowHook(c.distance);
        single_.State = State(c.osricState);
        EXPECT_EQ(CaneUpStarts(), c.starts ? 1u : 0u) << c.distance << " " << c.osricState;
    }
    single_.State = State("HoistIdle01");
    BoyBelowHook(1.0f);
    boy_.actionManager.Disable(zJoryActionID::CaneUp);
    EXPECT_EQ(CaneUpStarts(), 0u);
    boy_.actionManager.enableFlags[1] = 0xFFFFFFFF;
    p_.actionManager.currentAction = nullptr; // the old man is no longer in his hoist
    EXPECT_EQ(CaneUpStarts(), 0u);
}

TEST_F(zHoistAndCaneUpTest, BeginningTellsTheHoistThatTheBoyHoldsTheCane) {
    boyFrame_.vel = {1.0f, 2.0f, 3.0f};
    hoist_.Begin();
    EXPECT_FALSE(hoist_.grabbed);
    cane_.Begin();
    EXPECT_TRUE(hoist_.grabbed);
    EXPECT_TRUE(boy_.zPlayerFlags & 0x10u);
    EXPECT_EQ(boyFrame_.vel.length(), 0.0f);
    cane_.End();
    EXPECT_FALSE(boy_.zPlayerFlags & 0x10u);
    EXPECT_EQ(Into(boyTable_, "CaneUpLoop01", "CaneUpUp01")->ExitConditional(Into(boyTable_, "CaneUpLoop01", "CaneUpUp01"), nullptr, nullptr), 0u);
    single_.State = State("HoistGrabbedUp01");
    EXPECT_EQ(Into(boyTable_, "CaneUpGrab01", "CaneUpUp01")->ExitConditional(Into(boyTable_, "CaneUpGrab01", "CaneUpUp01"), nullptr, nullptr), 1u);
}

TEST_F(zHoistAndCaneUpTest, TheCaneDrawsTheBoyInAtTwelveAndTurnsHimAtForty) {
    BoyBelowHook(1.4f);
    CaneUpMove("CaneUpGrab01");
    EXPECT_NEAR(boyFrame_.dpos.y, 12.0f / 60.0f, 1e-5f);
    EXPECT_NEAR(boyFrame_.dpos.x, 0.0f, 1e-6f);
    EXPECT_TRUE(boyFrame_.mode & 0x2);
    // He faces away from the old man's facing (+z), turned at most 40 radians a second.
    EXPECT_NEAR(std::fabs(boyFrame_.drot.angle), 40.0f / 60.0f, 1e-5f);
    // Near the hook he is set on it.
    BoyBelowHook(0.1f);
    CaneUpMove("CaneUpGrab01");
    EXPECT_NEAR(boyFrame_.dpos.y, 0.1f, 1e-5f);
    // Held, he follows the hook in full.
    BoyBelowHook(1.4f);
    CaneUpMove("CaneUpLoop01");
    EXPECT_NEAR(boyFrame_.dpos.y, 1.4f, 1e-5f);
}

TEST_F(zHoistAndCaneUpTest, TheHookSitsOnTheBackpackOrThePantsOrAtHisFeet) {
    zAnimPackage package;
    cane_.currentPackage = &package;
    const struct {
        const char* variation;
        xVec3 offset;
    } cases[] = {{"Backpack", {0.0f, 1.6f, -0.1f}}, {"Pants", {0.0f, 0.8f, -0.1f}}, {"Hat", {0.0f, 0.0f, 0.0f}}, {nullptr, {0.0f, 0.0f, 0.0f}}};
    for (const auto& c : cases) {
        package.variationID = c.variation;
        xVec3 out{9.0f, 9.0f, 9.0f};
        cane_.GetAttachOffset(out);
        EXPECT_EQ(out.x, c.offset.x);
        EXPECT_EQ(out.y, c.offset.y) << (c.variation ? c.variation : "none");
        EXPECT_EQ(out.z, c.offset.z);
    }
    // On the backpack the hook point is 1.6 up, so the boy hangs that much lower to be in reach.
    package.variationID = "Backpack";
    boyFrame_.mat.pos = {0.162f, 0.782f - 1.6f - 1.4f, 0.1f};
    EXPECT_EQ(CaneUpStarts(), 1u);
    cane_.currentPackage = nullptr;
}

TEST_F(zHoistAndCaneUpTest, WithTheOldManGoneTheCanePullsNothing) {
    BoyBelowHook(1.4f);
    globals.players = {{&boy_}, 1};
    CaneUpMove("CaneUpGrab01");
    EXPECT_EQ(boyFrame_.dpos.y, 0.0f);
    EXPECT_FALSE(boyFrame_.mode & 0x2);
    EXPECT_EQ(CaneUpStarts(), 0u);
}

} // namespace
