/*
 * Feeds short vyrn09.ini texts to zMainReadINI and checks the process-wide settings they leave
 * behind: start scene, video mode, languages, soak list and gameplay values. The fixture writes
 * the text to the test disc, has it read by path, and the cases compare both the targets and the
 * captured messages. Because the targets outlive a case, zMainReleaseINI runs before and after
 * each one. Three states must be kept apart: start values when no file could be read, defaults
 * when a file lacks a key, and values a key sets.
 */
#include "Engine/Game/zMainINI.h"

#include "Engine/Core/x/xFont.h"
#include "Engine/Core/x/xRegion.h"
#include "Engine/Game/GameDiscTest.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zMainLanguageScreen.h"
#include "Engine/Game/zScene.h"
#include "Source/Engine/Util/RecordCheck.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

class zMainINITest : public GameDiscTest {
protected:
    // The cases read a file over the values the program starts with: the main module's shutdown
    // puts them back, whatever cases of other files set before.
    void SetUp() override {
        GameDiscTest::SetUp();
        zMainReleaseINI();
    }
    void TearDown() override {
        zMainReleaseINI(); // as the game's main module does when it shuts down
        // A damaged field is reported once until the reports are forgotten, so a case that leaves
        // them behind could silence the same report in a later one.
        Util::ForgetReportedFields();
        GameDiscTest::TearDown();
    }
    void Read(const std::string& text) {
        Write("vyrn09.ini", text);
        zMainReadINI(PathOf("vyrn09.ini").c_str());
    }
};

TEST_F(zMainINITest, WithoutTheFileEverythingKeepsItsStartValueAndTheMenuShows) {
    zMainReadINI(PathOf("vyrn09.ini").c_str());
    EXPECT_NE(Captured().find("zMainReadINI: cannot open"), std::string::npos) << Captured();
    // The two menu flags differ before any file is applied: sShowMenuOnBoot starts at 1, while its
    // copy in globals stays false until a file has been read.
    EXPECT_EQ(sShowMenuOnBoot, 1);
    EXPECT_FALSE(globals.showMenuOnBoot);
    EXPECT_EQ(globals.sceneStartID, 0u);
    EXPECT_STREQ(globals.sceneStart, "");
    EXPECT_EQ(globals.settings.TakeDamage, 0);
    EXPECT_EQ(SCENE_ID_MNU_START, zSceneIdOf("MNUS"));
    EXPECT_EQ(SECS_PER_VBLANK, 1.0f / 60.0f);
}

TEST_F(zMainINITest, AFileThatCannotBeReadWholeAppliesNothing) {
    // The fault is set by file name before Read writes the file, and it must still hold when
    // zMainReadINI opens it.
    ASSERT_TRUE(Disc().SetFileFault("vyrn09.ini", DVDControls::Fault::ShortRead));
    // The first key stands ahead of the padding, so a reader that applied lines as they arrived
    // would already have cleared sShowMenuOnBoot. Its value of 1 below shows that nothing is
    // applied until the whole file is in.
    Read("ShowMenuOnBoot=0\n" + std::string(100, '#') + "\nBOOT=/vyrn/levels/level_ju01/ju01\n");
    EXPECT_NE(Captured().find("zMainReadINI: cannot read"), std::string::npos) << Captured();
    EXPECT_EQ(sShowMenuOnBoot, 1);
    EXPECT_EQ(globals.sceneStartID, 0u);
}

