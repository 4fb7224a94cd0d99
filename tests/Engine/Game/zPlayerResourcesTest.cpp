/*
 * Turns the text of an INI file into a table that says which characters each scene gets, then
 * makes those players and checks what they are given. Parsing fills the scene entries, the current
 * scene selects one of them, and creation walks its slots for one animation set type at a time. A
 * test therefore parses first, sets the next scene second and creates players last. The mapping,
 * the player container and the tags are globals shared by every test, so the fixture clears them
 * before and after each one.
 */
#include "Engine/Game/zCommonPlayerAction.h"
#include "Engine/Game/zPlayerResources.h"

#include "Engine/Core/x/xIni.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zAnimationSet.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSceneLife.h"
#include "Engine/Game/zViewport.h"
#include "Platform/Host/Harness.h"
#include "TestSupport.h"

#include <string>
#include <vector>

namespace {

class zPlayerResourcesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        xMemInitAllocList();
        // The players and their tables live in a memory level of their own, popped as a scene's is.
        memoryLevel_ = xMemPushBase();
        zPlayerResourcesClear();
        globals.players = zPlayerContainer{};
        // A scene's load sets the players' tags, and they outlive the scene.
        for (uint32_t& tag : globals.playerTag) tag = 0;
        // The boot menu flag takes part in choosing the current scene, so a value left by another
        // test would change which entry is used.
        globals.showMenuOnBoot = false;
        globals.firstPlayerAnimSetType = 0;
    }
    // The container is emptied before the memory level is popped, because the players it points to
    // live in that level.
    void TearDown() override {
        zPlayerResourcesClear();
        globals.players = zPlayerContainer{};
        for (uint32_t& tag : globals.playerTag) tag = 0;
        xMemPopBase(memoryLevel_);
        EngineTest::TearDown();
    }
    // Parses the INI text as the game's file.
    void Parse(std::string text) {
        // The parser gets a writable pointer into this buffer, so the text is kept in a member
        // that outlasts the ini made from it.
        text_ = std::move(text);
        xIniFile* ini = xIniParse(text_.data(), static_cast<int>(text_.size()));
        // A failed assertion leaves only this helper, and the calling test goes on with whatever
        // mapping it has.
        ASSERT_NE(ini, nullptr);
        zPlayerResourcesParseScenePlayerMapping(ini);
        xIniDestroy(ini);
    }
    // Only the first playerCount indexes of an entry are meaningful, so the rest of the array is
    // left out.
    static std::vector<uint32_t> Types(const zPlayerResourcesSceneEntry* e) {
        return std::vector<uint32_t>(e->playerTypeIdxs, e->playerTypeIdxs + e->playerCount);
    }

    std::string text_;

private:
    int memoryLevel_ = 0;
};

TEST_F(zPlayerResourcesTest, TagListsReadFourCharactersAtATimeAndKeepTheKnownTags) {
    struct Case {
        const char* list;
        std::vector<uint32_t> types;
    };
    // Types: PLYQ 0, PLYJ 1, PLYK 2, PLYG 3, PLYH 4, PLYB 5.
    const Case cases[] = {
        {"  plyqplyj", {0, 1}},                     // lower case and leading blanks
        {"PLYQPLYJ", {0, 1}},                       // without a blank ...
        {"PLYQ PLYJ", {0, 1}},                      // ... as with one
        {"\tPLYQ\n PLYJ", {0, 1}},                  // any white space between
        {"PLYQ XXXX PLYK", {0, 2}},                 // an unknown tag between two known is skipped
        {"PLYQ PLYJ PLYK PLYG PLYH", {0, 1, 2, 3}}, // a fifth tag is ignored
        {"PLYB PLYH PLYQ PL", {5, 4, 0}},           // a list ending mid-tag stops at its end
        {"plyq plyq", {0, 0}},                      // two of one type
        {"", {}},
        {"   ", {}},
    };
    for (const Case& c : cases) {
        zPlayerResourcesSceneEntry e;
        const char* end = zPlayerResourcesParseScenePlayerMappingEntry(c.list, &e);
        EXPECT_EQ(Types(&e), c.types) << '"' << c.list << '"';
        // The returned position must never pass the terminator, which matters most for the list
        // that ends in the middle of a tag.
        EXPECT_LE(end, c.list + std::strlen(c.list)) << c.list;
    }
    zPlayerResourcesSceneEntry e;
    const char* fifth = "PLYQ PLYJ PLYK PLYG PLYH";
    // Four tags of four characters and the three blanks between them make 19, so the blank before
    // the fifth tag is not consumed.
    EXPECT_EQ(zPlayerResourcesParseScenePlayerMappingEntry(fifth, &e), fifth + 19) << "reading stops after the fourth match";
}

