// "Set Player Position": a character placed at a direction marker, facing its heading, with its
// trigger sweep restarted, its viewport's camera back behind it unless kept, nothing carrying it any
// more, and on a boss level standing idle in its first action.
#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/WmlTypeID.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"
#include "zCommonPlayerTestSupport.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

// Sends the "Set Player Position" event to a player as a hand-built record and checks what
// changes. Set-up loads a direction marker and a counter, enters the camera, and gives the
// character a position and a trigger-sweep position that match neither the marker nor each other,
// so a move and a refusal can be told apart. Place packs the record and calls HandleEvent; the
// tests then read the frame, the model matrix, the camera group, the two mounts, the captured
// report and the current action.
constexpr uint64_t kPlacementMarker = 0x10;
constexpr uint64_t kPlacementCounter = 0x20;

// What an object the player leaves is told.
struct PlacementListener : xEnt {
    // The downcast holds because only the PlacementListener constructor below installs this
    // function, so the receiver is a listener.
    static void Record(xBase*, xBase* to, unsigned int event, Zozu::EventAny*) { static_cast<PlacementListener*>(to)->heard.push_back(event); }
    PlacementListener() {
        eventFunc = Record;
        baseFlags |= kBaseEnabled;
    }
    std::vector<unsigned int> heard;
};

class zCommonPlayerPlacementTest : public PlayerRigTest<TestCommonPlayer, LogicTest> {
protected:
    void SetUp() override {
        PlayerRigTest::SetUp();
        // A marker at (4, 5, 6) facing yaw pi/2, that is along +x.
        ASSERT_TRUE(LoadRecords({{kPlacementMarker, "Direction", 1, "f32 4 5 6 1.5707964 0 0", "", {}, ""}, Counter(kPlacementCounter, 0)}));
        Find<zDirection>(kPlacementMarker)->Setup();
        camera_.SceneEnter(nullptr);
        // The start (1, 1, 1) shares no coordinate with the marker's (4, 5, 6), so each axis shows
        // whether the move happened.
        frame_.mat.pos = {1.0f, 1.0f, 1.0f};
        p_.trigLastFramePos = {2.0f, 2.0f, 2.0f};
    }
    void TearDown() override {
        // Undoes SetUp in reverse order: the camera leaves its scene before the base tears the rig
        // down.
        camera_.SceneExit();
        PlayerRigTest::TearDown();
    }
    /// The event's record: keep-the-camera byte, then the target id at byte 8.
    void Place(uint64_t id, bool keepCamera) {
        std::array<unsigned char, 16> record{};
        record[0] = keepCamera ? 1 : 0;
        // The id is written most significant byte first: i = 0 shifts by 56 and i = 7 by 0. For
        // 0x10, bytes 8 to 14 stay 0 and byte 15 holds 0x10.
        for (int i = 0; i < 8; ++i) record[8 + i] = static_cast<unsigned char>(id >> (56 - 8 * i));
        p_.HandleEvent(nullptr, Zozu::WmlTypeID("Set Player Position"), reinterpret_cast<Zozu::EventAny*>(record.data()));
    }
};

TEST_F(zCommonPlayerPlacementTest, TheCharacterStandsAtTheMarkerFacingItsHeadingAndTheCameraComesBehindIt) {
    // With no primary camera beforehand, the default camera found at the end can only come from
    // the placement.
    ASSERT_EQ(camera_.camGroup.primary, nullptr);
    Place(kPlacementMarker, false);
    EXPECT_EQ(frame_.mat.pos.x, 4.0f);
    EXPECT_EQ(frame_.mat.pos.y, 5.0f);
    EXPECT_EQ(frame_.mat.pos.z, 6.0f);
    // The previous frame's matrix moves as well, so the jump does not read as a displacement
    // between the two matrices.
    EXPECT_EQ(frame_.oldmat.pos.z, 6.0f);
    // A yaw of pi/2 gives at = (sin, 0, cos) = (1, 0, 0) and right = (cos, 0, -sin) = (0, 0, -1).
    // The angle is a rounded pi/2, hence the tolerance.
    EXPECT_NEAR(frame_.mat.at.x, 1.0f, 1e-6f);
    EXPECT_NEAR(frame_.mat.at.z, 0.0f, 1e-6f);
    EXPECT_NEAR(frame_.mat.right.z, -1.0f, 1e-6f);
    EXPECT_EQ(xModelMat(&model_)->pos.x, 4.0f);
    EXPECT_EQ(p_.trigLastFramePos.x, 1e38f) << "the trigger sweep starts afresh";
    EXPECT_EQ(camera_.camGroup.primary, camera_.zCamGetDefault()) << "the viewport's camera cuts to its default";
}

