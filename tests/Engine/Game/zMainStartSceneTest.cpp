// The start scene BOOT names, checked against the disc's domain directory: a scene the directory
// lacks is reported as damaged content and left to its load, which finds nothing; a player's domain
// is reported and refused, so no start scene is named.
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zMainINI.h"
#include "Engine/Game/zScene.h"
#include "Source/Engine/Util/RecordCheck.h"
#include "tests/Source/Engine/AssetManager/LoaderTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class zMainStartSceneTest : public LoaderTest {
protected:
    void SetUp() override {
        LoaderTest::SetUp();
        std::memcpy(savedStart_, globals.sceneStart, sizeof savedStart_);
        savedStartID_ = globals.sceneStartID;
        // Written before Boot so that the directory is in place for the check. It lists ju01 and
        // two players' domains but not zz99, which gives the rows below their three outcomes:
        // silent, reported but kept, and refused.
        WriteDirectory({{"/vyrn/levels/level_ju01/ju01", "packs/ju01.PQ"}, {"/vyrn/global_scenes/players/plyq", "packs/plyq.PQ"},
                        {"/vyrn/global_scenes/players/plyb", "packs/plyb.PQ"}});
        Boot();
    }
    void TearDown() override {
        Util::ForgetReportedFields();
        // The whole buffer is put back, not just the text up to its first null, together with the
        // id that belongs to it.
        std::memcpy(globals.sceneStart, savedStart_, sizeof savedStart_);
        globals.sceneStartID = savedStartID_;
        LoaderTest::TearDown();
    }

    char savedStart_[sizeof globals.sceneStart] = {};
    uint32_t savedStartID_ = 0;
};

TEST_F(zMainStartSceneTest, ABootSceneWithoutALevelDomainIsReportedAndAPlayersDomainRefused) {
    struct Row {
        const char* boot;
        uint32_t id;
        const char* report; ///< empty for none
        // False means that the path is emptied and the id set to 0, as if no start scene had been
        // named.
        bool kept;
    };
    const Row rows[] = {
        {"/vyrn/levels/level_ju01/ju01", zSceneIdOf("JU01"), "", true},
        {"/vyrn/levels/level_zz99/zz99", zSceneIdOf("ZZ99"),
         "vyrn09.ini: damaged field BOOT: /vyrn/levels/level_zz99/zz99 names no domain of the disc\n", true},
        {"/vyrn/global_scenes/players/plyq", zSceneIdOf("PLYQ"),
         "vyrn09.ini: damaged field BOOT: /vyrn/global_scenes/players/plyq is a player's domain, not a level; refused\n", false},
        {"/vyrn/global_scenes/players/plyb", zSceneIdOf("PLYB"),
         "vyrn09.ini: damaged field BOOT: /vyrn/global_scenes/players/plyb is a player's domain, not a level; refused\n", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.boot);
        // The reporting rows all blame the field BOOT, and a field once reported may stay silent,
        // so each row starts afresh.
        Util::ForgetReportedFields();
        Host::GetHarness().ClearCaptured();
        // zMainCheckStartScene takes no arguments and works on the globals, so path and id are set
        // here by hand as a pair, without reading a file.
        std::strcpy(globals.sceneStart, row.boot);
        globals.sceneStartID = row.id;
        zMainCheckStartScene();
        EXPECT_EQ(Captured(), row.report);
        EXPECT_STREQ(globals.sceneStart, row.kept ? row.boot : "");
        EXPECT_EQ(globals.sceneStartID, row.kept ? row.id : 0u);
    }
}

} // namespace
