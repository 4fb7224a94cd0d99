// One frame of four characters' stick control and movement (the physics step of the proxies is not
// measured): each AI pad holds its stick at a different angle and magnitude, each player runs the
// control law in a walk-or-run blend-space state and then its movement (gravity, the physics step,
// the push-off of the one standing on another) and has the view planes of its proxy solve worked out
// against the first viewport's camera. Goal: 0.2% of a 60 Hz frame.

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayerConstrainer.h"
#include "Engine/Game/zPlayerInputAI.h"
#include "Engine/Game/zViewport.h"
#include "Platform/Physics/CharacterProxySolver.h"
#include "Source/Engine/World/xOGModel.h"

#include <benchmark/benchmark.h>

namespace {

constexpr double kCommonPlayersFrameGoalSeconds = 0.002 * (1.0 / 60.0);
constexpr int kBenchPlayers = 4;

class BenchCommonPlayer : public zCommonPlayer {
public:
    xVec3 GetGoodPos(zPlayer*, int) override { return {0.0f, 0.0f, 0.0f}; }
    float GetCapsuleHeight() override { return 1.8f; }
    float GetRigidBodyHeight() override { return 1.0f; }
};

struct BenchBody {
    BenchCommonPlayer player;
    zPlayerInputAI pad;
    xEntFrame frame{};
    xAnimState state{};
    xAnimSingle single{};
    xAnimPlay play{};
    World::xOGModel model;
    xVec3 start{};
};

void SetUpBody(BenchBody& b, int index) {
    b.frame.mat.right = {1.0f, 0.0f, 0.0f};
    b.frame.mat.up = {0.0f, 1.0f, 0.0f};
    b.frame.mat.at = {0.0f, 0.0f, 1.0f};
    // Spread across the view, the outer two beyond its edges and tethered.
    b.start = {-12.0f + 8.0f * static_cast<float>(index), 0.0f, 12.0f};
    b.frame.mat.pos = b.start;
    b.state.UserFlags = eMoveCategoryWalkRun | kAnimUserBlendSpace;
    b.state.Speed = 1.0f;
    b.single.State = &b.state;
    b.play.NumSingle = 1;
    b.play.Single = &b.single;
    b.model.Anim = &b.play;
    zCommonPlayer& p = b.player;
    p.ogModel = &b.model;
    p.frame = &b.frame;
    p.flags |= kEntVisible;
    p.playerInput = p.pad = &b.pad;
    const float table[6] = {0.3f, 2.0f, 6.0f, 0.2f, 0.8f, 1.0f};
    for (int i = 0; i < 6; ++i) p.moveSpeedNormal[i] = p.moveSpeedJump[i] = table[i];
    p.normalTurnFactor = 20.0f;
    p.moveAcceleration = 3.0f;
    p.moveDeceleration = 6.0f;
    p.animWalk[0] = p.animRun[0] = 3.0f;
    p.animWalk[1] = p.animWalk[2] = p.animRun[1] = p.animRun[2] = 1.0f;
    p.LEAN_MIN_ANGLE = 0.05f;
    p.LEAN_MAX_ANGLE = 0.5f;
    p.LEAN_SMOOTH_CONSTANT = 8.0f;
    p.LEAN_SMOOTH_MINRATE = 0.5f;
    p.LEAN_MOVE_MAXDEFLECT = 0.6f;
    b.pad.SetAnalog(0, {0.3f * static_cast<float>(index) - 0.4f, 0.25f + 0.25f * static_cast<float>(index)});
}

void BM_CommonPlayersFrame(benchmark::State& state) {
    BenchBody bodies[kBenchPlayers];
    for (int i = 0; i < kBenchPlayers; ++i) SetUpBody(bodies[i], i);
    // The last one stands on the first.
    bodies[3].player.zPlayerFlags |= kPlayerFlagGroundSupport;
    bodies[3].player.floor_object = {FLOOR_XENT, &bodies[0].player};
    bodies[0].player.baseType = kPlayerTypeIndex;
    zCam camera;
    camera.camGroup.mat.right = {1.0f, 0.0f, 0.0f};
    camera.camGroup.mat.up = {0.0f, 1.0f, 0.0f};
    camera.camGroup.mat.at = {0.0f, 0.0f, 1.0f};
    camera.camGroup.fov = 1.0f;
    zCam* const savedCamera = zViewportNS::viewports[0].zcam;
    zViewportNS::viewports[0].zcam = &camera;
    const zPlayerContainer savedPlayers = globals.players;
    globals.players = zPlayerContainer{};
    for (int i = 0; i < kBenchPlayers; ++i) globals.players.playerArray[i] = &bodies[i].player;
    globals.players.numPlayers = kBenchPlayers;
    Physics::CharacterProxySolver solver;
    const float dt = 1.0f / 60.0f;
    float sum = 0.0f;
    for (auto _ : state) {
        for (BenchBody& b : bodies) {
            b.frame.mode = 0;
            b.player.HandleControl(dt);
            b.player.HandleMovement(nullptr, dt, &b.frame);
            solver.ClearPlanes();
            zPlayerConstrainer::AddCharacterProxyConstrains(&b.player, solver);
            sum += b.frame.dpos.x + b.frame.dpos.z + b.player.walkLerp + b.player.leanLerp + static_cast<float>(solver.PlaneCount());
            b.frame.dpos = {0.0f, 0.0f, 0.0f};
            b.frame.vel = {0.0f, 0.0f, 0.0f};
            b.frame.mat.pos = b.start;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["frame_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["goal_s"] = kCommonPlayersFrameGoalSeconds;
    globals.players = savedPlayers;
    zViewportNS::viewports[0].zcam = savedCamera;
    for (BenchBody& b : bodies) {
        b.player.ogModel = nullptr;
        b.player.frame = nullptr;
    }
}
BENCHMARK(BM_CommonPlayersFrame)->Unit(benchmark::kMicrosecond);

} // namespace
