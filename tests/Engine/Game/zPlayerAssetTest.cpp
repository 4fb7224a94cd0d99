// A scene's player asset binds the party's player of its slot and gives it the character the scene's
// mapping names; a slot the party does not have, or a missing character, is reported.
#include "Engine/Core/x/xIni.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zGameScene.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zPlayerResources.h"
#include "Engine/Game/zStandInPlayer.h"
#include "Engine/Schema/EntityRecords.h"
#include "Engine/Schema/EventAny.h"
#include "Source/Engine/World/EntityManager.h"
#include "tests/Engine/Game/SceneLifeTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A player record: its party slot (1-based), a grey shadow 4 to 12 units deep, blurs 2 and 5.
TestRecord PlayerAssetRecord(uint64_t id, int playerIndex) {
    // The player index is written as given, so 0 or a slot the party lacks can be asked for. Of
    // the two depths the maximum comes first, then the start: 12 and 4. The blurs are the other
    // way round, minimum 2 and then maximum 5.
    return {id,
            "PlayerOG",
            1,
            "u8 1 0 0 0 0 0\n  pad 2\n  u64 0\n  f32 0 0 0\n  f32 0 0 0\n  f32 1 1 1\n  pad 12\n  pad 64\n  u64 0\n  pad 84\n  pad 12\n  u32 " +
                std::to_string(playerIndex) + "\n  u32 0x80808080\n  f32 12 4\n  u32 2 5\n  u64 0\n  pad 12",
            "pad 4",
            {},
            ""};
}

// The reference is what leads from the tag PLYQ to character asset 0x40. There is none for PLYK,
// so a player in the second slot finds no character.
const std::string kAssetTestQuibCharacter = "blob 0x40 CharacterAssets\n  u64 0x77\n  pad 216\n"
                                   "blob 0x50 UIDReference\n  hash PLYQ\n  u32 0\n  u64 0x40\n";

// Sets up a party of two players and a mapping that gives the scene TEST the tags PLYQ and PLYK,
// first and second slot in that order. Scenes entered in these cases bind their player assets to
// this party.
class zPlayerAssetTest : public SceneLifeTest {
protected:
    void SetUp() override {
        SceneLifeTest::SetUp();
        // Clears what an earlier case left in the mapping before this one is read.
        zPlayerResourcesClear();
        // Kept in a string that can be written to, because the parser is handed its buffer and
        // length rather than a copy.
        std::string ini = "ScenePlayerMapping=TEST PLYQ PLYK\n";
        xIniFile* file = xIniParse(ini.data(), static_cast<int>(ini.size()));
        zPlayerResourcesParseScenePlayerMapping(file);
        xIniDestroy(file);
        // The mapping is looked up by scene, so the coming scene has to be named before it is
        // entered.
        zPlayerResourcesSetNextScene(kTestScene);
        // The container holds plain pointers to members of this fixture, which is why TearDown
        // empties it before anything else.
        globals.players = {{&party_[0], &party_[1]}, 2};
    }
    void TearDown() override {
        globals.players = zPlayerContainer{};
        zPlayerResourcesClear();
        SceneLifeTest::TearDown();
    }

    zStandInPlayer party_[2];
};

// The first character's own scene: a two-second clip played by the state "Idle01" of its animation
// set (type 2), a bare model (nothing drawn, no parameters) and its character asset wearing it, found
// through the reference named after its tag.
const std::string kAssetTestQuibScene = R"(domain /vyrn/global_scenes/players/plyq
parcel P lang 0
blob 0x10 ComboAnimBlob
  f32 2 30
  u32 60
  pad 48
blob 0x300 AnimationSet
  u32 2
  u32 1
  ptr entries
  label entries
  ptr name
  ptr subid
  u8 0 0 0 0
  f32 1
  u8 0
  pad 7
  u64 0x10
  pad 40
  u32 0
  u32 0
  u32 0
  u32 0
  u64 0
  label name
  str "Idle01"
  label subid
  str " none"
