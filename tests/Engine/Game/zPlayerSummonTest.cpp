// The summon: a hidden partner comes back beside its human or at a marker, with the fainted action's
// balloon-respawn request; a visible one is sent walking; the partner itself is hidden, off the
// collision layers and out of sight, and waits in the hidden action; nothing enters the summon action.
#include "Engine/Game/zPlayerSummon.h"

#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zPlayerHidden.h"
#include "Engine/Game/zVYRNAnimalPlayer.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "tests/Platform/Physics/BallProxyTestSupport.h"
#include "zVYRNPlayerActionTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

// The height of 2 enters the expected places below: half of it, 1, is the distance between the
// marker's y of 3 and the y of 2 where the partner lands without a balloon.
class SummonedAnimal : public zVYRNAnimalPlayer {
public:
    float GetCapsuleHeight() override { return 2.0f; }
};

// The event callback captures nothing, so it needs a place outside the fixture to write to. Each
// entry pairs the sender with the event's id. The list is static and outlives a test, so the
// set-up empties it.
std::vector<std::pair<xBase*, unsigned int>>& SummonHeard() {
    static std::vector<std::pair<xBase*, unsigned int>> heard;
    return heard;
}

// The rig's player is the partner; the human who calls it stands elsewhere with a safe position of
// his own.
class zPlayerSummonTest : public PlayerRigTest<SummonedAnimal> {
protected:
    // Only the partner gets a recording callback, so the list holds events sent to it, with the
    // human as a possible sender. The frame starts at (50, 50, 50), away from the human's
    // checkpoint, and the partner starts hidden, which is the state a summon can end.
    void SetUp() override {
        PlayerRigTest::SetUp();
        p_.eName = PLAYER_BOSK;
        p_.isSummon = true;
        p_.hidden = true;
        p_.baseFlags |= kBaseEnabled;
        p_.eventFunc = [](xBase* from, xBase*, unsigned int event, Zozu::EventAny*) { SummonHeard().emplace_back(from, event); };
        human_.eName = PLAYER_OSRIC;
        human_.summon = &p_;
        human_.checkPoint.position = {4.0f, 1.0f, -2.0f};
        globals.players = {{&human_, &p_}, 2};
        frame_.mat.pos = {50.0f, 50.0f, 50.0f};
        SummonHeard().clear();
    }
    // Counts instead of looking for a first match, so a test can insist that the event was sent
    // exactly once.
    int Heard(const char* event) const {
        int n = 0;
        for (const auto& [from, id] : SummonHeard()) n += id == xWMLTypesEventID(event);
        return n;
    }
    // Measured from +z towards +x: a heading of (0, 0, 1) gives 0 and (1, 0, 0) gives a quarter
    // turn, 1.5707964.
    float Yaw() const { return std::atan2(frame_.mat.at.x, frame_.mat.at.z); }

    TestVYRNPlayer human_;
};

