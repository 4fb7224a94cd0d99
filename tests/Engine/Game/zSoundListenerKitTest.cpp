// The listeners as the audio kit receives them: their count, position, velocity and orientation in the
// split-screen scenes, the flying scenes (the first plane without its reticle, moving with its player
// unless a person's controls are off) and the other levels (a third of the way toward the players).
#include "Engine/Game/zBiplanePlayer.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zPlayerInputAI.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSoundListener.h"
#include "Engine/Game/zViewport.h"
#include "Platform/Sound/System.h"
#include "SoundTestSupport.h"

namespace zSoundListenerKitTests {

struct ListenerPad : zPlayerInputAI {
    zPlayerInputNS::OwnerType GetOwnerType() override { return owner; }
    zPlayerInputNS::OwnerType owner = zPlayerInputNS::OWNER_HUMAN;
};

struct Heard {
    FMOD_VECTOR pos, vel, forward, up;
};

class zSoundListenerKitTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        sound_ = StartSound({});
        sound_->SceneSetup();
        globals.sceneCur = &scene_;
        globals.update_dt = 0.5f;
        for (int i = 0; i < 2; ++i) {
            saved_[i] = zViewportNS::viewports[i].zcam;
            zViewportNS::viewports[i].zcam = &cams_[i];
            // Camera i at (10 i, 5, 0), looking along +z, its second row (0, -1, 0).
            cams_[i].camGroup.mat.pos = {10.0f * static_cast<float>(i), 5.0f, 0.0f};
            cams_[i].camGroup.mat.at = {0.0f, 0.0f, 1.0f};
            cams_[i].camGroup.mat.up = {0.0f, -1.0f, 0.0f};
        }
        globals.players = {};
    }
    void TearDown() override {
        for (int i = 0; i < 2; ++i) zViewportNS::viewports[i].zcam = saved_[i];
        globals.players = {};
        globals.sceneCur = nullptr;
        globals.update_dt = 0.0f;
        for (auto& p : globals.sound3DListenerPosition) p[0] = p[1] = p[2] = 0.0f;
        SoundTest::TearDown();
    }
    // Player i moved from (i, 0, 0) to (i, 0, 2) in the last update; `ai` gives it to the computer.
    void Use(zPlayer* player, int i, bool ai, int viewport) {
        frames_[i].oldmat.pos = {static_cast<float>(i), 0.0f, 0.0f};
        frames_[i].mat.pos = {static_cast<float>(i), 0.0f, 2.0f};
        player->frame = &frames_[i];
        pads_[i].owner = ai ? zPlayerInputNS::OWNER_AI : zPlayerInputNS::OWNER_HUMAN;
        player->playerInput = &pads_[i];
        player->viewportIndex = viewport;
        globals.players.playerArray[i] = player;
        globals.players.numPlayers = i + 1;
    }
    static Heard Listener(int index) {
        Heard h{};
        EXPECT_EQ(zGetFMODSystem()->get3DListenerAttributes(index, &h.pos, &h.vel, &h.forward, &h.up), FMOD_OK);
        return h;
    }
    static int Count() {
        int count = 0;
        zGetFMODSystem()->get3DNumListeners(&count);
        return count;
    }

    zSoundModule* sound_ = nullptr;
    zScene scene_{};
    zCam cams_[2];
    zCam* saved_[2] = {};
    xEntFrame frames_[3];
    ListenerPad pads_[3];
    zPlayer people_[3];
};

