// Portals in a loaded scene: the scene-id rule on their paths, the road from "Teleport Player" to the
// scene switch, the refusals, "TeleportResumeGame" and the save's scene, and the pending portal's answers.
#include "Engine/Core/x/xSerial.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zNGLoadingScreen.h"
#include "Engine/Game/zPortal.h"
#include "Engine/Game/zUIMgr.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "tests/Engine/Game/SceneLifeTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr unsigned int kPortalTestTeleport = 0x369498B4;
constexpr unsigned int kPortalTestResume = Util::WmlTypeID("TeleportResumeGame");
constexpr uint64_t kPortalJU02 = 0x31, kPortalMenu = 0x32, kPortalShort = 0x33, kPortalMany = 0x34, kPortalNoSlash = 0x35;

// A portal to `path` with its camera 0x77, loading screen 0x99 and `directions` marker ids 0xD1, 0xD2, ...
TestRecord PortalRecord(uint64_t id, const std::string& path, int directions = 1) {
    // The tag keeps the labels of several portals in one scene apart. It uses the decimal id: 0x31
    // gives "p49path" and "p49dirs".
    const std::string tag = "p" + std::to_string(id);
    std::string ids = "u64";
    // The marker ids are written in decimal too: two directions give "u64 209 210", which are 0xD1
    // and 0xD2.
    for (int i = 0; i < directions; ++i) ids += " " + std::to_string(0xD1 + i);
    return {id,
            "Portal",
            1,
            "u64 0x77\n  ptr " + tag + "path\n  pad 4\n  u64 0x99\n  u32 " + std::to_string(directions) + "\n  ptr " + tag + "dirs",
            "",
            {},
            "label " + tag + "path\n  str \"" + path + "\"\n  align 8\n  label " + tag + "dirs\n  " + ids};
}

class zPortalTest : public SceneLifeTest {
protected:
    void SetUp() override {
        SceneLifeTest::SetUp();
        sceneFade = SceneFade{};
        // This only writes the scene. A test has to call Enter() before P() or Pending() has a
        // current scene to look in.
        WriteScene({PortalRecord(kPortalJU02, "/vyrn/levels/level_ju02/ju02"), PortalRecord(kPortalMenu, "/vyrn/levels/level_wmns/WmNs"),
                    PortalRecord(kPortalShort, "/x/y/abc"), PortalRecord(kPortalMany, "/vyrn/levels/level_ju03/ju03", 5),
                    PortalRecord(kPortalNoSlash, "ju04xyz")});
    }
    void TearDown() override {
        // Undoes what single cases switch: the return to the title, and the UI movies that the hub
        // case turns off.
        UIMgr::returningToTitle = false;
        Graphics::SceneGraph::ToggleScaleformRendering(true);
        SceneLifeTest::TearDown();
        sceneFade = SceneFade{};
    }
    // Looks the portal up in the current scene each time. The cast is unchecked, so the id has to
    // be that of a portal.
    static zPortal* P(uint64_t id) { return static_cast<zPortal*>(zSceneFindObject(id)); }
    static void Send(uint64_t id, unsigned int event) {
        uint8_t flags[8] = {};
        zEntEvent(P(id), event, reinterpret_cast<Zozu::EventAny*>(flags));
    }
    static const zPortalPending& Pending() { return globals.sceneCur->pendingPortal; }
};

TEST_F(zPortalTest, APortalsSceneIdIsItsPathsLastPartUpperCased) {
    ASSERT_TRUE(Enter());
    EXPECT_EQ(zPortalGetSceneID(P(kPortalJU02)), zSceneIdOf("JU02"));
    // The menu path is an exception: its last part would give WMNS, but the id is MNUS.
    EXPECT_EQ(zPortalGetSceneID(P(kPortalMenu)), zSceneIdOf("MNUS"));
    // A last part shorter than four characters is filled with zero bytes: "abc" becomes 0x41,
    // 0x42, 0x43, 0x00.
    EXPECT_EQ(zPortalGetSceneID(P(kPortalShort)), 0x41424300u);
    // Without a slash the whole path is the last part, and only its first four characters count:
    // "ju04xyz" gives JU04.
    EXPECT_EQ(zPortalGetSceneID(P(kPortalNoSlash)), zSceneIdOf("JU04"));
}

TEST_F(zPortalTest, TeleportPlayerSwitchesAfterTheFadeWithThePortalsMarkersAndLoadingScreen) {
    ASSERT_TRUE(Enter());
    StartTrace(Traces({Host::Trace::Scene}));
    Send(kPortalJU02, kPortalTestTeleport);
    EXPECT_FALSE(Pending().IsPending()) << "the fade runs first";
    // The scene has no fade movie: the fade still takes its second and calls back.
    zSceneFadeUpdate(0.5f);
    EXPECT_FALSE(Pending().IsPending());
    // The second half step completes the one second of the fade, and only then does the switch
    // happen.
    zSceneFadeUpdate(0.5f);
    EXPECT_EQ(Starting(StopTrace(), "scene TEST switch"), (std::vector<std::string>{"scene TEST switch JU02"}));
    ASSERT_EQ(Pending().assetPortal, P(kPortalJU02));
    EXPECT_EQ(Pending().GetSceneID(), zSceneIdOf("JU02"));
    EXPECT_STREQ(Pending().GetScenePath(), "/vyrn/levels/level_ju02/ju02");
    EXPECT_EQ(Pending().GetDirectionIDCount(), 1);
    EXPECT_EQ(Pending().GetDirectionID(0), 0xD1u);
    // An index past the count answers 0 instead of reading on.
    EXPECT_EQ(Pending().GetDirectionID(1), 0u);
    EXPECT_EQ(gNGLoadingScreen.nextLoadingScreenID, 0x99u);
    EXPECT_EQ(gNextSceneID, zSceneIdOf("JU02"));
}