blob 0x77 Model
  u16 0 0 0 0 0
  u8 0 0
  u16 0
  u8 0 0
  u32 0
  u32 0
  f32 0 0
  u32 0 0
  u64 0 0 0
  f32 0 0 0 0 0 0
blob 0x40 CharacterAssets
  u64 0x77
  pad 216
blob 0x50 UIDReference
  hash PLYQ
  u32 0
  u64 0x40
)";

// Starts with no party, unlike its base, so the player has to be made from the character's own
// scene. The cases enter the scene first and then call zGameInitPlayer, which creates the player
// and binds the asset.
class zPlayerSceneTest : public zPlayerAssetTest {
protected:
    void SetUp() override {
        zPlayerAssetTest::SetUp();
        // Takes out the party the base has just put in; otherwise those two players would be bound
        // instead of a newly made one.
        globals.players = zPlayerContainer{};
    }
    // The scene's pack with its records, and the character's scene beside it.
    void WriteScenes(const std::string& sceneBlobs) {
        // The two packs are separate files, and the directory written below ties each domain to
        // its own. The character's domain must match the one in its description, or the tag would
        // lead nowhere.
        PackTool::Pack scene, quib;
        std::string error;
        // A failed assertion leaves only this helper, so a description that does not parse also
        // shows up as a failed Enter in the case.
        ASSERT_TRUE(PackTool::ParsePackDescription(std::string("domain ") + kLayer + "\nparcel P lang 0\n" + sceneBlobs, root_, "scene", scene,
                                                   error))
            << error;
        ASSERT_TRUE(PackTool::ParsePackDescription(kAssetTestQuibScene, root_, "plyq", quib, error)) << error;
        WritePack("packs/scene.PQ", scene);
        WritePack("packs/plyq.PQ", quib);
        WriteDirectory({{kLayer, "packs/scene.PQ"}, {"/vyrn/global_scenes/players/plyq", "packs/plyq.PQ"}});
        // Comes last, when both packs and the directory are on disk.
        Boot();
    }
};

TEST_F(zPlayerSceneTest, TheCharacterSceneMakesThePlayerAndTheSceneAssetBindsItWithTheAssetsShadow) {
    WriteScenes(Describe(PlayerAssetRecord(0x61, 1)));
    // Started before the scene is entered so that the lines written while the player is created
    // are caught.
    StartTrace(static_cast<uint32_t>(Host::Trace::Player));
    ASSERT_TRUE(Enter());
    zGameInitPlayer(kTestScene);
    // Stops the case if no player was made, since the next line reads the first entry.
    ASSERT_EQ(globals.players.numPlayers, 1);
    zPlayer* p = globals.players.playerArray[0];
    ASSERT_NE(p, nullptr);
    zPlayerUpdate(p, nullptr, 1.0f / 60.0f);
    const std::vector<std::string> lines = StopTrace();
    // The player takes over the id of the scene's asset, 0x61, and its handle refers to the same
    // record.
    EXPECT_EQ(p->id, 0x61u);
    EXPECT_EQ(p->baseType, 72u);
    ASSERT_NE(p->handle, nullptr);
    EXPECT_EQ(p->handle->blobUID, 0x61u);
    // The lookup gives a general asset pointer and the cast does not check the type; 0x40 is the
    // CharacterAssets blob in the character's scene.
    const auto* character = static_cast<const Zozu::CharacterAssets*>(World::GetEntityManager()->FindAsset(0x40));
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(p->m_charAssets, character);
    // Binding writes the record's shadow values into the character asset itself, not into the
    // player, so whatever uses that asset sees them.
    EXPECT_EQ(character->ModelInstance.shadowColorOverride.Get(), 0x80808080u);
    EXPECT_EQ(character->ModelInstance.shadowMaxDepthOverride.Get(), 12.0f);
    EXPECT_EQ(character->ModelInstance.shadowStartDepthOverride.Get(), 4.0f);
    EXPECT_EQ(character->ModelInstance.shadowMinBlurOverride.Get(), 2u);
    EXPECT_EQ(character->ModelInstance.shadowMaxBlurOverride.Get(), 5u);
    EXPECT_FALSE(p->hidden);
    EXPECT_EQ(p->actionManager.GetCurrentActionID(), 0u) << "the reset made the idle current";
    ASSERT_GE(lines.size(), 5u);
    // The first tag's character is the old man: 56 actions, those not built yet waiting; his model has
    // no parameters, so his tuning is every default.
    EXPECT_EQ(lines[0], "player 0 create PLYQ zOsricPlayer");
    // The trace counts players from 0, while the asset's record counts its slots from 1: slot 1 is
    // player 0.
    EXPECT_EQ(lines[1], "player 0 table slots=56 filled=56 waiting=0");
    EXPECT_EQ(lines[2], "player 0 tuning NormalTurnFactor=20 StoppedTurnSpeedUp=1 AttackTurnFactor=2 AirTurnFactor=5 "
                        "MoveSpeedNormal=0.3,2,6,0.2,0.8,1 MoveSpeedJump=0.6,3,6,0.1,0.9,1 AnimWalk=3,1,1 AnimRun=3,1,1 MoveAcceleration=3 "
                        "MoveDeceleration=6 SkidStopDeceleration=1.75 SkidStopDecelTime=0.3 SkidStopLerpTime=0.15 MinimumRunTime=1.7 "
                        "UseMinimumWalkSpeed=0");
    EXPECT_EQ(lines[3], "player 0 action none->0x00 \"Idle01\"");
}

