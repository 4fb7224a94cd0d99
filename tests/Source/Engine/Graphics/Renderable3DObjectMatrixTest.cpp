/*
 * Checks Renderable3D::ComputeObjectMatrix against matrices worked out by hand. Each table row
 * gives the camera-relative flags, a world matrix, a camera matrix and the expected result; the
 * fixture copies the inputs into its renderable, transform and viewport, runs the computation and
 * compares all twelve elements. The first test covers single flags and which one wins when several
 * are set, the second the inputs that leave no direction or axis to work with. The viewport's near
 * plane and scale factors are not part of a row, so each test sets them before its loop.
 */
#include "Source/Engine/Graphics/Renderable3D.h"

#include "Source/Engine/Graphics/Viewport.h"
#include "TestSupport.h"

#include <cmath>
#include <string>

namespace Graphics {
namespace {

using Rows = float[3][4];

// Copies row by row: the first three columns hold the object's axes and the fourth its
// translation. Taking Rows by reference keeps the 3 by 4 size part of the type, so an array of
// another size does not compile.
Math::Matrix43 Make(const Rows& r) {
    Math::Matrix43 m;
    for (int i = 0; i < 3; ++i) m.v[i] = Math::Vector4(r[i][0], r[i][1], r[i][2], r[i][3]);
    return m;
}

// Cameras: CAM_YAWED is turned a quarter turn about the vertical (its forward axis is world +X);
// CAM_BEHIND stands at (0, 0, -10) looking along +Z.
#define CAM_YAWED {{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}}
// A camera matrix holds the camera's place in the world, not the inverse view transform, so the
// -10 in the fourth column is its z position.
#define CAM_BEHIND {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, -10}}

// The name is shown through SCOPED_TRACE when a row fails. The matrices are plain arrays so that
// the tables can be written as nested braces.
struct ObjectMatrixCase {
    std::string name;
    int flags;
    Rows world;
    Rows camera;
    Rows expected;
};

class Renderable3DObjectMatrixTest : public EngineTest {
protected:
    // Replaces the flags and both matrices on each call, so one fixture serves a whole table. The
    // renderable keeps a pointer to the xform member, which therefore has to stay in place while
    // the computation runs.
    Math::Matrix43 Compute(int flags, const Rows& world, const Rows& camera) {
        xform.worldMat = Make(world);
        rend.xform = &xform;
        rend.cameraRelativeFlags = flags;
        viewport.cameraMat = Make(camera);
        Math::Matrix43 out;
        rend.ComputeObjectMatrix(out, viewport);
        return out;
    }
    // The finite check comes first so that a division by zero is reported as such and not as a
    // mere difference. ASSERT_TRUE leaves only this function, so the caller's loop goes on with
    // the next row.
    static void ExpectMatrix(const Math::Matrix43& m, const Rows& e) {
        for (int r = 0; r < 3; ++r) {
            const float got[4] = {m.v[r].data.x, m.v[r].data.y, m.v[r].data.z, m.v[r].data.w};
            for (int c = 0; c < 4; ++c) {
                ASSERT_TRUE(std::isfinite(got[c])) << "row " << r << " column " << c;
                EXPECT_NEAR(got[c], e[r][c], 1e-5f) << "row " << r << " column " << c;
            }
        }
    }

