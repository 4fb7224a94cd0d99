#pragma once
// Keeps the players inside what the shared camera can show. The cameras ask which players lie
// outside their view band and have their finished matrices corrected so that every player is in
// view; the players' proxy solves get extra planes so that nobody walks out of the view or away from
// the group. It also gives the one point that stands for where the players are.
//
// The view band lies in front of the camera: a near wall, a far wall and the left and right edges of
// the field of view. A tether ratio limits how far, seen from the camera, a player strays from the
// player centre. Everything is class-wide: one view, one set of walls.

#include "Engine/Core/x/xMat.h"

#include <cstdint>

class xCam;
class zCommonPlayer;
namespace Physics {
class CharacterProxySolver;
}

/// Out-of-bounds bits of a position.
constexpr uint32_t kOOBNear = 0x1;  ///< nearer than the near wall
constexpr uint32_t kOOBFar = 0x2;   ///< beyond the far wall
constexpr uint32_t kOOBLeft = 0x4;  ///< outside the left edge
constexpr uint32_t kOOBRight = 0x8; ///< outside the right edge

/// What a test against the view band asks for beyond the bits: the margins inside the side edges.
constexpr uint32_t kOOBCalcMargins = 0x2;

/// Where a position lies against the view band; the caller owns it.
struct OOBExtent {
    uint32_t flags = 0;
    float nearFarDist = 0.0f; ///< how far past the near or far wall
    float sideDist = 0.0f;    ///< left 0
    xVec3 position{0.0f, 0.0f, 0.0f}; ///< the position found out of bounds
    xVec3 depen{0.0f, 0.0f, 0.0f};    ///< not computed
    float magDepen = 0.0f;
    float leftXMargin = 0.0f;  ///< how far inside the left edge (0 when outside)
    float rightXMargin = 0.0f; ///< how far inside the right edge (0 when outside)
};

class zPlayerConstrainer {
public:
    static constexpr float kDefaultNearWall = 5.0f;
    static constexpr float kDefaultFarWall = 30.0f;
    static constexpr float kDefaultTetherRatio = 0.6f;

    static float sNearWall;
    static float sFarWall;
    /// The largest tangent of the angle, seen from the camera, between a player and the centre.
    static float sTetherRatio;
    /// The last centre worked out for two or more players.
    static xVec3 lastGoodPlayerCenter;
    /// The share of the field of view used horizontally, worked out at first use (0 until then) and
    /// kept for the run: one for the matrix correction, one for the proxy planes.
    static float fovWScaleMatrix;
    static float fovWScalePlanes;

    static void SetConstraintsNear(float nearWall) { sNearWall = nearWall; }
    static void SetConstraintsFar(float farWall) { sFarWall = farWall; }
    static void SetConstraints(float nearWall, float farWall);
    static void SetTether(float ratio) { sTetherRatio = ratio; }
    /// The default walls, whatever the current ones are.
    static void GetDefaults(float& nearWall, float& farWall);

    /// Tests one position against the view band of `camMat` with field of view `fov` (radians).
    /// `depenAxis` is not used.
    static uint32_t PositionOOB(OOBExtent& extent, const xMat4x3& camMat, float fov, const xVec3* depenAxis, const xVec3& position,
                                uint32_t calcFlags);
    /// Tests every camera-focus player against the camera's collision matrix, in a view narrowed by
    /// four degrees; the union of the bits.
    static uint32_t PlayersOOB(OOBExtent& extent, const xCam& cam, const xVec3* depenAxis, uint32_t calcFlags);
    /// The point that stands for where the players are.
    static xVec3 GetPlayerCenter();
    /// Slides the camera along its horizontal forward axis: every player before the far wall and at
    /// least the near wall away.
    static void AdjustCameraPosition(xMat4x3& mat);
    /// Turns the camera so that every player lies inside a slightly reduced field of view.
    static void AdjustCameraMatrix(xMat4x3& mat);
    /// Appends the player's view planes to its proxy solve.
    static void AddCharacterProxyConstrains(zCommonPlayer* player, Physics::CharacterProxySolver& input);
    /// v becomes its mirror image about the axis n: 2 (n . v) n - v.
    static void ReflectVector(xVec3& v, const xVec3& n);
};
