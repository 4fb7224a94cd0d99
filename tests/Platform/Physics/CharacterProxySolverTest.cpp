/*
 * Exercises the proxy solver by itself, with planes made by hand in place of a physics world. A
 * test adds contact planes, and in some cases listener planes, then integrates one step and checks
 * where the proxy ends, its velocity and which planes held it. The order of adding matters: bit i
 * of the touched and gave-way masks stands for the plane added i-th, and order also settles some
 * conflicts. Planes stay in the solver between steps, so tests that loop over cases clear them
 * first. The last tests ask what ground the planes give and how an NPC's frame is derived from its
 * proxy.
 */
#include "Platform/Physics/CharacterProxySolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace Physics {
namespace {

constexpr float kNear = 1e-5f;
// A component of a unit normal tilted by 45 degrees, and also the cosine of 45 degrees where a
// slope limit is wanted.
const float kHalfRoot2 = std::sqrt(0.5f);
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The normal points from the surface towards the proxy, and the distance is the gap still open
// along it. The defaults describe a resting surface that already touches, so a test names only
// what it changes.
SurfacePlane Surface(Vec3 normal, float distance = 0.0f, Vec3 velocity = {}, int priority = 1, bool dynamicBody = false) {
    SurfacePlane plane;
    plane.normal = normal;
    plane.distance = distance;
    plane.velocity = velocity;
    plane.priority = priority;
    plane.dynamicBody = dynamicBody;
    return plane;
}

// A plane as a camera listener appends it: horizontal unit normal, w of -1, no velocity, priority 2.
SurfacePlane ViewPlane(float nx, float nz) { return Surface({nx, 0.0f, nz}, -1.0f, {}, 2); }

void ExpectVec(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, kNear);
    EXPECT_NEAR(actual.y, expected.y, kNear);
    EXPECT_NEAR(actual.z, expected.z, kNear);
}

// Leaves the segment limit at its default; the test of the limit fills in its own `ProxyStep`.
ProxyStepResult Step(const CharacterProxySolver& solver, Vec3 position, Vec3 velocity, float deltaTime) {
    ProxyStep step;
    step.position = position;
    step.velocity = velocity;
    step.deltaTime = deltaTime;
    return solver.Integrate(step);
}

class CharacterProxySolverTest : public ::testing::Test {
protected:
    // Adds a plane that must be accepted; one with a positive distance is added just the same but
    // lies ahead of the proxy. A failed assertion leaves only this function, not the test that
    // called it.
    void Touch(const SurfacePlane& plane) { ASSERT_EQ(solver.AddContactPlane(plane), AddPlaneResult::Added); }

    CharacterProxySolver solver;
};

TEST_F(CharacterProxySolverTest, FreeMotionKeepsTheWantedVelocity) {
    const ProxyStepResult r = Step(solver, {1, 2, 3}, {2, 0, -1}, 0.5f);
    EXPECT_EQ(r.status, StepStatus::Moved);
    ExpectVec(r.position, {2, 2, 2.5f});
    ExpectVec(r.velocity, {2, 0, -1});
    EXPECT_EQ(r.touchedPlanes, 0u);
    // Motion that meets nothing still counts as one segment.
    EXPECT_EQ(r.segments, 1);
}

