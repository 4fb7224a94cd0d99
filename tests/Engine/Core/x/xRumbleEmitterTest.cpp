/*
 * Checks how strongly a rumble effect is felt, first over time and then by place, and how events
 * start and stop it. The curve test calls the effect values directly; the emitter tests ask a
 * sphere or a box for the intensity at a point. The event tests send play events through an
 * effect's eventFunc and read the manager's live slots to see which ports were served. Emitters
 * and effects read their records through pointers, so a test may change a record after Init and
 * see the change at the next call.
 */
#include "Engine/Core/x/xRumbleEmitter.h"

#include "Engine/Core/x/xTRC.h"
#include "RumbleTestSupport.h"

#include <cmath>

namespace {

using xRumbleEmitterTest = RumbleTest;

TEST(xRumbleCurveTest, CurvesGiveTheirFactorsAtTheirTimes) {
    struct Case {
        uint8_t type;
        float param1, param2, t, duration, factor;
    };
    // With a pulse of 0.2 on and 0.3 off, 0.1 is on, 0.3 is off, and 0.6 is on again, being 0.1
    // into the second period. A fade-out of 0.5 in a 2 second effect starts at 1.5, so 1.75 gives
    // 0.25 / 0.5 = 0.5. A type outside the known ones, such as 7, gives 0.
    const Case cases[] = {
        {xRumble::kRumbleConstant, 0.0f, 0.0f, 1.3f, 2.0f, 1.0f},
        {xRumble::kRumblePulse, 0.2f, 0.3f, 0.1f, 2.0f, 1.0f},
        {xRumble::kRumblePulse, 0.2f, 0.3f, 0.3f, 2.0f, 0.0f},
        {xRumble::kRumblePulse, 0.2f, 0.3f, 0.6f, 2.0f, 1.0f},
        {xRumble::kRumbleOscillation, 2.0f, 0.0f, 0.0f, 2.0f, 0.0f},
        {xRumble::kRumbleOscillation, 2.0f, 0.0f, 0.25f, 2.0f, 1.0f},
        {xRumble::kRumbleOscillation, 2.0f, 0.0f, 0.5f, 2.0f, 0.0f},
        {xRumble::kRumbleFadeOut, 0.5f, 0.0f, 1.0f, 2.0f, 1.0f},
        {xRumble::kRumbleFadeOut, 0.5f, 0.0f, 1.75f, 2.0f, 0.5f},
        {xRumble::kRumbleFadeOut, 0.5f, 0.0f, 2.0f, 2.0f, 0.0f},
        {xRumble::kRumbleFadeIn, 0.5f, 0.0f, 0.25f, 2.0f, 0.5f},
        {xRumble::kRumbleFadeIn, 0.5f, 0.0f, 0.5f, 2.0f, 1.0f},
        {xRumble::kRumbleFadeIn, 0.5f, 0.0f, 1.5f, 2.0f, 1.0f},
        {7, 0.5f, 0.0f, 0.5f, 2.0f, 0.0f},
        // No period, no fade length: full strength, never a division by zero.
        {xRumble::kRumblePulse, 0.0f, 0.0f, 0.3f, 2.0f, 1.0f},
        {xRumble::kRumbleFadeOut, 0.0f, 0.0f, 2.0f, 2.0f, 1.0f},
        {xRumble::kRumbleFadeOut, -1.0f, 0.0f, 1.9f, 2.0f, 1.0f},
        {xRumble::kRumbleFadeIn, 0.0f, 0.0f, 0.0f, 2.0f, 1.0f},
    };
    for (const Case& c : cases) {
        // The effect's own intensity is 1, so the result can be compared with the bare factor.
        xRumble::effectAsset a = RumbleValues(c.duration, 1.0f, c.type);
        a.param1 = c.param1;
        a.param2 = c.param2;
        EXPECT_NEAR(a.GetIntensity(c.t, c.duration), c.factor, 1e-5f) << "type " << int{c.type} << " at " << c.t;
    }
}

// Owns the record and the values beside the emitter that points at them, so all three live equally
// long. A copy of this struct would hold an emitter still pointing into the source.
struct SphereRecord {
    Zozu::Rumble_Spherical_Emitter record{};
    xRumble::effectAsset values = RumbleValues(1.0f, 0.8f);
    xRumble::sphericalEmitter emitter;

