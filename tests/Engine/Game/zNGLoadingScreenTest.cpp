#include "Engine/Game/zNGLoadingScreen.h"

#include "Source/Engine/TRC/HomeMenuModule.h"

#include <gtest/gtest.h>

namespace {

TEST(zNGLoadingScreenTest, TheHomeButtonMenuIsRefusedFromStartUntilStop) {
    zNGLoadingScreen screen;
    HomeMenu::homeMenuModule->isAllowed = true;
    screen.Start();
    EXPECT_FALSE(HomeMenu::homeMenuModule->isAllowed);
    screen.Step();
    screen.PreStop();
    EXPECT_FALSE(HomeMenu::homeMenuModule->isAllowed);
    screen.Stop();
    EXPECT_TRUE(HomeMenu::homeMenuModule->isAllowed);
    screen.Cleanup();
    EXPECT_TRUE(HomeMenu::homeMenuModule->isAllowed);
    // A screen started again refuses the menu again.
    screen.Start();
    EXPECT_FALSE(HomeMenu::homeMenuModule->isAllowed);
    screen.Stop();
}

} // namespace
