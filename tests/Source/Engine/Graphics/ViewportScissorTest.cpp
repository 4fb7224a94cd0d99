/*
 * Projects boxes through a perspective viewport and checks the pixel rectangle that
 * ComputeScissorAABB returns for their visible part. The fixture refreshes the viewport against a
 * 640 x 480 target first, because the frustum corners passed to each call come from the refreshed
 * planes.
 */
#include "Source/Engine/Graphics/Geometry.h"
#include "Source/Engine/Graphics/RenderTarget.h"
#include "Source/Engine/Graphics/Viewport.h"
#include "TestSupport.h"

#include <numbers>

namespace {

using Graphics::BroadBound;
using Math::Vector;

struct ScissorTarget : Graphics::RenderTarget {
    ScissorTarget(int w, int h) { width = w, height = h; }
};

// A perspective viewport of 60 degrees and 4:3 on 640 x 480 whose camera stands at the origin
// looking along +Z (+X to the left).
class ViewportScissorTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        vp.SetRelativeCorner(0.0f, 0.0f, 1.0f, 1.0f);
        vp.SetPerspProjection(std::numbers::pi_v<float> / 3.0f, 4.0f / 3.0f);
        vp.SetCameraMatrix(Math::_matIdentity);
        vp.Refresh(&screen);
        vp.GetFrustumPlanes().GetCorners(corners);
    }
    Graphics::Viewport vp;
    ScissorTarget screen{640, 480};
    Vector corners[8];
};

TEST_F(ViewportScissorTest, TheRectangleCoversTheVisiblePartOfTheBoxWithAMargin) {
    const struct Case {
        const char* what;
        BroadBound box;
        bool visible;
        int32_t rect[4];
    } cases[] = {
        // The near face at 9 spans 1/9 / tan 30 = 0.19245 up and down and 0.14434 sideways.
        {"inside", {Vector(-1, -1, 9), Vector(1, 1, 11)}, true, {272, 192, 96, 96}},
        {"behind the camera", {Vector(-1, -1, -11), Vector(1, 1, -9)}, false, {0, 0, -1, -1}},
        {"around the near plane", {Vector(-5, -5, -5), Vector(5, 5, 5)}, true, {0, 0, 640, 480}},
        {"reaching out to the left", {Vector(-1, -1, 9), Vector(100, 1, 11)}, true, {0, 192, 368, 96}},
        {"beside the frustum", {Vector(50, -1, 9), Vector(60, 1, 11)}, false, {0, 0, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The filler values show that the rectangle is written for a hidden box too, as {0, 0, -1,
        // -1}.
        int32_t rect[4] = {7, 7, 7, 7};
        EXPECT_EQ(vp.ComputeScissorAABB(rect, c.box, corners), c.visible);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(rect[i], c.rect[i]) << i;
    }
}

} // namespace