// The place and the balloon request are chosen by two inputs. Without a marker the partner takes
// the human's checkpoint as it stands, y 1. With a marker and a balloon it starts at 3 + 10 = 13,
// the 10 being the fall height. With a marker and no balloon it stands at 3 - 1 = 2 and the fall
// height is 0.
TEST_F(zPlayerSummonTest, AHiddenPartnerComesBackBesideItsHumanOrAtAMarker) {
    struct Case {
        const char* what;
        bool marker, noBalloon;
        xVec3 at;
        float yaw, timeLeft, fallHeight;
    };
    // The marker stands at (1, 3, 5) turned a quarter; the partner's capsule is 2 high.
    const Case cases[] = {
        {"beside the human", false, false, {4.0f, 1.0f, -2.0f}, 0.0f, -1.0f, 10.0f},
        {"at the marker, with a balloon", true, false, {1.0f, 13.0f, 5.0f}, 1.5707964f, -2.0f, 10.0f},
        {"at the marker, on the ground", true, true, {1.0f, 2.0f, 5.0f}, 1.5707964f, -3.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // The previous pass left the partner visible. Without this it would be sent walking, as in
        // the next test, instead of coming back.
        p_.hidden = true;
        // A velocity other than zero, so that the length check below shows the summon stopped the
        // partner.
        frame_.vel = {3.0f, 0.0f, 0.0f};
        frame_.mat = Identity();
        SummonHeard().clear();
        zDirection marker;
        marker.SetLocation(1.0f, 3.0f, 5.0f);
        marker.SetYaw(1.5707964f);
        EXPECT_TRUE(zPlayerSummon::SummonPlayer(&human_, c.noBalloon, c.marker ? &marker : nullptr)) << c.what;
        EXPECT_FALSE(p_.hidden) << c.what;
        EXPECT_EQ(frame_.vel.length(), 0.0f) << c.what;
        EXPECT_NEAR(frame_.mat.pos.x, c.at.x, 1e-5f) << c.what;
        EXPECT_NEAR(frame_.mat.pos.y, c.at.y, 1e-5f) << c.what;
        EXPECT_NEAR(frame_.mat.pos.z, c.at.z, 1e-5f) << c.what;
        EXPECT_NEAR(Yaw(), c.yaw, 1e-5f) << c.what;
        // The negative time tells the three ways apart: -1 beside the human, -2 at the marker with
        // a balloon, -3 at the marker without one.
        EXPECT_EQ(p_.balloonTimeLeft, c.timeLeft) << c.what;
        EXPECT_EQ(p_.balloonFallHeight, c.fallHeight) << c.what;
        // An assertion that ends the test, because the next line reads the first entry and must
        // not do so on an empty list.
        ASSERT_EQ(Heard("Player Summoned"), 1) << c.what;
        EXPECT_EQ(SummonHeard()[0].first, &human_) << c.what;
    }
}

TEST_F(zPlayerSummonTest, AVisiblePartnerIsSentWalkingTowardTheMarker) {
    for (ePlayerName partner : {PLAYER_BOSK, PLAYER_QUIB}) {
        // Clears the walk that the first partner's pass started, so the second pass has to set it
        // again. The name and the visible state are written afterwards so that they hold whatever
        // the reset does to them.
        p_.Reset();
        p_.eName = partner;
        p_.hidden = false;
        zDirection exit;
        exit.SetLocation(7.0f, 0.0f, 9.0f);
        // The answer is true although nobody appears: sending a visible partner away counts as
        // handled.
        EXPECT_TRUE(zPlayerSummon::SummonPlayer(&human_, false, &exit));
        EXPECT_TRUE(p_.unsummoning);
        EXPECT_EQ(p_.unsummonPos.x, 7.0f);
        EXPECT_EQ(p_.unsummonPos.z, 9.0f);
        EXPECT_FALSE(p_.hidden) << "it walks off first";
    }
}

// Needs a real character proxy, since the collision layer is read from its phantom. Havok
// therefore starts before the shape and the proxy are made, and stops only after both are
// released.
TEST_F(zPlayerSummonTest, ThePartnerItselfIsHiddenAndToldByItsHumanThatItHasGone) {
    Physics::HavokStartup();
    PhysicsKit::PhysicsShape* ball = PhysicsKit::PhysicsShape::createSphere(0.5f);
    p_.pCharacterProxy = MakeBallProxy(xHavok_GetWorld(), ball, PhysicsKit::Vec3{}, 0.7f);
    // Reads the filter info anew on each call, so the same check serves after the hiding and after
    // the return.
    auto layer = [this] { return PhysicsKit::PhysicsFilter::layerOf(p_.pCharacterProxy->shapePhantom()->filterInfo()); };
    model_.shown = true;
    p_.hidden = false;
    // Both visibility flags and the walk are switched on first, so that the checks below see them
    // change.
    p_.zPlayerFlags |= kPlayerFlagVisible;
    p_.flags |= kEntVisible;
    p_.unsummoning = true;
    // Handing in the partner instead of the human selects the hiding. It answers false, as does a
    // human without a partner, so the result alone does not tell the two apart.
    EXPECT_FALSE(zPlayerSummon::SummonPlayer(&p_, false, nullptr));
    EXPECT_TRUE(p_.hidden);
    EXPECT_FALSE(p_.unsummoning) << "reset";
    EXPECT_EQ(p_.zPlayerFlags & kPlayerFlagVisible, 0u);
    EXPECT_EQ(p_.flags & kEntVisible, 0);
    EXPECT_EQ(layer(), 31) << "off every collision layer";
    EXPECT_FALSE(model_.shown) << "its renderables are out of the scene";
    ASSERT_EQ(Heard("Player Unsummoned"), 1);
    // The call was given only the partner, yet the sender is the human whose summon field points
    // at it.
    EXPECT_EQ(SummonHeard()[0].first, &human_);

    EXPECT_TRUE(zPlayerSummon::SummonPlayer(&human_, false, nullptr));
    EXPECT_EQ(layer(), 13) << "a player again";
    // The player outlives the proxy, so its pointer is cleared as soon as the reference is given
    // up. The ball goes after the proxy built on it, and both go before the world is shut down.
    p_.pCharacterProxy->removeReference();
    p_.pCharacterProxy = nullptr;
    ball->removeReference();
    Physics::HavokShutdown();
}

TEST_F(zPlayerSummonTest, APlayerWithoutAPartnerSummonsNobody) {
    human_.summon = nullptr;
    EXPECT_FALSE(zPlayerSummon::SummonPlayer(&human_, false, nullptr));
    EXPECT_TRUE(p_.hidden);
    EXPECT_TRUE(SummonHeard().empty());
}

// The partner's table leads from its idle into the summon and the hidden actions.
class zPlayerHiddenTest : public VYRNActionTest {
protected:
    // The base set-up runs first because the transitions are added to its table.
    void SetUp() override {
        VYRNActionTest::SetUp();
        summonAction_.AddStandardTransitionsFrom(table_, "Idle01");
        hiddenAction_.AddStandardTransitionsFrom(table_, "Idle01");
        p_.isSummon = true;
        caller_.summon = &p_;
        globals.players = {{&caller_, &p_}, 2};
    }
    void AddActionsUnderTest() override {
        M().Add(&p_, &summonAction_);
        M().Add(&p_, &hiddenAction_);
    }

    zPlayerSummon summonAction_;
    zPlayerHidden hiddenAction_;
    TestVYRNPlayer caller_;
};

TEST_F(zPlayerHiddenTest, AHiddenPartnerWaitsInTheHiddenStateUntilShownAndNothingEntersTheSummon) {
    // The partner is not hidden yet, so neither transition out of the idle may fire.
    Frame(0.1f);
    EXPECT_STREQ(Playing(), "Idle01") << "shown, and the summon's entry never holds";
    // Null arguments will do: the check refuses whatever it is given.
    EXPECT_FALSE(zPlayerSummon::anSummonCheck(nullptr, nullptr, nullptr));
    zPlayerSummon::SummonPlayer(&p_, false, nullptr);
    Frame(0.1f);
    EXPECT_STREQ(Playing(), "Hidden01");
    // Taken once the hidden state is already playing, so the three further frames are compared
    // with a resting place.
    const xVec3 at = frame_.mat.pos;
    for (int i = 0; i < 3; ++i) Frame(0.1f);
    EXPECT_STREQ(Playing(), "Hidden01");
    EXPECT_EQ(frame_.mat.pos.y, at.y) << "it does not move";
    // Clearing the flag directly, with no summon, is enough to let the hidden action go back to
    // the idle on the next frame.
    p_.hidden = false;
    Frame(0.1f);
    EXPECT_STREQ(Playing(), "Idle01");
    EXPECT_EQ(M().currentAction, &idle_);
}

} // namespace
