// The players' binding at scene entry: each party slot takes the scene's player record that names it
// and its character's model; the third and fourth players sit out ordinary scenes. Bad records, a
// missing character and a missing player are reported and skipped.
#include "Engine/Core/x/xCounter.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zGameLoop.h"
#include "Engine/Game/zGameScene.h"
#include "Engine/Game/zPlayerResources.h"
#include "Engine/Game/zStandInPlayer.h"
#include "Engine/Schema/EntityRecords.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/World/EntityManager.h"
#include "tests/Engine/Game/SceneLifeTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A tag packs four letters into a u32 with the first in the top byte: 0x50 0x4C 0x59 0x51 is PLYQ.
// A character reference is found by the name these letters spell.
constexpr uint32_t kPLYQ = 0x504C5951;
constexpr uint32_t kPLYJ = 0x504C594A;
constexpr uint32_t kPLYK = 0x504C594B;
constexpr uint32_t kPLYB = 0x504C5942;
constexpr uint64_t kQuibCharacter = 0x40;
constexpr uint64_t kJoryCharacter = 0x42;
constexpr uint64_t kQuibModel = 0x77;
constexpr uint64_t kJoryModel = 0x78;

// A player record: its party slot (1-based) and its placed position x, 0, 0.
TestRecord PlayerRecord(uint64_t id, int playerIndex, int x) {
    // The text must follow the player asset's layout field by field, padding included. Both u64
    // fields are zero, so a record has no model until the binding writes one into it.
    return {id,
            "PlayerOG",
            1,
            "u8 1 0 0 0 0 0\n  pad 2\n  u64 0\n  f32 0 0 0\n  f32 " + std::to_string(x) +
                " 0 0\n  f32 1 1 1\n  pad 12\n  pad 64\n  u64 0\n  pad 84\n  pad 12\n  u32 " + std::to_string(playerIndex) + "\n  pad 40",
            "pad 4",
            {},
            ""};
}

// The model id comes first in the asset; the rest is only filled to its size.
std::string Character(uint64_t id, uint64_t model) {
    return "blob " + std::to_string(id) + " CharacterAssets\n  u64 " + std::to_string(model) + "\n  pad 216\n";
}
// Links a name, stored as its hash, to the id of the asset it stands for. The target need not be
// loaded, which is how a dangling reference is made.
std::string Reference(uint64_t id, const char* name, uint64_t target) {
    return "blob " + std::to_string(id) + " UIDReference\n  hash " + name + "\n  u32 0\n  u64 " + std::to_string(target) + "\n";
}
// `at` holds the three coordinates as text, such as "4 5 6".
TestRecord Marker(uint64_t id, const std::string& at) { return {id, "Direction", 1, "f32 " + at + "\n  f32 0 0 0", "", {}, ""}; }

// The characters of two player tags; a third tag's reference names an asset that is not loaded.
const std::string kCharacters = Character(kQuibCharacter, kQuibModel) + Character(kJoryCharacter, kJoryModel) +
                                Reference(0x50, "PLYQ", kQuibCharacter) + Reference(0x51, "PLYJ", kJoryCharacter) + Reference(0x52, "PLYK", 0x99);

// Each case writes and enters a scene, then builds its party by hand with MakeParty and calls the
// binding directly. The party's size and tags are thus the case's own, whatever the scene's load
// set.
class zGameSceneTest : public SceneLifeTest {
protected:
    void TearDown() override {
        // The global list points into party_, which dies with the fixture, so it is emptied before
        // the base class tears the scene down.
        globals.players = zPlayerContainer{};
        for (uint32_t& tag : globals.playerTag) tag = 0;
        SceneLifeTest::TearDown();
    }
    /// A party of `count` fresh players with those tags.
    void MakeParty(int count, std::initializer_list<uint32_t> tags) {
        // Rebuilds the players in place: their addresses stay the same, but nothing from an
        // earlier binding is left. One case makes a party four times and relies on this.
        for (zStandInPlayer& p : party_) {
            std::destroy_at(&p);
            std::construct_at(&p);
        }
        globals.players = zPlayerContainer{};
        // Slots from `count` on stay null, which is how a case leaves a player out.
        for (int i = 0; i < count; ++i) globals.players.playerArray[i] = &party_[i];
        globals.players.numPlayers = count;
        // Tags an earlier scene's load set outlive it: the party has only these.
        for (uint32_t& tag : globals.playerTag) tag = 0;
        int slot = 0;
        // Tags fill the slots from the first; slots without one keep 0. The list must not be
        // longer than globals.playerTag.
        for (uint32_t tag : tags) globals.playerTag[slot++] = tag;
    }
    // Gives the loaded record itself, not a copy, so a test can read the model id that the binding
    // wrote into it.
    static const Zozu::xEntPlayerAsset* Record(uint64_t id) {
        return static_cast<const Zozu::xEntPlayerAsset*>(World::GetEntityManager()->FindAsset(id));
    }
    // Plays and Parked each check all four marks and are not opposites: a player switched only
    // halfway satisfies neither, so a partial change fails both.
    static bool Plays(const zStandInPlayer& p) {
        return !p.hidden && !p.isSummon && (p.flags & kPlayerEntVisible) && (p.zPlayerFlags & kPlayerFlagVisible);
    }
    static bool Parked(const zStandInPlayer& p) {
        return p.hidden && p.isSummon && !(p.flags & kPlayerEntVisible) && !(p.zPlayerFlags & kPlayerFlagVisible);
    }

