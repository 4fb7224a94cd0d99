// One frame of 50 generic NPCs without their components' own passes: each steps its behaviour trees
// (a looping sequence of a condition and two NPC actions that take two and three frames), springs its
// lean toward its turn rate and tracks a point with its head. The global heaps must not change while
// they update. Goal: under 1% of a 60 Hz frame.

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zBT.h"
#include "Engine/Game/zBTFactory.h"
#include "Engine/Game/zBTNodeComposite.h"
#include "Engine/Game/zBTNodeDecorator.h"
#include "Engine/Game/zBTNodeLeaf.h"
#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Game/zNPCBTBuilders.h"
#include "Engine/Game/zNPCBTClient.h"
#include "Engine/Game/zNPCBTManager.h"
#include "Engine/Game/zNPCGeneric.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Schema/BTLeafRecords.h"
#include "Engine/Schema/BehaviorTree.h"
#include "Platform/Console/Memory/ExpHeap.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/World/xOGModel.h"

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <new>

namespace {

// About 167 microseconds for all 50 NPCs, or 3.3 for each. It is only reported as a counter; no
// run fails for missing it.
constexpr double kGenericNPCFrameGoalSeconds = 0.01 * (1.0 / 60.0);
constexpr int kGenericBenchNPCs = 50;
constexpr uint32_t kGenericBenchAction = 0x7E57BE02;
// Too large for a positive int32_t, so the record's type field holds it as a negative number with
// the same bits.
constexpr uint32_t kGenericBenchConditionTrue = 0x89176D7D;

/// An NPC action that completes after as many updates as its record says.
class GenericBenchFramesAction final : public zNPCBTAction {
public:
    uint32_t GetTypeID() const override { return kGenericBenchAction; }
    // The cast holds only for records made by GenericBenchAction; the builder's type check keeps
    // other assets from reaching it.
    void Setup(const Zozu::ActionBase* asset) override { frames = static_cast<const GenericBenchRecord*>(asset)->frames.Get(); }
    // Reloads the countdown, so an action begun again on the next loop takes its full number of
    // updates.
    void Begin() override { left = frames; }
    // Counts down before testing: with frames = 2 the first update leaves 1 and keeps running, the
    // second leaves 0 and completes. A count of zero or less completes on the first update.
    eTaskState Update(float) override { return --left > 0 ? eTaskState_Running : eTaskState_Complete; }