TEST_F(zPortalTest, InTheBiplaneHubTheSwitchComesAtOnceWithUIMoviesOff) {
    ASSERT_TRUE(Enter(zSceneIdOf("SKA0")));
    // No fade update follows, so the pending portal can only come from the event itself.
    Send(kPortalJU02, kPortalTestTeleport);
    EXPECT_EQ(Pending().assetPortal, P(kPortalJU02));
    EXPECT_FALSE(Graphics::SceneGraph::renderScaleformComponents);
    EXPECT_EQ(sceneFade.state, SceneFade::kIdle);
}

TEST_F(zPortalTest, ReturningToTheTitleOnlyTheMenuPortalIsTaken) {
    ASSERT_TRUE(Enter());
    UIMgr::returningToTitle = true;
    // Set beforehand to show that the teleport event clears it even when the portal is then
    // refused.
    globals.AutoSaving = true;
    Send(kPortalJU02, kPortalTestTeleport);
    EXPECT_FALSE(globals.AutoSaving);
    // A full second passes, so the portal is not merely waiting for its fade when nothing is
    // pending.
    zSceneFadeUpdate(1.0f);
    EXPECT_FALSE(Pending().IsPending());
    Send(kPortalMenu, kPortalTestTeleport);
    zSceneFadeUpdate(1.0f);
    EXPECT_EQ(Pending().GetSceneID(), zSceneIdOf("MNUS"));
}

TEST_F(zPortalTest, ResumeGameGoesToTheSavedSceneOrTheDefault) {
    ASSERT_TRUE(Enter());
    // The portal's own path leads to JU02, but a resume does not use it. No fade update is needed
    // either.
    Send(kPortalJU02, kPortalTestResume);
    EXPECT_STREQ(Pending().GetScenePath(), "/vyrn/levels/level_er01/er01") << "no scene saved";
    EXPECT_EQ(Pending().GetSceneID(), zSceneIdOf("ER01"));

    // A saved path of all 34 bytes keeps 33 of them.
    const std::string saved = "/vyrn/levels/level_rg01/rg01_abcdefghijk";
    xSerial serial;
    serial.setClient(xSerialMakeId("NSID"));
    // The save holds a set bit first and then the path bytes, and they have to be written in that
    // order.
    serial.Write_b1(1);
    // The string has 40 characters, so the 34 bytes written contain no terminator. The last one is
    // given up for it, which leaves "/vyrn/levels/level_rg01/rg01_abcd", and the scene id is still
    // RG01.
    serial.Write(saved.c_str(), kPortalResumePathBytes);
    Send(kPortalMany, kPortalTestResume);
    EXPECT_EQ(std::string(Pending().GetScenePath()), saved.substr(0, kPortalResumePathBytes - 1));
    EXPECT_EQ(Pending().GetSceneID(), zSceneIdOf("RG01"));
    EXPECT_STREQ(P(kPortalMany)->passet->sceneID.Get(), "/vyrn/levels/level_ju03/ju03") << "the record is left as loaded";
}

TEST_F(zPortalTest, MoreThanFourMarkersAreCutToFourWithAReport) {
    ASSERT_TRUE(Enter());
    EXPECT_NE(Captured().find("portal 0x0000000000000034: 5 direction ids; only the first 4 are used"), std::string::npos);
    // Sets the portal directly, without event or fade. The report checked above therefore comes
    // from entering the scene, not from this call.
    zPortalSetPending(P(kPortalMany));
    EXPECT_EQ(Pending().GetDirectionIDCount(), 4);
    EXPECT_EQ(Pending().GetDirectionID(3), 0xD4u);
    // The record does have a fifth marker, 0xD5, but it is out of reach after the cut.
    EXPECT_EQ(Pending().GetDirectionID(4), 0u);
    EXPECT_EQ(Pending().GetCameraID(), 0x77u);
}

TEST_F(zPortalTest, APendingScenePathIsACopy) {
    ASSERT_TRUE(Enter());
    std::string path = "/vyrn/levels/level_ju02/ju02";
    zPortalPending::Set(path.c_str());
    // Overwrites the characters in place, so a pending path that had only kept the pointer would
    // now read as x's.
    path.assign(path.size(), 'x');
    EXPECT_STREQ(Pending().GetScenePath(), "/vyrn/levels/level_ju02/ju02");
    EXPECT_EQ(Pending().GetDirectionIDCount(), 0);
    EXPECT_EQ(Pending().GetDirectionID(0), 0u);
}

} // namespace
