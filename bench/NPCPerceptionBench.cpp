// One frame of perception for 100 NPCs, each watching four objects scattered around it by five
// perception types (sphere, cylinder, angular sphere and cylinder, the visible type needing a line
// of sight through a world of 20 walls): every type asked for every slot, then the closest visible
// target. Goal: under 1% of a 60 Hz frame, together with the steering (NPCSteeringBench).

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCPerception.h"
#include "Engine/Schema/NPCAsset.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/Physics/HavokWorld.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

// Each NPC gets four fixed targets and a perception object, and all of them read one shared record
// built by MakeRecord. A frame updates an NPC's perception first and then puts eleven queries to
// it, 1,100 for the whole crowd. Nothing moves between frames, so the geometry stays the same from
// one iteration to the next. The walls live in the physics world and must be there before the
// first line of sight is asked for.
constexpr double kPerceptionFrameGoalSeconds = 0.01 * (1.0 / 60.0);
constexpr int kBenchNPCs = 100;
constexpr int kTypes = 5;
constexpr int kTargets = zNPCPerception::kMaxTargets;

// Target t uses targetFrames[t] of the same NPC, so these objects have to stay where they are once
// linked.
struct BenchNPC {
    xEntFrame frame{};
    zNPCEntity body;
    zNPCBase npc;
    zNPCPerception perception;
    xEntFrame targetFrames[kTargets]{};
    xEnt targets[kTargets];
};

/// Five types of one node each; the visible type needs a line of sight.
Zozu::NPCPerceptionAsset* MakeRecord() {
    // One allocation holds the header, then the five types, then the five nodes, and the pointers
    // set below lead into that same block.
    const uint32_t bytes = sizeof(Zozu::NPCPerceptionAsset) + kTypes * (sizeof(Zozu::PerceptionType) + sizeof(Zozu::PerceptionNode));
    auto* memory = static_cast<unsigned char*>(xMemAlloc(Memory::GlobalHeapMain, bytes, 0, eMemMgrTag_Enemy));
    // Fields that are not assigned below stay zero.
    std::memset(memory, 0, bytes);
    auto* asset = reinterpret_cast<Zozu::NPCPerceptionAsset*>(memory);
    auto* types = reinterpret_cast<Zozu::PerceptionType*>(memory + sizeof(Zozu::NPCPerceptionAsset));
    auto* nodes = reinterpret_cast<Zozu::PerceptionNode*>(types + kTypes);
    asset->PerceptionTypes.count = kTypes;
    asset->PerceptionTypes.data.Set(reinterpret_cast<unsigned char*>(types));
    const uint8_t shapes[kTypes] = {2, 4, 0, 3, 3}; // cylinder, angular cylinder, sphere, angular sphere x2
    // Short rows are filled up with zeros, so the sphere's row is 4, 0, 0, 0, 0 and copying five
    // values is valid for every shape.
    const float data[kTypes][5] = {{12, 3, 3}, {10, 3, 3, 120}, {4}, {20, 140}, {25, 60}};
    for (int t = 0; t < kTypes; ++t) {
        // The index doubles as the perception type's value, which is why t can be compared with
        // eNPCPerception_TargetVisible below and cast to the enum in the timed loop.
        types[t].Type = static_cast<uint8_t>(t);
        types[t].MemoryTime = 2.0f;
        types[t].PerceptionNodes.count = 1;
        types[t].PerceptionNodes.data.Set(reinterpret_cast<unsigned char*>(&nodes[t]));
        nodes[t].Shape = shapes[t];
        for (int d = 0; d < 5; ++d) nodes[t].data[d] = data[t][d];
        nodes[t].flags = t == eNPCPerception_TargetVisible ? zNPCPerception::kLOSRequired : 0;
        nodes[t].HysteresisRatio = 1.5f;
    }
    return asset;
}