    Renderable3D rend;
    Renderable3DTransform xform{};
    Viewport viewport;
};

// The flags act in groups, and one bit of a group takes effect. For orientation the rows show
// 0x001 winning over 0x010 and 0x100 over 0x080; for translation, 0x002 over 0x800 and 0x400 over
// both 0x200 and 0x800. Bits of different groups combine: 0x801 takes the camera's rotation and
// also adds its position.
TEST_F(Renderable3DObjectMatrixTest, EachFlagTurnsMovesOrScalesTheWorldMatrixAsItsGroupSays) {
    // In the 0x020 row the camera is at (10, 7, 5) and the object at (0, 0, 5). Dropping the
    // height leaves (10, 0, 0), so the third column becomes +X. In the 0x040 row the offset (5,
    // 10, 0) loses its part along the object's x axis, and the third column becomes +Y. In the
    // turned 0x002 row the translation (1, 0, 0) lies along the camera's forward axis and becomes
    // (0, 0, 1), while the rotation stays as it was.
    const ObjectMatrixCase cases[] = {
        {"no flags: the world matrix", 0, {{2, 0, 0, 3}, {0, 2, 0, 4}, {0, 0, 2, 5}}, CAM_YAWED, {{2, 0, 0, 3}, {0, 2, 0, 4}, {0, 0, 2, 5}}},
        {"0x001 takes the camera's rotation and keeps the translation", 0x001, {{1, 0, 0, 3}, {0, 1, 0, 4}, {0, 0, 1, 5}},
         {{0, 0, 1, 7}, {0, 1, 0, 8}, {-1, 0, 0, 9}}, {{0, 0, 1, 3}, {0, 1, 0, 4}, {-1, 0, 0, 5}}},
        {"0x100 turns by the camera's yaw", 0x100, {{1, 0, 0, 3}, {0, 1, 0, 4}, {0, 0, 1, 5}}, CAM_YAWED,
         {{0, 0, 1, 3}, {0, 1, 0, 4}, {-1, 0, 0, 5}}},
        {"0x080 faces the camera behind it, world up kept", 0x080, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 5}}, CAM_BEHIND,
         {{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 5}}},
        {"0x010 faces the camera, keeping the camera's up", 0x010, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 5}}, CAM_BEHIND,
         {{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 5}}},
        {"0x020 faces the camera in the horizontal plane only", 0x020, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 5}},
         {{1, 0, 0, 10}, {0, 1, 0, 7}, {0, 0, 1, 5}}, {{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 5}}},
        {"0x040 turns about its own x axis toward the camera", 0x040, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}},
         {{1, 0, 0, 5}, {0, 1, 0, 10}, {0, 0, 1, 0}}, {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}}},
        {"0x001 before 0x010: only the first orientation bit acts", 0x011, {{1, 0, 0, 3}, {0, 1, 0, 4}, {0, 0, 1, 5}}, CAM_YAWED,
         {{0, 0, 1, 3}, {0, 1, 0, 4}, {-1, 0, 0, 5}}},
        {"0x100 before 0x080", 0x180, {{1, 0, 0, 3}, {0, 1, 0, 4}, {0, 0, 1, 5}}, CAM_YAWED, {{0, 0, 1, 3}, {0, 1, 0, 4}, {-1, 0, 0, 5}}},
        {"0x002 takes the translation into camera space", 0x002, {{1, 0, 0, 10}, {0, 1, 0, 20}, {0, 0, 1, 30}},
         {{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}}, {{1, 0, 0, 9}, {0, 1, 0, 18}, {0, 0, 1, 27}}},
        {"0x002 under a turned camera", 0x002, {{1, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 1, 0}}, CAM_YAWED,
         {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 1}}},
        {"0x400 adds the camera's x and z", 0x400, {{1, 0, 0, 10}, {0, 1, 0, 20}, {0, 0, 1, 30}}, {{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}},
         {{1, 0, 0, 11}, {0, 1, 0, 20}, {0, 0, 1, 33}}},
        {"0x200 adds the camera's y", 0x200, {{1, 0, 0, 10}, {0, 1, 0, 20}, {0, 0, 1, 30}}, {{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}},
         {{1, 0, 0, 10}, {0, 1, 0, 22}, {0, 0, 1, 30}}},
        {"0x800 adds the camera position", 0x800, {{1, 0, 0, 10}, {0, 1, 0, 20}, {0, 0, 1, 30}}, {{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}},
         {{1, 0, 0, 11}, {0, 1, 0, 22}, {0, 0, 1, 33}}},
        {"0x400 before 0x200 and 0x800", 0xE00, {{1, 0, 0, 10}, {0, 1, 0, 20}, {0, 0, 1, 30}}, {{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}},
         {{1, 0, 0, 11}, {0, 1, 0, 20}, {0, 0, 1, 33}}},
        {"0x002 before 0x800", 0x802, {{1, 0, 0, 10}, {0, 1, 0, 20}, {0, 0, 1, 30}}, {{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}},
         {{1, 0, 0, 9}, {0, 1, 0, 18}, {0, 0, 1, 27}}},
        {"0x001 with 0x800: the camera's rotation, moved by its position", 0x801, {{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}},
         {{0, 0, 1, 10}, {0, 1, 0, 20}, {-1, 0, 0, 30}}, {{0, 0, 1, 11}, {0, 1, 0, 22}, {-1, 0, 0, 33}}},
        // perspScale 0.1, orthoScale 0.5, znear 1 (set below).
        {"0x004 scales by its depth in front of the camera", 0x004, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 10}},
         {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}, {{1.5f, 0, 0, 0}, {0, 1.5f, 0, 0}, {0, 0, 1.5f, 10}}},
        {"0x004 behind the near plane uses znear", 0x004, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, -5}},
         {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}, {{0.6f, 0, 0, 0}, {0, 0.6f, 0, 0}, {0, 0, 0.6f, -5}}},
        {"0x004 with 0x002 reads the depth from the translation as given", 0x006, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 4}},
         {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, -100}}, {{0.9f, 0, 0, 0}, {0, 0.9f, 0, 0}, {0, 0, 0.9f, 104}}},
    };
    // The 0x004 rows scale by depth * perspScale + orthoScale, with the depth no smaller than
    // znear. Depth 10 gives 10 * 0.1 + 0.5 = 1.5, and depth -5 is raised to 1 and gives 0.6. With
    // 0x002 added, the depth is the original 4, giving 0.9, although the translation itself
    // becomes 4 + 100 = 104.
    viewport.znear = 1.0f;
    viewport.perspScale = 0.1f;
    viewport.orthoScale = 0.5f;
    for (const ObjectMatrixCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectMatrix(Compute(c.flags, c.world, c.camera), c.expected);
    }
}

