// One decal gathered from a 2,000-triangle floor (a 32 × 31 grid of quads 2.5 units across) and
// clipped to its box: the box probe, the physics query, the facing and outcode tests and the loose
// clipper, as a level mark costs. The goal is under 0.05 ms on one core.

#include "Engine/Core/x/xDecalClip.h"
#include "Engine/Core/x/xDecalEnvGather.h"
#include "Engine/Core/x/xHavok.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/Physics/HavokWorld.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Times one mark from gathering to clipping. The floor mesh is built once and added to the physics
// world as a fixed body. Each pass then collects the floor triangles near the mark's box and hands
// their vertices and outcodes to the clipper, which writes into arrays that the passes share. The
// physics world has to be started before the floor is added, and the floor leaves it before
// shutdown.
constexpr double kDecalMarkGoalSeconds = 5e-5;

// The 33 × 33 vertices run from -40 to 40, so vertex 16 of row 16 lies exactly at the origin,
// under the mark. The 31 rows of 32 quads give 992 × 2 = 1,984 triangles.
PhysicsKit::PhysicsShape* DecalBenchFloor() {
    constexpr int kCells = 32;
    std::vector<PhysicsKit::Vec3> vertices;
    for (int z = 0; z <= kCells; ++z)
        for (int x = 0; x <= kCells; ++x) vertices.push_back({-40.0f + 2.5f * static_cast<float>(x), 0.0f, -40.0f + 2.5f * static_cast<float>(z)});
    std::vector<uint32_t> indices;
    for (int z = 0; z < kCells - 1; ++z) {
        for (int x = 0; x < kCells; ++x) {
            const uint32_t i = static_cast<uint32_t>(z * (kCells + 1) + x), row = kCells + 1;
            // Both triangles wind so that their normals point up to +y, towards the mark: in the
            // first, an edge along +z crossed with one along +x gives +y. Reversed, the floor
            // would face away from the mark.
            indices.insert(indices.end(), {i, i + row, i + 1, i + 1, i + row, i + row + 1});
        }
    }
    return PhysicsKit::PhysicsShape::createTriangleMesh(vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                                                        static_cast<int>(indices.size() / 3));
}

void BM_DecalGatherAndClip(benchmark::State& state) {
    Memory::CreateThreadStack(0x80000, 0);
    Physics::HavokStartup();
    PhysicsKit::PhysicsShape* floorShape = DecalBenchFloor();
    PhysicsKit::BodyInfo info;
    info.shape = floorShape;
    info.motionType = PhysicsKit::MotionType::Fixed;
    PhysicsKit::PhysicsBody* floor = PhysicsKit::PhysicsBody::create(info);
    xHavok_GetWorld()->addBody(floor);
    const PhysicsKit::PhysicsBody* bodies[1] = {floor};
    // A 2 × 2 mark looking down from 1 above a corner where four quads meet.
    xMat4x3 mat{};
    mat.right = {1.0f, 0.0f, 0.0f};
    mat.up = {0.0f, 0.0f, 1.0f};
    // Depth runs along this axis, straight down from y = 1, so the floor at y = 0 lies at depth 1,
    // inside the box's range of 0 to 5.
    mat.at = {0.0f, -1.0f, 0.0f};
    mat.pos = {0.0f, 1.0f, 0.0f};
    const xDecalClip::xBox box{{1.0f, 1.0f, 5.0f}, {-1.0f, -1.0f, 0.0f}};
    xVec3 gathered[120], outVert[245], outNorm[245];
    uint8_t codes[120];
    xVec2 outUV[245];
    int written = 0;
    for (auto _ : state) {
        const int count = xDecalGatherEnvBodies(mat, box, bodies, 1, gathered, codes, 120);
        // Made afresh on each pass, because the clipper reports its result in the same struct.
        xDecalClip::clip_decal_params p;
        p.vert = gathered;
        p.vert_size = count;
        p.outcode = codes;
        p.box = box;
        p.size = {2.0f, 2.0f};
        p.uv[1] = {1.0f, 1.0f};
        p.out_vert = outVert;
        p.out_uv = outUV;
        p.out_norm = outNorm;
        // Tied to the array sizes: a full gather of 120 gives 120 * 9 / 8 + 110 = 245, the length
        // of the output arrays. Raising the gather limit means enlarging them as well.
        p.max_vert_size = count * 9 / 8 + 110;
        xDecalClip::clip_decal(p);
        written = p.out_vert_size;
        benchmark::DoNotOptimize(written);
    }
    // A rate inverted is seconds per pass, so this reads directly against goal_s.
    state.counters["mark_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["goal_s"] = kDecalMarkGoalSeconds;
    state.counters["vertices"] = written;
    xHavok_GetWorld()->removeBody(floor);
    floor->removeReference();
    floorShape->removeReference();
    xHavok_DeleteAndCreate();
    Physics::HavokShutdown();
    Memory::DestroyThreadStack();
}
BENCHMARK(BM_DecalGatherAndClip)->Unit(benchmark::kMicrosecond);

} // namespace
