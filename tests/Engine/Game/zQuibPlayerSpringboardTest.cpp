// The bird as a springboard: the handshake with the springboard through its bounces, standing up
// when asked or on an attack, the facing its marker gives, and what its end lets go of.
#include "Engine/Game/zQuibPlayerSpringboard.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zQuibPlayer.h"
#include "Engine/Game/zQuibSpringboard.h"
#include "Engine/Schema/InteractionDeviceRecords.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"
#include "tests/Engine/Game/zCommonPlayerTestSupport.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr uint64_t kSpringboardMarker = 0x31;

class zQuibPlayerSpringboardTest : public PlayerRigTest<zQuibPlayer, LogicTest> {
protected:
    void SetUp() override {
        PlayerRigTest::SetUp();
        // A marker facing along +x (yaw π/2) at (-3, 0, 0).
        ASSERT_TRUE(LoadRecords({{kSpringboardMarker, "Direction", 1, "f32 -3 0 0 1.5707964 0 0", "", {}, ""}}));
        Find<zDirection>(kSpringboardMarker)->Setup();
        table_ = xAnimTableNew("Player", 72, nullptr, nullptr);
        p_.InitActions();
        p_.actionManager.Reset();
        p_.actionManager.AddStates(table_);
        p_.actionManager.AddTransitions(table_);
        action_ = static_cast<zQuibPlayerSpringboard*>(p_.actionManager.GetAction(0x28));
        springboard_.quib = &p_;
        springboard_.asset = &asset_;
        p_.sbLink = &springboard_;
    }
    /// The test of the transition from `from` into `to` (taken at the end when `atEnd`), run once.
    uint32_t Test(const char* from, const char* to, bool atEnd = false) {
        const xAnimState* state = xAnimTableGetState(table_, from);
        for (const xAnimTransitionList* l = state ? (atEnd ? state->Default : state->List) : nullptr; l; l = l->Next) {
            xAnimTransition* t = l->T;
            if (!t->Dest || std::strcmp(t->Dest->Name, to) != 0) continue;
            if (t->EntryConditional && !t->EntryConditional(t, nullptr, nullptr)) return 0;
            return !t->ExitConditional || t->ExitConditional(t, nullptr, nullptr);
        }
        ADD_FAILURE() << "no transition from " << from << " to " << to;
        return 0;
    }
    /// The bird's facing while bent over after Begin, as an angle; it starts from a facing no case
    /// expects (π/4), so a facing kept from an earlier case shows.
    float FacingAfterBegin() {
        const float half = std::sqrt(0.5f);
        action_->lookPos = {half, half};
        action_->destAngle = std::numbers::pi_v<float> / 4.0f;
        action_->Begin();
        EXPECT_NEAR(action_->lookPos.x, std::sin(action_->destAngle), 1e-5f);
        EXPECT_NEAR(action_->lookPos.y, std::cos(action_->destAngle), 1e-5f);
        return action_->destAngle;
    }

    xAnimTable* table_ = nullptr;
    zQuibPlayerSpringboard* action_ = nullptr;
    zQuibSpringboard springboard_;
    Zozu::zQuibSpringboardAsset asset_{};
};

TEST_F(zQuibPlayerSpringboardTest, EachBounceTheSpringboardAsksForIsAnsweredAndWaitingFollowsAtItsEnd) {
    struct Case {
        const char* bounce;
        int asked, answered;
    };
    const Case cases[] = {{"SpringboardBounce", 1, 3}, {"SpringboardBigBounce", 2, 4}, {"SpringboardOsricBounce", 5, 6}};
    springboard_.quibReady = 7;
    EXPECT_EQ(Test("Idle01", "SpringboardBegin"), 1u);
    EXPECT_EQ(springboard_.quibReady, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bounce);
        springboard_.quibReady = c.asked;
        for (const Case& other : cases) {
            if (&other == &c) continue;
            EXPECT_EQ(Test("SpringboardIdle", other.bounce), 0u);
        }
        EXPECT_EQ(springboard_.quibReady, c.asked);
        EXPECT_EQ(Test("SpringboardIdle", c.bounce), 1u);
        EXPECT_EQ(springboard_.quibReady, c.answered);
        EXPECT_EQ(Test("SpringboardIdle", "SpringboardEnd"), 0u);
        EXPECT_EQ(Test(c.bounce, "SpringboardIdle", true), 1u);
        EXPECT_EQ(springboard_.quibReady, 0);
    }
    // Asked to stand up in the middle of a bounce, the bird does not wait again but stands up.
    springboard_.quibReady = 7;
    EXPECT_EQ(Test("SpringboardBounce", "SpringboardIdle", true), 0u);
    EXPECT_EQ(Test("SpringboardIdle", "SpringboardEnd"), 1u);
    EXPECT_EQ(springboard_.quibReady, 7);
    EXPECT_EQ(Test("SpringboardEnd", "Idle01", true), 1u);
}