    zStandInPlayer party_[kMaxPlayers];
};

TEST_F(zGameSceneTest, EachPlayerTakesTheRecordOfItsSlotAndItsCharactersModel) {
    // Records in id order name the slots 2, 1, 4, 3.
    WriteScene({PlayerRecord(0x61, 2, 20), PlayerRecord(0x62, 1, 10), PlayerRecord(0x63, 4, 40), PlayerRecord(0x64, 3, 30)}, kCharacters);
    ASSERT_TRUE(Enter());
    MakeParty(kMaxPlayers, {kPLYQ, kPLYJ, kPLYJ, kPLYQ});
    zGameInitPlayer(kTestScene);
    // Indexed by slot minus one: record 0x62 names slot 1, so it comes first although its id is
    // second. Matching players to records by order would fail here.
    const uint64_t recordOfSlot[kMaxPlayers] = {0x62, 0x61, 0x64, 0x63};
    const uint64_t modelOfSlot[kMaxPlayers] = {kQuibModel, kJoryModel, kJoryModel, kQuibModel};
    for (int i = 0; i < kMaxPlayers; ++i) {
        const zStandInPlayer& p = party_[i];
        EXPECT_EQ(p.id, recordOfSlot[i]) << "player " << i + 1;
        EXPECT_EQ(p.asset, Record(recordOfSlot[i])) << "player " << i + 1;
        EXPECT_EQ(p.baseType, 72u);
        EXPECT_TRUE(p.IsEnabled());
        // Each record was placed at ten times its slot number, so the position confirms the match
        // as well: slot 3 must stand at 30.
        EXPECT_EQ(p.position[0], 10.0f * (i + 1)) << "player " << i + 1;
        // The model goes from the character asset into the player's record, where the field was
        // zero.
        EXPECT_EQ(Record(recordOfSlot[i])->ent.modelInstance.modelPrototypeID.Get(), modelOfSlot[i]) << "player " << i + 1;
    }
    // An ordinary scene: the first two play, the third and fourth are parked.
    EXPECT_TRUE(Plays(party_[0]));
    EXPECT_TRUE(Plays(party_[1]));
    EXPECT_TRUE(Parked(party_[2]));
    EXPECT_TRUE(Parked(party_[3]));
}

TEST_F(zGameSceneTest, APlayerThatSitsTheSceneOutCollidesWithNothing) {
    // Physics must be running before the scene is entered and the players are bound, as the checks
    // below need each player's character proxy.
    Physics::HavokStartup();
    WriteScene({PlayerRecord(0x61, 1, 1), PlayerRecord(0x62, 2, 2), PlayerRecord(0x63, 3, 3)}, kCharacters);
    ASSERT_TRUE(Enter());
    MakeParty(3, {kPLYQ, kPLYJ, kPLYQ});
    zGameInitPlayer(kTestScene);
    // The third player still has a proxy; parking it only moves the proxy's phantom to the layer
    // that collides with nothing.
    const int layers[] = {ePlayerLayer, ePlayerLayer, eNoCollisionLayer};
    for (int i = 0; i < 3; ++i) {
        // ASSERT, because the next line follows this pointer.
        ASSERT_NE(party_[i].pCharacterProxy, nullptr) << "player " << i + 1;
        EXPECT_EQ(PhysicsKit::PhysicsFilter::layerOf(party_[i].pCharacterProxy->shapePhantom()->filterInfo()), layers[i]) << "player " << i + 1;
    }
    EXPECT_TRUE(Parked(party_[2]));
    Physics::HavokShutdown();
}

