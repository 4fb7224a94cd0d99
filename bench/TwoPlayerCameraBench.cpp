// The two-player camera's worst frame: two players too far apart to be seen together from anywhere,
// so that the pivot, 100 from where it was, is held back by all eight steps of its bisection, each
// running the goals again; and the camera boxed in a room of 10,000 triangles, so that the rest position,
// both turns round it and the way above are all blocked. Goal: 0.5% of a 60 Hz frame.

#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Game/zCam2Player.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zCameraTweak.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zViewport.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/Physics/HavokWorld.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr double kTwoPlayerFrameGoalSeconds = 0.005 * (1.0 / 60.0);

// A room 6 wide, 6 deep and 4 high around the origin, each face a grid of cells of two triangles:
// 10,000 triangles.
PhysicsKit::PhysicsShape* MakeTwoPlayerRoom() {
    std::vector<PhysicsKit::Vec3> vertices;
    std::vector<uint32_t> indices;
    const auto face = [&](const PhysicsKit::Vec3& o, const PhysicsKit::Vec3& u, const PhysicsKit::Vec3& v, int nu, int nv) {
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
    };
    face({-3, 0, -3}, {6, 0, 0}, {0, 4, 0}, 25, 40);
    face({-3, 0, 3}, {6, 0, 0}, {0, 4, 0}, 25, 40);
    face({-3, 0, -3}, {0, 0, 6}, {0, 4, 0}, 25, 40);
    face({3, 0, -3}, {0, 0, 6}, {0, 4, 0}, 25, 40);
    face({-3, 0, -3}, {6, 0, 0}, {0, 0, 6}, 25, 20);
    face({-3, 4, -3}, {6, 0, 0}, {0, 0, 6}, 25, 20);
    return PhysicsKit::PhysicsShape::createTriangleMesh(vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                                                       static_cast<int>(indices.size() / 3));
}

void BM_TwoPlayerCameraHeldAndBoxedIn(benchmark::State& state) {
    Memory::CreateThreadStack(0x80000, 0);
    Physics::HavokStartup();
    zCameraTweakGlobal_Init();
    PhysicsKit::PhysicsShape* room = MakeTwoPlayerRoom();
    PhysicsKit::BodyInfo info;
    info.shape = room;
    info.motionType = PhysicsKit::MotionType::Fixed;
    info.filterInfo = eFixedLayer;
    PhysicsKit::PhysicsBody* body = PhysicsKit::PhysicsBody::create(info);
    xHavok_GetWorld()->addBody(body);
    body->removeReference();
    room->removeReference();
    {
        zCam vp;
        zCam* saved = zViewportNS::viewports[0].zcam;
        zViewportNS::viewports[0].zcam = &vp;
        // Side by side 2,000 apart across the look direction, level with the pivot.
        zPlayer players[2];
        xEntFrame frames[2];
        for (int i = 0; i < 2; ++i) {
            frames[i].mat.pos = {i == 0 ? -1000.0f : 1000.0f, 1.0f, 0.0f};
            players[i].frame = &frames[i];
            players[i].zPlayerFlags = kPlayerFlagCameraFocus;
            globals.players.playerArray[i] = &players[i];
        }
        globals.players.numPlayers = 2;
        vp.cameraLookAt = {0.0f, 1.0f, 0.0f};
        zCam2Player cam;
        cam.create();
        cam.fov = 1.4835298f;
        cam.mat.at = {0.0f, 0.0f, 1.0f};
        cam.start();
        cam.reset();
        cam.mFirstFrame = true;
        cam.update(nullptr, 1.0f / 60.0f);
        // The look-at point runs 100 back; the players do not fit from there either.
        vp.cameraLookAt = {0.0f, 1.0f, -100.0f};
        const zCam2Player start = cam;
        for (auto _ : state) {
            zCam2Player frame = start;
            frame.update(nullptr, 1.0f / 60.0f);
            benchmark::DoNotOptimize(frame.mat.pos.x);
        }
        zCam2Player last = start;
        last.update(nullptr, 1.0f / 60.0f);
        state.counters["locked"] = last.mIsLocked;
        state.counters["frame_s"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["goal_s"] = kTwoPlayerFrameGoalSeconds;
        globals.players = {};
        zViewportNS::viewports[0].zcam = saved;
    }
    xHavok_DeleteAndCreate();
    Physics::HavokShutdown();
    Memory::DestroyThreadStack();
}
BENCHMARK(BM_TwoPlayerCameraHeldAndBoxedIn)->Unit(benchmark::kMicrosecond);

} // namespace