TEST_F(zPlayerResourcesTest, TheIniMapsScenesInOrderAndEveryOtherSceneTakesTheDefault) {
    // Keys and tags match in any case. The first four characters of a value are the scene id and
    // the rest is the tag list, so "abcdplyqplyj" is scene ABCD with types 0 and 1. "EF" is too
    // short to hold an id.
    Parse("ScenePlayerMapping=abcdplyqplyj\n"
          "sceneplayermapping=JU01 PLYK\n"
          "ScenePlayerMapping=JU01 PLYB\n"
          "ScenePlayerMapping=EF\n");
    EXPECT_EQ(Types(zPlayerResourcesFindSceneEntry(zSceneIdOf("ABCD"))), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(Types(zPlayerResourcesFindSceneEntry(zSceneIdOf("JU01"))), (std::vector<uint32_t>{2})) << "the first entry of a scene wins";
    const zPlayerResourcesSceneEntry* other = zPlayerResourcesFindSceneEntry(zSceneIdOf("ZZ99"));
    EXPECT_EQ(other->sceneID, zSceneIdOf("DFLT"));
    EXPECT_EQ(other->playerCount, 0) << "no default key: the default entry has no players";
    // A scene id of zero gives the very same default entry, not a null pointer.
    EXPECT_EQ(zPlayerResourcesFindSceneEntry(0), other);
    EXPECT_NE(Captured().find("ScenePlayerMapping \"EF\": no scene id; ignored"), std::string::npos);

    // JU01 had its own entry in the first text and now falls back to the default, which shows that
    // old entries do not survive a second parse.
    Parse("ScenePlayerMappingDefault=plyg PLYQ\nScenePlayerMapping=ABCD PLYH\n");
    EXPECT_EQ(Types(zPlayerResourcesFindSceneEntry(zSceneIdOf("JU01"))), (std::vector<uint32_t>{3, 0})) << "a new file replaces the mapping";
    EXPECT_EQ(Types(zPlayerResourcesFindSceneEntry(zSceneIdOf("ABCD"))), (std::vector<uint32_t>{4}));
}

TEST_F(zPlayerResourcesTest, KeysBeyondEightyAreIgnoredWithAWarningEach) {
    std::string text;
    // The 82 keys run from S000 to S081. The first 80 fill the table up to S079, and the last two
    // are refused with one message each.
    for (int i = 0; i < 82; ++i) {
        char key[64];
        std::snprintf(key, sizeof key, "ScenePlayerMapping=S%03d PLYJ\n", i);
        text += key;
    }
    Parse(text);
    EXPECT_EQ(Types(zPlayerResourcesFindSceneEntry(zSceneIdOf("S079"))), (std::vector<uint32_t>{1}));
    EXPECT_EQ(zPlayerResourcesFindSceneEntry(zSceneIdOf("S080"))->sceneID, zSceneIdOf("DFLT"));
    const std::string messages = Captured();
    EXPECT_NE(messages.find("ScenePlayerMapping \"S080 PLYJ\": the table holds 80 scenes; ignored"), std::string::npos);
    EXPECT_NE(messages.find("ScenePlayerMapping \"S081 PLYJ\": the table holds 80 scenes; ignored"), std::string::npos);
}

TEST_F(zPlayerResourcesTest, TheMappingTraceShowsEachParsedEntry) {
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Player));
    testing::internal::CaptureStdout();
    Parse("ScenePlayerMappingDefault=plyq\nScenePlayerMapping=ju01 PLYQ XXXX plyj\nScenePlayerMapping=MNUS\n");
    // The trace prints what was kept and not what was written: the ids and tags are in upper case,
    // XXXX is gone, and a scene without tags still gets its line.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "player mapping DFLT PLYQ\nplayer mapping JU01 PLYQ PLYJ\nplayer mapping MNUS\n");
}

