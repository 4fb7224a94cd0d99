/*
 * Checks how scene dependency entries in an INI text become a table of scene and base scene pairs,
 * and how that table yields load lists. Each test feeds values through the fixture's Parse helper,
 * then reads the static results in zSceneDependency, either directly, through a list built for one
 * scene, or after PrepareForUnload. Refused values are checked through the captured output as well
 * as the entry count.
 */
#include "Engine/Game/zSceneDependency.h"

#include "Engine/Core/x/xIni.h"
#include "TestSupport.h"

#include <string>
#include <vector>

namespace {

// Packs four characters with the first in the highest byte, so "JU01" gives 0x4A553031. The array
// reference of five accepts only literals of four characters plus the terminator, and the uint8_t
// casts keep a negative char from spreading its sign bits.
constexpr uint32_t DepId(const char (&c)[5]) {
    return (uint32_t(uint8_t(c[0])) << 24) | (uint32_t(uint8_t(c[1])) << 16) | (uint32_t(uint8_t(c[2])) << 8) | uint32_t(uint8_t(c[3]));
}

class zSceneDependencyTest : public EngineTest {
protected:
    void TearDown() override {
        zSceneDependency::ParseSceneDependencies(nullptr);
        EngineTest::TearDown();
    }

    // Parses an INI text whose section "Scene Dependencies" holds the given values.
    void Parse(const std::vector<std::string>& values, const std::string& before = "") {
        // Text passed as before lands ahead of the section header, so it can hold keys outside any
        // section or whole other sections.
        std::string text = before + "[Scene Dependencies]\n";
        for (const std::string& v : values) text += "SceneDependency=" + v + "\n";
        text_.assign(text.begin(), text.end());
        xIniFile* ini = xIniParse(text_.data(), static_cast<int>(text_.size()));
        // A failed ASSERT here only returns from Parse; the calling test still runs on.
        ASSERT_NE(ini, nullptr);
        zSceneDependency::ParseSceneDependencies(ini);
        // The INI object is gone before a test looks at the entries, so the expectations read only
        // what the parse kept.
        xIniDestroy(ini);
    }

    // The ids of a scene's load list.
    static std::vector<uint32_t> ListOf(uint32_t scene) {
        zSceneDependency::SceneRecord list[zSceneDependency::kMaxLoadList];
        int count = -1;
        // The count starts at -1, so the loop collects nothing unless the builder sets a positive
        // count.
        zSceneDependency::_BuildSceneList(scene, nullptr, list, count);
        std::vector<uint32_t> ids;
        for (int i = 0; i < count; ++i) ids.push_back(list[i].sceneID);
        return ids;
    }