TEST_F(zPlayerSceneTest, TheOldManWeighsSixtyHasFourHitPointsAndLeansAsAnOldMan) {
    WriteScenes(Describe(PlayerAssetRecord(0x61, 1)));
    ASSERT_TRUE(Enter());
    zGameInitPlayer(kTestScene);
    ASSERT_EQ(globals.players.numPlayers, 1);
    // The cast is unchecked and relies on the tag PLYQ creating this class; the comparison with
    // GetInstance then confirms that it is the same object.
    const auto* osric = static_cast<const zOsricPlayer*>(globals.players.playerArray[0]);
    EXPECT_EQ(zOsricPlayer::GetInstance(), osric);
    EXPECT_EQ(osric->eName, 0);
    EXPECT_EQ(osric->pWeight, 60.0f);
    ASSERT_NE(osric->combat, nullptr);
    EXPECT_EQ(osric->combat->maximumHitPoints, 4.0f);
    EXPECT_EQ(osric->combat->currentHitPoints, 4.0f);
    // The order must match the expected values below, since the two lists are compared by index.
    const float lean[] = {osric->LEAN_MIN_ANGLE, osric->LEAN_MAX_ANGLE, osric->LEAN_SMOOTH_CONSTANT, osric->LEAN_SMOOTH_MINRATE,
                          osric->LEAN_MOVE_MAXDEFLECT};
    const float expected[] = {0.0873f, 0.6981f, 20.0f, 1.0f, 0.5f};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(lean[i], expected[i]) << i;
    EXPECT_FALSE(osric->hearingAidOn);
    EXPECT_EQ(osric->boskAttachWait, 0.0f);
    // His character's model has no skeleton, so no cane bone: the table is his, every attack refused.
    EXPECT_EQ(osric->combat->stateTable, osric->playerAttackStates);
    // The refused attacks keep their entries, so the table still has its full size of 4 without a
    // skeleton.
    EXPECT_EQ(osric->combat->stateTableSize, 4);
    // A missing joint switches off only the part that needs it and is reported; the player is
    // still made and given his combat values.
    EXPECT_NE(Captured().find("zOsricPlayer: player 0: his model has 0 joints, none numbered 60; switched off: the cane's ragdoll copy"), std::string::npos)
        << Captured();
    EXPECT_NE(Captured().find("attack 3 (state 0x"), std::string::npos) << Captured();
    EXPECT_NE(Captured().find("swings bone 60, the skeleton has 0 bones; refused"), std::string::npos) << Captured();
}

