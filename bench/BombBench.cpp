// One frame of the bomb manager: 16 bombs queued at the middle of 64 entities (fixed spheres in a
// ring well inside every bomb) turn into damages after the physics step, 64 a bomb until the 128
// pending damages are reached, and the damages are delivered before the next one. The physics step
// itself is not part of it. Goal: 0.5% of a 60 Hz frame.

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zBombManager.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/Physics/HavokWorld.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr double kBombFrameGoalSeconds = 0.005 * (1.0 / 60.0);
constexpr int kBenchBombs = 16;
constexpr int kBenchBombTargets = 64;

class BombBenchTarget : public xEnt {};

void BM_BombFrame(benchmark::State& state) {
    Memory::CreateThreadStack(0x80000, 0);
    xMemInitAllocList();
    Physics::HavokStartup();
    PhysicsKit::PhysicsShape* ball = PhysicsKit::PhysicsShape::createSphere(0.25f);
    {
        const auto targets = std::make_unique<BombBenchTarget[]>(kBenchBombTargets);
        for (int t = 0; t < kBenchBombTargets; ++t) {
            BombBenchTarget& target = targets[t];
            target.id = 0x200000u + static_cast<uint64_t>(t);
            target.baseFlags = kBaseEnabled | kBaseIsEntity;
            const float angle = 6.2831853f * static_cast<float>(t) / kBenchBombTargets;
            PhysicsKit::BodyInfo info;
            info.shape = ball;
            info.position = {2.0f * std::cos(angle), 0.0f, 2.0f * std::sin(angle)};
            info.motionType = PhysicsKit::MotionType::Fixed;
            info.filterInfo = PhysicsKit::PhysicsFilter::calcFilterInfo(eDynamicSimpleObjLayer);
            PhysicsKit::PhysicsBody* body = xHavok_CreateRigidBody(info, 0);
            body->setUserData(reinterpret_cast<uintptr_t>(static_cast<xBase*>(&target)));
            xHavok_AddToSimWorld(body, PhysicsKit::Activation::DoNotActivate);
        }
        gBombManager.SceneInit();
        int damages = 0;
        for (auto _ : state) {
            for (int b = 0; b < kBenchBombs; ++b)
                sphere_damage(nullptr, {0.0f, 0.0f, 0.0f}, 4.0f, 1.0f, 1.0f, 1.0f, 5.0f, 3.0f, eHitSourceEXPLOSION, zHT_GENERAL, 1, nullptr);
            gBombManager.UpdateInHavok();
            damages = gBombManager.PendingDamageCount();
            gBombManager.UpdateInUpdate();
        }
        state.counters["frame_s"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["goal_s"] = kBombFrameGoalSeconds;
        state.counters["damages"] = damages;
        gBombManager.SceneInit();
    }
    ball->removeReference();
    xHavok_DeleteAndCreate();
    Physics::HavokShutdown();
    Memory::DestroyThreadStack();
}
BENCHMARK(BM_BombFrame)->Unit(benchmark::kMicrosecond);

} // namespace
