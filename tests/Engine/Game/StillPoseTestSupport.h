#pragma once
// A scene made current for one test, with room for one animation player, and a skinned model of three
// chained joints whose one animation state holds every joint still: joint 1 one unit above the root,
// joint 2 one unit ahead of joint 1. The model evaluates its animation when its owner updates, so
// what a game object bends after the animation shows in the joint matrices a frame leaves.

#include "Engine/Core/x/AnimDAE.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "tests/Engine/Core/x/SkinnedModelTestSupport.h"

class StillPoseScene {
public:
    /// From the test's SetUp: the scene current, the model made, the table `tableName` with its state.
    void Open(const char* tableName) {
        xAnimBlobEval = &AnimDAE::EvalForFile;
        saved_ = globals.sceneCur;
        globals.sceneCur = &scene;
        xAnimPoolInit(&scene.mempool, 1, 1, 1, 0);
        ASSERT_TRUE(skin.Make({Graphics::kRootJoint, 0, 1}));
        skin.model.Flags |= World::kModelEvalOnUpdate;
        table = xAnimTableNew(tableName, 72, nullptr, nullptr);
        pose = xAnimTableNewState(table, "Pose", AnimState_EndLoop, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, 0, 0);
        pose->Data = &clip.box.file;
    }
    /// From the test's TearDown, once the objects over the model are gone.
    void Close() {
        globals.sceneCur = saved_;
        xAnimBlobEval = nullptr;
    }

    const Math::Matrix43& Joint(int j) const { return skin.model.mModelArt.model.GetJointMatrices()[j]; }
    static xVec3 Right(const Math::Matrix43& m) { return {m.v[0].data.x, m.v[1].data.x, m.v[2].data.x}; }
    static xVec3 At(const Math::Matrix43& m) { return {m.v[0].data.z, m.v[1].data.z, m.v[2].data.z}; }
    static xVec3 Pos(const Math::Matrix43& m) { return {m.v[0].data.w, m.v[1].data.w, m.v[2].data.w}; }

    DescribedAnimClip clip{"frames 1 1\njoints 3\ntranslate 1 0 0 1 0\ntranslate 2 0 0 0 1\n"};
    SkinnedTestModel skin;
    xAnimTable* table = nullptr;
    xAnimState* pose = nullptr;
    zScene scene{};

private:
    zScene* saved_ = nullptr;
};
