// The follow camera's worst frame of wall handling: boxed in a closed room of 10,000 triangles with
// its goal outside, the collision step finds every cone ray blocked, cannot reach the goal and
// tries all 32 cut candidates; the occlusion step then has no breadcrumb to back along and tries
// them all again. Goal: 1% of a 60 Hz frame.

#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Game/zCamFollow.h"
#include "Engine/Game/zCameraTweak.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/Physics/HavokWorld.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr double kCollisionFrameGoalSeconds = 0.01 * (1.0 / 60.0);

struct RoomMesh {
    std::vector<PhysicsKit::Vec3> vertices;
    std::vector<uint32_t> indices;

    // One face of the room: a grid of nu x nv cells, two triangles each, from corner o along u and v.
    void Face(const PhysicsKit::Vec3& o, const PhysicsKit::Vec3& u, const PhysicsKit::Vec3& v, int nu, int nv) {
        const auto first = static_cast<uint32_t>(vertices.size());
        for (int j = 0; j <= nv; ++j)
            for (int i = 0; i <= nu; ++i) {
                const float a = static_cast<float>(i) / static_cast<float>(nu), b = static_cast<float>(j) / static_cast<float>(nv);
                vertices.push_back({o.x + a * u.x + b * v.x, o.y + a * u.y + b * v.y, o.z + a * u.z + b * v.z});
            }
        const auto at = [&](int i, int j) { return first + static_cast<uint32_t>(j * (nu + 1) + i); };
        for (int j = 0; j < nv; ++j)
            for (int i = 0; i < nu; ++i) {
                for (uint32_t k : {at(i, j), at(i + 1, j), at(i, j + 1)}) indices.push_back(k);
                for (uint32_t k : {at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}) indices.push_back(k);
            }
    }
};

// A room 6 wide, 6 deep and 4 high around the origin: 4 walls of 25 x 40 cells and a floor and a
// ceiling of 25 x 20, 10,000 triangles.
PhysicsKit::PhysicsShape* MakeRoom() {
    RoomMesh m;
    m.Face({-3, 0, -3}, {6, 0, 0}, {0, 4, 0}, 25, 40);
    m.Face({-3, 0, 3}, {6, 0, 0}, {0, 4, 0}, 25, 40);
    m.Face({-3, 0, -3}, {0, 0, 6}, {0, 4, 0}, 25, 40);
    m.Face({3, 0, -3}, {0, 0, 6}, {0, 4, 0}, 25, 40);
    m.Face({-3, 0, -3}, {6, 0, 0}, {0, 0, 6}, 25, 20);
    m.Face({-3, 4, -3}, {6, 0, 0}, {0, 0, 6}, 25, 20);
    return PhysicsKit::PhysicsShape::createTriangleMesh(m.vertices.data(), static_cast<int>(m.vertices.size()), m.indices.data(),
                                                       static_cast<int>(m.indices.size() / 3));
}

void BM_FollowCameraBoxedIn(benchmark::State& state) {
    Memory::CreateThreadStack(0x80000, 0);
    Physics::HavokStartup();
    zCameraTweakGlobal_Init();
    PhysicsKit::PhysicsShape* room = MakeRoom();
    PhysicsKit::BodyInfo info;
    info.shape = room;
    info.motionType = PhysicsKit::MotionType::Fixed;
    info.filterInfo = eFixedLayer;
    PhysicsKit::PhysicsBody* body = PhysicsKit::PhysicsBody::create(info);
    xHavok_GetWorld()->addBody(body);
    body->removeReference();
    room->removeReference();
    {
        zCamFollow cam;
        cam.create();
        // The pivot in the middle of the room; the camera 2.5 behind it, its goal 8 out, beyond the wall.
        const xVec3 pivot{0.0f, 1.5f, 0.0f};
        zCamRestConfig rest{};
        rest.vOffsetMin = -1.0f;
        rest.vOffsetMax = 1.0f;
        rest.dist = 8.0f;
        zCamBasis goal{};
        goal.origin = pivot;
        goal.theta = 3.1415927f;
        goal.phi = 0.2268928f;
        goal.dist = 8.0f;
        goal.polar_to_cart();
        zCamBasis current = goal;
        current.dist = 2.5f;
        current.polar_to_cart();
        cam.targetHistory.restart(pivot);
        zCamRayHelper::rayInfo goalRay{};
        rayHelper.castRay(pivot, goal.loc, goalRay);
        int cuts = 0;
        for (auto _ : state) {
            zCamBasis cur = current, g = goal;
            zCamRestConfig r = rest;
            zCamVelocity vel{};
            bool cut = false;
            const bool collided = cam.update_collision(1.0f / 60.0f, cur, goalRay, r, g, vel, cut);
            xVec3 newPivot{};
            cuts += cut + cam.update_occlude(1.0f / 60.0f, cur, r, g, newPivot);
            benchmark::DoNotOptimize(collided);
            benchmark::DoNotOptimize(g.loc.x);
        }
        state.counters["cuts"] = cuts;
        state.counters["frame_s"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["goal_s"] = kCollisionFrameGoalSeconds;
    }
    xHavok_DeleteAndCreate();
    Physics::HavokShutdown();
    Memory::DestroyThreadStack();
}
BENCHMARK(BM_FollowCameraBoxedIn)->Unit(benchmark::kMicrosecond);

} // namespace