TEST_F(zCommonPlayerPlacementTest, AKeptCameraStaysAndWhatCarriedThePlayerLetsItGo) {
    PlacementListener device, platform;
    p_.mountDrive = true;
    p_.floorMount = &device;
    // The player is carried in two separate ways here: by the device through floorMount and by the
    // platform through the drive. The placement has to end both.
    xEntDriveMount(&p_.drv, &platform, -1.0f);
    Place(kPlacementMarker, true);
    EXPECT_EQ(camera_.camGroup.primary, nullptr);
    EXPECT_FALSE(p_.mountDrive);
    EXPECT_EQ(p_.floorMount, nullptr);
    EXPECT_EQ(p_.drv.driver, nullptr);
    EXPECT_EQ(p_.drv.oldDriver, &platform) << "the drive dismounts";
    // Comparing the whole list also pins that the platform heard nothing when it was mounted. The
    // device is dropped without any event.
    EXPECT_EQ(platform.heard, std::vector<unsigned int>{xStrHash("Dismount")});
    EXPECT_TRUE(device.heard.empty());
}

TEST_F(zCommonPlayerPlacementTest, AnIdOfNoMarkerOrEntityMovesNothingAndIsReported) {
    ClearCaptured();
    // The counter is loaded but is neither marker nor entity, while 0x99 was not loaded by this
    // test. Both must end in the same refusal.
    for (uint64_t id : {kPlacementCounter, uint64_t{0x99}}) Place(id, false);
    EXPECT_EQ(frame_.mat.pos.x, 1.0f);
    EXPECT_EQ(p_.trigLastFramePos.x, 2.0f);
    // Neither call asks to keep the camera, yet it stays unset: a refused target leaves the camera
    // alone too.
    EXPECT_EQ(camera_.camGroup.primary, nullptr);
    EXPECT_EQ(Captured(), "zCommonPlayer: character 9: \"Set Player Position\" names 0x0000000000000020, no marker or entity; not moved\n"
                          "zCommonPlayer: character 9: \"Set Player Position\" names 0x0000000000000099, no marker or entity; not moved\n");
    // A fresh value, unlike the 1 checked above, shows that the call with a null record leaves the
    // position as it finds it.
    frame_.mat.pos.x = 7.0f;
    p_.HandleEvent(nullptr, Zozu::WmlTypeID("Set Player Position"), nullptr);
    EXPECT_EQ(frame_.mat.pos.x, 7.0f) << "no record, no change";
}

TEST_F(zCommonPlayerPlacementTest, OnABossLevelTheCharacterStandsIdleInItsFirstActionPlacedOrNot) {
    IdOnlyAction first(0), other(1);
    p_.actionManager.Init(2);
    p_.actionManager.Add(&p_, &first);
    p_.actionManager.Add(&p_, &other);
    xAnimTable* table = xAnimTableNew("Player", 72, nullptr, nullptr);
    xAnimState* idle = xAnimTableNewState(table, "Idle01", 0, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          nullptr, 0, 0);
    ASSERT_NE(idle, nullptr);
    play_.Table = table;
    // The scene id is global state that the loop overwrites, so it is kept here and put back at
    // the end.
    const uint32_t level = globals.sceneCur->sceneID;
    for (uint32_t scene : {zSceneIdOf("JU01"), zSceneIdOf("JUA3")}) {
        globals.sceneCur->sceneID = scene;
        // Each pass starts from action 1 and a state other than idle, so nothing carries over from
        // the pass before.
        p_.actionManager.SetCurrentAction(&other);
        single_.State = &state_;
        // The id resolves to nothing, so the character is not moved. On JUA3 it must still go to
        // the idle state and action 0, while on JU01 it keeps both state and action.
        Place(0x99, false);
        const bool boss = scene == zSceneIdOf("JUA3");
        EXPECT_EQ(single_.State, boss ? idle : &state_);
        EXPECT_EQ(p_.actionManager.GetCurrentActionID(), boss ? 0u : 1u);
    }
    globals.sceneCur->sceneID = level;
    play_.Table = nullptr;
}

} // namespace
