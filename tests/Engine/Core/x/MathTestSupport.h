#pragma once
// Comparisons and the start-up identity shared by the game math tests.

#include "Engine/Core/x/xMat.h"

#include <gtest/gtest.h>

#include <cmath>

inline void ExpectVecNear(const xVec3& v, const xVec3& e, float tol) {
    EXPECT_NEAR(v.x, e.x, tol);
    EXPECT_NEAR(v.y, e.y, tol);
    EXPECT_NEAR(v.z, e.z, tol);
}

inline void ExpectRowsNear(const xMat3x3& m, const xVec3& right, const xVec3& up, const xVec3& at, float tol) {
    {
        SCOPED_TRACE("right");
        ExpectVecNear(m.right, right, tol);
    }
    {
        SCOPED_TRACE("up");
        ExpectVecNear(m.up, up, tol);
    }
    {
        SCOPED_TRACE("at");
        ExpectVecNear(m.at, at, tol);
    }
}

inline void ExpectMatNear(const xMat3x3& m, const xMat3x3& e, float tol) { ExpectRowsNear(m, e.right, e.up, e.at, tol); }

/// The unrotated frame at a point.
inline xMat4x3 UprightAt(float x, float y, float z) {
    xMat4x3 m{};
    m.right = {1.0f, 0.0f, 0.0f};
    m.up = {0.0f, 1.0f, 0.0f};
    m.at = {0.0f, 0.0f, 1.0f};
    m.pos = {x, y, z};
    return m;
}

inline bool AllFinite(const xVec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

inline float Dot3(const xVec3& a, const xVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

/// Rows of unit length, mutually perpendicular, right x up = at.
inline void ExpectRightHandedOrthonormal(const xMat3x3& m, float tol) {
    EXPECT_NEAR(m.right.length2(), 1.0f, tol);
    EXPECT_NEAR(m.up.length2(), 1.0f, tol);
    EXPECT_NEAR(m.at.length2(), 1.0f, tol);
    EXPECT_NEAR(Dot3(m.right, m.up), 0.0f, tol);
    EXPECT_NEAR(Dot3(m.up, m.at), 0.0f, tol);
    EXPECT_NEAR(Dot3(m.at, m.right), 0.0f, tol);
    xVec3 c;
    c.cross(m.right, m.up);
    ExpectVecNear(c, m.at, tol);
}

/// What the game's system start-up does for the identity transform.
inline void InitIdentityTransform() {
    xMat3x3Init(&g_I3, &g_X3, &g_Y3, &g_Z3);
    g_I3.pos = g_O3;
}