TEST_F(zGameSceneTest, FlyingChaseAndAirshipScenesKeepTheWholeParty) {
    WriteScene({PlayerRecord(0x61, 1, 1), PlayerRecord(0x62, 2, 2), PlayerRecord(0x63, 3, 3), PlayerRecord(0x64, 4, 4)}, kCharacters);
    ASSERT_TRUE(Enter());
    const uint32_t original = globals.sceneCur->sceneID;
    const char scenes[][5] = {"SKA1", "AARO", "CYA1", "DG01"};
    for (const auto& scene : scenes) {
        // Changing the id of the open scene avoids loading four of them. It is set to match the
        // argument passed below, and the real id returns after the loop, before the scene's exit.
        globals.sceneCur->sceneID = zSceneIdOf(scene);
        MakeParty(kMaxPlayers, {kPLYQ, kPLYJ, kPLYQ, kPLYJ});
        // Set anew in every round, as MakeParty has just rebuilt the player; the binding must
        // clear it.
        party_[3].summon = &party_[0];
        zGameInitPlayer(zSceneIdOf(scene));
        for (const zStandInPlayer& p : party_) EXPECT_TRUE(Plays(p)) << scene;
        EXPECT_EQ(party_[3].summon, nullptr) << scene;
    }
    globals.sceneCur->sceneID = original;
}

TEST_F(zGameSceneTest, BadSlotsMissingCharactersAndMissingPlayersAreReportedAndSkipped) {
    WriteScene({PlayerRecord(0x61, 0, 1), PlayerRecord(0x62, 5, 2), PlayerRecord(0x63, 1, 3), PlayerRecord(0x64, 2, 4), PlayerRecord(0x65, 3, 5),
                PlayerRecord(0x66, 4, 6)},
               kCharacters);
    ASSERT_TRUE(Enter());
    // Slot 1's tag has no reference, slot 2's reference names no loaded asset, slot 3 has no tag;
    // the party has three players, so slot 4 has none.
    MakeParty(3, {kPLYB, kPLYK, 0, kPLYQ});
    zGameInitPlayer(kTestScene);
    for (int i = 0; i < 3; ++i) {
        // A failed binding leaves both the asset and the id untouched, so no player ends up half
        // bound.
        EXPECT_EQ(party_[i].asset, nullptr) << "player " << i + 1;
        EXPECT_EQ(party_[i].id, 0u) << "player " << i + 1;
    }
    // Slot 4 has a valid tag and a loaded character, so the missing player alone keeps the model
    // from being written.
    EXPECT_EQ(Record(0x66)->ent.modelInstance.modelPrototypeID.Get(), 0u) << "a record without its player keeps its model";
    const std::string messages = Captured();
    // The id in a message is the one the lookup gave: zero when there is no reference or tag, but
    // 0x99 for slot 2, whose reference exists and names an asset that is not loaded.
    for (const char* message : {"player record 0x0000000000000061 names player 0, not 1 to 4; left out",
                                "player record 0x0000000000000062 names player 5, not 1 to 4; left out",
                                "player 1 has no character asset (0x0000000000000000); not bound",
                                "player 2 has no character asset (0x0000000000000099); not bound",
                                "player 3 has no character asset (0x0000000000000000); not bound", "no player 4 for record 0x0000000000000066"})
        EXPECT_NE(messages.find(std::string("zGameInitPlayer: ") + message), std::string::npos) << message << "\n" << messages;
    // Parking goes by slot and does not depend on whether the binding worked.
    EXPECT_TRUE(Parked(party_[2])) << "an unbound third player still sits out an ordinary scene";
}

TEST_F(zGameSceneTest, ACharacterAssetIsTheOneNamedAfterItsTag) {
    WriteScene({}, kCharacters);
    ASSERT_TRUE(Enter());
    // The second argument is the slot counted from 0. It makes no difference here, since no
    // override is set.
    EXPECT_EQ(zPlayerResourcesGetCharacterAssetID(kPLYQ, 0), kQuibCharacter);
    EXPECT_EQ(zPlayerResourcesGetCharacterAssetID(kPLYJ, 3), kJoryCharacter);
    EXPECT_EQ(zPlayerResourcesGetCharacterAssetID(kPLYB, 0), 0u) << "no reference for this tag";
    EXPECT_EQ(zPlayerResourcesGetCharacterAssetID(zSceneIdOf("JU01"), 0), 0u) << "not a player tag, though a scene id";
}

