// The view constrainer: the walls and tether, the view-band test of a position and of the players,
// the player centre, the camera corrections and the view planes of a proxy solve.
#include "Engine/Game/zPlayerConstrainer.h"
#include "Platform/Physics/CharacterProxySolver.h"
#include "zCommonPlayerTestSupport.h"

#include <cmath>

namespace {
// A camera that stays where the test puts it.
class StillCamera : public xCam {
public:
    void update(zScene*, float) override {}
};

// Tolerance for results that go through sines, roots and rotations; values that are only stored
// are compared exactly.
constexpr float kViewNear = 1e-4f;
constexpr float kViewHalfPi = 1.5707963f;

// Replaces two state queries by plain fields, so a case can put the player on a vine or into a
// switch lock without playing the actions that lead there.
class ConstrainedPlayer : public TestCommonPlayer {
public:
    bool HoldsVine() const override { return vine; }
    bool IsSwitchLock() override { return switchLock; }
    bool vine = false;
    bool switchLock = false;
};

void ExpectViewVec(const xVec3& actual, const xVec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, kViewNear);
    EXPECT_NEAR(actual.y, expected.y, kViewNear);
    EXPECT_NEAR(actual.z, expected.z, kViewNear);
}

class zPlayerConstrainerTest : public CommonPlayerTest {
protected:
    void SetUp() override {
        CommonPlayerTest::SetUp();
        // The walls, tether, stored centre and width shares are static and outlive a case, so they
        // are set here and put back again in TearDown.
        zPlayerConstrainer::SetConstraints(5.0f, 30.0f);
        zPlayerConstrainer::SetTether(0.6f);
        zPlayerConstrainer::lastGoodPlayerCenter = {0.0f, 0.0f, 0.0f};
        // 0 means not worked out yet. The first use fills in the share and later uses keep it, so
        // a value left by another case would be taken as it is.
        zPlayerConstrainer::fovWScaleMatrix = zPlayerConstrainer::fovWScalePlanes = 0.0f;
        camera_.camGroup.fov = 1.0f;
        for (int i = 0; i < 3; ++i) {
            // Identity puts the player at the origin, looking along +z. Place later changes only
            // the position in mat and leaves oldmat alone.
            frames_[i].mat = frames_[i].oldmat = Identity();
            players_[i].frame = &frames_[i];
            // Without this flag a player does not count for the view test, which one case uses to
            // leave the third player out.
            players_[i].zPlayerFlags |= kPlayerFlagCameraFocus;
        }
    }
    void TearDown() override {
        for (ConstrainedPlayer& q : players_) {
            // The frames belong to the fixture and are destroyed before the players, being
            // declared after them, and the current action may be a local of a case that has
            // already ended. Both pointers are dropped before that matters.
            q.frame = nullptr;
            q.actionManager.currentAction = nullptr;
        }
        zPlayerConstrainer::SetConstraints(5.0f, 30.0f);
        zPlayerConstrainer::SetTether(0.6f);
        zPlayerConstrainer::lastGoodPlayerCenter = {0.0f, 0.0f, 0.0f};
        zPlayerConstrainer::fovWScaleMatrix = zPlayerConstrainer::fovWScalePlanes = 0.0f;
        CommonPlayerTest::TearDown();
    }
    /// Lists the first `count` players at these positions.
    void Place(std::initializer_list<xVec3> at) {
        // There are three players and frames, so the list may hold at most three positions. An
        // empty list sets the count to 0 and so leaves no players.
        int i = 0;
        for (const xVec3& p : at) {
            frames_[i].mat.pos = p;
            globals.players.playerArray[i] = &players_[i];
            ++i;
        }
        globals.players.numPlayers = i;
    }
    Physics::CharacterProxySolver Planes(ConstrainedPlayer& q) {
        // A new solver for each call, so its plane count covers this one call and nothing from
        // earlier ones.
        Physics::CharacterProxySolver solver;
        zPlayerConstrainer::AddCharacterProxyConstrains(&q, solver);
        return solver;
    }

    ConstrainedPlayer players_[3];
    xEntFrame frames_[3]{};
};

