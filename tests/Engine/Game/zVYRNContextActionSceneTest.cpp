// The gesture tables of a scene loaded through the game's own road: the scene set-up of a player's
// context actions writes the defaults, then the tables the scene uses.
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zVYRNContextAction.h"
#include "tests/Engine/Game/SceneLifeTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A gesture table of one entry: context action `id` and its gesture record (kind, word, value).
std::string GestureTable(uint64_t uid, int flags, int id, const std::string& gesture) {
    const std::string tag = "g" + std::to_string(uid);
    return "blob " + std::to_string(uid) + " InputMapping\n  u32 1\n  ptr " + tag + "e\n  pad 6\n  u16 " + std::to_string(flags) + "\n  label " +
           tag + "e\n  u8 " + std::to_string(id) + "\n  pad 7\n  ptr " + tag + "r\n  label " + tag + "r\n  " + gesture + "\n";
}

using GestureSceneTest = SceneLifeTest;

TEST_F(GestureSceneTest, TheTablesTheSceneUsesReplaceTheDefaultsOfTheirActions) {
    for (GestureData& g : WiiGestureMap) g = {};
    WriteScene({}, GestureTable(0x31, 1, Zozu::eContextActionID_Crank, "u32 3\n  u8 0 5\n  pad 2\n  f32 1.7") +
                       GestureTable(0x32, 1, Zozu::eContextActionID_Dig, "u32 5\n  u8 0 0\n  pad 2\n  u32 7") +
                       GestureTable(0x33, 0, Zozu::eContextActionID_Pry, "u32 5\n  u8 0 0\n  pad 2\n  u32 9"));
    ASSERT_TRUE(Enter());
    ASSERT_EQ(xSTAssetCountByType(158), 3);

    zVyrnContextActionManager manager;
    manager.SceneSetup();
    const GestureData& crank = WiiGestureMap[Zozu::eContextActionID_Crank];
    EXPECT_EQ(crank.inputType, ePadInput_Swing);
    EXPECT_EQ(crank.swingData.swing, Zozu::ePadSwing_Any);
    EXPECT_FLOAT_EQ(crank.swingData.swingMag, 0.5f) << "1.7 on the remote's scale of 3.4";
    EXPECT_EQ(WiiGestureMap[Zozu::eContextActionID_Dig].shakeCountData.shakeCount, 7u) << "over the default of 3";
    EXPECT_EQ(WiiGestureMap[Zozu::eContextActionID_Pry].inputType, ePadInput_Swing) << "the unused table leaves the default";
    EXPECT_EQ(WiiGestureMap[Zozu::eContextActionID_Pry].swingData.swingMag, 1.2f);
    EXPECT_EQ(WiiGestureMap[Zozu::eContextActionID_MeleeAttack].swingData.swingMag, 1.2f);
    manager.SceneExit();
    for (GestureData& g : WiiGestureMap) g = {};
}

// The candidate pool is a block of the scene's memory level: the scene's exit forgets it and the
// level's pop gives it back, once (a second free would stop the console).
TEST_F(GestureSceneTest, TheScenesMemoryLevelGivesThePoolBackOnce) {
    WriteScene({}, "");
    ASSERT_TRUE(Enter());
    const int level = xMemPushBase();
    zVyrnContextActionManager manager;
    manager.SceneSetup();
    ASSERT_NE(manager.actionPool, nullptr);
    manager.SceneExit();
    EXPECT_EQ(manager.actionPool, nullptr);
    xMemPopBase(level);
    for (GestureData& g : WiiGestureMap) g = {};
}

} // namespace
