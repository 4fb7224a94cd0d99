// The interactive music made from its records: the ten tracks' start values, the linear rise and fall
// by the tracks' times, the zones that force conditions while a party member stands in them, the
// zone shapes, and the records it refuses.
#include "Engine/Game/zBoskPlayer.h"
#include "Engine/Game/zInteractiveMusic.h"
#include "SceneLifeTestSupport.h"
#include "SceneObjectTestSupport.h"
#include "Source/Shared/ByteOrder.h"
#include "zCommonPlayerTestSupport.h"

#include <sstream>
#include <string>

namespace {

constexpr uint64_t kMusic = 0x2000D20, kZoneA = 0x2000D28, kZoneB = 0x2000D29;

// A music record of `tracks` tracks: each low 0.2, high 1, rising over `rise` and falling over `fall`.
std::string MusicRecord(int tracks, float rise, float fall) {
    std::ostringstream d;
    d << "blob " << kMusic << " InteractiveMusic\n  u64 " << kMusic << "\n  type InteractiveMusic\n  u16 0 1\n  u8 0 0 0 0\n  u32 0 0\n  u32 " << tracks
      << "\n  ptr tracks\n  u32 0 0\n  pad 4\n  label tracks\n";
    for (int i = 0; i < tracks; ++i) d << "  f32 0.2 1 " << rise << " " << fall << "\n";
    return d.str();
}

// A box zone centred at `centre` with edge vectors (4,0,0), (0,4,0), (0,0,4), or a sphere; its entries
// (condition, 0 on / 1 off).
std::string ZoneRecord(uint64_t id, bool box, float cx, std::initializer_list<std::pair<int, int>> entries) {
    std::ostringstream d;
    d << "blob " << id << " ZoneMarker\n";
    if (box) d << "  f32 4 0 0 " << cx << "\n  f32 0 4 0 0\n  f32 0 0 4 0\n";
    else d << "  f32 " << cx << " 0 0 2\n  pad 32\n";
    d << "  u32 " << (box ? 0 : 1) << "\n  pad 4\n  u64 " << id << "\n  u32 " << entries.size() << "\n  ptr entries\n  pad 8\n  label entries\n";
    for (const auto& [condition, off] : entries) d << "  u32 " << condition << "\n  u8 " << off << " 0 0 0\n";
    return d.str();
}

// Zone markers are found through the scene's tables, so this scene is entered through the game's road.
class zInteractiveMusicZoneTest : public PlayerRigTest<zBoskPlayer, SceneLifeTest> {};

class zInteractiveMusicTest : public SceneObjectTest {
protected:
    zInteractiveMusic* Load(const std::string& records) {
        if (!LoadScene("domain music\nparcel P\n" + records)) return nullptr;
        return Find<zInteractiveMusic>(kMusic);
    }
};

TEST_F(zInteractiveMusicTest, PlayStartsTheBaseLayerHighAndTheRestLowThenTheyRampByTheirTimes) {
    zInteractiveMusic* music = Load(MusicRecord(10, 2.0f, 4.0f));
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->zoneCount, -1);
    music->HandleEvent(kEventMusicPlay);
    EXPECT_FLOAT_EQ(music->CurrentValue[0], 1.0f);
    for (int i = 1; i < 10; ++i) EXPECT_FLOAT_EQ(music->CurrentValue[i], 0.2f) << i;
    // No party: only the base layer holds; a layer started high falls 0.8 over 4 s.
    music->CurrentValue[5] = 1.0f;
    music->Update(1.0f);
    EXPECT_FLOAT_EQ(music->CurrentValue[0], 1.0f);
    EXPECT_FLOAT_EQ(music->CurrentValue[5], 0.8f);
    EXPECT_FLOAT_EQ(music->CurrentValue[1], 0.2f);
    music->Update(10.0f);
    EXPECT_FLOAT_EQ(music->CurrentValue[5], 0.2f);
}

