#include "Engine/Game/zViewport.h"

#include "Source/Engine/Graphics/RenderTarget.h"
#include "Source/Engine/Graphics/ProjectShadowView.h"
#include "Source/Engine/Graphics/View.h"
#include "TestSupport.h"

namespace {

class zViewportTest : public EngineTest {};

TEST_F(zViewportTest, TheScreenViewGetsEachGameViewportsWorldAndInterfaceViewportsOverTheWholeScreen) {
    Graphics::ScreenView view;
    view.Create();
    zViewportInit(&view);
    ASSERT_EQ(view.viewportCount, 2 * kViewportCount);
    zViewport& main = zViewportNS::viewports[0];
    EXPECT_EQ(view.viewports[0], &main.viewport3D);
    EXPECT_EQ(view.viewports[1], &main.viewportUI);
    EXPECT_EQ(main.viewportUI.viewportIndex, Graphics::Viewport::VIEWPORT_UI);
    EXPECT_EQ(main.viewport3D.visibleMask, 1); // what renderables show by default
    EXPECT_EQ(main.viewportUI.visibleMask, 2); // the user interface
    EXPECT_TRUE(main.viewport3D.rendering);
    EXPECT_FALSE(zViewportNS::viewports[1].viewport3D.rendering); // split screens off
    Graphics::RenderTarget screen;
    screen.width = 640, screen.height = 480;
    main.viewport3D.Refresh(&screen);
    EXPECT_EQ(main.viewport3D.rect.w, 640);
    EXPECT_EQ(main.viewport3D.rect.h, 480);
    EXPECT_EQ(main.viewport3D.parent, &view);
}

TEST_F(zViewportTest, ShadowCastersAreTheGameViewportsWorldViewportsEachOnce) {
    Graphics::ProjectShadowView shadows;
    for (int i : {0, 1, 1, 4, -1}) zViewportAdd3DShadowCaster(&shadows, i);
    ASSERT_EQ(shadows.casterViewportCount, 2);
    EXPECT_EQ(shadows.casterViewportList[0], &zViewportNS::viewports[0].viewport3D);
    EXPECT_EQ(shadows.casterViewportList[1], &zViewportNS::viewports[1].viewport3D);

    Graphics::Viewport more[1];
    for (int i : {2, 3}) zViewportAdd3DShadowCaster(&shadows, i);
    shadows.AddCasterViewport(&more[0]); // a fifth
    EXPECT_EQ(shadows.casterViewportCount, Graphics::ProjectShadowView::kMaxCasterViewports);
    EXPECT_EQ(Captured(), "ProjectShadowView: no room for another caster viewport (4)\n");
}

TEST_F(zViewportTest, EachGameViewportHasItsCamera) {
    EXPECT_EQ(zViewportGetCamera(0), zViewportNS::viewports[0].zcam);
    EXPECT_EQ(zViewportGetCamera(3), zViewportNS::viewports[3].zcam);
    EXPECT_EQ(zViewportGetCamera(4), nullptr);
    EXPECT_EQ(zViewportGetCamera(-1), nullptr);
}

} // namespace
