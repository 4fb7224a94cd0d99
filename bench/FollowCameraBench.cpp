// One frame of four viewports' game cameras, each a follow camera trailing its own player who runs
// in a circle over a rolling floor of 10,000 triangles: the stick, the target smoothers, the camera
// pipeline with its rays against camera collision, the view handed to the renderer and the motion
// blur. Goal: 1% of a 60 Hz frame.

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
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

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Times the cameras' per-frame update against one fixed triangle mesh in the physics world.
// MakeFloor and RunPlayer both take their heights from FloorHeight, so the players follow the
// surface that the mesh samples. Setup points the global viewport and player tables at the bench's
// own BenchViewport objects before any camera enters its scene; the timed loop then moves each
// player just before updating its camera. Teardown resets those globals while the objects still
// live, and shuts physics down after them.
constexpr double kFollowCamerasFrameGoalSeconds = 0.01 * (1.0 / 60.0);
constexpr int kFloorCellsX = 50, kFloorCellsZ = 100; // two triangles a cell: 10,000
constexpr float kFloorCell = 2.0f;

float FloorHeight(float x, float z) { return 0.8f * std::sin(0.3f * x) * std::cos(0.3f * z); }

PhysicsKit::PhysicsShape* MakeFloor() {
    std::vector<PhysicsKit::Vec3> vertices;
    std::vector<uint32_t> indices;
    // Centres the grid on the origin: x runs from -50 to 50 and z from -100 to 100.
    const float x0 = -0.5f * kFloorCellsX * kFloorCell, z0 = -0.5f * kFloorCellsZ * kFloorCell;
    for (int j = 0; j <= kFloorCellsZ; ++j)
        for (int i = 0; i <= kFloorCellsX; ++i) {
            const float x = x0 + static_cast<float>(i) * kFloorCell, z = z0 + static_cast<float>(j) * kFloorCell;
            vertices.push_back({x, FloorHeight(x, z), z});
        }
    // Vertices lie row by row, 51 to a row (one more than the cells), so at(2, 3) is 3 * 51 + 2 =
    // 155.
    const auto at = [](int i, int j) { return static_cast<uint32_t>(j * (kFloorCellsX + 1) + i); };
    for (int j = 0; j < kFloorCellsZ; ++j)
        for (int i = 0; i < kFloorCellsX; ++i) {
            // Both triangles of a cell are wound the same way, so their right-hand normals point
            // up (+y).
            for (uint32_t v : {at(i, j), at(i, j + 1), at(i + 1, j)}) indices.push_back(v);
            for (uint32_t v : {at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)}) indices.push_back(v);
        }
    return PhysicsKit::PhysicsShape::createTriangleMesh(vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                                                       static_cast<int>(indices.size() / 3));
}

struct BenchViewport {
    zPlayer player;
    xEntFrame frame{};
    Graphics::Viewport viewport;
    zCam cam;
};

// Player i runs a circle of radius 6 around its own centre at 7 units a second.
void RunPlayer(BenchViewport& v, int i, float t) {
    // Speed over radius gives 7/6 radians a second; the offset of i radians keeps the players out
    // of step.
    const float a = t * 7.0f / 6.0f + static_cast<float>(i);
    // Centres lie 15 apart, at -22.5, -7.5, 7.5 and 22.5 for players 0 to 3, so circles 12 wide
    // leave gaps of 3.
    const float cx = 15.0f * static_cast<float>(i) - 22.5f;
    const float x = cx + 6.0f * std::sin(a), z = 6.0f * std::cos(a);
    v.player.position[0] = x, v.player.position[1] = FloorHeight(x, z), v.player.position[2] = z;
    // The unit tangent of the circle, which is the direction of the run: at a = 0 the player heads
    // along +x.
    v.frame.mat.at = {std::cos(a), 0.0f, -std::sin(a)};
}

void BM_FollowCamerasFrame(benchmark::State& state) {
    Memory::CreateThreadStack(0x80000, 0);
    Physics::HavokStartup();
    zCameraTweakGlobal_Init();
    PhysicsKit::PhysicsShape* floor = MakeFloor();
    PhysicsKit::BodyInfo info;
    info.shape = floor;
    info.motionType = PhysicsKit::MotionType::Fixed;
    info.filterInfo = eFixedLayer;
    PhysicsKit::PhysicsBody* body = PhysicsKit::PhysicsBody::create(info);
    xHavok_GetWorld()->addBody(body);
    body->removeReference();
    {
        const auto views = std::make_unique<BenchViewport[]>(kViewportCount);
        zCam* saved[kViewportCount];
        zPlayerContainer players;
        for (int i = 0; i < kViewportCount; ++i) {
            BenchViewport& v = views[i];
            v.player.frame = &v.frame;
            v.player.viewportIndex = i;
            v.player.playerIndex = i;
            v.player.zPlayerFlags = kPlayerFlagCameraFocus;
            RunPlayer(v, i, 0.0f);
            players.playerArray[i] = &v.player;
            saved[i] = zViewportNS::viewports[i].zcam;
            zViewportNS::viewports[i].zcam = &v.cam;
        }
        players.numPlayers = kViewportCount;
        globals.players = players;
        // A separate loop, so that all players and viewport cameras are registered before the
        // first SceneEnter runs.
        for (int i = 0; i < kViewportCount; ++i) {
            zCam& cam = views[i].cam;
            cam.camGroup.viewportIndex = i;
            cam.camGroup.viewport = &views[i].viewport;
            cam.SceneEnter(nullptr);
            cam.zCamSceneSetup();
        }
        const float dt = 1.0f / 60.0f;
        // Simulated time, advanced by a fixed dt, so the path does not depend on how fast the
        // machine runs.
        float t = 0.0f;
        for (auto _ : state) {
            t += dt;
            for (int i = 0; i < kViewportCount; ++i) {
                RunPlayer(views[i], i, t);
                views[i].cam.zCamUpdate(dt);
            }
            benchmark::DoNotOptimize(views[0].cam.camGroup.mat.pos.x);
        }
        // Inverting the iteration rate gives seconds per frame, to set beside goal_s, about 167
        // microseconds.
        state.counters["frame_s"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["goal_s"] = kFollowCamerasFrameGoalSeconds;
        for (int i = 0; i < kViewportCount; ++i) {
            views[i].cam.SceneExit();
            zViewportNS::viewports[i].zcam = saved[i];
        }
        globals.players = {};
    }
    floor->removeReference();
    xHavok_DeleteAndCreate();
    Physics::HavokShutdown();
    Memory::DestroyThreadStack();
}
BENCHMARK(BM_FollowCamerasFrame)->Unit(benchmark::kMicrosecond);

} // namespace