    struct GenericBenchRecord : Zozu::ActionBase {
        BE<int32_t> frames;
    };
    int frames = 1;
    int left = 0;
};
using GenericBenchRecord = GenericBenchFramesAction::GenericBenchRecord;

/// The NPC builder, knowing the bench's action besides the runtime's.
class GenericBenchActionBuilder final : public zNPCBTActionBuilder {
public:
    // Compares the type as unsigned, as the constant is. Other types, the tree's condition-side
    // ids aside, go to the runtime's builder unchanged.
    zBTAction* Build(int typeID, const Zozu::ActionBase* asset) const override {
        if (static_cast<uint32_t>(typeID) != kGenericBenchAction) return zNPCBTActionBuilder::Build(typeID, asset);
        GenericBenchFramesAction* action = zNPCBTAction::Create<GenericBenchFramesAction>();
        // When no action can be created, the runtime's builder is asked for type 0 instead of
        // binding a null action.
        if (!action) return zNPCBTActionBuilder::Build(0, asset);
        // The client and asset are filled in before Setup reads the frame count, and binding to
        // the NPC comes last, once the action is complete.
        action->btClient = client;
        action->actionAsset = asset;
        action->Setup(asset);
        return zNPCBTBindAction(action, eBT_NPC_FAMILY, npcBase);
    }
};

/// A steering that turns at a fixed rate and has no passes of its own.
class GenericBenchSteering final : public zNPCSteering {
public:
    void ApplySteering(float) override {}
    void SnapTurnSpring() override {}
    const zWallNetPositionXZ* GetWallNetPosition() const override { return nullptr; }
    float GetCurTurnRate() const override { return turnRate; }
    const xVec3* GetSupportVel() const override { return nullptr; }
    float turnRate = 0.0f;
};

template <typename T>
T* GenericBenchScene() {
    // Nobody deletes these objects and their destructors never run; their storage belongs to the
    // heap level that BM_GenericNPCs pushes and pops.
    return new (xMemAlloc(Memory::GlobalHeapMain, sizeof(T), 0, eMemMgrTag_AI_BT)) T();
}

// Links both ways: the parent gets an array of exactly as many pointers as the list holds, in list
// order, and each child gets its parent. A second call on the same parent would replace its array,
// not extend it.
void GenericBenchLink(zBTNode* parent, std::initializer_list<zBTNode*> children) {
    parent->childCount = static_cast<int>(children.size());
    parent->children = static_cast<zBTNode**>(
        xMemAlloc(Memory::GlobalHeapMain, static_cast<unsigned int>(children.size() * sizeof(zBTNode*)), 0, eMemMgrTag_AI_BT));
    int i = 0;
    for (zBTNode* c : children) {
        c->parent = parent;
        parent->children[i++] = c;
    }
}

// Builds three linked objects: the record with the frame count, the leaf that names the type and
// points at the record, and the runtime node set up from the leaf. All stay in the scene's memory
// because they refer to one another.
zBTNode* GenericBenchAction(int frames) {
    auto* record = GenericBenchScene<GenericBenchRecord>();
    record->frames = frames;
    auto* leaf = GenericBenchScene<Zozu::ActionNode>();
    leaf->action.type = static_cast<int32_t>(kGenericBenchAction);
    leaf->action.v.Set(reinterpret_cast<unsigned char*>(record));
    auto* node = GenericBenchScene<zBTNodeAction>();
    node->Setup(&leaf->node);
    return node;
}

zBTNode* GenericBenchCondition() {
    auto* leaf = GenericBenchScene<Zozu::ConditionNode>();
    leaf->condition.type = static_cast<int32_t>(kGenericBenchConditionTrue);
    // The leaf itself serves as the condition's data, which gives a non-null pointer without a
    // record of its own.
    leaf->condition.v.Set(reinterpret_cast<unsigned char*>(leaf));
    auto* node = GenericBenchScene<zBTNodeCondition>();
    node->Setup(&leaf->node);
    return node;
}

/// Loop (for ever) over a condition and two actions: 5 nodes.
zBT* GenericBenchTree() {
    auto* loop = GenericBenchScene<zBTNodeLoopDecorator>();
    loop->loop = -1;
    auto* body = GenericBenchScene<zBTNodeSequence>();
    // The order here is the order in the sequence. One pass of the loop needs 2 + 3 = 5 action
    // updates.
    GenericBenchLink(body, {GenericBenchCondition(), GenericBenchAction(2), GenericBenchAction(3)});
    GenericBenchLink(loop, {body});
    auto* tree = GenericBenchScene<zBT>();
    tree->root = loop;
    // Kept by hand: loop, sequence, condition and two actions. Change it along with the tree's
    // shape.
    tree->nodeCount = 5;
    return tree;
}

// The setup stores pointers between these members, so an instance must stay where it was
// constructed.
struct GenericBenchNPC {
    zNPCGeneric npc;
    zNPCBTClient client;
    GenericBenchActionBuilder actions;
    zNPCBTConditionBuilder conditions;
    zNPCBTManager logic;
    GenericBenchSteering steering;
    World::xOGModel model;
};

void BM_GenericNPCs(benchmark::State& state) {
    Memory::CreateThreadStack(0x10000, 0);
    xMemInitAllocList();
    const int level = xMemPushBase();
    zBTFactory::SceneInit();
    // All 50 clients share this one tree, while each has its own action and condition builders.
    zBT* tree = GenericBenchTree();
    auto* npcs = static_cast<GenericBenchNPC*>(xMemAlloc(Memory::GlobalHeapMain, sizeof(GenericBenchNPC) * kGenericBenchNPCs, 0, eMemMgrTag_AI));
    for (int i = 0; i < kGenericBenchNPCs; ++i) {
        GenericBenchNPC* n = new (&npcs[i]) GenericBenchNPC();
        // Build copies these pointers into each action, so they must be set before the behaviour
        // starts.
        n->actions.client = n->conditions.client = &n->client;
        n->actions.npcBase = n->conditions.npcBase = &n->npc;
        n->client.owner = &n->npc;
        n->client.actionBuilder = &n->actions;
        n->client.conditionBuilder = &n->conditions;
        n->client.SetupClient(0);
        n->client.Reset();
        // The root goes in after Reset and before StartBehavior, which needs a tree to start.
        n->client.treeSet.root = tree;
        n->client.StartBehavior();
        n->npc.btClient = &n->client;
        n->logic.owner = &n->npc;
        n->logic.btClient = &n->client;
        n->npc.npcLogic = &n->logic;
        // Spreads the rates over whole numbers from -6 to 6: NPC 3 gets 3, NPC 4 gets -4, and
        // multiples of 7 get zero.
        n->steering.turnRate = (i % 2 ? 1.0f : -1.0f) * static_cast<float>(i % 7);
        n->npc.npcSteering = &n->steering;
        // A lean of range 2 and a head that follows a point ahead of it.
        n->npc.leanSpringTension = 3.0f;
        n->npc.leanSpring.mResponse = 5.0f;
        n->npc.leanSpring.mVelocityMax = 10.0f;
        n->npc.maxLean = 2.0f;
        n->model.Mat[3] = Math::Vector4(static_cast<float>(i), 0.0f, 0.0f, 0.0f);
        n->npc.headTrackEnabled = true;
        n->npc.headTracker.InitBoneTracker(&n->model, 0, 0, 0);
        n->npc.headTracker.SetLimits(-1.0f, 1.0f, -1.5f, 1.5f, 20.0f, false);
        n->npc.headTrackPoi = {static_cast<float>(i) + 1.0f, 0.5f, 3.0f};
        n->npc.headTrackValidPoi = true;
        // An untimed first update, so that whatever it allocates is already counted when the free
        // sizes are read below.
        n->npc.Update(1.0f / 60.0f);
    }
    const uint32_t mem1 = MEMGetTotalFreeSizeForExpHeap(Memory::physicalMEM1Handle);
    const uint32_t mem2 = MEMGetTotalFreeSizeForExpHeap(Memory::physicalMEM2Handle);
    for (auto _ : state) {
        for (int i = 0; i < kGenericBenchNPCs; ++i) npcs[i].npc.Update(1.0f / 60.0f);
    }
    // Compares the totals from before and after the whole run, so a net change in either direction
    // on either heap marks the run as failed.
    if (MEMGetTotalFreeSizeForExpHeap(Memory::physicalMEM1Handle) != mem1 || MEMGetTotalFreeSizeForExpHeap(Memory::physicalMEM2Handle) != mem2)
        state.SkipWithError("the NPCs' updates took memory from the global heaps");
    benchmark::DoNotOptimize(npcs[0].npc.leanSpring.mCurrent);
    // An inverted rate is time divided by iterations, that is seconds per frame: 1,000 frames in
    // 0.1 s show as 0.0001, directly comparable with goal_s.
    state.counters["frame_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["goal_s"] = kGenericNPCFrameGoalSeconds;
    for (int i = 0; i < kGenericBenchNPCs; ++i) {
        // The client exits while the NPC's links are still in place; they are cleared afterwards,
        // before the memory under them goes.
        npcs[i].client.Exit();
        npcs[i].npc.npcLogic = nullptr;
        npcs[i].npc.npcSteering = nullptr;
        npcs[i].npc.btClient = nullptr;
    }
    zBTFactory::SceneExit();
    // Teardown mirrors the setup: factory, heap level, then thread stack.
    xMemPopBase(level);
    Memory::DestroyThreadStack();
}
BENCHMARK(BM_GenericNPCs)->Unit(benchmark::kMicrosecond);

} // namespace
