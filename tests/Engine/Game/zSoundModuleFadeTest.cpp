// The master volumes, the master fade, the menu fade-ins and the pauses of the sound categories.
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zSoundCategory.h"
#include "Engine/Game/zSoundModule.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/System/Game.h"
#include "Source/Engine/System/Globals.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Sets up fades on the sound module, steps them with Update at fixed frame times and reads the
// outcome from the named categories. The master fade scales music, dialog and SFX by fadeFraction
// on top of their master volumes, while the interface categories stay outside it and have fade-ins
// of their own. A fade-in can first wait in silence for beforeFadeInTime. Module, categories and
// globals.unpauseFromSystem are shared by the whole program, so a case must leave them as the next
// one expects.
class zSoundModuleFadeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        zSoundCategory::ResetAll();
        globals.unpauseFromSystem = false;
        globals.NoSoundFX = true; // the remote speakers are not the subject here
        sound_ = GlobalGetSoundModule();
        // Fraction 1 with isFadeIn set is the state after a finished fade-in: full volume and
        // nothing running, so a case starts its own fade from a known place.
        sound_->fadeFraction = 1.0f;
        sound_->fadeCurrentTime = sound_->beforeFadeInTime = 0.0f;
        sound_->fadeTotalTime = 1.0f;
        sound_->isFadeIn = true;
        sound_->hackFadeInUITime = sound_->hackFadeInUIMusicTime = 0.0f;
        sound_->masterVolumeMusic = sound_->masterVolumeSFX = sound_->masterVolumeDialog = 1.0f;
    }
    void TearDown() override {
        globals.NoSoundFX = false;
        globals.unpauseFromSystem = false;
        // The program's one sound module has no reset of its master fade: the fade a case left
        // running goes back to rest as the program starts with it, so the next scene's fade-in starts.
        sound_->fadeFraction = 0.0f;
        sound_->fadeCurrentTime = sound_->beforeFadeInTime = 0.0f;
        sound_->fadeTotalTime = 1.0f;
        sound_->isFadeIn = false;
        sound_->hackFadeInUITime = sound_->hackFadeInUIMusicTime = 0.0f;
        EngineTest::TearDown();
    }
    // Frames of a quarter second each (exact in binary).
    void Run(int frames) {
        Globals::dt = 0.25f;
        for (int i = 0; i < frames; ++i) sound_->Update(2);
    }
    // Find's result is used unchecked, so the name must exist and gSysForceExit must be off when
    // this is called.
    static float Volume(const char* name) { return zSoundCategory::Find(name)->Volume(); }

    zSoundModule* sound_ = nullptr;
};

TEST_F(zSoundModuleFadeTest, AFadeInAskedForDuringAFadeInChangesNothingUnlessForced) {
    sound_->SetMasterFade(2.0f, true, false);
    // Four frames are 1 s of the 2 s rise, hence 0.5.
    Run(4); // halfway up
    EXPECT_FLOAT_EQ(Volume("music"), 0.5f);
    // The unforced request is dropped whole: fraction and elapsed time stay at 0.5 and 1 s, and
    // the shorter duration does not speed up the rise.
    sound_->SetMasterFade(1.0f, true, false);
    EXPECT_FLOAT_EQ(sound_->fadeFraction, 0.5f);
    EXPECT_FLOAT_EQ(sound_->fadeCurrentTime, 1.0f);
    // Forcing starts again from silence with the new duration, so two frames, 0.5 s of 1 s, bring
    // it back to one half.
    sound_->SetMasterFade(1.0f, true, true);
    EXPECT_EQ(sound_->fadeFraction, 0.0f);
    Run(2);
    EXPECT_FLOAT_EQ(Volume("music"), 0.5f);
    EXPECT_FLOAT_EQ(Volume("SFX"), 0.5f);
    EXPECT_FLOAT_EQ(Volume("dialog"), 0.5f);
}

TEST_F(zSoundModuleFadeTest, AnImmediateFadeSilencesMusicAndEffectsAtOnce) {
    // A negative time means no ramp: the volumes are checked before any Update has run.
    sound_->SetMasterFade(-1.0f, false, false);
    EXPECT_EQ(Volume("music"), 0.0f);
    EXPECT_EQ(Volume("SFX"), 0.0f);
    EXPECT_EQ(sound_->fadeFraction, 0.0f);
    Run(8); // and it stays so: no fade runs
    EXPECT_EQ(Volume("music"), 0.0f);
}