TEST_F(zPlayerSceneTest, TheOldManAnswersABugSpawnersQueryWithBugSpawnByOsric) {
    // The spawner: any object of the scene, here a direction marker.
    WriteScenes(Describe(PlayerAssetRecord(0x61, 1)) + Describe(TestRecord{0x71, "Direction", 1, "f32 0 0 0\n  f32 0 0 0", "", {}, ""}));
    ASSERT_TRUE(Enter());
    zGameInitPlayer(kTestScene);
    zPlayer* osric = globals.players.playerArray[0];
    ASSERT_NE(osric, nullptr);
    // Started after the player is made, so events sent during creation stay out of the result.
    StartTrace(static_cast<uint32_t>(Host::Trace::Events));
    // 0x71 is the marker written above and 0x72 is no object of the scene, so the second query
    // must bring no answer.
    for (uint64_t spawner : {0x71u, 0x72u}) {
        Zozu::EventActionEnt params{};
        params.id = spawner;
        zEntEvent(nullptr, 0, osric, 0x543F7077, &params, FE_NO);
    }
    // Keeps the lines that begin with the player's own id, which are the events he sends; the
    // query sent to him has another beginning.
    const std::vector<std::string> answers = Starting(StopTrace(), "event 0x0000000000000061 ");
    EXPECT_EQ(answers, (std::vector<std::string>{"event 0x0000000000000061 0x0000000000000071 BugSpawnbyOsric"}))
        << "the spawner that exists is answered, by the shared table's event";
}

TEST_F(zPlayerAssetTest, SlotsOutsideTheRangeOrWithoutAPlayerAreRefusedWithTheAssetId) {
    // Slots count from 1, so 0 lies below the range and 5 above it, while 3 is simply more than
    // the party of two has.
    WriteScene({}, kAssetTestQuibCharacter + Describe(PlayerAssetRecord(0x62, 0)) + Describe(PlayerAssetRecord(0x63, 5)) + Describe(PlayerAssetRecord(0x64, 3)));
    ASSERT_TRUE(Enter());
    const std::string messages = Captured();
    for (const char* line : {"player asset 0x0000000000000062 names player 0, which the scene does not have; refused",
                             "player asset 0x0000000000000063 names player 5, which the scene does not have; refused",
                             "player asset 0x0000000000000064 names player 3, which the scene does not have; refused"})
        EXPECT_NE(messages.find(line), std::string::npos) << line << "\n" << messages;
    // A refused asset must not fall back on some other slot, so both players stay unbound.
    EXPECT_EQ(party_[0].handle, nullptr);
    EXPECT_EQ(party_[1].handle, nullptr);
}

TEST_F(zPlayerAssetTest, AMissingCharacterLeavesThePlayerWithoutAModelAndHidden) {
    // The second slot's tag (PLYK) has no reference, so no character.
    WriteScene({}, kAssetTestQuibCharacter + Describe(PlayerAssetRecord(0x65, 2)));
    ASSERT_TRUE(Enter());
    // Slot 2 is the second entry of the party, index 1.
    const zPlayer& p = party_[1];
    // The binding itself still takes place: the player has the asset's id although it gets no
    // model.
    EXPECT_EQ(p.id, 0x65u);
    EXPECT_EQ(p.ogModel, nullptr);
    EXPECT_EQ(p.m_charAssets, nullptr);
    // Hidden is set as well as the model being null, so other code can skip this player by the
    // flag alone.
    EXPECT_TRUE(p.hidden);
    EXPECT_NE(Captured().find("scene TEST: player 2 has no character asset; it has no model and stays hidden"), std::string::npos) << Captured();
}

} // namespace
