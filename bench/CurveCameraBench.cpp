// One frame of a rail camera over a curve camera of 64 beads: the player walks a straight player
// curve 64 long that a camera curve follows 4 to the side, nearer than the near wall, so that every
// frame holds back through ten bead searches and interpolations besides the frame's own. Goal: 0.5%
// of a 60 Hz frame.

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zCamSpline.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zCameraTweak.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerConstrainer.h"
#include "Engine/Game/zViewport.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/World/CurveEntity.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr double kCurveCameraFrameGoalSeconds = 0.005 * (1.0 / 60.0);
constexpr int kCurveCameraBeads = 64;
constexpr float kCurveCameraLength = 64.0f;

// A straight curve of one segment from `from` along z.
struct BenchCurveLine {
    explicit BenchCurveLine(float x, float y) {
        coefficients[0] = {2 * x, 2 * y, 0};
        coefficients[1] = {0, 0, 2 * kCurveCameraLength};
        coefficients[2] = coefficients[3] = {0, 0, 0};
        curve.spline.coefficients = coefficients;
        curve.spline.segmentLengths = &length;
        curve.spline.numSegments = 1;
    }
    Math::Vector3 coefficients[4];
    float length = kCurveCameraLength;
    World::CurveEntity curve;
};

// The record and its beads in the console's memory, as a loaded blob holds them.
Zozu::CurveCamera* MakeCurveCameraRecord() {
    const size_t bytes = sizeof(Zozu::CurveCamera) + kCurveCameraBeads * sizeof(Zozu::CameraBead);
    void* memory = Memory::AllocGlobalHeap(bytes, Memory::GlobalHeapMain, 16, eMemMgrTag_EntityMisc, false);
    std::memset(memory, 0, bytes);
    auto* record = static_cast<Zozu::CurveCamera*>(memory);
    auto* beads = reinterpret_cast<Zozu::CameraBead*>(record + 1);
    record->CamType = 1;
    record->NumCurvesType = 1;
    record->NumCurvesData.TwoCurve.BeadValues.count = kCurveCameraBeads;
    record->NumCurvesData.TwoCurve.BeadValues.data.Set(reinterpret_cast<unsigned char*>(beads));
    for (int i = 0; i < kCurveCameraBeads; ++i) {
        const float u = static_cast<float>(i) / (kCurveCameraBeads - 1);
        beads[i].PlayerCurvePos = u;
        beads[i].CameraCurvePos = u;
        beads[i].Property.LeadOffset = (i % 2) ? 0.5f : -0.5f;
        beads[i].Property.YawOffset = static_cast<float>(i % 5);
        beads[i].Property.YOffset = 0.25f * static_cast<float>(i % 3);
        beads[i].Property.FOV = 60.0f + static_cast<float>(i % 4);
    }
    return record;
}

void BM_CurveCameraFrame(benchmark::State& state) {
    xMemInitAllocList();
    zCameraTweakGlobal_Init();
    Zozu::CurveCamera* record = MakeCurveCameraRecord();
    {
        BenchCurveLine playerCurve(0.0f, 0.0f), cameraCurve(4.0f, 3.0f);
        zCameraCurve curve;
        curve.mAsset = record;
        curve.mCurve[eCamCurve_Player] = &playerCurve.curve;
        curve.mCurve[eCamCurve_Camera] = &cameraCurve.curve;
        zPlayer player;
        player.zPlayerFlags = 0x10000; // the camera's focus
        zPlayerContainer players;
        players.playerArray[0] = &player;
        players.numPlayers = 1;
        globals.players = players;
        Graphics::Viewport viewport;
        const auto cam = std::make_unique<zCam>();
        zCam* saved = zViewportNS::viewports[0].zcam;
        zViewportNS::viewports[0].zcam = cam.get();
        cam->camGroup.viewport = &viewport;
        cam->SceneEnter(nullptr);
        cam->zCamSceneSetup();
        const auto rail = std::make_unique<zCamSpline>();
        rail->create();
        rail->SetCurves(0, &curve);
        rail->owner = 0x1;
        cam->camGroup.transition_to(*rail, nullptr, true, false);

        const float dt = 1.0f / 60.0f;
        float z = 0.0f, step = 0.1f;
        for (auto _ : state) {
            // Back and forth along the player curve.
            z += step;
            if (z > kCurveCameraLength || z < 0.0f) step = -step;
            player.position[2] = z;
            cam->zCamUpdate(dt);
            benchmark::DoNotOptimize(cam->camGroup.mat.pos.x);
        }
        state.counters["frame_s"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["goal_s"] = kCurveCameraFrameGoalSeconds;
        cam->SceneExit();
        zViewportNS::viewports[0].zcam = saved;
        globals.players = {};
        zPlayerConstrainer::SetConstraints(zPlayerConstrainer::kDefaultNearWall, zPlayerConstrainer::kDefaultFarWall);
    }
    Memory::FreeGlobalHeap(record, Memory::GlobalHeapMain);
}
BENCHMARK(BM_CurveCameraFrame)->Unit(benchmark::kMicrosecond);

} // namespace
