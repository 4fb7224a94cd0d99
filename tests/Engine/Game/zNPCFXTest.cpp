// An NPC's named effects: the slots made from the character's list, one-shot and looped scripts on
// the spawn-point pool, pausing, resets, and the stunned card ring.
#include "Engine/Game/zNPCFX.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xString.h"
#include "tests/Engine/Game/zFXSpawnTestSupport.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCManager.h"
#include "Engine/Schema/EntityRecords.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Shared/ByteOrder.h"
#include "WallNetTestSupport.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr uint64_t kScriptID = 0x5C1;
constexpr uint64_t kCardTexture = 0x100; // any loaded blob serves as the card's prototype here

// One line of a character's effect list. Type 0 is a one-shot script, 1 a looped script and 2 the
// card ring; 3 is used as a type the component does not know.
struct FXRow {
    const char* name;
    uint32_t type;
};

class zNPCFXTest : public WallNetTest {
protected:
    void SetUp() override {
        WallNetTest::SetUp();
        pools_.Open();
        gNPCManager.ScenePrepare();
        script.Register();
        ASSERT_TRUE(LoadNets(Square(kCardTexture, 0, 0, 4)));
    }
    void TearDown() override {
        // Only Attach sets the owner, so a test that never attached skips the detach. It comes
        // before the pools close and the script is unregistered, because a running loop still
        // holds a spawn point.
        if (fx.owner) fx.Detached(&npc.npcStatus);
        fx.owner = nullptr;
        pools_.Close();
        script.Unregister();
        gNPCManager.SceneExit();
        WallNetTest::TearDown();
    }
    /// Attaches the component to an NPC whose character lists `rows`.
    void Attach(const std::vector<FXRow>& rows) {
        // A single block holds the character record with its entries directly behind it, and the
        // list's data pointer aims back into that block. Zeroing it first leaves every field not
        // set below at 0.
        const uint32_t bytes = static_cast<uint32_t>(sizeof(Zozu::CharacterAssets) + rows.size() * sizeof(Zozu::NPCFXEntry));
        auto* memory = static_cast<unsigned char*>(xMemAlloc(Memory::GlobalHeapMain, bytes, 0, eMemMgrTag_Enemy));
        std::memset(memory, 0, bytes);
        auto* character = reinterpret_cast<Zozu::CharacterAssets*>(memory);
        character->NPCFXs.count = static_cast<uint32_t>(rows.size());
        character->NPCFXs.data.Set(memory + sizeof(Zozu::CharacterAssets));
        auto* entries = reinterpret_cast<Zozu::NPCFXEntry*>(memory + sizeof(Zozu::CharacterAssets));
        for (size_t i = 0; i < rows.size(); ++i) {
            // The list holds the name's hash, not its text, so a test must pass RunFX the same
            // xStrHash value.
            Shared::StoreBE(entries[i].at0, xStrHash(rows[i].name));
            entries[i].type = rows[i].type;
            auto* payload = reinterpret_cast<unsigned char*>(&entries[i].data);
            // The card ring takes a prototype ID, the others a script ID as eight big-endian bytes
            // at offset 32 of the payload. An unknown type gets a valid script as well, so its
            // slot stays empty because of the type alone.
            if (rows[i].type == Zozu::eNPCFXTypeImmediateInstanceLoop) entries[i].data.Texture2.immediatePrototypeID = kCardTexture;
            else Shared::StoreBE<uint64_t>(payload + 32, kScriptID);
        }
        npc.characterAsset = character;
        fx.owner = &npc;
        // The owner and its character must be in place by now, since the slots are made from that
        // character's list.
        fx.Attached(&npc.npcStatus);
    }

    FXSpawnTestPools pools_;
    FXSpawnTestTemplate script{kScriptID};
    zNPCBase npc;
    zNPCFX fx;
};

TEST_F(zNPCFXTest, SlotsFollowTheListUpToEightAndUnknownTypesStayEmpty) {
    std::vector<FXRow> rows = {{"Puff", 0}, {"Smoke", 1}, {"Stars", 2}, {"Odd", 3}};
    // Four named rows and six extras make ten, two more than the slots can hold.
    for (int i = 0; i < 6; ++i) rows.push_back({"Extra", 0});
    Attach(rows);
    // The unknown type at index 3 still uses up a slot and is counted, so index 7 holds the fourth
    // "Extra".
    EXPECT_EQ(fx.numberOfFXs, 8u);
    EXPECT_EQ(fx.params, &gDefaultNPCFXParams);
    EXPECT_NE(fx.FXs[0], nullptr);
    EXPECT_EQ(fx.FXs[3], nullptr);
    EXPECT_NE(fx.FXs[7], nullptr);
    // A listed name with an empty slot fails just like a name that is not listed.
    EXPECT_FALSE(fx.RunFX(xStrHash("Odd")));
    EXPECT_FALSE(fx.RunFX(xStrHash("Nothing")));
    fx.Detached(&npc.npcStatus);
    EXPECT_EQ(fx.numberOfFXs, 0u);
    for (zNPCFXNode* node : fx.FXs) EXPECT_EQ(node, nullptr);
}

TEST_F(zNPCFXTest, AOneShotPlaysButNeverCountsAsRunning) {
    Attach({{"Puff", 0}, {"Puff", 0}});
    EXPECT_TRUE(fx.RunFX(xStrHash("Puff")));
    EXPECT_FALSE(fx.IsFXRunning(xStrHash("Puff")));
    // Both nodes of the name played, each on a point the pool may take back.
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), 2);
}

