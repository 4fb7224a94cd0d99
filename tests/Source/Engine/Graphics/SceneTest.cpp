#include "Source/Engine/Graphics/Scene.h"

#include "Source/Engine/Graphics/Renderable.h"
#include "TestSupport.h"

namespace {

using Graphics::Renderable;
using Graphics::Scene;
using Graphics::SceneRef;

uint32_t SpaceFilterOf(const Renderable& r) { return (r.sceneRef->flags >> SceneRef::kSpaceFilterShift) & 7; }

TEST_F(EngineTest, ASceneHoldsAsManyRenderablesAsItsBlockHasPlaces) {
    alignas(16) unsigned char block[2 * sizeof(SceneRef)];
    ASSERT_EQ(Scene::GetCreateSize(1, 2, 0), static_cast<int>(sizeof block));
    Scene scene;
    EXPECT_FALSE(scene.Create(block, sizeof block - 1, 1, 2, 0));
    ASSERT_TRUE(scene.Create(block, sizeof block, 1, 2, 0));
    Renderable a, b, c;
    a.viewAttrib.spaceFilter = 3;
    scene.AddRenderable(&a);
    scene.AddRenderable(&b);
    scene.AddRenderable(&a); // already there: stays once
    EXPECT_EQ(scene.renderableCount, 2);
    EXPECT_EQ(SpaceFilterOf(a), 3u);
    EXPECT_EQ(Captured(), "");

    scene.AddRenderable(&c);
    EXPECT_EQ(c.sceneRef, nullptr);
    EXPECT_EQ(scene.renderableCount, 2);
    EXPECT_EQ(Captured(), "Scene: no place left for a renderable (2 in the scene)\n");

    scene.RemoveRenderable(&a);
    EXPECT_EQ(a.sceneRef, nullptr);
    scene.AddRenderable(&c);
    ASSERT_NE(c.sceneRef, nullptr);
    EXPECT_EQ(c.sceneRef->scene, &scene);
    EXPECT_EQ(scene.renderableCount, 2);
    EXPECT_EQ(scene.renderables->renderable, &c);
    EXPECT_EQ(scene.renderables->next->renderable, &b);
    EXPECT_EQ(scene.renderables->next->next, nullptr);
}

TEST_F(EngineTest, ASceneRemovesOnlyItsOwnRenderables) {
    alignas(16) unsigned char first[3 * sizeof(SceneRef)], second[3 * sizeof(SceneRef)];
    Scene one, two;
    ASSERT_TRUE(one.Create(first, sizeof first, 1, 3, 0));
    ASSERT_TRUE(two.Create(second, sizeof second, 1, 3, 0));
    Renderable a, b, c, outside;
    for (Renderable* r : {&a, &b, &c}) one.AddRenderable(r);
    two.RemoveRenderable(&b);
    two.RemoveRenderable(&outside);
    EXPECT_EQ(b.sceneRef->scene, &one);
    one.RemoveRenderable(&b); // from the middle of the list
    EXPECT_EQ(one.renderableCount, 2);
    EXPECT_EQ(one.renderables->renderable, &c);
    EXPECT_EQ(one.renderables->next->renderable, &a);
    EXPECT_EQ(one.renderables->next->prev, one.renderables);
    one.Destroy();
    EXPECT_EQ(a.sceneRef, nullptr);
    EXPECT_EQ(c.sceneRef, nullptr);
}

TEST(SceneRefTest, TheSpaceFilterTakesBitsSixteenToEighteenOnly) {
    SceneRef ref{};
    ref.flags = 0xFFFFFFFFu;
    ref.SetSpaceFilter(0);
    EXPECT_EQ(ref.flags, 0xFFF8FFFFu);
    ref.SetSpaceFilter(0xFD); // only the low three bits fit
    EXPECT_EQ(ref.flags, 0xFFFDFFFFu);
}

} // namespace
