/*
 * Loads direction markers from text records and checks how their place, angles and facing come
 * out. A marker has to be set up before its recorded place can be read, and later setter calls
 * change only the live values, so a reset can go back to the record. The last test adds two
 * devices that store a marker's id and shows that a debug reset of the marker is passed on to the
 * device naming it and not to the other.
 */
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Game/zDirection.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"

#include <cstdint>
#include <map>
#include <numbers>

namespace {

constexpr uint64_t kDirectionMarker = 0x10;
constexpr uint64_t kOtherMarker = 0x11;
constexpr uint64_t kCurrent = 0x40;
constexpr uint64_t kWater = 0x41;
constexpr float kDirectionPi = std::numbers::pi_v<float>;

TestRecord Marker(uint64_t id, const std::string& location, const std::string& rotation) {
    // The two strings join into six floats: place first, then yaw, pitch and roll, so "0.5 0.25
    // -1" reads back as yaw 0.5, pitch 0.25 and roll -1.
    return {id, "Direction", 1, "f32 " + location + " " + rotation, "", {}, ""};
}

// The debug resets each device received, counted in place of the device's own handler.
std::map<const xBase*, int> gDebugResets;
void CountDebugReset(xBase*, xBase* to, unsigned int event, Zozu::EventAny*) {
    if (event == kEventDebugReset) ++gDebugResets[to];
}

class zDirectionTest : public LogicTest {
protected:
    zDirection* D(uint64_t id = kDirectionMarker) { return Find<zDirection>(id); }
};

TEST_F(zDirectionTest, SetupTakesThePlaceAndRotationAndResetUndoesChanges) {
    ASSERT_TRUE(LoadRecords({Marker(kDirectionMarker, "1 2 3", "0.5 0.25 -1")}));
    zDirection* d = D();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetLocation()->x, 0.0f) << "made without its place until set-up";
    d->Setup();
    const xVec3* at = d->GetLocation();
    EXPECT_EQ((std::vector<float>{at->x, at->y, at->z}), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ((std::vector<float>{d->GetYaw(), d->GetPitch(), d->GetRoll()}), (std::vector<float>{0.5f, 0.25f, -1}));
    // Place and angles are both moved off the record, so the reset below has something to undo in
    // each.
    d->SetLocation(9, 9, 9);
    const xVec3 turn{0.1f, 0.2f, 0.3f};
    d->SetRotation(&turn);
    EXPECT_EQ(d->GetRotation()->pitch, 0.2f);
    zEntEvent(d, kEventReset, nullptr);
    xVec3 place;
    d->GetLocation(&place);
    EXPECT_EQ((std::vector<float>{place.x, place.y, place.z}), (std::vector<float>{1, 2, 3}));
    xVec3 angles;
    d->GetRotation(&angles);
    EXPECT_EQ((std::vector<float>{angles.x, angles.y, angles.z}), (std::vector<float>{0.5f, 0.25f, -1}));
}

TEST_F(zDirectionTest, TheFacingIsTheAtRowOfTheEulerRotation) {
    struct Case {
        float yaw, pitch, roll;
        xVec3 facing;
    };
    // The last row mixes two angles: with yaw 30 and pitch 60 degrees, x is 0.5 * 0.5 = 0.25, y is
    // -0.8660254 and z is 0.8660254 * 0.5 = 0.4330127.
    const Case cases[] = {
        {0, 0, 0, {0, 0, 1}},
        {0, 0, 1.2f, {0, 0, 1}},              // roll does not change it
        {kDirectionPi / 2, 0, 0, {1, 0, 0}},           // sin yaw cos pitch
        {0, kDirectionPi / 2, 0, {0, -1, 0}},          // -sin pitch
        {kDirectionPi, 0, 0.7f, {0, 0, -1}},           // cos yaw cos pitch
        {kDirectionPi / 6, kDirectionPi / 3, 0, {0.25f, -0.8660254f, 0.4330127f}},
    };
    ASSERT_TRUE(LoadRecords({Marker(kDirectionMarker, "0 0 0", "0 0 0")}));
    zDirection* d = D();
    for (const Case& k : cases) {
        d->SetYaw(k.yaw);
        d->SetPitch(k.pitch);
        d->SetRoll(k.roll);
        xVec3 f;
        d->GetDirection(&f);
        EXPECT_NEAR(f.x, k.facing.x, 1e-6f) << k.yaw << " " << k.pitch;
        EXPECT_NEAR(f.y, k.facing.y, 1e-6f) << k.yaw << " " << k.pitch;
        EXPECT_NEAR(f.z, k.facing.z, 1e-6f) << k.yaw << " " << k.pitch;
    }
    // Replaces the angles left by the last case; the quaternion must then be exactly the identity,
    // listed here with its scalar part last.
    d->SetRotation(&g_O3);
    xQuat q;
    d->GetRotation(&q);
    EXPECT_EQ((std::vector<float>{q.v.x, q.v.y, q.v.z, q.s}), (std::vector<float>{0, 0, 0, 1}));
}

TEST_F(zDirectionTest, DebugResetResetsTheMarkerAndTheDevicesThatNameIt) {
    // Each device's u64 after its first floats holds the marker it names, written in decimal: 16
    // for the current and 17 for the water.
    const std::string current = "u8 1 0 0 0\n  f32 1\n  u64 " + std::to_string(kDirectionMarker) + "\n  u32 0 0";
    const std::string water = "u8 0 0 0 0\n  u32 0 0\n  f32 1\n  u64 " + std::to_string(kOtherMarker) + "\n  u8 1 0 0 0\n  f32 0 0 0\n  u64 0 0 0";
    ASSERT_TRUE(LoadRecords({Marker(kDirectionMarker, "1 2 3", "0 0 0"), Marker(kOtherMarker, "0 0 0", "0 0 0"), {kCurrent, "Current", 1, current, "", {}, ""},
                             {kWater, "Water", 1, water, "", {}, ""}}));
    xBase* const devices[] = {Find(kCurrent), Find(kWater)};
    ASSERT_TRUE(devices[0] && devices[1]);
    xBaseEventCB handlers[2];
    for (int i = 0; i < 2; ++i) {
        // The devices' own handlers are kept so that they are back in place before the fixture
        // tears the scene down.
        handlers[i] = devices[i]->eventFunc;
        devices[i]->eventFunc = CountDebugReset;
    }
    gDebugResets.clear();
    D()->SetLocation(7, 7, 7);
    zEntEvent(D(), kEventDebugReset, nullptr);
    EXPECT_EQ(D()->GetLocation()->x, 1.0f);
    EXPECT_EQ(gDebugResets[devices[0]], 1) << "the current names the marker";
    // Indexing the map adds a zero entry for a device that was not reached, so a missing reset
    // reads as 0.
    EXPECT_EQ(gDebugResets[devices[1]], 0) << "the water names another";
    zEntEvent(D(kOtherMarker), kEventDebugReset, nullptr);
    EXPECT_EQ(gDebugResets[devices[1]], 1);
    for (int i = 0; i < 2; ++i) devices[i]->eventFunc = handlers[i];
    // The keys are addresses of this scene's devices and mean nothing once it is gone.
    gDebugResets.clear();
}

} // namespace