TEST_F(zSoundModuleFadeTest, AFadeOutFallsLinearlyAndAMusicVolumeSetMeanwhileIsFaded) {
    sound_->SetMasterFade(1.0f, false, false);
    Run(1);
    EXPECT_FLOAT_EQ(Volume("music"), 0.75f);
    // The new volume is multiplied by the running fade at once, 0.8 * 0.75 = 0.6 for music,
    // whereas UImusic takes the plain 0.8.
    sound_->SetMasterVolumeMusic(0.8f);
    EXPECT_FLOAT_EQ(Volume("music"), 0.8f * 0.75f);
    EXPECT_FLOAT_EQ(Volume("UImusic"), 0.8f);
    EXPECT_TRUE(sound_->masterVolumeChanged);
    // With the first frame this makes 1.25 s, past the end of the 1 s fade, and the updates also
    // clear masterVolumeChanged.
    Run(4);
    EXPECT_EQ(Volume("music"), 0.0f);
    EXPECT_EQ(Volume("SFX"), 0.0f);
    EXPECT_FALSE(sound_->masterVolumeChanged);
}

TEST_F(zSoundModuleFadeTest, TheGamePauseLeavesTheInterfaceSoundAndTheResumeRisesOverATenthOfASecond) {
    zSoundModule::SoundCategoryPauseUnpauseAllExceptUI(true);
    for (const char* name : {"music", "dialog", "SFX"}) {
        EXPECT_TRUE(zSoundCategory::Find(name)->Paused()) << name;
        EXPECT_EQ(Volume(name), 0.0f) << name;
    }
    for (const char* name : {"master", "UI", "UImusic", "UI_Dialog"}) {
        EXPECT_FALSE(zSoundCategory::Find(name)->Paused()) << name;
        EXPECT_EQ(Volume(name), 1.0f) << name;
    }
    zSoundModule::SoundCategoryPauseUnpauseAllExceptUI(false);
    // The times passed in count only after a system pause. With unpauseFromSystem off they are
    // ignored in favour of the 0.1 s rise.
    sound_->SetUnpauseFadeIn(2.0f, 1.0f);
    EXPECT_FALSE(zSoundCategory::Find("music")->Paused());
    EXPECT_FLOAT_EQ(sound_->fadeTotalTime, 0.1f);
    Globals::dt = 0.05f;
    sound_->Update(2);
    // 0.05 and 0.1 are not exact in binary, so the halfway point gets a tolerance, and a third
    // update follows to be sure the rise has ended.
    EXPECT_NEAR(Volume("music"), 0.5f, 1e-5f);
    sound_->Update(2);
    sound_->Update(2);
    EXPECT_EQ(Volume("music"), 1.0f);
}

TEST_F(zSoundModuleFadeTest, ClosingTheHomeMenuGivesASecondOfSilenceThenATwoSecondRise) {
    zSoundModule::TRCPauseMaster();
    EXPECT_TRUE(zSoundCategory::Find("master")->Paused());
    zSoundModule::TRCUnPauseMaster();
    EXPECT_FALSE(zSoundCategory::Find("master")->Paused());
    // One second of waiting passes in these four frames; the next four are 1 s of the 2 s rise,
    // giving 0.5, and the last four complete it.
    Run(4);
    for (const char* name : {"music", "dialog", "SFX"}) EXPECT_EQ(Volume(name), 0.0f) << name;
    Run(4);
    EXPECT_FLOAT_EQ(Volume("music"), 0.5f);
    EXPECT_FLOAT_EQ(Volume("dialog"), 0.5f);
    Run(4);
    EXPECT_EQ(Volume("SFX"), 1.0f);
    // The game's own resume afterwards takes the short rise.
    sound_->SetUnpauseFadeIn(2.0f, 1.0f);
    EXPECT_FLOAT_EQ(sound_->fadeTotalTime, 0.1f);
}

