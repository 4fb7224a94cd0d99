// One frame of four game-level players walking on a floor of 10,000 triangles: each player's ground
// check, its proxy step (collectors, contact listener, solve and sweep) and the velocity feedback.
// The players walk at run speed in four directions and turn back at the floor's edge. Goal: 3% of a
// 60 Hz frame.

#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokCharacterProxy.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zVYRNPlayerCharacterProxyCollisionListener.h"
#include "Engine/Game/zVYRNPlayerProxy.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/System/Time.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Walks four players over a rolling floor in the physics world and times their frames. In each
// frame a player checks for ground, picks a velocity, moves its frame to the wished position, lets
// the character proxy resolve that move and takes the result back as feedback. The feedback
// velocity feeds the next frame's fall speed, so the steps form a chain that can't be reordered.
// The physics world itself is not stepped.
constexpr double kPlayerProxyFrameGoalSeconds = 0.03 * (1.0 / 60.0);
constexpr int kProxyBenchPlayers = 4;
// 50 x 100 cells of two triangles give the 10,000 triangles.
constexpr int kFloorCellsX = 50, kFloorCellsZ = 100; // two triangles a cell
constexpr float kRunSpeed = 4.4f;

// A gently rolling floor around the origin, counter-clockwise seen from above.
PhysicsKit::PhysicsShape* RollingFloor() {
    std::vector<PhysicsKit::Vec3> vertices;
    for (int z = 0; z <= kFloorCellsZ; ++z)
        for (int x = 0; x <= kFloorCellsX; ++x)
            vertices.push_back({static_cast<float>(x) - kFloorCellsX / 2.0f, 0.05f * std::sin(0.7f * x) * std::cos(0.5f * z),
                                static_cast<float>(z) - kFloorCellsZ / 2.0f});
    std::vector<uint32_t> indices;
    const uint32_t row = kFloorCellsX + 1;
    for (uint32_t z = 0; z < kFloorCellsZ; ++z)
        for (uint32_t x = 0; x < kFloorCellsX; ++x) {
            const uint32_t a = z * row + x, b = a + 1, c = a + row, d = c + 1;
            // In the first cell a = 0, b = 1, c = 51 and d = 52, giving triangles 0, 51, 1 and 1,
            // 51, 52. This order makes both normals point up; swapping two indices would turn a
            // triangle over.
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    return PhysicsKit::PhysicsShape::createTriangleMesh(vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                                                        static_cast<int>(indices.size() / 3));
}

class BenchWalkingPlayer : public zCommonPlayer {
public:
    xVec3 GetGoodPos(zPlayer*, int) override { return {0.0f, 0.0f, 0.0f}; }
    // Matches the capsule made in the benchmark: from 0.57 - 0.53 = 0.04 up to 1.11 + 0.53 = 1.64,
    // which is 1.6 high. Change both together.
    float GetCapsuleHeight() override { return 1.6f; }
    float GetRigidBodyHeight() override { return 1.0f; }
};

// The player holds a pointer to the frame beside it, so a walker must not be moved or copied once
// set up.
struct BenchWalker {
    BenchWalkingPlayer player;
    xEntFrame frame{};
    xVec3 heading{};
    zVYRNPlayerCharacterProxyCollisionListener* listener = nullptr;
};

void BM_PlayerProxiesWalkOnAFloor(benchmark::State& state) {
    Memory::CreateThreadStack(0x80000, 0);
    Physics::HavokStartup();
    System::TimeModule().Startup(0);
    PhysicsKit::PhysicsWorld* world = xHavok_GetWorld();
    PhysicsKit::PhysicsShape* floorShape = RollingFloor();
    PhysicsKit::PhysicsShape* capsule = PhysicsKit::PhysicsShape::createCapsule({0, 0.57f, 0}, {0, 1.11f, 0}, 0.53f);
    auto ground = std::make_unique<zEnt>();
    ground->baseType = 58;
    ground->baseFlags = kBaseIsEntity;
    PhysicsKit::BodyInfo floorInfo;
    floorInfo.shape = floorShape;
    floorInfo.motionType = PhysicsKit::MotionType::Fixed;
    PhysicsKit::PhysicsBody* floor = PhysicsKit::PhysicsBody::create(floorInfo);
    // The cast to xBase comes before the one to an integer, so that the stored address is that of
    // the xBase part. The entity has to outlive the body that carries its address.
    floor->setUserData(reinterpret_cast<uintptr_t>(static_cast<xBase*>(ground.get())));
    world->addBody(floor);
    const auto walkers = std::make_unique<BenchWalker[]>(kProxyBenchPlayers);
    for (int i = 0; i < kProxyBenchPlayers; ++i) {
        BenchWalker& w = walkers[i];
        // The headings are a quarter turn apart, and the extra 0.3 radians keeps them off the
        // grid's axes.
        const float angle = 1.5707964f * static_cast<float>(i) + 0.3f;
        w.heading = {std::cos(angle), 0.0f, std::sin(angle)};
        w.player.baseType = kPlayerTypeIndex;
        w.player.frame = &w.frame;
        w.frame.mat.at = w.heading;
        // Starts at x = -6, -2, 2 and 6, a little above the highest bump.
        w.frame.mat.pos = {4.0f * static_cast<float>(i) - 6.0f, 0.2f, 0.0f};
        PhysicsKit::PhysicsPhantom* phantom = PhysicsKit::PhysicsPhantom::createShape(capsule, PhysicsKit::Transform{}, 13);
        phantom->setUserData(reinterpret_cast<uintptr_t>(static_cast<xBase*>(&w.player)));
        world->addPhantom(phantom);
        PhysicsKit::CharacterProxyInfo info;
        info.shapePhantom = phantom;
        info.maxSlopeCosine = 0.7071068f;
        info.mass = 90.0f;
        info.strength = 40000.0f;
        w.player.pCharacterProxy = PhysicsKit::PhysicsCharacterProxy::create(info);
        // Drops only the creator's reference; the phantom is still needed, and the teardown gets
        // it back through the proxy.
        phantom->removeReference();
        w.listener = zVYRNPlayerCharacterProxyCollisionListener::Create(&w.player, 0.25f, 0.25f);
        w.player.pCharacterProxy->addListener(w.listener);
        // The phantom was created with a default transform, so the start position is handed over
        // here, once the proxy exists.
        w.player.LoadCheckPointB(w.frame.mat.pos, angle);
    }
    const float dt = 1.0f / 60.0f;
    float sum = 0.0f;
    double supportedSteps = 0.0;
    for (auto _ : state) {
        for (int i = 0; i < kProxyBenchPlayers; ++i) {
            BenchWalker& w = walkers[i];
            zCommonPlayer& p = w.player;
            p.DefaultBeginUpdate(0.0f);
            // Read straight after the begin-update, so it tells whether the frame began on the
            // ground, before this frame's move.
            supportedSteps += (p.zPlayerFlags & kPlayerFlagGroundSupport) != 0;
            const xVec3 at = w.frame.mat.pos;
            // Turns back beyond 22 units in x or 47 in z, 3 units short of the edge. The whole
            // heading is reversed, so the walker goes back the way it came.
            if (std::fabs(at.x) > kFloorCellsX / 2.0f - 3.0f || std::fabs(at.z) > kFloorCellsZ / 2.0f - 3.0f) w.heading = xVec3Scaled(w.heading, -1.0f);
            // Gravity always pulls; the feedback takes back what the ground held up.
            w.frame.vel = {w.heading.x * kRunSpeed, w.frame.vel.y - 9.8f * dt, w.heading.z * kRunSpeed};
            // Saved before the position changes; afterwards the frame's starting point would be
            // lost.
            w.frame.oldmat = w.frame.mat;
            w.frame.mat.pos = xVec3Sum(at, xVec3Scaled(w.frame.vel, dt));
            // The new position is only a wish until this step has run against the floor. The
            // feedback must follow it, as it works from the step's outcome.
            zVYRNPlayerUpdateCharacterProxy(&p, dt);
            zVYRNPlayerFeedbackMotion(&p, dt);
            sum += w.frame.mat.pos.x + w.frame.mat.pos.y + p.floor_normal.y;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["frame_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["goal_s"] = kPlayerProxyFrameGoalSeconds;
    // The share of the players' frames that began with ground support.
    state.counters["supported"] = supportedSteps / (static_cast<double>(state.iterations()) * kProxyBenchPlayers);
    for (int i = 0; i < kProxyBenchPlayers; ++i) {
        BenchWalker& w = walkers[i];
        w.player.pCharacterProxy->removeListener(w.listener);
        w.listener->removeReference();
        // The phantom is reached through the proxy, so it leaves the world before the proxy's
        // reference is released.
        world->removePhantom(w.player.pCharacterProxy->shapePhantom());
        w.player.pCharacterProxy->removeReference();
        w.player.pCharacterProxy = nullptr;
        // Members are destroyed in reverse order, so the frame goes before the player; clearing
        // the pointer keeps the player from holding a dead frame.
        w.player.frame = nullptr;
    }
    // Everything placed in the world is taken out and released before the physics shutdown, with
    // the shapes released after the body and proxies that use them.
    world->removeBody(floor);
    floor->removeReference();
    capsule->removeReference();
    floorShape->removeReference();
    Physics::HavokShutdown();
    Memory::DestroyThreadStack();
}
BENCHMARK(BM_PlayerProxiesWalkOnAFloor)->Unit(benchmark::kMicrosecond);

} // namespace
