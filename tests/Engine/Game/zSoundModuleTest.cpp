#include "Engine/Game/zSoundModule.h"

#include "Platform/Console/AX/AX.h"
#include "Platform/Console/DVD/DiscTestSupport.h"
#include "Source/Engine/IO/DVDWrap.h"
#include "Source/Engine/System/Game.h"
#include "Source/Engine/TRC/TRCModule.h"

namespace {

class zSoundModuleTest : public DiscTest {
protected:
    void SetUp() override {
        DiscTest::SetUp();
        game.gameName = "Vyrn";
        Write("boot.ini", std::string(33, 'b'));
    }
    // A disc-error screen that shows while the drive reports no disc, then ends.
    static void DiscErrorEpisode() {
        Disc().PlanDriveState(DVD_STATE_NO_DISK, 3);
        IO::DVDWrap::ForceTestRead("boot.ini");
    }

    System::Game game;
};

TEST_F(zSoundModuleTest, StartupGivesTheHomeMenuThePauseAndResumeOfAllGameSound) {
    zSoundModule* sound = GlobalGetSoundModule();
    sound->Startup(2);
    ASSERT_NE(TRC::pauseSoundCB, nullptr);
    ASSERT_NE(TRC::unpauseSoundCB, nullptr);
    TRC::pauseSoundCB();
    EXPECT_TRUE(sound->masterPaused);
    TRC::pauseSoundCB(); // the menu pauses at each of its frames
    EXPECT_TRUE(sound->masterPaused);
    TRC::unpauseSoundCB();
    EXPECT_FALSE(sound->masterPaused);
}

TEST_F(zSoundModuleTest, TheFrameAfterADiscErrorScreenBringsTheMasterVolumeBack) {
    zSoundModule* sound = GlobalGetSoundModule();
    AXSetMasterVolume(0x6000);
    DiscErrorEpisode();
    ASSERT_EQ(AXGetMasterVolume(), 0);
    sound->Update(2);
    EXPECT_EQ(AXGetMasterVolume(), 0x6000);
    // Nothing is saved any more: a later frame leaves the volume alone.
    AXSetMasterVolume(0x1234);
    sound->Update(2);
    EXPECT_EQ(AXGetMasterVolume(), 0x1234);
}

TEST_F(zSoundModuleTest, WhileTheConsoleShutsDownTheVolumeStaysMuted) {
    zSoundModule* sound = GlobalGetSoundModule();
    DiscErrorEpisode();
    ASSERT_EQ(AXGetMasterVolume(), 0);
    TRC::RequestShutdown(TRC::ShutdownOutcome::PowerOff);
    for (int frame = 0; frame < 3; ++frame) sound->Update(2);
    EXPECT_EQ(AXGetMasterVolume(), 0);
}

} // namespace