TEST_F(zMainINITest, AnEmptyFileAppliesEveryDefault) {
    Read("# nothing but a comment\n");
    // The whole log is compared, so a message about any other absent key would fail the case. Only
    // a lacking BOOT is worth a line.
    EXPECT_EQ(Captured(), "vyrn09.ini: no BOOT key: no start scene is named\n");
    const zGlobals& g = globals;
    EXPECT_EQ(g.dumpCinematics, 0);
    EXPECT_STREQ(g.dumpCinematicsFilePrefix, "cinematic_dump");
    EXPECT_EQ(g.dumpCinematicsFrameRate, 30.0f);
    for (const char* f : g.profFunc) EXPECT_STREQ(f, "");
    EXPECT_FALSE(g.NoMusic || g.NoSoundFX || g.enableWireFrameDebugger || g.enableWireFrameDebuggerConvexShapes);
    EXPECT_EQ(g.wireFrameDebuggerDrawDistance, 15.0f);
    EXPECT_FALSE(g.NoCutscenes || g.NoPadCheck || g.skippableCutscenes || g.wiiPerformanceWarnings);
    EXPECT_FALSE(enableSuperSoaker || enableSoakStatisticsMode || enableAudioAnnihilator || enableMenuMasher || gSoak);
    EXPECT_STREQ(g.watermark, "");
    EXPECT_EQ(g.watermarkAlpha, 48);
    EXPECT_EQ(g.watermarkSize, 40.0f);
    EXPECT_STREQ(gDefaultLanguage, "");
    EXPECT_FALSE(isNorthAmericanRegion);
    EXPECT_EQ(gLanguageCount, 0);
    EXPECT_FALSE(g.realVine || g.enableFriendlyFly || g.enableHUD);

    const zGlobalSettings& s = g.settings;
    // Damage is on by default but 0 without a file, which proves that the defaults come from the
    // reading and not from the start values.
    EXPECT_EQ(s.TakeDamage, 1);
    EXPECT_EQ(s.DamageInvincibility, 0.7f);
    EXPECT_EQ(s.Gravity, 30.0f);
    // The default is 99 degrees kept in radians, about 1.7279. The product is written out so that
    // the exact float comparison holds.
    EXPECT_EQ(s.CameraFOV, 99.0f * 0.017453292f);
    EXPECT_EQ(s.DisableScaleformRenderingInMasterDuringCinematics, 0);
    EXPECT_EQ(s.ShowTimecodeDuringCinematics, 0);
    EXPECT_EQ(g.noMovies, 0);
    EXPECT_EQ(s.option_vibration[0], 0);
    EXPECT_EQ(s.option_subtitles, 0);
    EXPECT_EQ(PELDA_DEMO_PARAM, 0);
    EXPECT_EQ(SCENE_ID_MNU_INGAME, zSceneIdOf("MNUI"));
    EXPECT_EQ(SCENE_ID_MNU_START, zSceneIdOf("MNUS"));
    EXPECT_EQ(gVidMode, VID_NTSC);
    EXPECT_EQ(FB_DEPTH, 24);
    EXPECT_EQ(VBLANKS_PER_SEC, 60);
    EXPECT_EQ(sShowMenuOnBoot, 1);
    // Here both menu flags agree, unlike in the case without a file, because applying a file also
    // fills the copy in globals.
    EXPECT_TRUE(g.showMenuOnBoot);
    EXPECT_FALSE(g.skipAsserts || g.bAllowMasterCheats || g.FlashWIP);
    EXPECT_EQ(g.demoType, 0);
    EXPECT_EQ(s.AttractModeDuringGameplay, 0);
    EXPECT_FALSE(xtextbox::japanese_word_breaking);
}

TEST_F(zMainINITest, KeysSetTheirTargetsAndUnknownKeysAreIgnored) {
    // The section line is passed over like an unknown key, and the keys beneath it still count.
    Read("[Game]\n"
         "BOOT = /VYRN/Levels/Level_RG01/RG01.HIP\n"
         "NoDamage=1\n"
         "g.CameraFOV=90\n"
         "g.Gravity=-12.5\n"
         "dumpCinematicsFrameRate=29.97\n"
         "VideoSystem=PAL\n"
         "ShowMenuOnBoot=0\n"
         "WatermarkAlpha=300\n"
         "AttractModeDuringGameplay=257\n"
         "DefaultRegion=FR_CA\n"
         "LanguageSetting=EN_US\n"
         "LanguageSetting=EN_UK\n"
         "MNUS=AB\n"
         "MNUI=MN\xC9I\n"
         "AudioMasher=1\n"
         "EnableHUD=1\n"
         "SomethingElse=3\n");
    // The path is put in lower case and loses its .HIP ending, while the scene id comes from the
    // last part, RG01.
    EXPECT_STREQ(globals.sceneStart, "/vyrn/levels/level_rg01/rg01");
    EXPECT_EQ(globals.sceneStartID, zSceneIdOf("RG01"));
    // The key is the inverse of its target: NoDamage=1 gives TakeDamage=0.
    EXPECT_EQ(globals.settings.TakeDamage, 0);
    // 90 degrees times 0.017453292 is 1.5707963 radians.
    EXPECT_FLOAT_EQ(globals.settings.CameraFOV, 1.5707963f);
    EXPECT_EQ(globals.settings.Gravity, -12.5f);
    // The fraction is dropped before the value is stored as a float, so 29.97 becomes 29 and is
    // not rounded to 30.
    EXPECT_EQ(globals.dumpCinematicsFrameRate, 29.0f);
    EXPECT_EQ(gVidMode, VID_PAL);
    EXPECT_EQ(VBLANKS_PER_SEC, 50);
    // VideoSystem also sets the timing: 50 blanks a second make each one 0.02 seconds long,
    // against 1/60 for NTSC.
    EXPECT_EQ(SECS_PER_VBLANK, 1.0f / 50.0f);
    EXPECT_EQ(sShowMenuOnBoot, 0);
    EXPECT_FALSE(globals.showMenuOnBoot);
    // Only the low byte is kept, so 300 wraps to 44 instead of being limited to 255.
    EXPECT_EQ(globals.watermarkAlpha, 300 & 0xFF);
    EXPECT_EQ(globals.settings.AttractModeDuringGameplay, 1);
    EXPECT_STREQ(gDefaultLanguage, "FR_CA");
    EXPECT_TRUE(isNorthAmericanRegion);
    // Each LanguageSetting line adds an entry and does not replace the last. The count is asserted
    // because the next check indexes the second entry.
    ASSERT_EQ(gLanguageCount, 2);
    EXPECT_STREQ(gLanguages[1], "EN_UK");
    EXPECT_EQ(gDiscConfig & 0x3, 0x3);
    // An id packs its characters from the high byte down: A is 0x41, B is 0x42, and the two absent
    // ones leave zeros. In MNUI the third byte 0xC9 is negative as a signed char, so it becomes
    // 0xFFFFC900 after its shift and overwrites the upper half that M and N had filled.
    EXPECT_EQ(SCENE_ID_MNU_START, 0x41420000u);
    // Characters after the first are sign-extended before they are combined.
    EXPECT_EQ(SCENE_ID_MNU_INGAME, 0xFFFFC949u);
    EXPECT_TRUE(enableAudioAnnihilator);
    EXPECT_TRUE(globals.enableHUD);
    // The AudioMasher key sets its own flag without starting a soak; BOOT=AudioMasher does the
    // reverse.
    EXPECT_FALSE(gSoak);
    // With no SoakLevels key the list still exists: it holds the start scene alone, closed by an
    // empty string.
    ASSERT_NE(soaklevels, nullptr);
    EXPECT_STREQ(soaklevels[0], "/vyrn/levels/level_rg01/rg01");
    EXPECT_STREQ(soaklevels[1], "");
}