// The creator's reference is dropped as soon as the next holder has the object: the shape's once
// the body is made from it, the body's once the world has it. After that the wall belongs to the
// world, and no pointer is kept here.
void AddWall(float x, float z) {
    PhysicsKit::PhysicsShape* shape = PhysicsKit::PhysicsShape::createBox(PhysicsKit::Vec3{1, 2, 0.2f}, 0.0f);
    PhysicsKit::BodyInfo info;
    info.shape = shape;
    info.position = PhysicsKit::Vec3{x, 0, z};
    info.motionType = PhysicsKit::MotionType::Fixed;
    PhysicsKit::PhysicsBody* body = PhysicsKit::PhysicsBody::create(info);
    shape->removeReference();
    xHavok_GetWorld()->addBody(body);
    body->removeReference();
}

void BM_NPCPerception(benchmark::State& state) {
    Memory::CreateThreadStack(0x10000, 0);
    xMemInitAllocList();
    // The record is not freed on its own; it is allocated above this level and goes when the level
    // is popped at the end.
    const int level = xMemPushBase();
    Physics::HavokStartup();
    // Five columns at x = -13, -5, 3, 11 and 19 by four rows at z = -10, -2, 6 and 14. Wall 7 is
    // in column 2, row 1, so it stands at (3, -2), in the midst of the NPCs' own grid.
    for (int i = 0; i < 20; ++i) AddWall(static_cast<float>(i % 5) * 8.0f - 16.0f + 3.0f, static_cast<float>(i / 5) * 8.0f - 12.0f + 2.0f);
    Zozu::NPCPerceptionAsset* record = MakeRecord();
    auto npcs = std::make_unique<BenchNPC[]>(kBenchNPCs);
    for (int i = 0; i < kBenchNPCs; ++i) {
        BenchNPC& n = npcs[i];
        n.frame.mat.right = {1, 0, 0};
        n.frame.mat.up = {0, 1, 0};
        n.frame.mat.at = {0, 0, 1};
        n.frame.mat.pos = {static_cast<float>(i % 10) * 4.0f - 20.0f, 0.0f, static_cast<float>(i / 10) * 4.0f - 20.0f};
        n.body.frame = &n.frame;
        n.npc.npcEntity = &n.body;
        n.perception.owner = &n.npc;
        n.perception.perceptionAsset = record;
        for (int t = 0; t < kTargets; ++t) {
            n.targets[t].baseType = 77;
            n.targets[t].frame = &n.targetFrames[t];
            // The distances are 2, 5, 8 and 11, with the signs taken from the bits of t. The
            // offsets in x and z are (-2, -1), (5, -2.5), (-8, 8) and (11, 11), so two targets lie
            // behind the NPC's at axis and two ahead.
            const float r = 2.0f + 3.0f * static_cast<float>(t);
            n.targetFrames[t].mat.pos = {n.frame.mat.pos.x + (t & 1 ? r : -r), 0.5f, n.frame.mat.pos.z + (t & 2 ? r : -r * 0.5f)};
            n.perception.SetTarget(t, &n.targets[t]);
        }
        n.perception.Attached(&n.npc.npcStatus);
    }
    int perceived = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBenchNPCs; ++i) {
            zNPCPerception& p = npcs[i].perception;
            p.PostUpdate(1.0f / 60.0f);
            // The mask 0xF selects slots 0 to 3. This pass and the next differ only in the last
            // argument, so both of its settings are timed.
            for (int t = 0; t < kTypes; ++t) perceived += p.AreTargetsPerceived(0xF, static_cast<eNPCPerceptionType>(t), false) ? 1 : 0;
            for (int t = 0; t < kTypes; ++t) perceived += p.AreTargetsPerceived(0xF, static_cast<eNPCPerceptionType>(t), true) ? 1 : 0;
            // Slot 0 is a valid answer, so the test is for zero or more.
            perceived += p.GetTargetIndexClosestMatching(eNPCPerception_TargetVisible, true) >= 0 ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(perceived);
    state.counters["frame_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["goal_s"] = kPerceptionFrameGoalSeconds;
    for (int i = 0; i < kBenchNPCs; ++i) npcs[i].npc.npcEntity = nullptr;
    // Destroyed by hand, because the pointer would otherwise free the NPCs at the function's end,
    // after physics, the memory level and the thread stack are gone.
    npcs.reset();
    Physics::HavokShutdown();
    xMemPopBase(level);
    Memory::DestroyThreadStack();
}
BENCHMARK(BM_NPCPerception)->Unit(benchmark::kMicrosecond);

} // namespace