TEST_F(zInteractiveMusicTest, ZeroTimesJumpToTheTarget) {
    zInteractiveMusic* music = Load(MusicRecord(10, 0.0f, -1.0f));
    ASSERT_NE(music, nullptr);
    music->HandleEvent(kEventMusicPlay);
    music->CurrentValue[0] = 0.2f;
    music->CurrentValue[3] = 1.0f;
    music->Update(0.001f);
    EXPECT_FLOAT_EQ(music->CurrentValue[0], 1.0f);
    EXPECT_FLOAT_EQ(music->CurrentValue[3], 0.2f);
}

TEST_F(zInteractiveMusicTest, FewerThanTenTracksAreRefused) { EXPECT_EQ(Load(MusicRecord(9, 1.0f, 1.0f)), nullptr); }

TEST_F(zInteractiveMusicZoneTest, ZonesApplyOnlyOnceCollectedAndTheFirstInAssetOrderDecides) {
    // Zone A forces the base layer off and danger on; zone B, overlapping it, forces danger off and wow on.
    WriteScene({}, MusicRecord(10, 1.0f, 1.0f) + ZoneRecord(kZoneA, true, 0.0f, {{0, 1}, {5, 0}}) + ZoneRecord(kZoneB, false, 0.0f, {{8, 0}, {5, 1}}));
    ASSERT_TRUE(Enter());
    auto* music = static_cast<zInteractiveMusic*>(zSceneFindObject(kMusic));
    ASSERT_NE(music, nullptr);
    const auto PartyAt = [this](float x) {
        p_.eName = PLAYER_BOSK;
        p_.hidden = true;
        frame_.mat.pos = xVec3{x, 0, 0};
        globals.players.playerArray[0] = &p_;
        globals.players.numPlayers = 1;
    };
    PartyAt(1.0f);
    music->HandleEvent(kEventMusicPlay);
    music->Update(0.5f);
    EXPECT_FLOAT_EQ(music->CurrentValue[0], 1.0f) << "no zone applies before the zones are collected";
    EXPECT_FLOAT_EQ(music->CurrentValue[5], 0.2f);
    zInteractiveMusic_Setup(music);
    EXPECT_EQ(music->zoneCount, 2);
    music->Update(0.5f);
    EXPECT_EQ(music->playerInZone[0]->id.Get(), kZoneA);
    EXPECT_FLOAT_EQ(music->CurrentValue[0], 0.6f);
    EXPECT_FLOAT_EQ(music->CurrentValue[5], 0.6f);
    EXPECT_FLOAT_EQ(music->CurrentValue[8], 0.2f) << "only the deciding zone counts";
    // Outside both zones the base layer rises again.
    PartyAt(3.0f);
    music->Update(0.25f);
    EXPECT_EQ(music->playerInZone[0], nullptr);
    EXPECT_FLOAT_EQ(music->CurrentValue[0], 0.8f);
}

TEST(zZoneMarkerContains, ABoxHoldsPointsWithinHalfOfEachEdgeASphereWithinItsRadius) {
    Zozu::ZoneMarker box{};
    const float boxFloats[12] = {4, 0, 0, 10, 0, 4, 0, 0, 0, 0, 4, 0};
    for (int i = 0; i < 12; ++i) Shared::StoreBE<float>(box.shape + 4 * i, boxFloats[i]);
    Zozu::ZoneMarker sphere{};
    const float sphereFloats[4] = {0, 0, 0, 2};
    for (int i = 0; i < 4; ++i) Shared::StoreBE<float>(sphere.shape + 4 * i, sphereFloats[i]);
    Shared::StoreBE<uint32_t>(reinterpret_cast<unsigned char*>(&sphere.Shape), 1);
    const struct {
        const Zozu::ZoneMarker* zone;
        xVec3 point;
        bool inside;
    } cases[] = {
        {&box, {11.99f, 0, 0}, true}, {&box, {8.01f, 1.9f, -1.9f}, true}, {&box, {12.0f, 0, 0}, false},
        {&box, {10, 2.0f, 0}, false}, {&sphere, {1.99f, 0, 0}, true},   {&sphere, {0, 0, 2.0f}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(zZoneMarkerContains(*c.zone, c.point), c.inside) << c.point.x << " " << c.point.y << " " << c.point.z;
}

} // namespace
