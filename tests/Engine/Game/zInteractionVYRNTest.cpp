// The device base as what effects attach to: its model and that model's matrix, and its visibility,
// whose hiding stops the sounds of the animation its model plays.
#include "Engine/Game/zInteractionVYRN.h"

#include "Engine/Core/x/xAnimEffects.h"
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Game/SoundTestSupport.h"
#include "Engine/Game/xBSP.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/xOGModel.h"
#include "tests/Engine/Game/MadeOfHandleSupport.h"
#include "tests/Source/Engine/World/WorldTestSupport.h"

#include <gtest/gtest.h>

namespace {

/// A device without a model of its own, as most are.
class BareDevice : public zInteractionVYRN {};

/// A device whose own model is `model`.
class ModelDevice : public zInteractionVYRN {
public:
    World::xOGModel* GetModel() override { return &model; }
    World::xOGModel model;
};

TEST(zInteractionVYRNTest, ADeviceWithoutAModelAttachesNothingAndShowingOrHidingItChangesNothing) {
    BareDevice d;
    EXPECT_EQ(d.GetModel(), nullptr);
    EXPECT_EQ(d.GetAttachModel(), nullptr);
    EXPECT_EQ(d.GetAttachMat(), nullptr);
    EXPECT_EQ(d.GetAttachDPos(), nullptr);
    EXPECT_EQ(d.GetSoundPosition(), nullptr);
    EXPECT_EQ(d.GetSurface(), nullptr);
    EXPECT_EQ(d.GetCurrentMat(), nullptr);
    EXPECT_EQ(d.GetOriginalMat(), nullptr);
    EXPECT_EQ(d.GetCurrentPos(), nullptr);
    EXPECT_EQ(d.GetOriginalPos(), nullptr);
    d.SetVisible(false);
    d.SetVisible(true);
}

TEST(zInteractionVYRNTest, EffectsFollowTheDevicesModelAndItsMatrixWhichAreAlsoItsCurrentAndOriginalPlace) {
    ModelDevice d;
    xModelMat(&d.model)->pos = {1.0f, 2.0f, 3.0f};
    EXPECT_EQ(d.GetAttachModel(), &d.model);
    EXPECT_EQ(d.GetAttachMat(), xModelMat(&d.model));
    EXPECT_EQ(d.GetCurrentMat(), xModelMat(&d.model));
    EXPECT_EQ(d.GetOriginalMat(), xModelMat(&d.model));
    EXPECT_EQ(d.GetAttachDPos(), nullptr);
    EXPECT_EQ(d.GetOriginalPos(), nullptr);
}

// Devices made as the game makes the object of a handle: each is of its handle's kind.
class zInteractionVYRNKindTest : public WorldTest {};

TEST_F(zInteractionVYRNKindTest, TheLevelsVisibilityGroupsSwitchTheModelOfTheDevicesTheyAnswerFor) {
    struct Case {
        const char* type;
        bool switched;
    };
    const Case cases[] = {{"BoskLever", true}, {"Crank", true}, {"SwingVine", true}, {"CaveWorm", true}, {"LedgeGrab", false}};
    uint64_t uid = 0x6100;
    for (const Case& c : cases) {
        ModelDevice* d = MadeOfHandle<ModelDevice>(++uid, c.type);
        ASSERT_NE(d, nullptr);
        d->model.shown = true;
        EXPECT_TRUE(xBSPUpdateVisibilityRefGroup_ForEverythingElse(d, false)) << c.type;
        EXPECT_EQ(d->model.shown, !c.switched) << c.type;
        EXPECT_TRUE(xBSPUpdateVisibilityRefGroup_ForEverythingElse(d, true)) << c.type;
        EXPECT_TRUE(d->model.shown) << c.type;
        GiveBackMadeOfHandle(d);
    }
}

// A looping sound in the one state of a table the device's model plays.
class zInteractionVYRNVisibilityTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        WriteProject("project DEVs\ngroup Device\nevent Device/hum loop instances=8 ms=100\n");
        StartSound({"DEVs.fdp"});
        xMemInitAllocList();
        xAnimTempTransitionInit(8);
        xAnimTempStateInit(8);
        xAnimPoolInit(&pool_, 1, 1, 1, 0);
        InitAnimFXInstances();
        globals.NoSoundFX = false;
        table_.Name = "device";
        file_.Duration = 1.0f;
        state_ = xAnimTableNewState(&table_, "idle", AnimState_EndLoop, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, 0, 0);
        state_->Data = &file_;
        hum_.startTime = 0.0f;
        hum_.endTime = 0.0f;
        const int32_t path[] = {2, 0, 0};
        hum_.SoundAsset.Init("DEVs.fdp", path, false);
        state_->SoundEffects = &hum_;
    }
    void TearDown() override {
        if (device_.model.Anim) xAnimPoolFree(device_.model.Anim);
        device_.model.Anim = nullptr;
        DeInitAnimFXInstances(true);
        SoundTest::TearDown();
        // The temporary animation pools lie in memory the case gives back: none is left to lend.
        xAnimTempTransitionInit(0);
        xAnimTempStateInit(0);
    }
    /// The model plays the state a moment, so that its sound runs.
    void Play() {
        xAnimPlay* play = xAnimPoolAlloc(&pool_, static_cast<xEffectAttachIntf*>(&device_), &table_, &device_.model);
        ASSERT_NE(play, nullptr);
        SingleUpdate(&play->Single[0], 0.0f);
        SingleUpdate(&play->Single[0], 0.1f);
    }

    xAnimFile file_{};
    xAnimState* state_ = nullptr;
    xAnimSoundEffect hum_{};
    xAnimTable table_{};
    xMemPool pool_{};
    ModelDevice device_;
};

TEST_F(zInteractionVYRNVisibilityTest, HidingTheModelStopsTheSoundsOfItsAnimationAndShowingBringsItBack) {
    device_.SetVisible(true);
    EXPECT_TRUE(device_.model.shown);
    Play();
    ASSERT_TRUE(hum_.SoundAsset.IsPlaying());
    device_.SetVisible(false);
    EXPECT_FALSE(device_.model.shown);
    EXPECT_FALSE(hum_.SoundAsset.IsPlaying()) << "the hidden device is silent";
    EXPECT_FALSE(hum_.bIsPlaying);
    device_.SetVisible(true);
    EXPECT_TRUE(device_.model.shown);
}

} // namespace