TEST_F(Renderable3DObjectMatrixTest, ACameraAtTheObjectOrAxesOfZeroScaleKeepTheWorldOrientationWithoutDividingByZero) {
    // The expected matrix equals the world matrix in each row, including its scale of 2 where it
    // has one. In the 0x020 row the offset to the camera is (0, 10, 0), and nothing is left once
    // the height is dropped. In the last 0x040 row the offset (7, 0, 0) lies wholly along the axis
    // of rotation, so no angle can be derived from it.
    const ObjectMatrixCase cases[] = {
        {"0x010 with the camera exactly at the object", 0x010, {{2, 0, 0, 1}, {0, 2, 0, 2}, {0, 0, 2, 3}}, {{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}},
         {{2, 0, 0, 1}, {0, 2, 0, 2}, {0, 0, 2, 3}}},
        {"0x080 with the camera exactly at the object", 0x080, {{0, 0, 2, 1}, {0, 2, 0, 2}, {-2, 0, 0, 3}},
         {{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}}, {{0, 0, 2, 1}, {0, 2, 0, 2}, {-2, 0, 0, 3}}},
        {"0x020 with the camera straight above", 0x020, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 5}}, {{1, 0, 0, 0}, {0, 1, 0, 10}, {0, 0, 1, 5}},
         {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 5}}},
        {"0x080 at the object with a zero-scale matrix", 0x080, {{0, 0, 0, 1}, {0, 0, 0, 2}, {0, 0, 0, 3}},
         {{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}}, {{0, 0, 0, 1}, {0, 0, 0, 2}, {0, 0, 0, 3}}},
        {"0x040 with a zero-scale x axis", 0x040, {{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}, {{1, 0, 0, 5}, {0, 1, 0, 10}, {0, 0, 1, 0}},
         {{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}},
        {"0x040 with the camera on its own x axis", 0x040, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}, {{1, 0, 0, 7}, {0, 1, 0, 0}, {0, 0, 1, 0}},
         {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}},
        {"0x004 on a zero-scale matrix", 0x004, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 10}}, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}},
         {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 10}}},
    };
    // These values matter to the 0x004 row: depth 10 gives a scale of 1.5, and axes of zero length
    // stay zero under it.
    viewport.znear = 1.0f;
    viewport.perspScale = 0.1f;
    viewport.orthoScale = 0.5f;
    for (const ObjectMatrixCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectMatrix(Compute(c.flags, c.world, c.camera), c.expected);
    }
}

} // namespace
} // namespace Graphics