TEST_F(zMainINITest, TheMainModulesShutdownPutsWhatTheFileSetBackToItsStartValues) {
    Read("BOOT=/vyrn/levels/level_rg01/rg01\nVideoSystem=PAL\nShowMenuOnBoot=0\nDefaultRegion=FR_CA\n"
         "LanguageSetting=EN_US\nLanguageSetting=EN_UK\n");
    // Proves that the file really changed gDiscConfig, or the zero after the release would say
    // nothing.
    ASSERT_NE(gDiscConfig, 0);
    // TearDown releases once more after this, so releasing twice in a row has to be harmless.
    zMainReleaseINI();
    EXPECT_EQ(gDiscConfig, 0);
    EXPECT_EQ(gLanguageCount, 0);
    EXPECT_STREQ(gDefaultLanguage, "");
    EXPECT_EQ(gVidMode, VID_NTSC);
    EXPECT_EQ(sShowMenuOnBoot, 1);
    EXPECT_EQ(globals.sceneStartID, 0u);
    EXPECT_STREQ(globals.sceneStart, "");
}

TEST_F(zMainINITest, AFileWithoutBootKeepsTheStartSceneAndSaysSo) {
    const struct {
        const char* startScene; ///< before the file is read
        const char* log;
    } cases[] = {
        {"", "vyrn09.ini: no BOOT key: no start scene is named\n"},
        {"/vyrn/levels/level_ju01/ju01", "vyrn09.ini: no BOOT key: the start scene stays /vyrn/levels/level_ju01/ju01\n"},
    };
    for (const auto& c : cases) {
        std::strcpy(globals.sceneStart, c.startScene);
        // A marker unrelated to either path, so an id recomputed from the path would show up as a
        // change.
        globals.sceneStartID = 0x12345678;
        ClearCaptured();
        // SoakLevels is given on purpose: without a BOOT that asks for a soak, its first level
        // must not become the start scene.
        Read("[Game]\nShowMenuOnBoot=0\nSoakLevels=ju02\n");
        EXPECT_EQ(Captured(), c.log) << c.startScene;
        EXPECT_STREQ(globals.sceneStart, c.startScene);
        EXPECT_EQ(globals.sceneStartID, 0x12345678u) << c.startScene;
        EXPECT_EQ(sShowMenuOnBoot, 0) << c.startScene;
    }
}

