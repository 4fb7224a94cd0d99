// One frame of the combat system with 12 attackers among 96 targets: each attacker is listed and
// swings a bone to and fro, sweeping a capsule from where the bone was to where it is through the
// physics world; its swing's animation loops every other frame, which empties its hit list, so that
// on those frames it hits the 8 bodies around it again (half of them damageable entities, sent a
// damage record; the others a plain "Hit"). Goal: 2% of a 60 Hz frame.

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zCombat.h"
#include "Engine/Game/zPlayer.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/World/xOGModel.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr double kCombatFrameGoalSeconds = 0.02 * (1.0 / 60.0);
constexpr int kBenchAttackers = 12;
constexpr int kTargetsPerAttacker = 8;

struct BenchAttacker {
    zPlayer player;
    zCombat combat;
    zCombatAttack row;
    xAnimState swing{};
    xAnimSingle single{};
    xAnimPlay play{};
    World::xOGModel model;
    xVec3 at{};
};

class BenchTarget : public xEnt {};

void SetUpAttacker(BenchAttacker& a, int index) {
    a.at = {static_cast<float>(index % 4) * 10.0f, 0.0f, static_cast<float>(index / 4) * 10.0f};
    zCombatAttack& r = a.row;
    r.state = xStrHash("Swing");
    r.attackStart = 0.0f;
    r.attackEnd = 1.0f;
    r.attackRadius = 1.0f;
    r.hitBones[0].bone = 0;
    r.hitBones[0].boneOffset = {0.0f, 1.0f, 0.0f};
    r.damage = 1.0f;
    r.flags = kAttackDamageThirds | kAttackClearOnLoop;
    r.hitFilter = ePlayerLayer;
    r.impact = 2.0f;
    a.swing.ID = r.state;
    a.swing.UserFlags = 0x04000000;
    a.single.State = &a.swing;
    a.single.Time = 0.5f;
    a.single.CurrentSpeed = 1.0f;
    a.play.NumSingle = 1;
    a.play.Single = &a.single;
    a.play.BoneCount = 1;
    a.model.Anim = &a.play;
    xModelMat(&a.model)->pos = a.at;
    a.player.id = 0xA000u + static_cast<uint64_t>(index);
    a.player.baseType = kPlayerTypeIndex;
    a.player.ogModel = &a.model;
    a.player.combat = &a.combat;
    a.combat.Init(nullptr, 0.0f, -1, &a.row, 1, 4.0f, 1.0f);
    a.combat.RefuseRowsBeyondSkeleton(&a.player);
}

void BM_CombatSystemFrame(benchmark::State& state) {
    Memory::CreateThreadStack(0x80000, 0);
    xMemInitAllocList();
    Physics::HavokStartup();
    PhysicsKit::PhysicsShape* ball = PhysicsKit::PhysicsShape::createSphere(0.25f);
    {
        const auto attackers = std::make_unique<BenchAttacker[]>(kBenchAttackers);
        const auto targets = std::make_unique<BenchTarget[]>(kBenchAttackers * kTargetsPerAttacker);
        for (int i = 0; i < kBenchAttackers; ++i) {
            SetUpAttacker(attackers[i], i);
            for (int t = 0; t < kTargetsPerAttacker; ++t) {
                BenchTarget& target = targets[i * kTargetsPerAttacker + t];
                target.id = 0x100000u + static_cast<uint64_t>(i * kTargetsPerAttacker + t);
                target.baseFlags = t % 2 ? kBaseIsEntity : 0;
                const float angle = 6.2831853f * static_cast<float>(t) / kTargetsPerAttacker;
                PhysicsKit::BodyInfo info;
                info.shape = ball;
                info.position = {attackers[i].at.x + 1.2f * std::cos(angle), 1.0f, attackers[i].at.z + 1.2f * std::sin(angle)};
                info.motionType = PhysicsKit::MotionType::Fixed;
                info.filterInfo = PhysicsKit::PhysicsFilter::calcFilterInfo(eDynamicSimpleObjLayer);
                PhysicsKit::PhysicsBody* body = xHavok_CreateRigidBody(info, 0);
                body->setUserData(reinterpret_cast<uintptr_t>(static_cast<xBase*>(&target)));
                xHavok_AddToSimWorld(body, PhysicsKit::Activation::DoNotActivate);
            }
        }
        int frame = 0;
        for (auto _ : state) {
            // The bone moves half a unit to and fro; the animation loops on every other frame.
            const int side = frame++ & 1;
            zCombatSystemFrameStart();
            for (int i = 0; i < kBenchAttackers; ++i) {
                BenchAttacker& a = attackers[i];
                a.single.Time = side ? 0.25f : 0.5f;
                xModelMat(&a.model)->pos = {a.at.x + (side ? 0.25f : -0.25f), a.at.y, a.at.z};
                zCombatSystemUpdateEntity(&a.player, 1.0f / 60.0f);
            }
            zCombatSystemUpdate(1.0f / 60.0f);
        }
        int hits = 0;
        for (int i = 0; i < kBenchAttackers; ++i) hits += attackers[i].combat.hitObjectCount;
        state.counters["frame_s"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["goal_s"] = kCombatFrameGoalSeconds;
        state.counters["hits"] = hits;
        for (int i = 0; i < kBenchAttackers; ++i) {
            attackers[i].player.ogModel = nullptr;
            attackers[i].player.combat = nullptr;
        }
    }
    ball->removeReference();
    xHavok_DeleteAndCreate();
    Physics::HavokShutdown();
    Memory::DestroyThreadStack();
}
BENCHMARK(BM_CombatSystemFrame)->Unit(benchmark::kMicrosecond);

} // namespace