TEST_F(zPlayerResourcesTest, EachMappedSlotOfTheSetsTypeGetsAPlayerWithItsOwnTable) {
    Parse("ScenePlayerMapping=ABCD PLYQ PLYJ PLYQ\n");
    zPlayerResourcesSetNextScene(zSceneIdOf("ABCD"));
    xAnimTable* tables[kAnimSetMaxTables] = {};
    // An animation set type is the character's type index plus 2, so PLYJ with index 1 is made by
    // set 3 and PLYQ with index 0 by set 2. The later tests follow the same rule with 6, 4 and 7.
    EXPECT_EQ(zPlayerResourcesCreatePlayers(3, tables, nullptr), 1) << "PLYJ's set makes slot 1";
    EXPECT_EQ(zPlayerResourcesCreatePlayers(2, tables, nullptr), 2) << "PLYQ's set makes slots 0 and 2";
    ASSERT_EQ(globals.players.numPlayers, 3);
    // The slot comes from the position in the mapping, not from the order of creation: slot 1 was
    // made first and still sits between the other two.
    for (int slot = 0; slot < 3; ++slot) {
        const zPlayer* p = globals.players.playerArray[slot];
        ASSERT_NE(p, nullptr) << slot;
        EXPECT_EQ(p->playerIndex, slot);
        EXPECT_EQ(p->viewportIndex, slot);
        EXPECT_TRUE(zViewportHasPlayer(slot, slot));
        ASSERT_NE(p->playerAnimTable, nullptr);
        EXPECT_STREQ(p->playerAnimTable->Name, "Player");
        EXPECT_EQ(p->playerAnimTable->UserFlags, 72u);
        EXPECT_NE(xAnimTableGetState(p->playerAnimTable, "Idle01"), nullptr);
    }
    EXPECT_EQ(globals.players.playerArray[0]->playerAnimSetType, 2);
    EXPECT_EQ(globals.players.playerArray[1]->playerAnimSetType, 3);
    EXPECT_EQ(globals.players.playerArray[0]->eName, PLAYER_OSRIC);
    EXPECT_EQ(globals.players.playerArray[1]->eName, PLAYER_JORY);
    EXPECT_NE(globals.players.playerArray[0]->playerAnimTable, globals.players.playerArray[2]->playerAnimTable)
        << "two players of one type do not share a table";
    // Each call fills the array from index 0 again, so after the second call it holds the tables
    // of slots 0 and 2 and no longer that of slot 1.
    EXPECT_EQ(tables[0], globals.players.playerArray[0]->playerAnimTable);
    EXPECT_EQ(tables[1], globals.players.playerArray[2]->playerAnimTable);
    EXPECT_EQ(globals.playerTag[1], zSceneIdOf("PLYJ"));
    // This is the type of slot 0's player, although the set of type 3 was handled first.
    EXPECT_EQ(globals.firstPlayerAnimSetType, 2);
    EXPECT_EQ(zPlayerResourcesCreatePlayers(2, tables, nullptr), 0) << "made slots are not made again";
}

TEST_F(zPlayerResourcesTest, TheSceneOfTheCreationIsTheNextOneElseTheMenuOrTheStartScene) {
    Parse("ScenePlayerMapping=MNUS PLYB\nScenePlayerMapping=STRT PLYG\nScenePlayerMapping=NEXT PLYH\n");
    struct Case {
        uint32_t next;
        bool menuOnBoot;
        uint32_t expected;
    };
    globals.sceneStartID = zSceneIdOf("STRT");
    // The first row sets both a next scene and the menu flag, and the next scene wins. With no
    // next scene the flag decides between the menu and the start scene.
    for (const Case& c : {Case{zSceneIdOf("NEXT"), true, zSceneIdOf("NEXT")}, Case{0, true, zSceneIdOf("MNUS")}, Case{0, false, zSceneIdOf("STRT")}}) {
        zPlayerResourcesSetNextScene(c.next);
        globals.showMenuOnBoot = c.menuOnBoot;
        EXPECT_EQ(zPlayerResourcesCurrentSceneID(), c.expected);
    }
    // The fixture does not reset the start scene, so the test has to do it.
    globals.sceneStartID = 0;
}

TEST_F(zPlayerResourcesTest, TheHouseTagMakesTheFlyingHouseWhoseSparseTableBuildsAndResets) {
    Parse("ScenePlayerMapping=ABCD PLYH\n");
    zPlayerResourcesSetNextScene(zSceneIdOf("ABCD"));
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Player));
    testing::internal::CaptureStdout();
    xAnimTable* tables[kAnimSetMaxTables] = {};
    ASSERT_EQ(zPlayerResourcesCreatePlayers(6, tables, nullptr), 1);
    zPlayer* p = globals.players.playerArray[0];
    // The empty slots and the entries of the shared moves into them are passed over.
    p->actionManager.Reset();
    // The second reset must work on a manager that has already been reset, and it accounts for the
    // second action line in the expected output.
    p->actionManager.Reset();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "player 0 create PLYH zHousePlayer\nplayer 0 table slots=35 filled=21 waiting=0\nplayer 0 action none->0x00 \"\"\n"
              "player 0 action none->0x00 \"\"\n");
    EXPECT_EQ(p->eName, PLAYER_HOUSE);
    EXPECT_EQ(p->actionManager.GetCurrentActionID(), 0u);
    // Of the 35 slots 21 are filled, which leaves 14 empty; these four are samples of them.
    for (uint32_t id : {0x09u, 0x0Du, 0x15u, 0x20u}) EXPECT_EQ(p->actionManager.actionList[id], nullptr) << id;
}

