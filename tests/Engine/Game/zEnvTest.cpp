#include "Engine/Game/zEnv.h"

#include "Engine/Core/x/xHavok.h"
#include "Source/Engine/System/Globals.h"
#include "Source/Engine/World/EntityManager.h"
#include "tests/Engine/Game/SceneObjectTestSupport.h"

namespace {

class zEnvTest : public SceneObjectTest {
protected:
    // An environment record with its world bounds.
    static TestRecord Env(uint64_t id, const std::string& min, const std::string& max) {
        return {id, "Env", 1, "pad 80\n  f32 0.0\n  f32 " + min + "\n  f32 " + max + "\n  pad 24", "pad 4", {}, ""};
    }
    // Makes the environment object of a loaded record again, now that the scene exists.
    static zEnv* Make(uint64_t id) {
        World::EntityHandleBase* handle = World::GetEntityManager()->FindHandle(id);
        return static_cast<zEnv*>(Zozu::xEnvAsset::Create(handle, static_cast<Zozu::xEnvAsset*>(World::GetEntityManager()->FindAsset(id))));
    }
};

TEST_F(zEnvTest, TheFirstEnvironmentOfASceneBecomesTheScenesAndLeavesThePhysicsBoxAlone) {
    ASSERT_TRUE(LoadRecords({Env(0x10, "-100 -50 -200", "100 50 200"), Env(0x20, "-1 -1 -1", "1 1 1")}));
    ASSERT_EQ(globals.sceneCur->env, nullptr) << "made before the scene existed";
    int lightKit = 0;
    Globals::g_EnviromentLightKit = reinterpret_cast<LightKit*>(&lightKit);
    zEnv* first = Make(0x10);
    zEnv* second = Make(0x20);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(globals.sceneCur->env, first);
    EXPECT_EQ(first->envAsset->base.id.Get(), 0x10u);
    EXPECT_EQ(Globals::g_EnviromentLightKit, nullptr);
    // The environment's bounds never change the physics world's box (no world here: both corners 0).
    xVec4 min{}, max{};
    xHavok_GetWorldSize(min, max);
    EXPECT_EQ(min.x, 0.0f);
    EXPECT_EQ(max.y, 0.0f);
    globals.sceneCur->env = nullptr;
    first->Deactivate();
    second->Deactivate();
}

} // namespace
