// A room of 200 props, each an entity physics object of one box body, dropped in a 20 x 10 grid onto
// a fixed floor and stepped by the game frame's call until they have landed and while they rest.
// Each prop's body has its contact listener, as an entity's body with mass does. A step of 1/60 s
// has a goal of 2 ms on one core.

#include "Engine/Core/x/xEntCollisionListener.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsSystem.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/Physics/HavokWorld.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr double kPropsStepGoalSeconds = 2e-3;
constexpr int kProps = 200;

void BM_EntityPropsStep(benchmark::State& state) {
    Memory::CreateThreadStack(0x80000, 0);
    Physics::HavokStartup();
    PhysicsKit::PhysicsShape* floorShape = PhysicsKit::PhysicsShape::createBox({40, 1, 40}, 0.0f);
    PhysicsKit::PhysicsShape* crate = PhysicsKit::PhysicsShape::createBox({0.4f, 0.4f, 0.4f});
    {
        const auto floor = std::make_unique<xHavokPhysicsObject>();
        const auto props = std::make_unique<xHavokPhysicsObject[]>(kProps);
        floor->CreateFromCollisionShape(floorShape, {1, 1, 1}, {{}, {0, -1, 0}}, eFixedLayer, PhysicsKit::MotionType::Fixed, 0.0f, 0.5f, 0.2f, 0.0f,
                                        0.05f, PhysicsKit::MotionQuality::Fixed, nullptr);
        xHavok_AddToSimWorld(floor->physicsSystem);
        for (int i = 0; i < kProps; ++i) {
            const PhysicsKit::Transform at{{}, {static_cast<float>(i % 20) * 1.5f - 15.0f, 1.0f + static_cast<float>(i / 100), static_cast<float>(i / 20 % 5) * 1.5f}};
            props[i].CreateFromCollisionShape(crate, {1, 1, 1}, at, eDynamicSimpleObjLayer, PhysicsKit::MotionType::Dynamic, 2.0f, 0.5f, 0.2f, 0.0f,
                                              0.05f, PhysicsKit::MotionQuality::Moving, nullptr);
            EntCollisionListener::Create(props[i].GetRigidBody(0), 0.25f, 0.25f);
            xHavok_AddToSimWorld(props[i].physicsSystem);
        }
        xHavok_BSPVisibilityChecked();
        for (auto _ : state) xHavok_UpdateSimWorld(1.0f / 60.0f);
        state.counters["step_s"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["goal_s"] = kPropsStepGoalSeconds;
        state.counters["bodies"] = static_cast<double>(xHavok_GetWorld()->bodyCount());
        for (int i = 0; i < kProps; ++i) xHavok_RemoveFromSimWorld(props[i].physicsSystem);
        xHavok_RemoveFromSimWorld(floor->physicsSystem);
    }
    crate->removeReference();
    floorShape->removeReference();
    xHavok_DeleteAndCreate();
    Physics::HavokShutdown();
    Memory::DestroyThreadStack();
}
BENCHMARK(BM_EntityPropsStep)->Unit(benchmark::kMicrosecond);

} // namespace