// One touching plane: the part of the velocity into it goes, the rest slides on.
TEST_F(CharacterProxySolverTest, SlidesAlongOnePlane) {
    struct Case {
        const char* name;
        Vec3 normal;
        Vec3 wanted;
        Vec3 expected;
    };
    // The velocity loses its share along the normal only if that share points into the plane. For
    // the slanted wall the share is -0.7071, and taking it out of (1, 0, 0) leaves (0.5, 0, -0.5).
    // Leaving the floor has a share of +4, so nothing is cut.
    const Case cases[] = {
        {"floor", {0, 1, 0}, {3, -10, 0}, {3, 0, 0}},
        {"wall", {-1, 0, 0}, {2, 0, 2}, {0, 0, 2}},
        {"slanted wall", {-kHalfRoot2, 0, -kHalfRoot2}, {1, 0, 0}, {0.5f, 0, -0.5f}},
        {"leaving the floor", {0, 1, 0}, {1, 4, 0}, {1, 4, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        solver.ClearPlanes();
        Touch(Surface(c.normal));
        const ProxyStepResult r = Step(solver, {0, 0, 0}, c.wanted, 0.1f);
        ExpectVec(r.velocity, c.expected);
        ExpectVec(r.position, c.expected * 0.1f);
    }
}

// Both normals lie in the xy plane, so the planes meet along z. Sliding on the second alone gives
// (-0.16, -0.12, 2), which still runs into the first; only the part along the shared line, (0, 0,
// 2), suits both.
TEST_F(CharacterProxySolverTest, RunsAlongTheCreaseOfTwoPlanes) {
    Touch(Surface({0.6f, 0.8f, 0}));
    Touch(Surface({-0.6f, 0.8f, 0}));
    const ProxyStepResult r = Step(solver, {0, 0, 0}, {0.5f, -1, 2}, 1.0f);
    ExpectVec(r.velocity, {0, 0, 2});
    ExpectVec(r.position, {0, 0, 2});
    EXPECT_EQ(r.touchedPlanes, 0b11u);
}

TEST_F(CharacterProxySolverTest, StopsInTheCornerOfThreePlanes) {
    Touch(Surface({0, 1, 0}));
    Touch(Surface({-1, 0, 0}));
    Touch(Surface({0, 0, -1}));
    const ProxyStepResult r = Step(solver, {5, 6, 7}, {1, -1, 1}, 1.0f);
    ExpectVec(r.velocity, {0, 0, 0});
    ExpectVec(r.position, {5, 6, 7});
    EXPECT_EQ(r.touchedPlanes, 0b111u);
    // Standing still satisfies all three planes, so none has to be dropped.
    EXPECT_EQ(r.gaveWayPlanes, 0u);
}

TEST_F(CharacterProxySolverTest, ARisingPlatformCarriesTheProxy) {
    Touch(Surface({0, 1, 0}, 0.0f, {0, 2, 0}));
    const ProxyStepResult r = Step(solver, {0, 0, 0}, {1, -3, 0}, 0.5f);
    // The velocity into a plane is judged relative to the plane: falling at 3 onto a floor rising
    // at 2 closes at 5, and taking that away leaves the proxy rising with the floor.
    ExpectVec(r.velocity, {1, 2, 0});
    ExpectVec(r.position, {0.5f, 1, 0});
}

// A wall 1 ahead, approached at 4 a second: reached after a quarter of the step, then slid along.
TEST_F(CharacterProxySolverTest, APlaneReachedPartWayStopsTheMotionIntoIt) {
    Touch(Surface({-1, 0, 0}, 1.0f));
    const ProxyStepResult r = Step(solver, {0, 0, 0}, {4, 0, 3}, 1.0f);
    EXPECT_EQ(r.status, StepStatus::Moved);
    // The first quarter second takes the proxy to (1, 0, 0.75); the other three quarters at 3
    // along z add 2.25.
    ExpectVec(r.position, {1, 0, 3});
    ExpectVec(r.velocity, {0, 0, 3});
    EXPECT_EQ(r.segments, 2);
    EXPECT_EQ(r.touchedPlanes, 1u);
}

TEST_F(CharacterProxySolverTest, APlaneOutOfReachWithinTheStepIsNotTouched) {
    // At 4 a second this wall is 1.25 seconds away, longer than the step.
    Touch(Surface({-1, 0, 0}, 5.0f));
    const ProxyStepResult r = Step(solver, {0, 0, 0}, {4, 0, 3}, 1.0f);
    ExpectVec(r.position, {4, 0, 3});
    EXPECT_EQ(r.touchedPlanes, 0u);
}

// A floor 0.5 below rising at 1 meets a proxy falling at 1 after a quarter second and lifts it
// for the rest of the step.
TEST_F(CharacterProxySolverTest, AMovingPlaneIsReachedWhereItHasMovedTo) {
    Touch(Surface({0, 1, 0}, 0.5f, {0, 1, 0}));
    const ProxyStepResult r = Step(solver, {0, 0, 0}, {0, -1, 0}, 1.0f);
    // The gap of 0.5 closes at 1 + 1 = 2 a second. The proxy is at -0.25 when they meet, then
    // rises 0.75 with the floor.
    ExpectVec(r.position, {0, 0.5f, 0});
    ExpectVec(r.velocity, {0, 1, 0});
    EXPECT_EQ(r.segments, 2);
}

TEST_F(CharacterProxySolverTest, NoTimeLeavesPositionAndVelocityUntouched) {
    Touch(Surface({0, 1, 0}));
    // A NaN time counts as no time here and gives back the velocity as it was, while an infinite
    // one is refused and gives back zero; see AStepThatIsNotFiniteIsRefused.
    for (float deltaTime : {0.0f, -0.25f, kNaN}) {
        const ProxyStepResult r = Step(solver, {1, 2, 3}, {4, -5, 6}, deltaTime);
        EXPECT_EQ(r.status, StepStatus::Untouched);
        ExpectVec(r.position, {1, 2, 3});
        ExpectVec(r.velocity, {4, -5, 6});
    }
}

// A listener's planes hold the proxy like contact planes; a negative distance only stops the proxy
// from going further in, it does not throw it back.
TEST_F(CharacterProxySolverTest, ListenerPlanesHoldTheProxy) {
    Touch(Surface({0, 1, 0}));
    ASSERT_EQ(solver.AppendExtraPlane(ViewPlane(-1, 0)), AddPlaneResult::Added);
    const ProxyStepResult r = Step(solver, {0, 0, 0}, {1, -1, 1}, 1.0f);
    ExpectVec(r.velocity, {0, 0, 1});
    // x stays at 0 although the listener's plane has the distance -1: the proxy is not pushed out
    // by that 1.
    ExpectVec(r.position, {0, 0, 1});
    EXPECT_EQ(r.touchedPlanes, 0b11u);
}

TEST_F(CharacterProxySolverTest, SevenListenerPlanesAreAcceptedAndAnEighthRefused) {
    Touch(Surface({0, 1, 0}));
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(solver.AppendExtraPlane(ViewPlane(-1, 0)), AddPlaneResult::Added) << i;
    }
    EXPECT_EQ(solver.AppendExtraPlane(ViewPlane(-1, 0)), AddPlaneResult::Full);
    // One contact plane and seven from listeners; the refused one is not counted.
    EXPECT_EQ(solver.PlaneCount(), 8);
    // The listeners' room is their own: contact planes still fit.
    EXPECT_EQ(solver.AddContactPlane(Surface({0, 0, 1})), AddPlaneResult::Added);
    // Clearing drops both kinds of plane and gives the listeners their room back.
    solver.ClearPlanes();
    EXPECT_EQ(solver.PlaneCount(), 0);
    EXPECT_EQ(solver.AppendExtraPlane(ViewPlane(-1, 0)), AddPlaneResult::Added);
}

TEST_F(CharacterProxySolverTest, UnusablePlanesAreRefusedAndOthersMadeUnit) {
    EXPECT_EQ(solver.AddContactPlane(Surface({kNaN, 1, 0})), AddPlaneResult::NotFinite);
    EXPECT_EQ(solver.AddContactPlane(Surface({0, 1, 0}, kNaN)), AddPlaneResult::NotFinite);
    EXPECT_EQ(solver.AppendExtraPlane(Surface({0, 1, 0}, 0.0f, {0, INFINITY, 0})), AddPlaneResult::NotFinite);
    EXPECT_EQ(solver.AddContactPlane(Surface({0, 0, 0})), AddPlaneResult::ZeroNormal);
    // Refused planes leave nothing behind, so the next accepted one becomes plane 0.
    EXPECT_EQ(solver.PlaneCount(), 0);
    // The length is 5, so the stored normal is (0, 0.6, 0.8).
    Touch(Surface({0, 3, 4}));
    ExpectVec(solver.Plane(0).normal, {0, 0.6f, 0.8f});
}

TEST_F(CharacterProxySolverTest, AStepThatIsNotFiniteIsRefused) {
    struct Case {
        Vec3 position;
        Vec3 velocity;
        float deltaTime;
    };
    // The last case has only finite input, but 3e38 * 10 is beyond the largest float, about
    // 3.4e38, so the result has to be checked as well as the input.
    const Case cases[] = {
        {{kNaN, 0, 0}, {1, 0, 0}, 1.0f},
        {{0, 0, 0}, {1, kNaN, 0}, 1.0f},
        {{0, 0, 0}, {1, 0, 0}, INFINITY},
        {{0, 0, 0}, {3e38f, 0, 0}, 10.0f}, // finite in, but the way out overflows
    };
    for (const Case& c : cases) {
        const ProxyStepResult r = Step(solver, c.position, c.velocity, c.deltaTime);
        EXPECT_EQ(r.status, StepStatus::Refused);
        // Compared as bytes because a NaN never equals itself; a refused step returns the very
        // position it was given.
        EXPECT_EQ(std::memcmp(&r.position, &c.position, sizeof(Vec3)), 0);
        ExpectVec(r.velocity, {0, 0, 0});
    }
}

// Parallel planes have no line in common to slide along, so they must be settled without a crease.
// Of the three floors the one rising at 1 asks for the most and sets y to 1. The two opposite
// walls are at rest and agree on x = 0, so neither has to give way, and z stays free.
TEST_F(CharacterProxySolverTest, ParallelPlanesGiveTheTighterOne) {
    Touch(Surface({0, 1, 0}));
    Touch(Surface({0, 1, 0}));
    Touch(Surface({0, 1, 0}, 0.0f, {0, 1, 0}));
    Touch(Surface({-1, 0, 0}));
    Touch(Surface({1, 0, 0}));
    const ProxyStepResult r = Step(solver, {0, 0, 0}, {2, -1, 1}, 1.0f);
    ExpectVec(r.velocity, {0, 1, 1});
}

// Two walls closing in cannot both be kept: one gives way.
TEST_F(CharacterProxySolverTest, ConflictingPlanesGiveWayInOrder) {
    struct Case {
        const char* name;
        int leftPriority, rightPriority;
        bool leftDynamic, rightDynamic;
        Vec3 expected;
        uint64_t gaveWay;
    };
    // The left wall asks for an x velocity of at least 1, the right one for at most -1. The lower
    // priority gives way first; at equal priority the dynamic body does, and if that is equal too,
    // the one added last. In the third case the left wall is dynamic but still stays, because
    // priority is looked at before that. The expected velocity is that of the wall that stays.
    const Case cases[] = {
        {"the last added", 1, 1, false, false, {1, 0, 0}, 0b10},
        {"the dynamic body", 1, 1, true, false, {-1, 0, 0}, 0b01},
        {"the lower priority", 2, 1, true, false, {1, 0, 0}, 0b10},
        {"the lower priority, added first", 1, 2, false, false, {-1, 0, 0}, 0b01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        solver.ClearPlanes();
        Touch(Surface({1, 0, 0}, 0.0f, {1, 0, 0}, c.leftPriority, c.leftDynamic));
        Touch(Surface({-1, 0, 0}, 0.0f, {-1, 0, 0}, c.rightPriority, c.rightDynamic));
        const ProxyStepResult r = Step(solver, {0, 0, 0}, {0, 0, 0}, 1.0f);
        EXPECT_EQ(r.status, StepStatus::Moved);
        ExpectVec(r.velocity, c.expected);
        EXPECT_EQ(r.gaveWayPlanes, c.gaveWay);
        // A plane that gave way is not reported as touched, so the two masks never share a bit
        // here.
        EXPECT_EQ(r.touchedPlanes, 0b11 ^ c.gaveWay);
    }
}

TEST_F(CharacterProxySolverTest, TheSegmentCapEndsTheStepWhereItGot) {
    Touch(Surface({-1, 0, 0}, 1.0f));
    ProxyStep step;
    step.velocity = {4, 0, 3};
    step.deltaTime = 1.0f;
    // The same motion as in APlaneReachedPartWayStopsTheMotionIntoIt, which needs two segments.
    // With one allowed the proxy stops where it meets the wall, after a quarter second, and the
    // rest of the time is not used.
    step.maxSegments = 1;
    const ProxyStepResult r = solver.Integrate(step);
    EXPECT_EQ(r.status, StepStatus::SegmentCap);
    EXPECT_EQ(r.segments, 1);
    ExpectVec(r.position, {1, 0, 0.75f});
}

// Every plane the solver holds, all touching, spread round a pit: the proxy stays, and the same
// step solved twice gives the same bits.
TEST_F(CharacterProxySolverTest, AFullSetOfTouchingPlanesEndsAndRepeatsExactly) {
    // Steps of 0.7 radians go round the circle without lining up, and the growing y makes each
    // tilt differ. The normals are not of unit length here; the solver makes them so.
    for (int i = 0; i < CharacterProxySolver::kMaxContactPlanes; ++i) {
        const float angle = 0.7f * static_cast<float>(i);
        Touch(Surface({std::cos(angle), 0.3f + 0.02f * static_cast<float>(i), std::sin(angle)}, 0.0f, {0, 0.01f, 0}));
    }
    for (int i = 0; i < 7; ++i) {
        ASSERT_EQ(solver.AppendExtraPlane(ViewPlane(std::cos(1.1f * static_cast<float>(i)), std::sin(1.1f * static_cast<float>(i)))),
                  AddPlaneResult::Added);
    }
    const ProxyStepResult first = Step(solver, {1, 2, 3}, {3, -9, -2}, 1.0f / 60.0f);
    const ProxyStepResult second = Step(solver, {1, 2, 3}, {3, -9, -2}, 1.0f / 60.0f);
    EXPECT_EQ(first.status, StepStatus::Moved);
    EXPECT_TRUE(IsFinite(first.position));
    // The squared speed going in is 94, so this shows that the planes took nearly all of it.
    EXPECT_LT(LengthSquared(first.velocity), 1.0f);
    // Compared bit for bit, not within a tolerance. Both steps use the same solver, so this also
    // shows that one step leaves nothing behind that changes the next.
    EXPECT_EQ(std::memcmp(&first.position, &second.position, sizeof(Vec3)), 0);
    EXPECT_EQ(std::memcmp(&first.velocity, &second.velocity, sizeof(Vec3)), 0);
    EXPECT_EQ(first.touchedPlanes, second.touchedPlanes);
}

TEST_F(CharacterProxySolverTest, SupportTable) {
    const float maxSlopeCosine = kHalfRoot2; // 45 degrees
    const float cos30 = std::sqrt(3.0f) / 2.0f;
    struct Case {
        const char* name;
        // Only the first `planeCount` entries are added; the others are just defaults.
        SurfacePlane planes[2];
        int planeCount;
        SupportState expected;
    };
    // The y of a normal is the cosine of its slope: 0.866 is 30 degrees and within the limit, 0.5
    // is 60 degrees and too steep. Two such steep slopes facing each other leave no way down, so
    // together they support. A floor still 0.5 away gives nothing, nor does a wall or a ceiling.
    const Case cases[] = {
        {"flat", {Surface({0, 1, 0})}, 1, SupportState::Supported},
        {"gentle slope", {Surface({0.5f, cos30, 0})}, 1, SupportState::Supported},
        {"steep slope", {Surface({cos30, 0.5f, 0})}, 1, SupportState::Sliding},
        {"wedged between two steep slopes", {Surface({cos30, 0.5f, 0}), Surface({-cos30, 0.5f, 0})}, 2, SupportState::Supported},
        {"nothing", {}, 0, SupportState::Unsupported},
        {"floor not reached yet", {Surface({0, 1, 0}, 0.5f)}, 1, SupportState::Unsupported},
        {"wall", {Surface({1, 0, 0})}, 1, SupportState::Unsupported},
        {"ceiling", {Surface({0, -1, 0})}, 1, SupportState::Unsupported},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        solver.ClearPlanes();
        for (int i = 0; i < c.planeCount; ++i) {
            Touch(c.planes[i]);
        }
        EXPECT_EQ(solver.CheckSupport({0, -1, 0}, maxSlopeCosine).state, c.expected);
        // The yes-or-no form counts sliding as ground as well.
        EXPECT_EQ(CheckGroundSupport(solver, maxSlopeCosine), c.expected != SupportState::Unsupported);
    }
}

TEST_F(CharacterProxySolverTest, SupportReportsTheGroundOrKeepsTheDefaults) {
    Touch(Surface({1, 0, 0}));
    // Added after a wall, so the ground is found by how it holds the proxy and not by coming
    // first. Lying 0.01 inside it still counts as touching.
    Touch(Surface({0, 1, 0}, -0.01f, {2, 0, 0}, 1, true));
    // The direction need not be of unit length.
    const SurfaceSupport ground = solver.CheckSupport({0, -2, 0}, 0.7f);
    EXPECT_EQ(ground.state, SupportState::Supported);
    ExpectVec(ground.normal, {0, 1, 0});
    ExpectVec(ground.velocity, {2, 0, 0});
    EXPECT_FLOAT_EQ(ground.distance, -0.01f);
    EXPECT_TRUE(ground.dynamicBody);

    // Up, where neither plane holds the proxy, no direction at all, and one that is not a number:
    // each gives the defaults, whose normal is (0, 0, 1) and not an upward one, so the state has
    // to be checked before the normal is used.
    for (Vec3 direction : {Vec3{0, 1, 0}, Vec3{0, 0, 0}, Vec3{kNaN, -1, 0}}) {
        const SurfaceSupport none = solver.CheckSupport(direction, 0.7f);
        EXPECT_EQ(none.state, SupportState::Unsupported);
        ExpectVec(none.normal, {0, 0, 1});
        ExpectVec(none.velocity, {0, 0, 0});
        EXPECT_EQ(none.distance, 0.0f);
    }
}

// The slope limit is the caller's: the same slope supports one owner and lets another slide.
TEST_F(CharacterProxySolverTest, TheSlopeLimitBelongsToTheCaller) {
    // The slope's cosine is 0.8, about 37 degrees: above a limit of 0.7, below one of 0.9.
    Touch(Surface({0.6f, 0.8f, 0}));
    EXPECT_EQ(solver.CheckSupport({0, -1, 0}, 0.7f).state, SupportState::Supported);
    EXPECT_EQ(solver.CheckSupport({0, -1, 0}, 0.9f).state, SupportState::Sliding);
}

TEST(NpcFrameFromProxyTest, TheFrameSitsATenthBelowTheProxyAndLooksDownItsOwnAxis) {
    const NpcFrame upright = NpcFrameFromProxy({1, 2, 3}, {4, 5, 6}, {0, 1, 0});
    ExpectVec(upright.position, {1, 1.9f, 3});
    ExpectVec(upright.velocity, {4, 5, 6});
    ExpectVec(upright.supportDirection, {0, -1, 0});

    // The tenth is taken off along the world's y even when the proxy leans; only the support
    // direction follows the lean, as the proxy's up axis reversed.
    const NpcFrame tilted = NpcFrameFromProxy({1, 2, 3}, {0, 0, 0}, {kHalfRoot2, kHalfRoot2, 0});
    ExpectVec(tilted.position, {1, 1.9f, 3});
    ExpectVec(tilted.supportDirection, {-kHalfRoot2, -kHalfRoot2, 0});
}

// An NPC on a slope that only lets it slide still stands.
TEST_F(CharacterProxySolverTest, AnNpcOnASlidingSlopeStands) {
    // A cosine of 0.6 is about 53 degrees, past the 45-degree limit passed below.
    Touch(Surface({0.8f, 0.6f, 0}));
    const NpcFrame frame = NpcFrameFromProxy({0, 1, 0}, {0, 0, 0}, {0, 1, 0});
    const SurfaceSupport support = solver.CheckSupport(frame.supportDirection, kHalfRoot2);
    EXPECT_EQ(support.state, SupportState::Sliding);
    EXPECT_TRUE(CountsAsSupported(support.state));
}

} // namespace
} // namespace Physics