TEST_F(zSoundModuleFadeTest, ClosingTheHomeMenuDuringAFadeOutLeavesTheLongRiseToTheGamesResume) {
    // A fade-out is under way when the menu closes, so no rise starts then and the flag stays set
    // for the game's own resume to find.
    sound_->SetMasterFade(4.0f, false, false);
    zSoundModule::TRCUnPauseMaster();
    EXPECT_TRUE(globals.unpauseFromSystem);
    // Two frames stay below the six after which the flag lapses, so SetUnpauseFadeIn still sees
    // it, takes the 2 s rise and 1 s wait it was given, and clears the flag.
    Run(2);
    sound_->SetUnpauseFadeIn(2.0f, 1.0f);
    EXPECT_EQ(sound_->beforeFadeInTime, 1.0f);
    EXPECT_EQ(sound_->fadeTotalTime, 2.0f);
    EXPECT_FALSE(globals.unpauseFromSystem);
}

TEST_F(zSoundModuleFadeTest, TheHomeMenusFlagLastsSixFrames) {
    globals.unpauseFromSystem = true;
    // The count is zeroed so that the six frames are measured from here and not from what an
    // earlier case left.
    sound_->unPauseFromSystemCount = 0;
    Run(5);
    EXPECT_TRUE(globals.unpauseFromSystem);
    Run(1);
    EXPECT_FALSE(globals.unpauseFromSystem);
}

TEST_F(zSoundModuleFadeTest, TheMenuFadeInsRiseFromSilence) {
    // The interface category follows the effects volume, so UI must end at 0.8 and not at 1.
    sound_->masterVolumeSFX = 0.8f;
    sound_->HackUIFadeIn();
    sound_->HackUIMusicFadeIn();
    EXPECT_EQ(Volume("UI"), 0.0f);
    EXPECT_EQ(Volume("UImusic"), 0.0f);
    Run(1);
    EXPECT_FLOAT_EQ(Volume("UImusic"), 0.5f);
    Run(1); // half a second: the menu music is up, the interface sound still silent
    EXPECT_EQ(Volume("UImusic"), 1.0f);
    EXPECT_EQ(Volume("UI"), 0.0f);
    // Five frames make 1.25 s. UI was silent at 0.5 s and is full at 2 s, so this is the middle of
    // a 1.5 s rise: 0.8 * 0.5 = 0.4.
    Run(3);
    EXPECT_FLOAT_EQ(Volume("UI"), 0.8f * 0.5f);
    Run(3);
    EXPECT_FLOAT_EQ(Volume("UI"), 0.8f);
}

TEST_F(zSoundModuleFadeTest, EndOfLevelMutesMusicDialogueAndEffectsAndTheNextLevelUnmutesThem) {
    sound_->EndOfLevelMuteSound();
    for (const char* name : {"music", "dialog", "SFX"}) EXPECT_TRUE(zSoundCategory::Find(name)->Muted()) << name;
    // The interface stays audible between levels, as it does during the game pause.
    EXPECT_FALSE(zSoundCategory::Find("UI")->Muted());
    sound_->StartOfLevelUnmuteSound();
    for (const char* name : {"music", "dialog", "SFX"}) EXPECT_FALSE(zSoundCategory::Find(name)->Muted()) << name;
}

TEST_F(zSoundModuleFadeTest, EveryCategoryChangeIsTracedOnce) {
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Sound));
    testing::internal::CaptureStdout();
    zSoundModule::SoundCategorySetMute("SFX", true);
    // Repeating the same mute changes nothing and prints nothing, and neither does the unknown
    // name below, so four calls leave two lines.
    zSoundModule::SoundCategorySetMute("SFX", true);
    zSoundModule::SoundCategorySetVolume("music", 0.5f);
    zSoundModule::SoundCategorySetVolume("unknown", 0.5f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "sound category SFX volume=1 paused=0 muted=1\n"
              "sound category music volume=0.5 paused=0 muted=0\n");
    // The categories outlive the case: back as the program starts them.
    Host::GetHarness().SetTraces(0);
    zSoundModule::SoundCategorySetMute("SFX", false);
    zSoundModule::SoundCategorySetVolume("music", 1.0f);
}

TEST_F(zSoundModuleFadeTest, AForcedExitFindsNoCategory) {
    System::gSysForceExit = true;
    // While a forced exit is pending no category is found, so this call has nothing to change and
    // music is still at 1 afterwards.
    zSoundModule::SoundCategorySetVolume("music", 0.25f);
    EXPECT_EQ(zSoundCategory::Find("music"), nullptr);
    // Must be switched off before Volume is called, which would otherwise follow a null category.
    System::gSysForceExit = false;
    EXPECT_EQ(Volume("music"), 1.0f);
}

} // namespace
