// 100 box trigger phantoms in a 10 x 10 grid, each holding 10 bodies, updated once per frame as the
// scene update does: every trigger asks the world what penetrates it and compares that with its
// list. A frame of all 100 has a goal of 1 ms on one core.

#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Game/TriggerPhantom.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/Physics/HavokWorld.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Shared by 100 triggers, this leaves 10 microseconds for each one.
constexpr double kTriggersFrameGoalSeconds = 1e-3;
constexpr int kTriggers = 100;
constexpr int kBodiesPerTrigger = 10;

// Adds nothing to xBase; it gives each body its own object with an id, reachable through the
// body's user data.
class BenchOwner : public xBase {};

void BM_TriggerPhantomsUpdate(benchmark::State& state) {
    Memory::CreateThreadStack(0x80000, 0);
    Physics::HavokStartup();
    // All 1000 bodies share this one shape. The reference held here is dropped after the block
    // below.
    PhysicsKit::PhysicsShape* ball = PhysicsKit::PhysicsShape::createSphere(0.2f);
    {
        // Declared before the triggers and so destroyed after them, because each trigger is
        // initialized with a pointer to its record.
        const auto records = std::make_unique<Zozu::TriggerPhantomAsset[]>(kTriggers);
        const auto triggers = std::make_unique<TriggerPhantom[]>(kTriggers);
        const auto owners = std::make_unique<BenchOwner[]>(kTriggers * kBodiesPerTrigger);
        for (int t = 0; t < kTriggers; ++t) {
            Zozu::TriggerPhantomAsset& r = records[t];
            // Trigger ids run from 0x1000 to 0x1063 and owner ids start at 0x100000, so the two
            // ranges can't meet.
            r.base.id = 0x1000u + static_cast<uint64_t>(t);
            r.base.baseFlags = 1;
            r.Type = TRIGGER_BOX;
            r.Threshold = 1;
            // Trigger 23 lies at x = 30, z = 20. The fourth column of the transform holds this
            // position; its y stays 0.
            const float x = static_cast<float>(t % 10) * 10.0f, z = static_cast<float>(t / 10) * 10.0f;
            for (int axis = 0; axis < 3; ++axis) r.Transform[axis][axis] = 4.0f;
            r.Transform[0][3] = x;
            r.Transform[2][3] = z;
            triggers[t].Init(&r);
            for (int b = 0; b < kBodiesPerTrigger; ++b) {
                BenchOwner& owner = owners[t * kBodiesPerTrigger + b];
                owner.id = 0x100000u + static_cast<uint64_t>(t * kBodiesPerTrigger + b);
                PhysicsKit::BodyInfo info;
                info.shape = ball;
                // Two layers of five, 0.6 apart, wider than a ball's diameter of 0.4, so none
                // touch. Body 7 sits at the trigger's x and at y = 0.6.
                info.position = {x + static_cast<float>(b % 5) * 0.6f - 1.2f, static_cast<float>(b / 5) * 0.6f, z};
                info.filterInfo = PhysicsKit::PhysicsFilter::calcFilterInfo(eDynamicSimpleObjLayer);
                PhysicsKit::PhysicsBody* body = xHavok_CreateRigidBody(info, 0);
                // The cast to xBase comes first, so the stored integer is the address of the base
                // object, as needed by code that turns it back into an xBase pointer.
                body->setUserData(reinterpret_cast<uintptr_t>(static_cast<xBase*>(&owner)));
                xHavok_AddToSimWorld(body, PhysicsKit::Activation::DoNotActivate);
            }
        }
        int listed = 0;
        for (auto _ : state) {
            // The world is not stepped in this loop, so the bodies stay where they were put and
            // each frame asks the same questions.
            for (int t = 0; t < kTriggers; ++t) triggers[t].Update(1.0f / 60.0f);
        }
        // Counted once after the timing, as a check on the work done: the sum is 1000 when every
        // trigger lists its ten bodies.
        for (int t = 0; t < kTriggers; ++t) listed += triggers[t].penetrationCount;
        state.counters["frame_s"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["goal_s"] = kTriggersFrameGoalSeconds;
        state.counters["listed"] = listed;
    }
    ball->removeReference();
    xHavok_DeleteAndCreate();
    Physics::HavokShutdown();
    Memory::DestroyThreadStack();
}
BENCHMARK(BM_TriggerPhantomsUpdate)->Unit(benchmark::kMicrosecond);

} // namespace
