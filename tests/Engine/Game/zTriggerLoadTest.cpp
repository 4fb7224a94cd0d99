// Triggers and polygonal volumes made from packed records: what the loader refuses, how polygon
// triggers find their bounds, and how the players' sweep sees the scene's triggers.
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zPlayerTrigger.h"
#include "Engine/Game/zPolygonalVolume.h"
#include "Engine/Game/zTrigger.h"
#include "tests/Engine/Game/SceneObjectTestSupport.h"

#include <string>

namespace {

// String helpers put scene text together, the fixture loads it, and tests look the objects up by
// id, where a refused one comes back null. Load holds the scene that all but one of the tests
// share. It mixes good and bad records, with a good box last, so a refusal is also seen to leave
// later records loading. The polygon test runs zSceneSetupTriggers and the volume's Setup before
// it asks about points.
constexpr uint64_t kLoadVolume = 0xA1, kLoadPolygon = 0xA2, kLoadLost = 0xA3, kLoadFlatBox = 0xA4, kLoadEmptyVolume = 0xA5,
                   kLoadLongVolume = 0xA6, kLoadBox = 0xA7;

// The entity header of a trigger without a model, and no links.
std::string LoadTriggerHead(uint64_t id, int kind) {
    // Both pointers in the head name this label, which LoadTriggerTail puts down after the shape,
    // so a head needs a tail with the same id. The number is decimal: 0xA2 gives "end162".
    const std::string end = "end" + std::to_string(id);
    return "blob " + std::to_string(id) + " TriggerOG\n  u64 " + std::to_string(id) + "\n  type TriggerOG\n  u16 0 0x0001\n  u8 1 " +
           std::to_string(kind) + " 0 0 0 0\n  pad 2\n  u64 0\n  f32 0.0 0.0 0.0\n  f32 0.0 0.0 0.0\n  f32 1.0 1.0 1.0\n  pad 12\n"
           "  u64 0 0\n  u32 0 0\n  ptr " + end + "\n  ptr " + end + "\n  u16 0 0\n  u32 0\n  f32 0.0 0.0\n  u32 0 0\n  u64 0\n  u64 0\n"
           "  pad 84\n  pad 12\n  u32 0 0\n";
}
std::string LoadTriggerTail(uint64_t id) { return "  label end" + std::to_string(id) + "\n"; }

// The shape fills 64 bytes in both kinds: here an id of 8 and padding of 56, in a box twelve
// floats of 48 and padding of 16.
std::string LoadPolygonTrigger(uint64_t id, uint64_t bounds) {
    return LoadTriggerHead(id, 4) + "  u64 " + std::to_string(bounds) + "\n  pad 56\n" + LoadTriggerTail(id);
}
// `rows` is three rows of four floats, with the box's position in the last column.
std::string LoadBoxTrigger(uint64_t id, const std::string& rows) { return LoadTriggerHead(id, 0) + "  f32 " + rows + "\n  pad 16\n" + LoadTriggerTail(id); }

// A volume record: `count` as stored, and the vertices that really follow it.
std::string LoadVolume(uint64_t id, int count, const std::string& vertices, float height) {
    // With no vertices the label stands alone, without a number line behind it.
    return "blob " + std::to_string(id) + " PolygonalVolume\n  u64 " + std::to_string(id) + "\n  type PolygonalVolume\n  u16 0 0x0001\n  u32 " +
           std::to_string(count) + "\n  ptr v" + std::to_string(id) + "\n  f32 " + std::to_string(height) + "\n  pad 4\n  label v" + std::to_string(id) +
           (vertices.empty() ? "\n" : "\n  f32 " + vertices + "\n");
}

class zTriggerLoadTest : public LevelSceneObjectTest {
protected:
    bool Load() {
        // Twelve floats give the four corners of a 2 by 2 square at y = 0. The long volume reuses
        // them but claims 100 vertices, which would take 1200 bytes where 48 follow.
        const std::string square = "0.0 0.0 0.0 2.0 0.0 0.0 2.0 0.0 2.0 0.0 0.0 2.0";
        return LoadScene("domain logic\nparcel P\n" + LoadVolume(kLoadVolume, 4, square, 1.0f) + LoadPolygonTrigger(kLoadPolygon, kLoadVolume) +
                         LoadPolygonTrigger(kLoadLost, 0xDEAD) +
                         LoadBoxTrigger(kLoadFlatBox, "1.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 1.0 0.0") + LoadVolume(kLoadEmptyVolume, 0, "", 1.0f) +
                         LoadVolume(kLoadLongVolume, 100, square, 1.0f) +
                         LoadBoxTrigger(kLoadBox, "2.0 0.0 0.0 5.0 0.0 1.0 0.0 0.0 0.0 0.0 2.0 0.0"));
    }
    static zTrigger* T(uint64_t id) { return zTriggerOf(zSceneFindObject(id)); }
};

TEST_F(zTriggerLoadTest, BadShapesAreRefusedNamingTheirIds) {
    ASSERT_TRUE(Load());
    EXPECT_EQ(zSceneFindObject(kLoadFlatBox), nullptr);
    EXPECT_EQ(zSceneFindObject(kLoadEmptyVolume), nullptr);
    EXPECT_EQ(zSceneFindObject(kLoadLongVolume), nullptr);
    const std::string out = Captured();
    EXPECT_NE(out.find("entity 0x00000000000000A4 TriggerOG refused: the trigger box has an axis of no length"), std::string::npos) << out;
    EXPECT_NE(out.find("entity 0x00000000000000A5 PolygonalVolume refused: the polygonal volume has no vertices"), std::string::npos) << out;
    // Only the id is looked for, so this refusal's wording is not pinned.
    EXPECT_NE(out.find("0x00000000000000A6"), std::string::npos) << out;
    ASSERT_NE(T(kLoadBox), nullptr) << out;
    // The box is centred at x = 5, so the point lies 1 away along x and along z, half the length
    // of those axes.
    EXPECT_TRUE(T(kLoadBox)->PointIntersects({6, 0, 1}));
}

TEST_F(zTriggerLoadTest, PolygonTriggersFindTheirBoundsAndALostOneStaysAPolygonWithoutPoints) {
    ASSERT_TRUE(Load());
    // This turns the stored bounds ids into pointers; 0xDEAD names no object, so that trigger's
    // pointer stays null.
    zSceneSetupTriggers();
    auto* volume = static_cast<zPolygonalVolume*>(zSceneFindObject(kLoadVolume));
    ASSERT_NE(volume, nullptr);
    volume->Setup();
    ASSERT_NE(T(kLoadPolygon), nullptr);
    ASSERT_NE(T(kLoadLost), nullptr);
    EXPECT_EQ(T(kLoadPolygon)->polygonBounds, volume);
    EXPECT_EQ(T(kLoadLost)->polygonBounds, nullptr);
    // The middle of the square, halfway up the volume's height of 1.
    EXPECT_TRUE(T(kLoadPolygon)->PointIntersects({1, 0.5f, 1}));
    EXPECT_FALSE(T(kLoadLost)->PointIntersects({0, 0, 0}));
    // A reset must not turn a trigger with null bounds into another shape or let it contain a
    // point.
    zTriggerEventCB(nullptr, T(kLoadLost), kEventDebugReset, nullptr);
    EXPECT_EQ(T(kLoadLost)->ShapeKind(), kPlayerTriggerPolygon);
    EXPECT_FALSE(T(kLoadLost)->PointIntersects({0, 0, 0}));
}

TEST_F(zTriggerLoadTest, AVolumeRereadsItsRecordAtADebugResetAndOneClaimingAnotherTypeIsNotMade) {
    const std::string volume = LoadVolume(kLoadVolume, 4, "0.0 0.0 0.0 2.0 0.0 0.0 2.0 0.0 2.0 0.0 0.0 2.0", 3.0f);
    std::string claiming = LoadVolume(kLoadVolume + 0x40, 4, "0.0 0.0 0.0 2.0 0.0 0.0 2.0 0.0 2.0 0.0 0.0 2.0", 3.0f);
    // Only the type line changes; the blob line still names PolygonalVolume, so the two disagree
    // within one record.
    claiming.replace(claiming.find("type PolygonalVolume"), std::string("type PolygonalVolume").size(), "type Counter");
    ASSERT_TRUE(LoadScene("domain logic\nparcel P\n" + volume + claiming));
    EXPECT_EQ(zSceneFindObject(kLoadVolume + 0x40), nullptr);
    auto* made = static_cast<zPolygonalVolume*>(zSceneFindObject(kLoadVolume));
    ASSERT_NE(made, nullptr);
    // Zeroed first, so that a height of 3 afterwards can only have been read again from the
    // record.
    made->height = 0.0f;
    made->DebugReset();
    EXPECT_EQ(made->height, 3.0f) << "the height its record holds";
}

TEST_F(zTriggerLoadTest, ThePlayersSweepSeesTheScenesTriggersInListOrder) {
    ASSERT_TRUE(Load());
    // The services are a global that registering overwrites, so they are copied here and put back
    // at the end.
    const zPlayerTriggerServices saved = gPlayerTriggerServices;
    zTriggerRegisterServices();
    // Two polygon triggers and the good box, in the order of their records. The refused flat box
    // and the volume are not counted, and an index past the end gives null.
    ASSERT_EQ(gPlayerTriggerServices.count(), 3);
    EXPECT_EQ(gPlayerTriggerServices.at(0), T(kLoadPolygon));
    EXPECT_EQ(gPlayerTriggerServices.at(1), T(kLoadLost));
    EXPECT_EQ(gPlayerTriggerServices.at(2), T(kLoadBox));
    EXPECT_EQ(gPlayerTriggerServices.at(3), nullptr);
    EXPECT_EQ(zPlayerTriggerFind(kLoadBox), T(kLoadBox));
    EXPECT_TRUE(zPlayerTriggerPointIntersects(T(kLoadBox), {6, 0, 1}));
    gPlayerTriggerServices = saved;
}

} // namespace
