// Before each batch a viewport fills the shared light arrays from its scene, and builds the hardware
// lights of the scene's lights and of the light kits in build memory.
#include "Source/Engine/Graphics/BuildBuffer.h"
#include "Source/Engine/Graphics/GraphicsModules.h"
#include "Source/Engine/Graphics/LightArrays.h"
#include "Source/Engine/Graphics/LightPointSpot.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Graphics/Viewport.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "TestSupport.h"

#include <vector>

namespace {

// A white point light of reach 2 at (0, 0, 5), lighting mask 1.
Graphics::LightPointSpot ReachTwoPoint() {
    Graphics::LightPointSpot l;
    l.SetContents({{{1, 1, 1, 0}, {0, 0, 5, 0.5f}, {0, 0, 1, 1}, {2, 0, 0, 1}}});
    l.SetLightMask(1);
    return l;
}

class ViewportLightArraysTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Memory::InitializePhysicalMemory();
        Graphics::buildMemoryModule->hackSuppressRenderSwap = false;
        Graphics::buildMemoryModule->RenderStartup(0);
        block.resize(static_cast<size_t>(Graphics::Scene::GetCreateSize(1, 1, 4)));
        ASSERT_TRUE(scene.Create(block.data(), static_cast<int>(block.size()), 1, 1, 4));
    }
    void TearDown() override {
        scene.Destroy();
        Graphics::buildMemoryModule->RenderShutdown(0);
        EngineTest::TearDown();
    }
    std::vector<unsigned char> block;
    Graphics::Scene scene;
    // The scene holds its lights until it is destroyed at tear-down.
    Graphics::LightPointSpot seen = ReachTwoPoint(), elsewhere = ReachTwoPoint();
};

TEST_F(ViewportLightArraysTest, TheLightsAViewportSeesFillTheArraysAndEveryLightGetsItsHardwareLightInBuildMemory) {
    elsewhere.SetViewportVisibleMask(2);
    scene.AddLightPointSpot(&seen);
    scene.AddLightPointSpot(&elsewhere);
    Graphics::Viewport vp;
    vp.visibleMask = 1;
    const int kits = Graphics::LightKitManager::g_instance ? Graphics::LightKitManager::g_instance->count : 0;

    vp.UpdateLightArrays(&scene);
    ASSERT_NE(vp.lights, nullptr);
    EXPECT_EQ(vp.kitLightIndex, 2) << "the kits' lights follow the scene's";
    EXPECT_EQ(Graphics::g_viewportLights.pointDynCount, 1) << "only the light this viewport sees";
    EXPECT_EQ(Graphics::g_viewportLights.lightPointDyn[0].sceneIdx[0], 0);
    // 64 bytes a light, four a kit, rounded to 32 bytes with the 32-byte margin after them.
    EXPECT_EQ(Graphics::g_renderBuildBuffer.current.vertexSize, (2 + 4 * kits) * 64 + 32);
}

} // namespace