TEST_F(zMainINITest, AGravityThatIsNotFiniteIsReportedOnceAndTheDefaultTaken) {
    const zGlobalSettings saved = globals.settings;
    // 1e39 is an ordinary number as text but exceeds the largest float, about 3.4e38, so it turns
    // infinite once stored as one.
    for (const char* value : {"nan", "inf", "-inf", "1e39"}) {
        SCOPED_TRACE(value);
        // Each reading is a boot of its own: its faults are reported afresh.
        Util::ForgetReportedFields();
        Write("vyrn09.ini", std::string("g.Gravity=") + value + "\n");
        ClearCaptured();
        zMainReadINI(PathOf("vyrn09.ini").c_str());
        // The second reading meets the same fault with the report still remembered, so the log
        // must hold the message once, not twice.
        zMainReadINI(PathOf("vyrn09.ini").c_str());
        const std::string report = "vyrn09.ini: damaged field g.Gravity: a number that is not finite\n";
        const std::string captured = Captured();
        const size_t at = captured.find(report);
        EXPECT_NE(at, std::string::npos) << captured;
        EXPECT_EQ(captured.find(report, at + 1), std::string::npos) << "reported once: " << captured;
        EXPECT_EQ(globals.settings.Gravity, 30.0f);
    }
    Util::ForgetReportedFields();
    globals.settings = saved;
}

TEST_F(zMainINITest, ThePalComparisonIsExact) {
    // Paths may come in any case, but this value must be PAL in capitals; anything else here falls
    // back to NTSC and 60 blanks.
    Read("VideoSystem=pal\n");
    EXPECT_EQ(gVidMode, VID_NTSC);
    EXPECT_EQ(VBLANKS_PER_SEC, 60);
}

TEST_F(zMainINITest, TheAudioMasherBootTakesTheBuiltInSoakListButTheLaterKeyDecidesTheFlag) {
    globals.sceneStartID = 0x12345678;
    Read("BOOT=AudioMasher\n");
    EXPECT_TRUE(gSoak);
    // The absent AudioMasher key is applied after BOOT, and its default of 0 decides the flag.
    EXPECT_FALSE(enableAudioAnnihilator);
    // Compares pointers: the built-in list is used in place and not copied.
    EXPECT_EQ(soaklevels, sBuiltInSoakLevels);
    EXPECT_STREQ(globals.sceneStart, sBuiltInSoakLevels[0]);
    // This boot changes the scene path but leaves the id as it was, unlike BOOT=soak, which
    // derives the id from its first level.
    EXPECT_EQ(globals.sceneStartID, 0x12345678u);
}

TEST_F(zMainINITest, TheSoakBootTakesItsScenesFromTheSoakList) {
    Read("BOOT=soak\nSoakLevels=JU02, rg01,,CV01\n");
    EXPECT_TRUE(gSoak);
    ASSERT_NE(soaklevels, nullptr);
    // Entries are put in lower case, the blank after a comma is trimmed and the empty entry
    // between two commas is skipped, so four fields give three levels and the closing empty
    // string.
    const char* const expected[] = {"ju02", "rg01", "cv01", ""};
    for (int i = 0; i < 4; ++i) EXPECT_STREQ(soaklevels[i], expected[i]);
    EXPECT_STREQ(globals.sceneStart, "ju02");
    EXPECT_EQ(globals.sceneStartID, zSceneIdOf("JU02"));
}

TEST_F(zMainINITest, LongValuesAreCutToTheirTargetsWithAMessage) {
    std::string text = "Watermark=" + std::string(200, 'w') + "\nDefaultRegion=EN_US_EXTRA\nBOOT=/" + std::string(300, 'p') + "\n";
    for (int i = 0; i < 17; ++i) text += "LanguageSetting=DE_DE\n";
    Read(text);
    // Of 200 characters 126 remain, whereas the BOOT path below keeps 127: the slash and 126
    // letters.
    EXPECT_EQ(std::string(globals.watermark), std::string(126, 'w'));
    EXPECT_STREQ(gDefaultLanguage, "EN_US_E");
    // The region is judged by the cut text, and EN_US_E matches no North American region.
    EXPECT_FALSE(isNorthAmericanRegion);
    EXPECT_EQ(std::string(globals.sceneStart), "/" + std::string(126, 'p'));
    // Seventeen lines are given; the seventeenth is dropped with a message and the first sixteen
    // stay.
    EXPECT_EQ(gLanguageCount, 16);
    const std::string log = Captured();
    for (const char* key : {"Watermark", "DefaultRegion", "BOOT"})
        EXPECT_NE(log.find(std::string("the value of ") + key + " is longer"), std::string::npos) << key << log;
    EXPECT_NE(log.find("more than 16 LanguageSetting lines"), std::string::npos) << log;
}

} // namespace