TEST_F(zNPCFXTest, ALoopRunsWhileItsSpawnPointPlaysAndRestartsOnAFreshOne) {
    Attach({{"Smoke", 1}});
    const uint32_t smoke = xStrHash("Smoke");
    ASSERT_TRUE(fx.RunFX(smoke));
    EXPECT_TRUE(fx.IsFXRunning(smoke));
    auto* loop = static_cast<zNPCFXLoopFXScript*>(fx.FXs[0]);
    ASSERT_NE(loop->spawnPoint, nullptr);
    EXPECT_EQ(loop->spawnPoint->mAsset, script.Record());
    // The loop keeps its point and must give it back itself, so the pool may not reclaim it as it
    // does a one-shot's.
    EXPECT_FALSE(loop->spawnPoint->mFlags & FX::kSpawnAutoRelease);
    fx.PostUpdate(1.0f / 60);
    EXPECT_TRUE(fx.IsFXRunning(smoke));

    // Running a loop that already runs starts it over, so for a while the old point and the new
    // one are both lent.
    fx.RunFX(smoke);
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), 2);
    // The old point went back: it plays out at the next pool update and is freed at the one after.
    zFXScriptSpawnPtMgr::UpdateAll(1.0f / 60);
    zFXScriptSpawnPtMgr::UpdateAll(1.0f / 60);
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), 1);

    fx.Paused();
    EXPECT_TRUE(loop->spawnPoint->mFlags & 0x80u);
    fx.Resumed();
    EXPECT_FALSE(loop->spawnPoint->mFlags & 0x80u);

    // The effect is ended from the spawn point's side, without telling the loop; PostUpdate is
    // where the component catches up.
    loop->spawnPoint->StopAllFX(true); // its effect ended
    fx.PostUpdate(1.0f / 60);
    EXPECT_FALSE(fx.IsFXRunning(smoke));
}

TEST_F(zNPCFXTest, AResetStopsEveryEffect) {
    // One effect of each kind that can count as running.
    Attach({{"Smoke", 1}, {"Stars", 2}});
    fx.RunFX(xStrHash("Smoke"));
    fx.RunFX(xStrHash("Stars"));
    fx.Reset(&npc.npcStatus);
    EXPECT_FALSE(fx.IsFXRunning(xStrHash("Smoke")));
    EXPECT_FALSE(fx.IsFXRunning(xStrHash("Stars")));
    zFXScriptSpawnPtMgr::UpdateAll(1.0f / 60);
    zFXScriptSpawnPtMgr::UpdateAll(1.0f / 60);
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), 0);
}

TEST_F(zNPCFXTest, WithDefaultParametersTheCardRingRunsAndDrawsNothing) {
    Attach({{"Stars", 2}});
    auto* ring = static_cast<zNPCFXImmediateInstanceLoop*>(fx.FXs[0]);
    EXPECT_EQ(ring->numberOfTextures, 1u);
    fx.RunFX(xStrHash("Stars"));
    fx.PostUpdate(0.5f);
    EXPECT_TRUE(fx.IsFXRunning(xStrHash("Stars")));
    // Running and drawing are separate: the ring counts as running even when it has no card to
    // show.
    EXPECT_EQ(ring->cardsDrawn, 0);
}

TEST_F(zNPCFXTest, CardsFadeInAfterTheDelayAndCircleTheOffsetCentre) {
    zNPCFXParams p;
    p.stunnedCardScale = 0.5f;
    p.stunnedCardTurnRadius = 2.0f;
    p.stunnedNPCOffset = {0.0f, 3.0f, 0.0f};
    p.stunnedNumberOfCards = 4;
    p.stunnedFadeInTime = 2.0f;
    p.stunnedDelayTime = 1.0f;
    // Set before attaching, because a component without parameters gets the defaults at that
    // point.
    fx.params = &p;
    Attach({{"Stars", 2}});
    auto* ring = static_cast<zNPCFXImmediateInstanceLoop*>(fx.FXs[0]);
    fx.RunFX(xStrHash("Stars"));
    const struct {
        float dt;
        int cards;
        float scale;
    } steps[] = {{0.5f, 0, 0.0f}, {1.5f, 4, 0.25f}, {1.5f, 4, 0.5f}};
    for (const auto& s : steps) {
        fx.PostUpdate(s.dt);
        EXPECT_EQ(ring->cardsDrawn, s.cards);
        if (s.cards) {
            EXPECT_FLOAT_EQ(ring->lastCardScale, s.scale);
        }
    }
    // With no turn rate, card 3 of 4 sits at 3/4 of the circle, bobbing by at most 0.075.
    EXPECT_NEAR(ring->lastCard.pos.x, 0.0f, 1e-4f);
    // Cards count from 0, so card 3 is the last one drawn. Its angle is 270 degrees, and a radius
    // of 2 puts it at x = 2 cos 270 = 0 and z = 2 sin 270 = -2; the offset lifts the centre to y =
    // 3.
    EXPECT_NEAR(ring->lastCard.pos.z, -2.0f, 1e-4f);
    EXPECT_NEAR(ring->lastCard.pos.y, 3.0f, 0.075f + 1e-6f);
    // A finished fade-in does not end the ring; it goes on until it is stopped.
    EXPECT_TRUE(fx.IsFXRunning(xStrHash("Stars")));
}

} // namespace