TEST_F(zSoundListenerKitTest, SplitScreenGivesEachPersonTheirViewportsCameraAndTheComputersPlayerSilence) {
    scene_.sceneID = zSceneIdOf("SKM2");
    Use(&people_[0], 0, false, 1);
    Use(&people_[1], 1, true, 0);
    zSoundAsset_Update3DListener();
    EXPECT_EQ(Count(), 4);
    const Heard first = Listener(0);
    EXPECT_EQ(first.pos.x, 10.0f) << "the camera of its own viewport, 1";
    EXPECT_EQ(first.pos.y, 5.0f);
    EXPECT_EQ(first.vel.z, 4.0f) << "2 units in 0.5 s";
    EXPECT_EQ(first.forward.z, 1.0f);
    EXPECT_EQ(first.up.y, 1.0f) << "the second row negated";
    const Heard second = Listener(1);
    EXPECT_EQ(second.pos.y, -2000.0f);
    EXPECT_EQ(second.pos.x, 0.0f);
    EXPECT_EQ(second.vel.z, 0.0f);
    EXPECT_EQ(second.forward.z, 0.0f);
    EXPECT_EQ(globals.sound3DListenerPosition[0][0], 10.0f);
    EXPECT_EQ(globals.sound3DListenerPosition[1][1], -2000.0f);
}

struct FlyingCase {
    const char* what;
    bool firstPipper, secondControlOff, secondAI;
    float velocityZ;
};

class zSoundListenerFlyingTest : public zSoundListenerKitTest, public testing::WithParamInterface<FlyingCase> {};

// The plane whose reticle is on is passed over; the next one is heard from the first camera, moving
// with its player unless its controls are off and a person flies it.
TEST_P(zSoundListenerFlyingTest, TheFirstPlaneWithoutItsReticleIsHeardFromTheFirstCamera) {
    const FlyingCase& c = GetParam();
    scene_.sceneID = zSceneIdOf("SKA0");
    zBiplanePlayer planes[2];
    planes[0].pipperEnabled = c.firstPipper ? 1 : 0;
    planes[1].controlOff = c.secondControlOff ? 1u : 0u;
    Use(&planes[0], 0, false, 1);
    Use(&planes[1], 1, c.secondAI, 1);
    planes[0].frame->mat.pos.z = 9.0f; // the first plane flew faster
    zSoundAsset_Update3DListener();
    EXPECT_EQ(Count(), 1) << c.what;
    const Heard h = Listener(0);
    EXPECT_EQ(h.pos.x, 0.0f) << c.what << ": viewport 0's camera";
    EXPECT_EQ(h.vel.z, c.velocityZ) << c.what;
    EXPECT_EQ(globals.sound3DListenerPosition[0][1], 5.0f) << c.what;
    globals.players = {};
}

INSTANTIATE_TEST_SUITE_P(Planes, zSoundListenerFlyingTest,
                         testing::Values(FlyingCase{"first plane, reticle off", false, false, false, 18.0f},
                                         FlyingCase{"second plane, controls on", true, false, false, 4.0f},
                                         FlyingCase{"second plane, controls off", true, true, false, 0.0f},
                                         FlyingCase{"second plane, the computer's, controls off", true, true, true, 4.0f}));

TEST_F(zSoundListenerKitTest, ALevelHearsFromAThirdOfTheWayFromTheFirstCameraToThePlayers) {
    scene_.sceneID = zSceneIdOf("JU01");
    people_[0].zPlayerFlags = kPlayerFlagCameraFocus;
    Use(&people_[0], 0, false, 0);
    frames_[0].mat.pos = {0.0f, 5.0f, 30.0f};
    zSoundAsset_Update3DListener();
    EXPECT_EQ(Count(), 1);
    const Heard h = Listener(0);
    EXPECT_FLOAT_EQ(h.pos.z, 0.33f * 30.0f);
    EXPECT_EQ(h.vel.z, 0.0f);
    EXPECT_FLOAT_EQ(globals.sound3DListenerPosition[0][2], 0.33f * 30.0f);
    // The menu moves no listener.
    scene_.sceneID = zSceneIdOf("MNUS");
    frames_[0].mat.pos = {0.0f, 5.0f, 60.0f};
    zSoundAsset_Update3DListener();
    EXPECT_FLOAT_EQ(Listener(0).pos.z, 0.33f * 30.0f);
}

} // namespace zSoundListenerKitTests