TEST_F(zPlayerConstrainerTest, TheDefaultsAreTheWallsAtFiveAndThirtyWhateverIsSet) {
    zPlayerConstrainer::SetConstraintsNear(2.0f);
    zPlayerConstrainer::SetConstraintsFar(50.0f);
    zPlayerConstrainer::SetTether(0.25f);
    EXPECT_EQ(zPlayerConstrainer::sNearWall, 2.0f);
    EXPECT_EQ(zPlayerConstrainer::sFarWall, 50.0f);
    EXPECT_EQ(zPlayerConstrainer::sTetherRatio, 0.25f);
    float nearWall = 0.0f, farWall = 0.0f;
    // Gives the fixed 5 and 30 and not the walls in use, which the calls above have just set to 2
    // and 50.
    zPlayerConstrainer::GetDefaults(nearWall, farWall);
    EXPECT_EQ(nearWall, 5.0f);
    EXPECT_EQ(farWall, 30.0f);
}

TEST_F(zPlayerConstrainerTest, APositionIsTestedAgainstTheWallsAndEdges) {
    struct Case {
        const char* name;
        xVec3 position;
        float fov;
        uint32_t bits;
        float nearFarDist;
    };
    // Both walls are widened by 0.65. At z = 5 the near value is 5 + 0.65 - 5 = 0.65, and at z =
    // 40 the far value is 40 - 30 + 0.65 = 10.65. The point (30, 0, 4) is about 30.3 away but only
    // 4 deep, so both bits are set and the near value, 5.65 - 4 = 1.65, is the one kept. Its wide
    // field of view keeps the side bits out.
    const Case cases[] = {
        {"straight ahead at the near wall", {0, 0, 5}, 1.0f, kOOBNear, 0.65f},
        {"straight ahead inside", {0, 0, 6}, 1.0f, 0, 0.0f},
        {"beyond the far wall", {0, 0, 40}, 1.0f, kOOBFar, 10.65f},
        // Beyond the far wall by distance and short of the near wall along the view: the near value.
        {"far out to the side", {30, 0, 4}, 3.0f, kOOBNear | kOOBFar, 1.65f},
        {"out at +x", {10, 0, 6}, 1.0f, kOOBLeft, 0.0f},
        {"out at -x", {-10, 0, 6}, 1.0f, kOOBRight, 0.0f},
        {"height does not count", {0, 50, 6}, 1.0f, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OOBExtent extent;
        // Filled with a value the test would not produce, to show that the call resets it to 0
        // even when nothing is out.
        extent.magDepen = 3.0f;
        const uint32_t bits = zPlayerConstrainer::PositionOOB(extent, Identity(), c.fov, nullptr, c.position, 0);
        EXPECT_EQ(bits, c.bits);
        EXPECT_EQ(extent.flags, c.bits);
        EXPECT_NEAR(extent.nearFarDist, c.nearFarDist, kViewNear);
        EXPECT_EQ(extent.magDepen, 0.0f);
        // The position is part of the result only when some bit is set, so it is not checked for a
        // point inside.
        if (c.bits) ExpectViewVec(extent.position, c.position);
    }
}

TEST_F(zPlayerConstrainerTest, MarginsInsideTheEdgesAreWorkedOutOnlyWhenAskedFor) {
    OOBExtent extent;
    // Both are set to 7 so that a call without the margin flag can be seen to leave them as they
    // were.
    extent.leftXMargin = extent.rightXMargin = 7.0f;
    zPlayerConstrainer::PositionOOB(extent, Identity(), 1.0f, nullptr, {0, 0, 6}, 0);
    EXPECT_EQ(extent.leftXMargin, 7.0f);
    zPlayerConstrainer::PositionOOB(extent, Identity(), 1.0f, nullptr, {0, 0, 6}, kOOBCalcMargins);
    // (6 sin 0.5 - 0.65) cos 0.5 on both sides.
    EXPECT_NEAR(extent.leftXMargin, 1.953983f, kViewNear);
    EXPECT_NEAR(extent.rightXMargin, 1.953983f, kViewNear);
    zPlayerConstrainer::PositionOOB(extent, Identity(), 1.0f, nullptr, {10, 0, 6}, kOOBCalcMargins);
    // A point already outside an edge has a margin of 0 there, not a negative one.
    EXPECT_EQ(extent.leftXMargin, 0.0f);
}

TEST_F(zPlayerConstrainerTest, ThePlayersAreTestedInAViewFourDegreesNarrower) {
    Place({{0, 0, 6}, {10.6f, 0, 20}, {0, 0, 1}});
    // This player stands at z = 1, well short of the near wall, and would add the near bit if it
    // still counted.
    players_[2].zPlayerFlags &= ~kPlayerFlagCameraFocus;
    StillCamera cam;
    cam.coll_mat = Identity();
    // 1 plus four degrees in radians, so the players are tested in a view of exactly 1. For (10.6,
    // 0, 20) the clearance from the edge is 20 sin 0.535 - 10.6 cos 0.535, about 1.08, in the full
    // view, but 20 sin 0.5 - 10.6 cos 0.5, about 0.29, in the narrower one, which is less than the
    // 0.65 needed.
    cam.fov = 1.0698132f;
    OOBExtent single;
    EXPECT_EQ(zPlayerConstrainer::PositionOOB(single, Identity(), cam.fov, nullptr, {10.6f, 0, 20}, 0), 0u);

    OOBExtent extent;
    EXPECT_EQ(zPlayerConstrainer::PlayersOOB(extent, cam, nullptr, kOOBCalcMargins), kOOBLeft);
    EXPECT_EQ(extent.flags, kOOBLeft);
    ExpectViewVec(extent.position, {10.6f, 0, 20});
    EXPECT_EQ(extent.leftXMargin, 0.0f);
    EXPECT_NEAR(extent.rightXMargin, 1.953983f, kViewNear); // the first player's, the smaller one
}

TEST_F(zPlayerConstrainerTest, ThePlayersUnionTakesTheFirstPositionAndTheLatestWallDistance) {
    // The first player is beyond the far wall with a distance of 10.65 and the second at the near
    // wall with 0.65. The bits are joined, the position comes from the first and the distance from
    // the second.
    Place({{0, 0, 40}, {0, 0, 5}});
    StillCamera cam;
    cam.coll_mat = Identity();
    cam.fov = 1.0698132f;
    OOBExtent extent;
    EXPECT_EQ(zPlayerConstrainer::PlayersOOB(extent, cam, nullptr, 0), kOOBFar | kOOBNear);
    EXPECT_EQ(extent.flags, kOOBFar | kOOBNear);
    ExpectViewVec(extent.position, {0, 0, 40});
    EXPECT_NEAR(extent.nearFarDist, 0.65f, kViewNear);
    // Margins start at a huge value so that the smallest one wins. Without the margin flag nothing
    // lowers it, so a caller must not read it as a real margin.
    EXPECT_EQ(extent.leftXMargin, 1e38f);
}

TEST_F(zPlayerConstrainerTest, TheCentreLiesAQuarterAlongTheWidestPairsBisector) {
    struct Case {
        const char* name;
        std::vector<xVec3> at;
        xVec3 centre;
    };
    // In the second case the first two players are the widest pair and their bisector runs along
    // +z. Depths go from 5 to 20, so the centre lies at 5 + 0.25 * 15 = 8.75. The height is midway
    // between lowest and highest, (0 + 4) / 2 = 2, and not the mean of the three.
    const Case cases[] = {
        {"two abreast", {{-4, 0, 10}, {4, 2, 10}}, {0, 1, 10}},
        {"two wide and one far", {{-5, 0, 5}, {5, 0, 5}, {0, 4, 20}}, {0, 2, 8.75f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the list first; the positions are in a vector, which Place does not take, so the
        // players are entered by hand below.
        Place({});
        for (size_t i = 0; i < c.at.size(); ++i) {
            frames_[i].mat.pos = c.at[i];
            globals.players.playerArray[i] = &players_[i];
        }
        globals.players.numPlayers = static_cast<int>(c.at.size());
        ExpectViewVec(zPlayerConstrainer::GetPlayerCenter(), c.centre);
        ExpectViewVec(zPlayerConstrainer::lastGoodPlayerCenter, c.centre);
    }
}

TEST_F(zPlayerConstrainerTest, OneOrNoEligiblePlayerLeavesTheStoredCentre) {
    EXPECT_EQ(zPlayerConstrainer::GetPlayerCenter().z, 0.0f); // none ever: zero
    Place({{-4, 0, 10}, {4, 2, 10}, {3, 1, 7}});
    // A hidden player does not count, so the centre comes from the first two: (0, 1, 10).
    players_[2].hidden = true;
    zPlayerConstrainer::GetPlayerCenter();
    // A switch lock takes the first player out as well. The one left is returned as the centre,
    // but the stored centre stays that of the pair.
    players_[0].switchLock = true;
    ExpectViewVec(zPlayerConstrainer::GetPlayerCenter(), {4, 2, 10});
    ExpectViewVec(zPlayerConstrainer::lastGoodPlayerCenter, {0, 1, 10});
    players_[1].hidden = true;
    // With nobody left, the stored centre is returned, not the last single player's position.
    ExpectViewVec(zPlayerConstrainer::GetPlayerCenter(), {0, 1, 10});
}

TEST_F(zPlayerConstrainerTest, TheCameraSlidesAlongItsViewToKeepThePlayersBetweenTheWalls) {
    struct Case {
        const char* name;
        xVec3 player;
        xVec3 camera;
    };
    // The near wall is measured as a straight distance: for the player at (3, 0, 1) a camera at z
    // = -3 is 4 short in depth and 3 to the side, which makes 5. Beyond the far wall the camera
    // goes 0.1 further than needed, 40 - 30 + 0.1 = 10.1, so the player ends up just inside.
    const Case cases[] = {
        {"inside: no move", {0, 0, 10}, {0, 0, 0}},
        {"too near: back to the near wall", {0, 0, 2}, {0, 0, -3}},
        {"too near off the axis", {3, 0, 1}, {0, 0, -3}},
        {"beyond the far wall: forward", {0, 0, 40}, {0, 0, 10.1f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place({c.player});
        // A new matrix for each case, because the call moves the one it is given.
        xMat4x3 mat = Identity();
        zPlayerConstrainer::AdjustCameraPosition(mat);
        ExpectViewVec(mat.pos, c.camera);
        ExpectViewVec(mat.at, {0, 0, 1});
    }
    Place({});
    xMat4x3 mat = Identity();
    zPlayerConstrainer::AdjustCameraPosition(mat);
    ExpectViewVec(mat.pos, {0, 0, 0});
}

class CameraTurnTest : public zPlayerConstrainerTest {
protected:
    // The angles of a player from the inward left normal and from the downward-tilted up axis.
    static float SideAngle(const xMat4x3& m, const xVec3& p, float view) {
        xVec3 r;
        // Turns the right axis by half the view about up, which gives the normal of one side edge.
        // The angle to its opposite is 90 degrees for a player on the +x edge and 90 degrees less
        // the whole view on the other.
        xVec3RotateOnAxis(&r, &m.right, &m.up, view * 0.5f);
        const xVec3 u = Direction(m, p);
        return std::acos(-xVec3Dot(u, r));
    }
    static float UpAngle(const xMat4x3& m, const xVec3& p, float view) {
        xVec3 n;
        xVec3RotateOnAxis(&n, &m.up, &m.right, view * 0.5f);
        return std::acos(xVec3Dot(Direction(m, p), n));
    }
    static xVec3 Direction(const xMat4x3& m, const xVec3& p) {
        xVec3 u{p.x - m.pos.x, p.y - m.pos.y, p.z - m.pos.z};
        // Divides by the distance, so the player must not stand at the camera.
        return xVec3Scaled(u, 1.0f / u.length());
    }
    // 0.9 of the field of view of 1, times the narrow display's 0.72; vertically 0.57 of it.
    static constexpr float kSideView = 0.9f * 0.72f;
    // Half of this, about 0.26, is how far above the axis a player may be; the player 45 degrees
    // up in the case below is well outside.
    static constexpr float kUpView = 0.57f * 0.9f;
};

TEST_F(CameraTurnTest, APlayerOutsideTheViewEndsOnItsEdge) {
    struct Case {
        const char* name;
        xVec3 player;
        bool side;
        float edge;
    };
    // The players at the side are 45 degrees off the axis, about 0.79, against half a side view of
    // 0.324, so the camera has to turn. It should turn just far enough to put the player on the
    // edge it was beyond, and not centre it.
    const Case cases[] = {
        {"out at +x", {10, 0, 10}, true, kViewHalfPi},
        {"out at -x", {-10, 0, 10}, true, kViewHalfPi - kSideView},
        {"above", {0, 10, 10}, false, kViewHalfPi - kUpView},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place({c.player});
        xMat4x3 mat = Identity();
        zPlayerConstrainer::AdjustCameraMatrix(mat);
        if (c.side) EXPECT_NEAR(SideAngle(mat, c.player, kSideView), c.edge, kViewNear);
        else EXPECT_NEAR(UpAngle(mat, c.player, kUpView), c.edge, kViewNear);
        EXPECT_NEAR(mat.at.length(), 1.0f, kViewNear);
        // The correction only turns the camera; sliding it is left to AdjustCameraPosition.
        ExpectViewVec(mat.pos, {0, 0, 0});
    }
    // SetUp left this at 0, so the share was worked out during the call and is now kept for later
    // ones.
    EXPECT_EQ(zPlayerConstrainer::fovWScaleMatrix, 0.72f);
}

TEST_F(CameraTurnTest, PlayersInsideOrNoneLeaveTheMatrix) {
    for (const std::initializer_list<xVec3>& at : {std::initializer_list<xVec3>{{0, 0, 10}}, std::initializer_list<xVec3>{}}) {
        Place(at);
        xMat4x3 mat = Identity();
        zPlayerConstrainer::AdjustCameraMatrix(mat);
        ExpectViewVec(mat.right, {1, 0, 0});
        ExpectViewVec(mat.up, {0, 1, 0});
        ExpectViewVec(mat.at, {0, 0, 1});
    }
}

TEST_F(CameraTurnTest, AGroupWiderThanTheViewOverhangsItEquallyOnBothSides) {
    // Seen from the camera the two are about 2.36 apart in angle, against a side view of 0.648. No
    // turn can hold both, so the rest is shared, about 0.85 on each side.
    const xVec3 left{30, 0, 10}, right{-20, 0, 10};
    Place({left, right});
    xMat4x3 mat = Identity();
    zPlayerConstrainer::AdjustCameraMatrix(mat);
    // The +x edge lies at 90 degrees and the other at 90 degrees less the view, so each difference
    // is how far a player is beyond its own edge.
    const float over = SideAngle(mat, left, kSideView) - kViewHalfPi;
    const float under = (kViewHalfPi - kSideView) - SideAngle(mat, right, kSideView);
    EXPECT_GT(over, 0.1f);
    EXPECT_NEAR(over, under, kViewNear);
}

TEST_F(zPlayerConstrainerTest, TheViewPlanesOfAPlayerByWhereItStands) {
    struct Case {
        const char* name;
        xVec3 player;
        std::vector<xVec3> normals;
    };
    // The side edge's inward normal at +x: -(cos 0.36, 0, -sin 0.36), 0.36 being half of 0.72.
    const xVec3 sideNormal{-0.935897f, 0, 0.352274f};
    // The normals point to where the player may go: away from the camera when too near, back to it
    // when too far, and inwards at a side. With one player the centre is the player itself, so no
    // tether plane is added.
    const Case cases[] = {
        {"inside", {0, 0, 10}, {}},
        {"nearer than the near wall", {0, 0, 2}, {{0, 0, 1}}},
        {"beyond the far wall", {0, 0, 40}, {{0, 0, -1}}},
        {"out at +x", {20, 0, 10}, {sideNormal}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place({c.player});
        const Physics::CharacterProxySolver solver = Planes(players_[0]);
        // Must stop the case on a mismatch, as the loop indexes the expected normals by the
        // solver's count.
        ASSERT_EQ(solver.PlaneCount(), static_cast<int>(c.normals.size()));
        for (int i = 0; i < solver.PlaneCount(); ++i) {
            const Physics::SurfacePlane& plane = solver.Plane(i);
            EXPECT_NEAR(plane.normal.x, c.normals[i].x, kViewNear);
            EXPECT_EQ(plane.normal.y, 0.0f);
            EXPECT_NEAR(plane.normal.z, c.normals[i].z, kViewNear);
            // The same for each of these planes, however far the player is outside: 3 short of the
            // near wall or 10 beyond the far one.
            EXPECT_EQ(plane.distance, -1.0f);
            EXPECT_EQ(plane.velocity.x + plane.velocity.y + plane.velocity.z, 0.0f);
            EXPECT_EQ(plane.staticFriction, 0.0f);
            EXPECT_EQ(plane.dynamicFriction, 1.0f);
            EXPECT_EQ(plane.priority, 2);
        }
    }
    // The planes keep their own share, separate from the one used for turning the camera.
    EXPECT_EQ(zPlayerConstrainer::fovWScalePlanes, 0.72f);
}

TEST_F(zPlayerConstrainerTest, TheWidthShareIsKeptOnceWorkedOut) {
    // Any value other than 0 counts as worked out, so 0.88 is used as it stands and half of it,
    // 0.44, gives the angle of the edge.
    zPlayerConstrainer::fovWScalePlanes = 0.88f;
    Place({{20, 0, 10}});
    const Physics::CharacterProxySolver solver = Planes(players_[0]);
    ASSERT_EQ(solver.PlaneCount(), 1);
    // -(cos 0.44, 0, -sin 0.44)
    EXPECT_NEAR(solver.Plane(0).normal.x, -0.904752f, kViewNear);
    EXPECT_NEAR(solver.Plane(0).normal.z, 0.425939f, kViewNear);
}

TEST_F(zPlayerConstrainerTest, AStrayPlayerIsTetheredToTheCentre) {
    Place({{-10, 0, 10}, {10, 0, 10}});
    // Centre (0, 0, 10): seen from the camera the first player is 45 degrees off it, tan 1 > 0.6.
    Physics::CharacterProxySolver solver = Planes(players_[0]);
    // This player is outside the side edge too, so there may be more planes; the tether comes
    // first and its normal points at the centre.
    ASSERT_GE(solver.PlaneCount(), 1);
    EXPECT_NEAR(solver.Plane(0).normal.x, 1.0f, kViewNear);
    EXPECT_NEAR(solver.Plane(0).normal.z, 0.0f, kViewNear);
    const int withTether = solver.PlaneCount();
    // 1.5 is more than the tangent of 1, so the tether plane goes and the others stay, which the
    // comparison of the counts shows.
    zPlayerConstrainer::SetTether(1.5f);
    EXPECT_EQ(Planes(players_[0]).PlaneCount(), withTether - 1);
}

TEST_F(zPlayerConstrainerTest, NoTetherBehindTheCentresLineOrAtTheCamera) {
    struct Case {
        const char* name;
        std::vector<xVec3> at;
    };
    const Case cases[] = {
        // The widest pair is the first two; the centre comes out at about (4.6, 0, 1.1), more than a
        // right angle off the first player's direction.
        {"more than a right angle off", {{0, 0, -10}, {-5, 0, 10}, {5, 0, 10}}},
        // The pair's bisector is zero, so the centre is the camera itself.
        {"centre at the camera", {{-10, 0, 0}, {10, 0, 0}}},
        {"player at the camera", {{0, 0, 0}, {0, 0, 10}}},
    };
    // With a ratio of 0 any angle off the centre would be too much, so only the special cases
    // themselves can keep the tether away.
    zPlayerConstrainer::SetTether(0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t i = 0; i < c.at.size(); ++i) {
            frames_[i].mat.pos = c.at[i];
            globals.players.playerArray[i] = &players_[i];
        }
        globals.players.numPlayers = static_cast<int>(c.at.size());
        const xVec3 centre = zPlayerConstrainer::GetPlayerCenter();
        // Flattened to the ground plane, since the view planes have no vertical part.
        const xVec3 toCentre{centre.x - c.at[0].x, 0.0f, centre.z - c.at[0].z};
        const Physics::CharacterProxySolver solver = Planes(players_[0]);
        for (int i = 0; i < solver.PlaneCount(); ++i) {
            const Physics::SurfacePlane& plane = solver.Plane(i);
            // A player or centre at the camera gives a direction of zero length; dividing by it
            // would show up here as a normal that is not finite.
            EXPECT_TRUE(std::isfinite(plane.normal.x) && std::isfinite(plane.normal.z));
            if (toCentre.length() > 0.0f) {
                // A tether normal points straight at the centre, which would make this product
                // equal to the length. Edge and wall planes may still be there, so the test looks
                // for that direction instead of counting planes. It is skipped when the player
                // stands on the centre, as there is no direction then.
                EXPECT_LT(plane.normal.x * toCentre.x + plane.normal.z * toCentre.z, 0.999f * toCentre.length());
            }
        }
    }
}

TEST_F(zPlayerConstrainerTest, AtMostSevenPlanesInOneSolve) {
    // Behind the camera, nearer than the near wall, short of a far wall set behind the camera and
    // off the centre: every plane at once.
    zPlayerConstrainer::SetConstraints(50.0f, -10.0f);
    // Near is set beyond far here, so a player can break both walls at once, and the ratio of 0
    // brings in the tether.
    zPlayerConstrainer::SetTether(0.0f);
    Place({{0, 0, -3}, {2, 0, -6}});
    EXPECT_EQ(Planes(players_[0]).PlaneCount(), 7);
}

TEST_F(zPlayerConstrainerTest, NoViewPlanesInSwingsLaunchesWalksOrUnderAFollowCamera) {
    IdOnlyAction action;
    struct Case {
        const char* name;
        ePlayerName who;
        uint32_t action;
        void (*set)(ConstrainedPlayer&, zCam&);
        bool planes;
    };
    const auto none = [](ConstrainedPlayer&, zCam&) {};
    // The swing ids depend on the character: 0x33 frees Osric and 0x31 frees Jory, but 0x31 leaves
    // Osric constrained. The lever launch, 0x24, frees Jory but not Bosk, and the vine is ignored
    // for the bird.
    const Case cases[] = {
        {"free", PLAYER_OSRIC, 0, none, true},
        {"on a vine", PLAYER_JORY, 0, [](ConstrainedPlayer& q, zCam&) { q.vine = true; }, false},
        {"a vine is nothing to the bird", PLAYER_QUIB, 0, [](ConstrainedPlayer& q, zCam&) { q.vine = true; }, true},
        {"Osric's bird swing", PLAYER_OSRIC, 0x33, none, false},
        {"Jory's bird swing", PLAYER_JORY, 0x31, none, false},
        {"another's bird swing", PLAYER_OSRIC, 0x31, none, true},
        {"the lever launch", PLAYER_JORY, 0x24, none, false},
        {"the lever launch of a non-human", PLAYER_BOSK, 0x24, none, true},
        {"hidden", PLAYER_OSRIC, 0, [](ConstrainedPlayer& q, zCam&) { q.hidden = true; }, false},
        {"switch-locked", PLAYER_OSRIC, 0, [](ConstrainedPlayer& q, zCam&) { q.switchLock = true; }, false},
        {"walking itself", PLAYER_OSRIC, 0, [](ConstrainedPlayer& q, zCam&) { q.autoMoveMode = eAutoMoveMoving; }, false},
        {"under a follow camera", PLAYER_OSRIC, 0,
         [](ConstrainedPlayer&, zCam& cam) {
             // Static, because the camera group keeps the pointer after this function has
             // returned.
             static StillCamera follow;
             follow.flags = kCamFollow;
             cam.camGroup.primary = &follow;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConstrainedPlayer& q = players_[0];
        // At z = 2 the player is nearer than the near wall and breaks nothing else, so a player
        // who is not exempt gets exactly one plane.
        Place({{0, 0, 2}});
        q.eName = c.who;
        // The same player serves all cases, so whatever the case before has set is undone before
        // its own change is made.
        q.vine = q.switchLock = q.hidden = false;
        q.autoMoveMode = eAutoMoveOff;
        camera_.camGroup.primary = nullptr;
        action.id = c.action;
        // Set directly instead of through a switch, so no End or Begin runs; only the id matters
        // here.
        q.actionManager.currentAction = &action;
        c.set(q, camera_);
        EXPECT_EQ(Planes(q).PlaneCount(), c.planes ? 1 : 0);
    }
    camera_.camGroup.primary = nullptr;
}

TEST_F(zPlayerConstrainerTest, ReflectingMirrorsAboutTheAxis) {
    xVec3 v{1, 2, 3};
    // The part along the axis stays and the rest changes sign: twice the projection, (0, 0, 6),
    // less (1, 2, 3) gives (-1, -2, 3).
    zPlayerConstrainer::ReflectVector(v, {0, 0, 1});
    ExpectViewVec(v, {-1, -2, 3});
}

} // namespace
