// The physics layer stepping a stress world: 600 dynamic boxes and spheres dropped in a heap onto a
// fixed 2,000-triangle ground mesh, with 100 trigger phantoms spread over it and 4 character proxies
// walking circles over the bumps and through the triggers. A frame (the world's step of 1/60 s and
// each proxy's move) should take under 8 ms on one core, half of a 60 Hz frame. The world settles
// for two seconds before the timing starts, so the figure is that of a busy pile in contact, not of
// bodies falling free.

#include "Platform/Console/Memory/ExpHeap.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsMemory.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace PhysicsKit;

namespace {

alignas(64) unsigned char gPhysicsArena[64 << 20];
MEMHeapHandle gPhysicsHeap = nullptr;

void* BenchAllocate(size_t size, size_t alignment) {
    return MEMAllocFromExpHeapEx(gPhysicsHeap, static_cast<uint32_t>(size), static_cast<int>(alignment));
}
void BenchRelease(void* block) { MEMFreeToExpHeap(gPhysicsHeap, block); }

// A 32 x 31 grid of quads (1,984 triangles) with gentle bumps, 80 units across.
PhysicsShape* GroundMesh() {
    constexpr int kCells = 32;
    std::vector<Vec3> vertices;
    for (int z = 0; z <= kCells; ++z) {
        for (int x = 0; x <= kCells; ++x) {
            const float bump = 0.3f * static_cast<float>((x * 7 + z * 13) % 5) / 4.0f;
            vertices.push_back(Vec3{-40.0f + 2.5f * static_cast<float>(x), bump, -40.0f + 2.5f * static_cast<float>(z)});
        }
    }
    std::vector<uint32_t> indices;
    for (int z = 0; z < kCells - 1; ++z) {
        for (int x = 0; x < kCells; ++x) {
            const uint32_t i = static_cast<uint32_t>(z * (kCells + 1) + x);
            const uint32_t row = kCells + 1;
            indices.insert(indices.end(), {i, i + row, i + 1, i + 1, i + row, i + row + 1});
        }
    }
    return PhysicsShape::createTriangleMesh(vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                                            static_cast<int>(indices.size() / 3));
}

// Proxies walk circles of 6 units around points clear of the pile, pressing down on the ground.
constexpr int kWalkers = 4;
constexpr float kFrameTime = 1.0f / 60.0f;

PhysicsCharacterProxy* Walker(PhysicsWorld* world, PhysicsShape* body, int i) {
    const Vec3 at{i % 2 == 0 ? -25.0f : 25.0f, 1.5f, i < 2 ? -25.0f : 25.0f};
    PhysicsPhantom* phantom = PhysicsPhantom::createShape(body, Transform{Quat{}, at}, 0);
    world->addPhantom(phantom);
    CharacterProxyInfo info;
    info.shapePhantom = phantom;
    info.position = at;
    PhysicsCharacterProxy* proxy = PhysicsCharacterProxy::create(info);
    phantom->removeReference();
    return proxy;
}

void WalkFrame(PhysicsWorld* world, PhysicsCharacterProxy* const* walkers, AllCdPointCollector& cast, AllCdPointCollector& start) {
    const float turn = 0.5f * kFrameTime * static_cast<float>(world->stepCount());
    for (int i = 0; i < kWalkers; ++i) {
        const float heading = turn + 1.5708f * static_cast<float>(i);
        walkers[i]->setLinearVelocity(Vec3{3.0f * std::cos(heading), -4.0f, 3.0f * std::sin(heading)});
        cast.reset();
        start.reset();
        walkers[i]->integrateWithCollectors(ProxyStepInput{kFrameTime, 1.0f / kFrameTime}, world->gravity(), cast, start);
    }
}

void BM_StressWorldStep(benchmark::State& state) {
    gPhysicsHeap = MEMCreateExpHeapEx(gPhysicsArena, sizeof(gPhysicsArena), 0);
    PhysicsInit(PhysicsHeapHooks{&BenchAllocate, &BenchRelease});
    PhysicsWorld* world = PhysicsWorld::create(WorldInfo{});
    PhysicsShape* ground = GroundMesh();
    PhysicsShape* box = PhysicsShape::createBox(Vec3{0.4f, 0.4f, 0.4f});
    PhysicsShape* ball = PhysicsShape::createSphere(0.4f);
    PhysicsShape* zone = PhysicsShape::createBox(Vec3{1.5f, 1.5f, 1.5f});
    BodyInfo info;
    info.shape = ground;
    info.motionType = MotionType::Fixed;
    PhysicsBody* fixed = PhysicsBody::create(info);
    world->addBody(fixed);
    fixed->removeReference();
    for (int i = 0; i < 600; ++i) {
        BodyInfo body;
        body.shape = i % 2 == 0 ? box : ball;
        body.position = Vec3{-12.0f + 1.0f * static_cast<float>(i % 25), 1.0f + 1.0f * static_cast<float>(i / 100),
                             -12.0f + 1.0f * static_cast<float>((i / 25) % 4) * 6.0f};
        SetShapeVolumeMassProperties(body, body.shape, 1.0f);
        PhysicsBody* b = PhysicsBody::create(body);
        world->addBody(b);
        b->removeReference();
    }
    for (int i = 0; i < 100; ++i) {
        const Transform at{Quat{}, Vec3{-36.0f + 7.2f * static_cast<float>(i % 10), 1.0f, -36.0f + 7.2f * static_cast<float>(i / 10)}};
        PhysicsPhantom* trigger = PhysicsPhantom::createShape(zone, at, 0);
        world->addPhantom(trigger);
        trigger->removeReference();
    }
    PhysicsShape* walkerBody = PhysicsShape::createCapsule(Vec3{0, -0.5f, 0}, Vec3{0, 0.5f, 0}, 0.4f);
    PhysicsCharacterProxy* walkers[kWalkers];
    for (int i = 0; i < kWalkers; ++i) {
        walkers[i] = Walker(world, walkerBody, i);
    }
    {
        AllCdPointCollector cast, start;
        for (int i = 0; i < 120; ++i) {
            world->step(kFrameTime);
            WalkFrame(world, walkers, cast, start);
        }
        for (auto _ : state) {
            world->step(kFrameTime);
            WalkFrame(world, walkers, cast, start);
        }
    }
    state.counters["awake"] = static_cast<double>(world->activeBodyCount());
    state.counters["walker_y"] = static_cast<double>(walkers[0]->getPosition().y);
    for (PhysicsCharacterProxy* walker : walkers) {
        walker->removeReference();
    }
    world->removeReference();
    for (PhysicsShape* s : {ground, box, ball, zone, walkerBody}) {
        s->removeReference();
    }
    PhysicsQuit();
    MEMDestroyExpHeap(gPhysicsHeap);
}
BENCHMARK(BM_StressWorldStep)->Unit(benchmark::kMillisecond);

} // namespace
