#include "Engine/Game/zScene.h"

#include "Engine/Game/zGlobals.h"
#include "TestSupport.h"

namespace {

TEST(zSceneTest, AScenePathGivesTheUpperCasedFirstFourCharactersOfItsName) {
    struct Case {
        const char* path;
        uint32_t id;
    };
    const Case cases[] = {
        {"/vyrn/levels/level_ju01/ju01", zSceneIdOf("JU01")},
        {"/vyrn/levels/level_ju01/ju01.hip", zSceneIdOf("JU01")},
        {"rg02extra", zSceneIdOf("RG02")},
        {"/vyrn/levels/level_mnus/wMnS", zSceneIdOf("MNUS")},
        {"/vyrn/levels/", 0},
        {"/a/ab", 0x41420000},
        {"", 0},
        {nullptr, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(zScenePathToID(c.path), c.id) << (c.path ? c.path : "null");
}

TEST(zSceneTest, APendingPathGivesTheDestinationOnlyWhileASceneIsCurrent) {
    zPortalPending::Set("/vyrn/levels/level_ju02/ju02");
    EXPECT_EQ(zPortalPending::Get(), nullptr);
    zSceneInit(zSceneIdOf("JU01"), 0, nullptr);
    zPortalPending::Set("/vyrn/levels/level_ju02/ju02");
    ASSERT_NE(globals.sceneCur, nullptr);
    const zPortalPending& portal = globals.sceneCur->pendingPortal;
    EXPECT_EQ(portal.GetSceneID(), zSceneIdOf("JU02"));
    EXPECT_STREQ(portal.GetScenePath(), "/vyrn/levels/level_ju02/ju02");
    EXPECT_EQ(portal.GetDirectionIDCount(), 0);
    zSceneExit(0);
    EXPECT_EQ(globals.sceneCur, nullptr);
}

class zScenePackTest : public EngineTest {};

TEST_F(zScenePackTest, APackThatCannotBePreloadedFailsOnlyWhenTheOptionsAskForIt) {
    // No domain directory is loaded: no pack can be preloaded.
    EXPECT_FALSE(zSceneLoadPackFile(zSceneIdOf("FONT"), 1, false, "/vyrn/global_scenes/font"));
    EXPECT_TRUE(zSceneLoadPackFile(zSceneIdOf("FONT"), 0, false, ""));
    // Nothing is loading, so a step has finished.
    EXPECT_TRUE(zSceneLoadPackFileStep(zSceneIdOf("FONT"), 1));
}

} // namespace