    std::vector<char> text_;
};

TEST_F(zSceneDependencyTest, AValueNamesTheBaseScenesLayerAndTheDependentScene) {
    // The mixed case, the comma with a space and the long second name are deliberate: ids come out
    // in upper case from four characters, the layer in lower case with its whole path.
    Parse({"/Vyrn/Global_Scenes/comA, ju01_extra"});
    ASSERT_EQ(zSceneDependency::sceneDependencyCount, 1);
    const auto& entry = zSceneDependency::sceneDependencies[0];
    EXPECT_EQ(entry.sceneID, DepId("JU01"));
    EXPECT_EQ(entry.baseScene.sceneID, DepId("COMA"));
    EXPECT_STREQ(entry.baseScene.sceneLayer, "/vyrn/global_scenes/coma");
    EXPECT_EQ(zSceneDependency::currentScene, -1);
    EXPECT_EQ(zSceneDependency::startLoadHere, -1);
    EXPECT_EQ(zSceneDependency::stopUnloadHere, -1);
}

TEST_F(zSceneDependencyTest, LoadListsHoldTheSceneAndAtMostOneBaseScene) {
    // X needs Y and Y needs Z: only X and Y are loaded; a base listed twice is added once.
    Parse({"yyyy xxxx", "zzzz yyyy", "yyyy,xxxx", "wwww vvvv", "wwww vvvv"});
    struct Case {
        uint32_t scene;
        std::vector<uint32_t> list;
    } cases[] = {
        {DepId("XXXX"), {DepId("XXXX"), DepId("YYYY")}},
        {DepId("YYYY"), {DepId("YYYY"), DepId("ZZZZ")}},
        {DepId("VVVV"), {DepId("VVVV"), DepId("WWWW")}},
        {DepId("ABCD"), {DepId("ABCD")}},
        {0, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ListOf(c.scene), c.list) << std::hex << c.scene;
}

TEST_F(zSceneDependencyTest, TheBaseSceneLoadsFirstAndUnloadsLast) {
    Parse({"/vyrn/global_scenes/yyyy xxxx"});
    zSceneDependency::PrepareForUnload(DepId("XXXX"));
    ASSERT_EQ(zSceneDependency::nextSceneLoadListCount, 2);
    // Loading counts down from startLoadHere: the base scene's entry comes first.
    EXPECT_EQ(zSceneDependency::startLoadHere, 1);
    EXPECT_EQ(zSceneDependency::nextSceneLoadList[zSceneDependency::startLoadHere].sceneID, DepId("YYYY"));
    EXPECT_STREQ(zSceneDependency::nextSceneLoadList[1].sceneLayer, "/vyrn/global_scenes/yyyy");
    EXPECT_EQ(zSceneDependency::nextSceneLoadList[0].sceneID, DepId("XXXX"));
    EXPECT_EQ(zSceneDependency::currentScene, 0);
    EXPECT_EQ(zSceneDependency::stopUnloadHere, 0); // nothing current to unload yet
    EXPECT_FALSE(zSceneDependency::isPartial);
}

TEST_F(zSceneDependencyTest, OverlongValuesShortNamesAndMissingScenesAreRefusedAndReported) {
    // The value is 1 + 1100 + 9 = 1110 characters long, past the limit of 1023.
    const std::string longLayer = "/" + std::string(1100, 'a') + "bbbb xxxx";
    // The valid pair stands last, which shows that a refused value does not end the parse.
    Parse({"abc xxxx", "yyyy xy", "yyyy", longLayer, "cccc dddd"});
    ASSERT_EQ(zSceneDependency::sceneDependencyCount, 1);
    EXPECT_EQ(zSceneDependency::sceneDependencies[0].sceneID, DepId("DDDD"));
    const std::string out = Captured();
    EXPECT_NE(out.find("\"abc xxxx\" has a name shorter than 4 characters"), std::string::npos) << out;
    EXPECT_NE(out.find("\"yyyy xy\" has a name shorter than 4 characters"), std::string::npos) << out;
    EXPECT_NE(out.find("\"yyyy\" does not name a base scene and a scene"), std::string::npos) << out;
    EXPECT_NE(out.find("longer than 1023"), std::string::npos) << out;
}

TEST_F(zSceneDependencyTest, EntriesBeyondSixtyFourAreRefusedAndReported) {
    std::vector<std::string> values;
    // Starting at 100 keeps every name at four characters. Indices 0 to 63 fill the table, ending
    // with s163, so b164 is the first one refused.
    for (int i = 0; i < 66; ++i) values.push_back("b" + std::to_string(100 + i) + " s" + std::to_string(100 + i));
    Parse(values);
    EXPECT_EQ(zSceneDependency::sceneDependencyCount, 64);
    EXPECT_EQ(zSceneDependency::sceneDependencies[63].sceneID, DepId("S163"));
    EXPECT_NE(Captured().find("more than 64 entries, \"b164 s164\" and the rest ignored"), std::string::npos) << Captured();
}

TEST_F(zSceneDependencyTest, OtherKeysAndSectionsAreNotRead) {
    Parse({"bbbb aaaa"}, "SceneDependency=cccc dddd\n[Other]\nSceneDependency=eeee ffff\n");
    ASSERT_EQ(zSceneDependency::sceneDependencyCount, 1);
    EXPECT_EQ(zSceneDependency::sceneDependencies[0].sceneID, DepId("AAAA"));
}

} // namespace
