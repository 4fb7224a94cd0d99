// PID controllers: the derivative's need of a stored error, the time-weighted integral over the ring,
// the ring's wrap, the skipped terms at a zero time step, the feed-forward term and the vector form.
#include "Engine/Game/zPIDController.h"
#include "Engine/Game/zPIDController3.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Feeds scripted updates to the scalar controller and compares the last output and the ring's
// contents with values worked out by hand. Each table row holds gains, a feed-forward term and its
// steps. A new controller is reset, given the feed-forward term and then stepped in order. The
// vector form is checked against three scalar controllers run with the same gains and steps.
struct PIDTestStep {
    float target;
    float current;
    float dt;
};

struct PIDTestCase {
    const char* what;
    float kP, kI, kD;
    float feedForward;
    std::vector<PIDTestStep> steps;
    float lastOut;          // the output of the last step
    // The first update fills entry 0 and the ring has 16 entries, so n updates end at (n - 1) mod
    // 16: 20 updates give 19 mod 16 = 3.
    int32_t lastPos;        // the newest entry after the last step
};

std::vector<PIDTestStep> PIDTestRepeat(PIDTestStep step, int times) { return std::vector<PIDTestStep>(static_cast<size_t>(times), step); }

TEST(zPIDControllerTest, Table) {
    // The error is current minus target. In the last row it is 1.9 - 2 = -0.1, so the output is -5
    // (-0.1) + 1 = 1.5.
    const PIDTestCase cases[] = {
        {"right after Reset there is no derivative", 2.0f, 0.0f, 1.0f, 0.0f, {{0.0f, 1.0f, 0.5f}}, -2.0f, 0},
        // -kP e - kD (e - e_prev) / dt = -1 - (0.5 - 1) / 0.5
        {"the second update has the derivative", 2.0f, 0.0f, 1.0f, 0.0f, {{0.0f, 1.0f, 0.5f}, {0.0f, 0.5f, 0.5f}}, 0.0f, 1},
        {"a constant error over 20 equal steps gives an integral of -kI e", 0.0f, 3.0f, 0.0f, 0.0f, PIDTestRepeat({1.0f, 3.0f, 0.1f}, 20), -6.0f, 3},
        {"the 17th update wraps to entry 0", 1.0f, 0.0f, 0.0f, 0.0f, PIDTestRepeat({0.0f, 1.0f, 0.1f}, 17), -1.0f, 0},
        {"dt 0 on the first update skips the integral (W = 0)", 0.0f, 1.0f, 0.0f, 0.0f, {{0.0f, 4.0f, 0.0f}}, 0.0f, 0},
        {"dt 0 skips the derivative", 0.0f, 0.0f, 1.0f, 0.0f, {{0.0f, 1.0f, 0.1f}, {0.0f, 5.0f, 0.0f}}, 0.0f, 1},
        {"gains of 0 or less switch the terms off", 1.0f, -1.0f, -1.0f, 0.0f, {{0.0f, 1.0f, 0.1f}, {0.0f, 3.0f, 0.1f}}, -3.0f, 1},
        {"the feed-forward term is added", 5.0f, 0.0f, 0.0f, 1.0f, {{2.0f, 1.9f, 1.0f / 60.0f}}, 1.5f, 0},
    };
    for (const PIDTestCase& c : cases) {
        zPIDController pid;
        pid.Reset(c.kP, c.kI, c.kD);
        // This has to follow Reset, which sets the feed-forward term back to 0.
        pid.SetEstimatedDestSpeed(c.feedForward);
        // No row expects 99, so an Update that leaves the output unwritten fails the comparison.
        float out = 99.0f;
        for (const PIDTestStep& s : c.steps) pid.Update(out, s.target, s.current, s.dt);
        EXPECT_NEAR(out, c.lastOut, 1e-5f) << c.what;
        EXPECT_EQ(pid.lastPos, c.lastPos) << c.what;
    }
}

TEST(zPIDControllerTest, TheRingKeepsTheErrorsAndStepsAndResetEmptiesIt) {
    zPIDController pid;
    pid.Reset(1.0f, 1.0f, 1.0f);
    pid.SetEstimatedDestSpeed(2.0f);
    float out = 0.0f;
    // Error k is stored with step 0.01 (k + 1), so each entry tells which update wrote it: the
    // 17th has k = 16 and step 0.17.
    for (int k = 0; k < 17; ++k) pid.Update(out, 0.0f, static_cast<float>(k), 0.01f * static_cast<float>(k + 1));
    EXPECT_FLOAT_EQ(pid.errorsArray[0], 16.0f); // the 17th error took the oldest entry
    EXPECT_FLOAT_EQ(pid.dtArray[0], 0.17f);
    EXPECT_FLOAT_EQ(pid.errorsArray[1], 1.0f);
    pid.Reset(1.0f, 0.0f, 0.0f);
    // At -1 the next update advances to entry 0.
    EXPECT_EQ(pid.lastPos, -1);
    EXPECT_EQ(pid.estimatedDestSpeed, 0.0f);
    for (int k = 0; k < kPIDHistory; ++k) EXPECT_EQ(pid.errorsArray[k], 0.0f);
}

TEST(zPIDControllerTest, TheVectorFormWorksComponentByComponent) {
    zPIDController3 pid;
    pid.Reset(2.0f, 1.0f, 0.5f);
    const xVec3 target{1.0f, 2.0f, 3.0f};
    const xVec3 first{2.0f, 2.0f, 1.0f};
    const xVec3 second{1.5f, 2.0f, 2.0f};
    xVec3 out{};
    pid.Update(out, &target, &first, 0.5f);
    pid.Update(out, &target, &second, 0.5f);
    for (int axis = 0; axis < 3; ++axis) {
        zPIDController scalar;
        scalar.Reset(2.0f, 1.0f, 0.5f);
        // The index walks from x to y and z, which relies on the three floats lying one after
        // another in xVec3.
        const float t = (&target.x)[axis];
        float expected = 0.0f;
        scalar.Update(expected, t, (&first.x)[axis], 0.5f);
        scalar.Update(expected, t, (&second.x)[axis], 0.5f);
        EXPECT_FLOAT_EQ((&out.x)[axis], expected) << axis;
    }
    // x: -2 (0.5) - 1 (0.5 0.5 + 1 0.5) / 1 - 0.5 (0.5 - 1) / 0.5
    EXPECT_FLOAT_EQ(out.x, -1.0f - 0.75f + 0.5f);
}

} // namespace
