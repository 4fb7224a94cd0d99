// One animation pass of the snake's tail: the path ring records the body's move, bones 9 to 21 are
// rewritten along the path and the 14 spheres are placed, then the head presses the path down. The
// snake swims a wide circle, so a sample is recorded most frames. Goal, together with the enemy
// planes' flight: 0.5% of a 60 Hz frame.

#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSnakeBTActions.h"
#include "Engine/Game/zTailTracker.h"
#include "Source/Engine/Math/Matrix.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/World/xOGModel.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr double kTailFrameGoalSeconds = 0.005 * (1.0 / 60.0);
constexpr int kTailBenchBones = 22;

/// The snake, its model and the ring, kept off the stack.
struct TailBenchSnake {
    zNPCBase npc;
    zNPCEntity entity;
    xEntFrame frame{};
    World::xOGModel model;
    xAnimPlay play{};
    Math::Matrix43 bones[kTailBenchBones];
    MatrixSample ring[kTailSampleCount]{};
    zNPCSnakeBTTailUpdateAction action;
};

void BM_TailTrackerPass(benchmark::State& state) {
    Memory::CreateThreadStack(0x80000, 0);
    Physics::HavokStartup();
    {
        const auto snake = std::make_unique<TailBenchSnake>();
        snake->entity.owner = &snake->npc;
        snake->entity.frame = &snake->frame;
        snake->entity.ogModel = &snake->model;
        snake->npc.npcEntity = &snake->entity;
        snake->model.Scale = Math::Vector4(1.0f, 1.0f, 1.0f, 0.0f);
        snake->model.Anim = &snake->play;
        snake->play.ModelInst = &snake->model;
        snake->action.sampleList = snake->ring;
        for (int j = 0; j < kTailBenchBones; ++j) {
            snake->bones[j].MakeIdentity();
            snake->bones[j].SetPos(0.0f, 0.0f, -0.5f * static_cast<float>(j - 8));
        }
        zTailTracker& tracker = zTailTracker::sSingleton;
        tracker.Begin(&snake->action, &snake->npc);
        float angle = 0.0f;
        for (auto _ : state) {
            angle += 0.01f;
            xMat4x3& m = snake->frame.mat;
            m = g_I3;
            m.right = {std::cos(angle), 0.0f, -std::sin(angle)};
            m.up = {0.0f, 1.0f, 0.0f};
            m.at = {std::sin(angle), 0.0f, std::cos(angle)};
            m.pos = {20.0f * std::cos(angle), -0.25f, 20.0f * std::sin(angle)};
            *xModelMat(&snake->model) = m;
            // The pass rewrites the tail bones; the animation gives them back each frame.
            for (int j = 9; j < kTailBenchBones; ++j) {
                snake->bones[j].MakeIdentity();
                snake->bones[j].SetPos(0.0f, 0.0f, -0.5f * static_cast<float>(j - 8));
            }
            tracker.ApplyBoneModificationAfterAnimatrices(&snake->play, snake->bones, nullptr, nullptr, nullptr, kTailBenchBones);
            benchmark::DoNotOptimize(snake->bones[21]);
        }
        state.counters["frame_s"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["goal_s"] = kTailFrameGoalSeconds;
        tracker.End();
    }
    xHavok_DeleteAndCreate();
    Physics::HavokShutdown();
    Memory::DestroyThreadStack();
}
BENCHMARK(BM_TailTrackerPass)->Unit(benchmark::kMicrosecond);

} // namespace
