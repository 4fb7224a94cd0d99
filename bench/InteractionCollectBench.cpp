// The devices' share of a frame: each of 4 players' interaction managers polls the device table, and
// every one of 200 devices spread over its rows makes its three context checks (a start test and a
// range test that finds the player out of reach). The budget is 1 % of a 16.67 ms frame: 167 µs per
// iteration.

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zInteractionManager.h"
#include "Engine/Game/zInteractionVYRN.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zScene.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kCollectPlayers = 4;
constexpr int kCollectDevices = 200;
constexpr float kCollectReach2 = 4.0f; // squared

// A device that offers its presence to a player within reach; the players stand far from all.
class RangeDevice : public zInteractionVYRN {
public:
    void ContextCheckForPresence(zPlayer* p) override {
        if (!CanStart(p)) return;
        const xVec3 d = xVec3Difference(p->GetInteractionTestPos(GetType()), at);
        if (d.x * d.x + d.y * d.y + d.z * d.z > kCollectReach2) return;
        if (zVyrnContextAction* offer = p->actionManager.contextManager.GetFreePresence(p)) offer->vyrnInteraction = this;
    }
    xVec3 at{};
};

void BM_InteractionContextCollect(benchmark::State& state) {
    static bool started = false;
    if (!started) {
        xMemInitAllocList();
        started = true;
    }
    const int level = xMemPushBase();
    zScene* scene = zSceneOpen(0x42454E43);
    std::vector<std::unique_ptr<RangeDevice>> devices;
    for (int i = 0; i < kCollectDevices; ++i) {
        devices.push_back(std::make_unique<RangeDevice>());
        RangeDevice& d = *devices.back();
        d.baseType = gInteractionInfo[1 + i % 28].interactionBaseType;
        d.at = {static_cast<float>(i), 0.0f, 100.0f};
        zSceneAddObject(scene, &d);
    }
    std::vector<std::unique_ptr<zPlayer>> players;
    for (int p = 0; p < kCollectPlayers; ++p) {
        players.push_back(std::make_unique<zPlayer>());
        zPlayer& player = *players.back();
        player.playerIndex = p;
        player.eName = static_cast<ePlayerName>(p);
        player.actionManager.Init(0x40);
        for (uint32_t w = 0; w < player.actionManager.enableFlagsCount; ++w) player.actionManager.enableFlags[w] = 0xFFFFFFFF;
        player.interactionManager.player = &player;
    }
    for (auto _ : state) {
        for (const auto& player : players) player->interactionManager.ContextCollect();
        benchmark::ClobberMemory();
    }
    for (const auto& d : devices) zSceneRemoveObject(scene, d.get());
    zSceneExit(0);
    xMemPopBase(level);
}
BENCHMARK(BM_InteractionContextCollect);

} // namespace
