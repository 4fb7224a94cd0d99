// The POW manager's factory lives from a scene's preparation to its exit.
#include "Engine/Game/zPOWManager.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zGlobals.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <new>

// Clears the current scene pointer for the length of a test and puts it back afterwards, so the
// manager runs here without a scene.
class zPOWManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        xMemInitAllocList();
        savedScene_ = globals.sceneCur;
        globals.sceneCur = nullptr;
    }
    void TearDown() override {
        globals.sceneCur = savedScene_;
        // The factory is static and outlives the test, so placement new constructs a fresh one in
        // the same storage; page pointers from this test would otherwise carry over into the next.
        new (&zPOWManager::factory) zFactory();
        EngineTest::TearDown();
    }
    zScene* savedScene_ = nullptr;
};

TEST_F(zPOWManagerTest, ScenePrepareGivesTheFactoryA128KiBBlockAndSceneExitForgetsIt) {
    zPOWManager manager;
    EXPECT_EQ(zPOWManager::factory.AllocMem(96, static_cast<eFactoryMemType>(22)), nullptr);
    manager.ScenePrepare();
    // 128 KiB is 16 times 8192 bytes, but the records take part of the block, so 15 whole pages
    // fit.
    ASSERT_NE(zPOWManager::factory.pagesStart, nullptr);
    // Every page of 8192 bytes lies inside the block with its record in front.
    EXPECT_EQ(zPOWManager::factory.pagesNum, 15);
    void* prop = zPOWManager::factory.AllocMem(96, static_cast<eFactoryMemType>(22));
    void* entity = zPOWManager::factory.AllocMem(100, static_cast<eFactoryMemType>(23));
    EXPECT_NE(prop, nullptr);
    EXPECT_NE(entity, nullptr);
    manager.SceneExit();
    EXPECT_EQ(zPOWManager::factory.pagesNum, 0);
    EXPECT_EQ(zPOWManager::factory.AllocMem(96, static_cast<eFactoryMemType>(22)), nullptr);
}