    SphereRecord(float radius, xVec3 centre, bool fallOff, bool onY) {
        record.radius = radius;
        record.position[0] = centre.x;
        record.position[1] = centre.y;
        record.position[2] = centre.z;
        record.fallOff = fallOff;
        record.onlyRumbleOnY = onY;
        emitter.Init(&record, &values);
    }
    bool At(xVec3 p, float& v) const { return emitter.GetIntensity(p, v); }
};

// Fall-off is linear in distance: at 5 of radius 10 the intensity is 0.8 * (1 - 0.5) = 0.4. The
// edge itself counts as inside with intensity 0; beyond it the call returns false and also writes
// 0.
TEST_F(xRumbleEmitterTest, ASphereFallsOffToItsEdgeAndReachesNoFurther) {
    SphereRecord s(10.0f, {0.0f, 0.0f, 0.0f}, true, false);
    float v = -1.0f;
    EXPECT_TRUE(s.At({5.0f, 0.0f, 0.0f}, v));
    EXPECT_NEAR(v, 0.4f, 1e-6f);
    EXPECT_TRUE(s.At({0.0f, 10.0f, 0.0f}, v));
    EXPECT_EQ(v, 0.0f);
    EXPECT_FALSE(s.At({0.0f, 0.0f, 10.01f}, v));
    EXPECT_EQ(v, 0.0f);

    SphereRecord flat(10.0f, {0.0f, 0.0f, 0.0f}, false, false);
    EXPECT_TRUE(flat.At({5.0f, 0.0f, 0.0f}, v));
    EXPECT_FLOAT_EQ(v, 0.8f);
    // Takes effect without another Init. The point at 105 is then 5 from the centre, and the old
    // point is 95 away.
    flat.emitter.UpdatePosition({100.0f, 0.0f, 0.0f});
    EXPECT_FALSE(flat.At({5.0f, 0.0f, 0.0f}, v)) << "the sphere follows its new centre";
    EXPECT_TRUE(flat.At({105.0f, 0.0f, 0.0f}, v));
}

// The radius of 100 keeps every point well inside the sphere, so only the height decides. Around a
// centre at height 10, 9.5 is in the band and 8.5 is not.
TEST_F(xRumbleEmitterTest, ASphereOnlyAtItsHeightHoldsABandAroundTheCentreAndNeverDividesByZero) {
    SphereRecord s(100.0f, {0.0f, 10.0f, 0.0f}, false, true);
    float v = 0.0f;
    EXPECT_TRUE(s.At({0.0f, 9.5f, 0.0f}, v));
    EXPECT_FALSE(s.At({0.0f, 8.5f, 0.0f}, v));
    EXPECT_FALSE(s.At({0.0f, 0.0f, 0.0f}, v)) << "a player at height 0 is out of the band";
    SphereRecord ground(100.0f, {0.0f, 0.0f, 0.0f}, false, true);
    EXPECT_TRUE(ground.At({0.0f, 0.0f, 3.0f}, v)) << "centre and player at height 0";
}

TEST_F(xRumbleEmitterTest, ASphereOnlyOnTheFloorAsksTheFirstPlayersFooting) {
    SphereRecord s(10.0f, {0.0f, 0.0f, 0.0f}, false, false);
    // Set after Init on purpose: the emitter looks at its record on each query. The point is
    // inside the sphere throughout, so the first player's flags alone change the answer.
    s.record.onlyOnFloor = 1;
    float v = 0.0f;
    players_[0].zPlayerFlags = 0;
    EXPECT_FALSE(s.At({1.0f, 0.0f, 0.0f}, v));
    players_[0].zPlayerFlags = kPlayerFlagGroundSupport | kPlayerFlagFloorReady;
    EXPECT_TRUE(s.At({1.0f, 0.0f, 0.0f}, v));
}

// Both corners belong to the box: 0 and 1 are inside, -0.001 and 1.001 are not. Inside, the full
// intensity holds without fall-off; outside, the output is set to 0.
TEST_F(xRumbleEmitterTest, ABoxHoldsItsBoundsAndAFloorOnlyBoxIsFeltNowhere) {
    Zozu::Rumble_Box_Emitter record{};
    for (int i = 0; i < 3; ++i) {
        record.min_Corner[i] = 0.0f;
        record.max_Corner[i] = 1.0f;
    }
    xRumble::effectAsset values = RumbleValues(1.0f, 0.7f);
    xRumble::boxEmitter box;
    box.Init(&record, &values);
    float v = 0.0f;
    EXPECT_TRUE(box.GetIntensity({1.0f, 1.0f, 1.0f}, v));
    EXPECT_FLOAT_EQ(v, 0.7f);
    EXPECT_TRUE(box.GetIntensity({0.0f, 0.5f, 0.0f}, v));
    EXPECT_FALSE(box.GetIntensity({1.0f, 1.0f, 1.001f}, v));
    EXPECT_EQ(v, 0.0f);
    EXPECT_FALSE(box.GetIntensity({-0.001f, 0.5f, 0.5f}, v));
    record.onlyOnFloor = 1;
    // These are the flags that satisfy a floor-only sphere, so the refusal below comes from the
    // box and not from the player's footing.
    players_[0].zPlayerFlags = kPlayerFlagGroundSupport | kPlayerFlagFloorReady;
    EXPECT_FALSE(box.GetIntensity({0.5f, 0.5f, 0.5f}, v));
}

// Gives an effect four players, all in viewport 0, and sends it events as the game would. Results
// are read as a mask of the ports that hold live effects.
class xRumbleEventTest : public RumbleTest {
protected:
    void SetUp() override {
        RumbleTest::SetUp();
        globals.players = {{&players_[0], &players_[1], &players_[2], &players_[3]}, 4};
        for (RumblePlayer& p : players_) p.viewportIndex = 0;
        values_ = RumbleValues(1.0f, 0.5f);
        // The effect reads this copy of the values. Tests that alter the effect must write to
        // record_.effect; a change to values_ would not reach it.
        record_.effect = values_;
        effect_.Init(&record_);
    }
    // The number is one-based: 1 means viewport 0, or player index 0 for the pad event.
    void Send(uint32_t event, int n) {
        Zozu::EventActionPlay param;
        param.param0 = n;
        effect_.eventFunc(nullptr, &effect_, event, &param);
    }
    // Bit i is set when port i has at least one live slot, so 0b0010 means port 1 alone.
    int PortsPlaying() const {
        int mask = 0;
        for (int i = 0; i < xRumble::kRumblePorts; ++i) mask |= LiveSlots(i) ? 1 << i : 0;
        return mask;
    }