TEST_F(zGameSceneTest, AnOverriddenSlotTakesTheCharacterAssetItsOverrideNames) {
    // The two overrides swap the characters: each names the one its tag does not normally give, so
    // a lookup that ignored the map would return the wrong id.
    WriteScene({}, kCharacters + Reference(0x53, "PLYM_RED", kJoryCharacter) + Reference(0x54, "PLYM_VALENTINES", kQuibCharacter));
    ASSERT_TRUE(Enter());
    // The first index is the tag's row, the second the slot from 0, and the value picks the
    // override's name.
    gPlayerCharacterAssetMap[0][1] = 0;  // the old man's tag in slot 2: the first override name
    gPlayerCharacterAssetMap[1][2] = 16; // the boy's in slot 3: the last
    // Each tag is tried with and without its override: PLYQ gives its own character in slot 0 and
    // the other in slot 1. An override thus holds for one tag in one slot only.
    const struct Case {
        uint32_t tag;
        int slot;
        uint64_t character;
    } cases[] = {{kPLYQ, 0, kQuibCharacter}, {kPLYQ, 1, kJoryCharacter}, {kPLYJ, 2, kQuibCharacter}, {kPLYJ, 3, kJoryCharacter}};
    for (const Case& c : cases) EXPECT_EQ(zPlayerResourcesGetCharacterAssetID(c.tag, c.slot), c.character) << c.tag << " in " << c.slot;
    // -1 means no override. The map is global, so an entry left here would change the characters
    // of later cases.
    gPlayerCharacterAssetMap[0][1] = gPlayerCharacterAssetMap[1][2] = -1;
}

TEST_F(zGameSceneTest, StartingPlayClearsTheResetCount) {
    WriteScene({});
    ASSERT_TRUE(Enter());
    numResets = 3;
    zGameLoopStartup();
    EXPECT_EQ(numResets, 0);
    EXPECT_EQ(gGameState, eGameState_Playing);
}

// A portal's marker that does not resolve leaves its player where it is, the first player's too; the
// others still go to theirs.
TEST_F(zGameSceneTest, APlayerWhosePortalMarkerIsMissingStaysEvenTheFirst) {
    WriteScene({Marker(0x21, "4 5 6")});
    ASSERT_TRUE(Enter());
    zSceneSetup(); // the marker takes its place from its record
    MakeParty(2, {});
    // A place no marker gives, so an unmoved player can be told from one sent to a marker.
    for (zStandInPlayer& p : party_) p.position[0] = p.position[1] = p.position[2] = -1.0f;
    // No record has the id 0x99. The choice between moving players and resetting the scene rests
    // on this id being set, not on its marker being found.
    sPlayerMarkerStartID[0] = 0x99;
    sPlayerMarkerStartID[1] = 0x21;
    sPlayerMarkerStartTotal = 2;
    const int resets = numResets;
    zGameResetPlayerToSceneStart();
    EXPECT_EQ(party_[0].position[0], -1.0f);
    EXPECT_EQ(party_[1].position[0], 4.0f);
    EXPECT_EQ(party_[1].position[2], 6.0f);
    EXPECT_EQ(numResets, resets) << "a first marker id that is set moves the players, it does not reset the scene";
    // Both ids are used up, the one that failed too, so a later start does not try them again.
    EXPECT_EQ(sPlayerMarkerStartID[0], 0u);
    EXPECT_EQ(sPlayerMarkerStartID[1], 0u);
    EXPECT_NE(Captured().find("zScene: marker 0x0000000000000099 of player 1 is not a direction marker; the player stays where it is"), std::string::npos)
        << Captured();
    sPlayerMarkerStartTotal = 0;
}

// An unforced portal to the scene itself moves the players only: the scene is neither left nor reset.
TEST_F(zGameSceneTest, AnUnforcedPortalToThisSceneNeitherLeavesNorResetsIt) {
    WriteScene({Counter(0x11, 1)});
    ASSERT_TRUE(Enter());
    zSceneSetup();
    zScene* scene = globals.sceneCur;
    // Changed after the setup, so a reset that starts the counter afresh would show.
    static_cast<xCounter*>(zSceneFindObject(0x11))->count = 7;
    const int resets = numResets;
    zPortalPending::Set(kLayer);
    // Tracing starts only now, so entering and setting up the scene are not in it; an empty trace
    // then means the switch printed no scene line.
    StartTrace(Traces({Host::Trace::Scene}));
    zSceneSwitch(0, false, 0);
    EXPECT_EQ(StopTrace(), std::vector<std::string>{});
    EXPECT_EQ(globals.sceneCur, scene);
    // The portal is used up even though the scene stays, so it cannot fire again on a later frame.
    EXPECT_FALSE(scene->pendingPortal.IsPending());
    EXPECT_EQ(numResets, resets);
    EXPECT_EQ(static_cast<xCounter*>(zSceneFindObject(0x11))->count, 7);
}

} // namespace
