// One frame of 100 behaviour-tree clients, each running its own task of one shared 30-node tree: a
// looping sequence of seven sequences, each a condition and two actions that take two and three
// frames. Tasks, delegates and iterators come and go on the factory heap every frame; the global
// heaps must not change while the clients step. Goal: 1.5% of a 60 Hz frame.

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zBT.h"
#include "Engine/Game/zBTAction.h"
#include "Engine/Game/zBTActionBuilder.h"
#include "Engine/Game/zBTClient.h"
#include "Engine/Game/zBTConditionBuilder.h"
#include "Engine/Game/zBTFactory.h"
#include "Engine/Game/zBTNodeComposite.h"
#include "Engine/Game/zBTNodeDecorator.h"
#include "Engine/Game/zBTNodeLeaf.h"
#include "Engine/Schema/BTLeafRecords.h"
#include "Engine/Schema/BehaviorTree.h"
#include "Platform/Console/Memory/ExpHeap.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Memory/ThreadStack.h"

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <new>

namespace {

// 0.015 of 1/60 s is 250 microseconds for all 100 clients together. The value is only reported
// beside the measured time; exceeding it fails nothing.
constexpr double kBehaviorTreeFrameGoalSeconds = 0.015 * (1.0 / 60.0);
constexpr int kBenchClients = 100;
constexpr uint32_t kBenchAction = 0x7E57BE01;
constexpr uint32_t kConditionAlwaysTrue = 0x89176D7D;

/// An action that completes after as many updates as its record says.
class FramesAction final : public zBTActionBaseFamily {
public:
    explicit FramesAction(int n) : frames(n) {}
    uint32_t GetTypeID() const override { return kBenchAction; }
    void Begin() override { left = frames; }
    // Counts down before it tests: with frames = 2 the first call leaves 1 and keeps running, the
    // second leaves 0 and completes. A count of 0 or less completes on the first call. Begin
    // reloads the count, so the action can run again on the loop's next lap.
    eTaskState Update(float) override { return --left > 0 ? eTaskState_Running : eTaskState_Complete; }
    int frames;
    int left = 0;
};

struct FramesRecord : Zozu::ActionBase {
    BE<int32_t> frames;
};

class BenchActionBuilder final : public zBTActionBuilder {
public:
    using zBTActionBuilder::zBTActionBuilder;
    // Handles only kBenchAction and leaves other types to the base builder. The downcast holds
    // because Action() stores a FramesRecord under that type; a leaf with this type and another
    // record would be misread.
    zBTAction* Build(int typeID, const Zozu::ActionBase* asset) const override {
        if (static_cast<uint32_t>(typeID) != kBenchAction) return zBTActionBuilder::Build(typeID, asset);
        auto* action = zBTFactory::Create<FramesAction>(static_cast<const FramesRecord*>(asset)->frames.Get());
        // When the factory gives no action, the result is whatever the base builder makes of type
        // 0.
        return action ? action : zBTActionBuilder::Build(0, asset);
    }
};

class BenchClient final : public zBTClient {
public:
    // The base's builder pointers aim at this object's own members, so a client must stay where it
    // was constructed; a bytewise copy would still use the old client's builders.
    BenchClient() {
        actionBuilder = &actions;
        conditionBuilder = &conditions;
    }
    xBase* GetOwner() override { return nullptr; }
    float CalcDistanceSquareFromPos(const xVec3&) override { return 0.0f; }
    BenchActionBuilder actions{this};
    zBTConditionBuilder conditions{this};
};

template <typename T>
T* Scene() {
    // T() value-initialises, so fields the callers leave alone start from their defaults. Nothing
    // deletes these objects one by one; they belong to the memory level the benchmark pushes
    // before it builds the tree.
    return new (xMemAlloc(Memory::GlobalHeapMain, sizeof(T), 0, eMemMgrTag_AI_BT)) T();
}

void Link(zBTNode* parent, std::initializer_list<zBTNode*> children) {
    parent->childCount = static_cast<int>(children.size());
    // The child pointers are copied to the heap because the initializer list's own array is gone
    // once the call returns.
    parent->children = static_cast<zBTNode**>(xMemAlloc(Memory::GlobalHeapMain, static_cast<unsigned int>(children.size() * sizeof(zBTNode*)), 0, eMemMgrTag_AI_BT));
    int i = 0;
    for (zBTNode* c : children) {
        c->parent = parent;
        parent->children[i++] = c;
    }
}

zBTNode* Action(int frames) {
    auto* record = Scene<FramesRecord>();
    record->frames = frames;
    auto* leaf = Scene<Zozu::ActionNode>();
    leaf->action.type = static_cast<int32_t>(kBenchAction);
    leaf->action.v.Set(reinterpret_cast<unsigned char*>(record));
    auto* node = Scene<zBTNodeAction>();
    node->Setup(&leaf->node);
    return node;
}

zBTNode* Condition() {
    auto* leaf = Scene<Zozu::ConditionNode>();
    // The ID is above the largest int32_t, so the stored type is negative; its 32 bits are
    // unchanged.
    leaf->condition.type = static_cast<int32_t>(kConditionAlwaysTrue);
    // The condition has no record of its own, so the leaf's address serves as its data pointer.
    leaf->condition.v.Set(reinterpret_cast<unsigned char*>(leaf));
    auto* node = Scene<zBTNodeCondition>();
    node->Setup(&leaf->node);
    return node;
}

/// Loop (for ever) over a sequence of seven sequences of a condition and two actions: 30 nodes.
zBT* MakeTree() {
    auto* loop = Scene<zBTNodeLoopDecorator>();
    loop->loop = -1;
    auto* body = Scene<zBTNodeSequence>();
    zBTNode* steps[7];
    for (zBTNode*& step : steps) {
        step = Scene<zBTNodeSequence>();
        Link(step, {Condition(), Action(2), Action(3)});
    }
    Link(body, {steps[0], steps[1], steps[2], steps[3], steps[4], steps[5], steps[6]});
    Link(loop, {body});
    auto* tree = Scene<zBT>();
    tree->root = loop;
    // Set by hand: seven steps of four nodes make 28, plus the body and the loop. Change it with
    // the tree's shape.
    tree->nodeCount = 30;
    return tree;
}

void BM_BehaviorTreeClients(benchmark::State& state) {
    Memory::CreateThreadStack(0x10000, 0);
    xMemInitAllocList();
    const int level = xMemPushBase();
    zBTFactory::SceneInit();
    zBT* tree = MakeTree();
    // Raw memory, so that each client is constructed in its final place.
    auto* clients = static_cast<BenchClient*>(xMemAlloc(Memory::GlobalHeapMain, sizeof(BenchClient) * kBenchClients, 0, eMemMgrTag_AI_BT));
    for (int i = 0; i < kBenchClients; ++i) {
        BenchClient* c = new (&clients[i]) BenchClient();
        c->SetupClient(0);
        c->Reset();
        c->treeSet.root = tree;
        c->StartBehavior();
        // One step before the heaps are measured keeps each client's first update out of the
        // timing and out of the memory check.
        c->Update(1.0f / 60.0f);
    }
    const uint32_t mem1 = MEMGetTotalFreeSizeForExpHeap(Memory::physicalMEM1Handle);
    const uint32_t mem2 = MEMGetTotalFreeSizeForExpHeap(Memory::physicalMEM2Handle);
    for (auto _ : state) {
        for (int i = 0; i < kBenchClients; ++i) clients[i].Update(1.0f / 60.0f);
    }
    // Compares totals from before and after the loop, so only a net change shows.
    if (MEMGetTotalFreeSizeForExpHeap(Memory::physicalMEM1Handle) != mem1 || MEMGetTotalFreeSizeForExpHeap(Memory::physicalMEM2Handle) != mem2)
        state.SkipWithError("the clients' steps took memory from the global heaps");
    int running = 0;
    for (int i = 0; i < kBenchClients; ++i) running += clients[i].interpreter.running.size;
    // Rate and invert together give seconds per frame: 1000 frames in 0.25 s are 4000 a second,
    // inverted 0.00025.
    state.counters["frame_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["goal_s"] = kBehaviorTreeFrameGoalSeconds;
    state.counters["tasks"] = running;
    // Teardown runs against the setup: clients let go of their tasks while the factory still
    // stands, and the factory closes before the level it was opened in is popped.
    for (int i = 0; i < kBenchClients; ++i) clients[i].Exit();
    zBTFactory::SceneExit();
    xMemPopBase(level);
    Memory::DestroyThreadStack();
}
BENCHMARK(BM_BehaviorTreeClients)->Unit(benchmark::kMicrosecond);

} // namespace