TEST_F(zQuibPlayerSpringboardTest, AMeleeAttackOrLosingTheLinkStandsTheBirdUp) {
    zVyrnContextAction chosen[1]{};
    chosen[0].uniqueActionId = Zozu::eContextActionID_MeleeAttack;
    zVyrnContextActionManager& context = p_.actionManager.contextManager;
    context.actionPool = chosen;
    context.highestIdxPerType[eContextKind_Activity] = 0;
    EXPECT_EQ(Test("SpringboardIdle", "SpringboardEnd"), 1u);
    context.highestIdxPerType[eContextKind_Activity] = -1;
    EXPECT_EQ(Test("SpringboardIdle", "SpringboardEnd"), 0u);
    context.actionPool = nullptr;

    p_.sbLink = nullptr;
    EXPECT_EQ(Test("Idle01", "SpringboardBegin"), 0u);
    EXPECT_EQ(Test("SpringboardBegin", "SpringboardIdle", true), 1u);
    EXPECT_EQ(Test("SpringboardIdle", "SpringboardBounce"), 0u);
    EXPECT_EQ(Test("SpringboardIdle", "SpringboardEnd"), 1u);
}

TEST_F(zQuibPlayerSpringboardTest, ItFacesTheMarkersFacingOrPlaceAndKeepsItsOwnWithoutOne) {
    // The bird facing -x.
    frame_.mat.right = {0.0f, 0.0f, 1.0f};
    frame_.mat.at = {-1.0f, 0.0f, 0.0f};
    const float pi = std::numbers::pi_v<float>;
    struct Case {
        const char* what;
        uint64_t marker;
        bool toPlace;
        xVec3 birdAt;
        float angle;
    };
    const Case cases[] = {
        {"the marker's facing", kSpringboardMarker, false, {0.0f, 0.0f, 0.0f}, pi / 2.0f},
        {"toward the marker's place", kSpringboardMarker, true, {-3.0f, 5.0f, -2.0f}, 0.0f},
        {"toward the marker's place, behind", kSpringboardMarker, true, {0.0f, 0.0f, 0.0f}, 1.5f * pi},
        {"no such marker", 0x99, false, {0.0f, 0.0f, 0.0f}, 1.5f * pi},
        {"the marker's place at the bird", kSpringboardMarker, true, {-3.0f, 1.0f, 0.0f}, 1.5f * pi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        asset_.quibLookDir = c.marker;
        asset_.ForceQuibPos = c.toPlace ? 1 : 0;
        frame_.mat.pos = c.birdAt;
        EXPECT_NEAR(FacingAfterBegin(), c.angle, 1e-5f);
    }
    springboard_.asset = nullptr;
    EXPECT_NEAR(FacingAfterBegin(), 1.5f * pi, 1e-5f);

    // Facing -x and bent over toward +z, it turns at 8 radians a second; unlinked it does not turn.
    action_->lookPos = {0.0f, 1.0f};
    for (bool linked : {true, false}) {
        p_.sbLink = linked ? &springboard_ : nullptr;
        frame_.mode = 0;
        frame_.drot.angle = 0.0f;
        action_->Move(nullptr, 1.0f / 60.0f, &frame_);
        EXPECT_NEAR(std::fabs(frame_.drot.angle), linked ? 8.0f / 60.0f : 0.0f, 1e-6f) << linked;
    }
}

TEST_F(zQuibPlayerSpringboardTest, ItsEndResetsTheSpringboardAndStandsUpUnlessAHitEndsIt) {
    EXPECT_FLOAT_EQ(p_.GetCapsuleHeight(), 1.75f);
    springboard_.quibReady = 7;
    p_.fallingTime = 2.0f;
    p_.currentHitType = static_cast<HitType>(0);
    action_->End();
    EXPECT_EQ(p_.sbLink, &springboard_);
    EXPECT_EQ(springboard_.quibReady, 7);
    EXPECT_FLOAT_EQ(p_.GetCapsuleHeight(), 1.75f);

    p_.currentHitType = eHitType_None;
    action_->End();
    EXPECT_EQ(p_.sbLink, nullptr);
    EXPECT_EQ(springboard_.quibReady, 0);
    EXPECT_EQ(p_.fallingTime, 0.0f);
    EXPECT_FLOAT_EQ(p_.GetCapsuleHeight(), 4.95f);
    // Unlinked, a later end reads no springboard.
    action_->End();
    EXPECT_EQ(p_.sbLink, nullptr);
}

} // namespace
