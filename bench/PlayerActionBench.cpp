// The players' share of a frame: the begin-update of 4 players with 56 actions each (every action's
// time step and three context checks, the interaction choice, the current action's begin-update) and
// the update, end-update and move handed to the current action. The budget is 0.2 % of a 16.67 ms
// frame: 33 µs per iteration.

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zPlayer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kBenchPlayers = 4;
constexpr uint32_t kBenchActions = 56;

// An action whose steps count; the context checks offer nothing.
class CountingAction : public zPlayerAction {
public:
    explicit CountingAction(uint32_t id) : id_(id) {}
    void AddTransitionsFrom(xAnimTable*, const char*, xAnimTransitionCB, xAnimTransitionCB, uint16_t, float, uint32_t, uint32_t,
                            SpecialActions) override {}
    uint32_t GetID() override { return id_; }
    void AddStates(xAnimTable*) override {}
    void AddActionTransitions(xAnimTable*) override {}
    void Timestep(float dt) override { time_ += dt; }
    void BeginUpdate(float) override { ++steps_; }
    void Update(float) override { ++steps_; }
    void EndUpdate(float) override { ++steps_; }
    void Move(xScene*, float, xEntFrame*) override { ++steps_; }

    float time_ = 0.0f;
    int steps_ = 0;

private:
    uint32_t id_;
};

void BM_PlayerActionFrame(benchmark::State& state) {
    static bool started = false;
    if (!started) {
        xMemInitAllocList();
        started = true;
    }
    const int level = xMemPushBase();
    std::vector<std::unique_ptr<zPlayer>> players;
    std::vector<std::unique_ptr<CountingAction>> actions;
    for (int p = 0; p < kBenchPlayers; ++p) {
        players.push_back(std::make_unique<zPlayer>());
        zPlayer& player = *players.back();
        player.playerIndex = p;
        player.actionManager.Init(kBenchActions);
        for (uint32_t id = 0; id < kBenchActions; ++id) {
            actions.push_back(std::make_unique<CountingAction>(id));
            player.actionManager.Add(&player, actions.back().get());
        }
        player.actionManager.SetCurrentAction(player.actionManager.GetAction(0));
    }
    constexpr float dt = 1.0f / 60.0f;
    for (auto _ : state) {
        for (const auto& player : players) {
            player->BeginUpdate(dt);
            player->Update(dt);
            player->EndUpdate(dt);
            player->Move(nullptr, dt, nullptr);
        }
        benchmark::ClobberMemory();
    }
    xMemPopBase(level);
}
BENCHMARK(BM_PlayerActionFrame);

} // namespace