TEST_F(zPlayerResourcesTest, TheDogTagMakesTheDogWithEveryOneOfHisFortyFourActions) {
    Parse("ScenePlayerMapping=ABCD PLYK\n");
    zPlayerResourcesSetNextScene(zSceneIdOf("ABCD"));
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Player));
    testing::internal::CaptureStdout();
    xAnimTable* tables[kAnimSetMaxTables] = {};
    ASSERT_EQ(zPlayerResourcesCreatePlayers(4, tables, nullptr), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. The number after "waiting=" is left open.
    EXPECT_EQ(out.rfind("player 0 create PLYK zBoskPlayer\nplayer 0 table slots=44 filled=44 waiting=", 0), 0u) << out;
    EXPECT_EQ(globals.players.playerArray[0]->eName, PLAYER_BOSK);
}

TEST_F(zPlayerResourcesTest, TheBiplaneTagMakesTheBiplaneWithItsTwentyTwoActions) {
    Parse("ScenePlayerMapping=SKA0 PLYB\n");
    zPlayerResourcesSetNextScene(zSceneIdOf("SKA0"));
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Player));
    testing::internal::CaptureStdout();
    xAnimTable* tables[kAnimSetMaxTables] = {};
    ASSERT_EQ(zPlayerResourcesCreatePlayers(7, tables, nullptr), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    // The prefix ends before the waiting count, so only the character, its class and the two slot
    // counts are fixed.
    EXPECT_EQ(out.rfind("player 0 create PLYB zBiplanePlayer\nplayer 0 table slots=22 filled=22 ", 0), 0u) << out;
    EXPECT_EQ(globals.players.playerArray[0]->eName, PLAYER_BIPLANE);
}

TEST_F(zPlayerResourcesTest, LoadingThePlayerScenesDoesNothingWhilePlayersExist) {
    Parse("ScenePlayerMapping=ABCD PLYQ\n");
    zPlayer existing;
    // One listed player is enough to make the load return early. The values set around it are
    // markers that have to come through unchanged.
    globals.players = {{&existing}, 1};
    const int depth = sMemDepthJustHIPStartPlayer;
    playerHipLoaded[2] = 1;
    bool active = true;
    globals.checkPoint.jsp_active = &active;
    zPlayerResourcesLoadHIP(zSceneIdOf("ABCD"));
    EXPECT_EQ(globals.playerTag[0], 0u);
    EXPECT_EQ(playerHipLoaded[2], 1u);
    EXPECT_EQ(sMemDepthJustHIPStartPlayer, depth);
    EXPECT_EQ(globals.checkPoint.jsp_active, &active);
    // The fixture does not reset these two itself, and the pointer refers to a local variable that
    // ends with this test.
    playerHipLoaded[2] = 0;
    globals.checkPoint.jsp_active = nullptr;
}

// Without players the load starts afresh: the loads of the last scene's characters, the checkpoint
// pointer of the globals and the first player's animation set type are forgotten.
TEST_F(zPlayerResourcesTest, LoadingThePlayerScenesForgetsTheLastScenesCharactersAndTheCheckpointPointer) {
    bool active = true;
    globals.checkPoint.jsp_active = &active;
    // One mark goes into each of the two arrays, at different indexes, so that clearing only one
    // array would be noticed.
    playerHipLoading[1] = playerHipLoaded[2] = 1;
    globals.firstPlayerAnimSetType = 3;
    zPlayerResourcesLoadHIP(zSceneIdOf("ABCD")); // no mapping: the default entry, of no players
    EXPECT_EQ(globals.checkPoint.jsp_active, nullptr);
    EXPECT_EQ(playerHipLoading[1], 0u);
    EXPECT_EQ(playerHipLoaded[2], 0u);
    EXPECT_EQ(globals.firstPlayerAnimSetType, 0);
    // The load leaves its own memory level open on top of the fixture's, so it is popped here
    // before TearDown pops the one beneath.
    zSceneMemPop(sMemDepthJustHIPStartPlayer);
}

} // namespace
