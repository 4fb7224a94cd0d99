// The game's physics world as the demo room has it: the world made by the physics module (the
// game's gravity, box and layer matrix, over the engine's Main heap) holding the floor's fixed body
// of two triangles, built from its physics data as a collision mesh blob's load builds it, stepped
// by the game frame's call. A step of 1/60 s has a goal of 0.1 ms on one core. The stress world of
// 600 bodies is PhysicsLayerBench.cpp.

#include "Engine/Core/x/xHavok.h"
#include "Platform/Physics/PhysicsSystem.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/Physics/PhysicsDataContainer.h"
#include "tools/PhysicsDataWriter.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr double kDemoStepGoalSeconds = 0.1e-3;

// The demo floor's physics data: a 2-unit square of two upward triangles on the fixed layer.
std::vector<unsigned char> DemoFloorBlob() {
    PhysicsTool::PhysicsDescription d;
    d.layer = 1;
    d.shapes.emplace_back();
    PhysicsTool::Shape& mesh = d.shapes[0];
    mesh.kind = Physics::PhysicsShapeKind::TriangleMesh;
    mesh.vertices = {{-1, 0, -1}, {1, 0, -1}, {-1, 0, 1}, {1, 0, 1}};
    mesh.triangles = {{{0, 2, 1}, 0, 0}, {{1, 2, 3}, 1, 0}};
    d.systems.emplace_back();
    d.systems[0].bodies.emplace_back();
    d.systems[0].bodies[0].motion = Physics::PhysicsMotion::Fixed;
    return PhysicsTool::WritePhysicsBlobHead(d);
}

void BM_DemoWorldStep(benchmark::State& state) {
    Memory::CreateThreadStack(0x80000, 0);
    Physics::HavokStartup();
    const std::vector<unsigned char> blob = DemoFloorBlob();
    const hkRootLevelContainer* container = nullptr;
    int layer = 0;
    xHavok_LoadPhysicsData(blob.data(), &container, &layer);
    if (!container) {
        state.SkipWithError("the demo floor's physics data gives no container");
    } else {
        for (const PhysicsKit::PhysicsSystem* system : container->systems) xHavok_AddToSimWorld(system);
        xHavok_BSPVisibilityChecked();
        for (auto _ : state) xHavok_UpdateSimWorld(1.0f / 60.0f);
        // Seconds per step next to the goal, both printed with SI prefixes (100u = 0.1 ms).
        state.counters["step_s"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["goal_s"] = kDemoStepGoalSeconds;
        state.counters["bodies"] = static_cast<double>(xHavok_GetWorld()->bodyCount());
    }
    xHavok_DeleteAndCreate();
    Physics::HavokShutdown();
    Memory::DestroyThreadStack();
}
BENCHMARK(BM_DemoWorldStep)->Unit(benchmark::kMicrosecond);

} // namespace