    xRumble::effectAsset values_{};
    Zozu::Rumble record_{};
    xRumble::effect effect_;
};

// All four players share viewport 0, and players 1 to 3 each fail for a different reason: an AI
// pad, a hidden player, a disabled pad. Only port 0 is left.
TEST_F(xRumbleEventTest, StartingInAViewportServesEveryHumanVisibleEnabledPlayerOfIt) {
    pads_[1].ai = true;
    players_[2].hidden = true;
    pads_[3].disabled = true;
    players_[0].viewportIndex = 0;
    Send(xRumble::kEventStartRumbleEffect, 1);
    EXPECT_EQ(PortsPlaying(), 0b0001);
    Send(xRumble::kEventStopRumbleEffect, 1);
    EXPECT_EQ(PortsPlaying(), 0);
    Send(xRumble::kEventStartRumbleEffect, 2);
    EXPECT_EQ(PortsPlaying(), 0) << "nobody is in viewport 1";
}

// A focusType of 2 picks player index 1, hence mask 0b0010, though the event's own parameter is 1.
TEST_F(xRumbleEventTest, AFocusedEffectServesOnlyThePlayerOfItsIndex) {
    record_.effect.focusType = 2;
    Send(xRumble::kEventStartRumbleEffect, 1);
    EXPECT_EQ(PortsPlaying(), 0b0010);
    Send(xRumble::kEventStopRumbleEffect, 1);
    EXPECT_EQ(PortsPlaying(), 0);
}

TEST_F(xRumbleEventTest, ParametersOutsideOneToFourAndUnknownEventsAreIgnored) {
    for (int n : {0, 5, -1}) Send(xRumble::kEventStartRumbleEffect, n);
    Send(0x12345678u, 1);
    // An event without a parameter block must be ignored too, as there is no number to read.
    effect_.eventFunc(nullptr, &effect_, xRumble::kEventStartRumbleEffect, nullptr);
    EXPECT_EQ(PortsPlaying(), 0);
    xRumble::effect orphan;
    // Set by hand because Init, which would set it along with the record, is deliberately not
    // called.
    orphan.eventFunc = &xRumble::EventCB;
    Zozu::EventActionPlay param;
    param.param0 = 1;
    orphan.eventFunc(nullptr, &orphan, xRumble::kEventStartRumbleEffect, &param);
    EXPECT_EQ(PortsPlaying(), 0) << "an object without an effect record plays nothing";
}

TEST_F(xRumbleEventTest, StartingOnAPlayersPadUsesThePortMappedToThatPlayer) {
    // The map is global, so it is saved here and put back at the end for the tests that follow.
    int saved[kTRCPadSlots];
    for (int i = 0; i < kTRCPadSlots; ++i) saved[i] = gTrcPortPlayerMap[i];
    // Indexed by port, holding a player index or -1 for none. Parameter 2 means player index 1,
    // found at port 2, which gives mask 0b0100.
    const int map[kTRCPadSlots] = {-1, 2, 1, 0};
    for (int i = 0; i < kTRCPadSlots; ++i) gTrcPortPlayerMap[i] = map[i];
    Send(xRumble::kEventStartRumbleOnPlayerPad, 2);
    EXPECT_EQ(PortsPlaying(), 0b0100) << "player index 1 holds port 2";
    // Ends the effect just started; otherwise port 2 would still count as playing in the next
    // check.
    m_.Reset();
    gTrcPortPlayerMap[2] = -1;
    Send(xRumble::kEventStartRumbleOnPlayerPad, 2);
    EXPECT_EQ(PortsPlaying(), 0) << "no port is mapped to player index 1";
    // Parameter 3 means player index 2, which is still mapped to port 1, so only the focus can
    // cause the refusal.
    record_.effect.focusType = 1;
    Send(xRumble::kEventStartRumbleOnPlayerPad, 3);
    EXPECT_EQ(PortsPlaying(), 0) << "a focused effect ignores the event";
    for (int i = 0; i < kTRCPadSlots; ++i) gTrcPortPlayerMap[i] = saved[i];
}

} // namespace
