/*
 * Steps a model through xModelUpdate and reads back how far its animation layers moved and what
 * the state callback was told. The fixture builds a two-layer player out of its own members and
 * links them by raw pointers, from model to player to layers to states to file. The callback can
 * report only through the global gCalls, so the setup clears it before each test.
 */
#include "Engine/Core/x/xModel.h"

#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xAnimPlay.h"

#include <gtest/gtest.h>

namespace {

struct Calls {
    int count = 0;
    xAnimSingle* layer = nullptr;
    void* object = nullptr;
};
Calls gCalls;

void CountingStateCallback(xAnimState*, xAnimSingle* layer, void* object) {
    ++gCalls.count;
    gCalls.layer = layer;
    gCalls.object = object;
}

class xModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        gCalls = {};
        file.Duration = 10.0f;
        state.Data = &file;
        state.Flags = AnimState_EndLoop;
        state.StateCallback = &CountingStateCallback;
        quiet.Data = &file;
        quiet.Flags = AnimState_EndLoop | 1;
        play.NumSingle = 2;
        play.Single = layers;
        for (xAnimSingle& layer : layers) layer.Play = &play;
        play.Single[0].State = &state;
        // Time grows by speed times step: with a step of 0.5 the layers reach 1.0 and 0.5, far
        // short of the duration of 10, so no loop end interferes.
        play.Single[0].CurrentSpeed = 2.0f;
        play.Single[1].State = &quiet;
        play.Single[1].CurrentSpeed = 1.0f;
        play.Object = &owner;
        model.Anim = &play;
    }
    int owner = 0;
    xAnimFile file{};
    xAnimState state{};
    xAnimState quiet{};
    xAnimSingle layers[2]{};
    xAnimPlay play{};
    World::xOGModel model;
};

TEST_F(xModelTest, TheStepAdvancesEveryLayerAndCallsItsStatesCallback) {
    model.Flags = World::kModelStepAnim;
    xModelUpdate(&model, 0.5f);
    EXPECT_FLOAT_EQ(play.Single[0].Time, 1.0f);
    EXPECT_FLOAT_EQ(play.Single[1].Time, 0.5f);
    EXPECT_EQ(gCalls.count, 1) << "only the layer whose state has a callback";
    EXPECT_EQ(gCalls.layer, &play.Single[0]);
    EXPECT_EQ(gCalls.object, &owner);
}

TEST_F(xModelTest, WithoutItsStepFlagOrPlayerTheModelDoesNotAdvance) {
    // Other flags are set and the player is attached, so the missing step flag alone must hold the
    // layers still.
    model.Flags = World::kModelEvalOnUpdate | World::kModelChooseTransitions;
    xModelUpdate(&model, 0.5f);
    EXPECT_EQ(play.Single[0].Time, 0.0f);
    model.Flags = World::kModelStepAnim;
    model.Anim = nullptr;
    xModelUpdate(&model, 0.5f);
    EXPECT_EQ(play.Single[0].Time, 0.0f);
    EXPECT_EQ(gCalls.count, 0);
}

} // namespace
