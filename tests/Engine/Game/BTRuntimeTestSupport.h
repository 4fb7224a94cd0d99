/*
 * Lets a test write a behaviour tree, run it and see what the runtime did to its leaves.
 * TreeWriter gathers nodes and edges, lays them out as one record in the main heap and passes it
 * through the validator to zBTBuilder. TestClient runs the tree, and its builders turn the
 * scripted leaf records into objects that know only a slot number. Through that slot they read
 * their script from gLeaf and leave counts and letters there and in gLog. BTRuntimeTest must have
 * run SetUp first, since it opens the memory level and clears these globals.
 */
#pragma once
// Shared pieces of the behaviour-tree runtime tests: tree records written into engine memory as the
// loader leaves them, scripted leaves that log what the runtime does to them, and a client.

#include "Engine/Core/x/xBase.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zBT.h"
#include "Engine/Game/zBTAction.h"
#include "Engine/Game/zBTActionBuilder.h"
#include "Engine/Game/zBTBuilder.h"
#include "Engine/Game/zBTClient.h"
#include "Engine/Game/zBTCondition.h"
#include "Engine/Game/zBTConditionBuilder.h"
#include "Engine/Game/zBTFactory.h"
#include "Engine/Game/zBTTreeValidator.h"
#include "Engine/Schema/BTLeafRecords.h"
#include "Engine/Schema/BehaviorTree.h"
#include "Platform/Console/Memory/EngineAddress.h"
#include "tests/TestSupport.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace bttest {

// The two ids the scripted builders claim; other ids go to the engine's own builders.
constexpr uint32_t kScriptedAction = 0x7E570001;
constexpr uint32_t kScriptedCondition = 0x7E570002;
// Slots index gLeaf and gResume directly, so a leaf's slot must lie in 0 to 15.
constexpr int kSlots = 16;

/// What a scripted leaf of a slot does, and what was done to it.
struct LeafScript {
    // With 3, the first two updates return Running and the third reports the result; 0 and 1 both
    // finish on the first update.
    int updatesToFinish = 1;          ///< updates of one run before it reports `result`
    eTaskState result = eTaskState_Complete;
    // Compared with begins, which counts over all actions of the slot. With 2, the first run
    // reports `result` and the second fails; 0 never matches, because begins is at least 1 once a
    // run has begun.
    int failOnRun = 0;                ///< the run (counted by begins) that fails instead; 0 none
    bool suspend = false;             ///< the action parks its task until resumed
    bool holds = true;                ///< the condition's answer
    int begins = 0, updates = 0, ends = 0, cleanups = 0, evaluations = 0;
};

// Tests don't hold the leaf objects the runtime builds, so script and counts live here, by slot,
// and can still be read once a leaf is gone.
inline LeafScript gLeaf[kSlots];
/// One letter per Begin ('a' + slot) and per condition evaluation ('A' + slot).
inline std::string gLog;
/// The resume delegate of each slot's last suspendable action.
inline zDelegateP0<void>* gResume[kSlots];

// Finish writes just the four slot bytes for a leaf, so slot must sit at offset 0, which holds as
// long as the base adds no bytes. Actions and conditions use the same layout.
struct LeafRecord : Zozu::ActionBase {
    BE<int32_t> slot;
};

// Looks its script up in gLeaf on each call, so a test can change the behaviour between two steps
// of a running tree.
class ScriptedAction : public zBTActionBaseFamily {
public:
    explicit ScriptedAction(int s) : slot(s) {}
    uint32_t GetTypeID() const override { return kScriptedAction; }
    void Begin() override {
        ++gLeaf[slot].begins;
        gLog += static_cast<char>('a' + slot);
    }
    eTaskState Update(float) override {
        ++gLeaf[slot].updates;
        // Checked before runUpdates grows, so a parked update counts in gLeaf but not towards
        // updatesToFinish. The test must clear `suspend` before resuming, or the next update parks
        // the task again.
        if (gLeaf[slot].suspend) {
            gResume[slot] = resumeCB;
            return eTaskState_Suspend;
        }
        if (++runUpdates < gLeaf[slot].updatesToFinish) return eTaskState_Running;
        // Reached only on the finishing update, so a run chosen to fail still returns Running for
        // its earlier updates.
        return gLeaf[slot].begins == gLeaf[slot].failOnRun ? eTaskState_Fail : gLeaf[slot].result;
    }
    void End() override { ++gLeaf[slot].ends; }
    void Cleanup() override { ++gLeaf[slot].cleanups; }
    bool Suspendable() const override { return gLeaf[slot].suspend; }

    int slot;
    // Belongs to this object and is not cleared by Begin, unlike the slot's totals, which add up
    // over all its runs.
    int runUpdates = 0;
};

class ScriptedCondition : public zBTConditionBaseFamily {
public:
    explicit ScriptedCondition(int s) : slot(s) {}
    uint32_t GetTypeID() const override { return kScriptedCondition; }
    bool Evaluate() const override {
        ++gLeaf[slot].evaluations;
        gLog += static_cast<char>('A' + slot);
        return gLeaf[slot].holds;
    }
    int slot;
};

class ScriptedActionBuilder : public zBTActionBuilder {
public:
    using zBTActionBuilder::zBTActionBuilder;
    // Handles the scripted id itself and passes other ids on unchanged. If the factory returns no
    // object, the base builder is asked for type 0, so the engine's class decides what a failed
    // creation yields.
    zBTAction* Build(int typeID, const Zozu::ActionBase* asset) const override {
        if (static_cast<uint32_t>(typeID) != kScriptedAction) return zBTActionBuilder::Build(typeID, asset);
        auto* action = zBTFactory::Create<ScriptedAction>(static_cast<const LeafRecord*>(asset)->slot.Get());
        if (!action) return zBTActionBuilder::Build(0, asset);
        action->SetBTClient(client);
        return action;
    }
};

class ScriptedConditionBuilder : public zBTConditionBuilder {
public:
    using zBTConditionBuilder::zBTConditionBuilder;
    zBTCondition* Build(int typeID, const Zozu::ConditionBase* asset) const override {
        if (static_cast<uint32_t>(typeID) != kScriptedCondition) return zBTConditionBuilder::Build(typeID, asset);
        // LeafRecord derives from ActionBase and is unrelated to ConditionBase, hence the
        // reinterpret_cast where the action builder can use static_cast.
        auto* condition = zBTFactory::Create<ScriptedCondition>(reinterpret_cast<const LeafRecord*>(asset)->slot.Get());
        if (!condition) return zBTConditionBuilder::Build(0, asset);
        condition->SetBTClient(client);
        return condition;
    }
};

/// A client whose owner is a bare object and whose builders know the scripted leaves.
class TestClient final : public zBTClient {
public:
    TestClient() {
        owner.id = 0x00000002000000AAull;
        // The base class is given pointers to members of this object, so they are valid only as
        // long as the client lives.
        actionBuilder = &actions;
        conditionBuilder = &conditions;
    }
    xBase* GetOwner() override { return &owner; }
    float CalcDistanceSquareFromPos(const xVec3&) override { return 0.0f; }

    /// SetupClient without a set, then Reset, a root tree and StartBehavior.
    void Start(zBT* tree) {
        SetupClient(0);
        Reset();
        // SetupClient was given no set, so the root is put in by hand, and this must happen before
        // StartBehavior.
        treeSet.root = tree;
        StartBehavior();
    }

    xBase owner;
    ScriptedActionBuilder actions{this};
    ScriptedConditionBuilder conditions{this};
};

/// Writes a behaviour-tree record into scene memory, laid out as the loader leaves it.
class TreeWriter {
public:
    // The node methods only collect; nothing reaches engine memory before Finish. Nodes of one
    // kind keep the order of their calls.
    explicit TreeWriter(uint64_t id) : id_(id) {}

    void Sequence(int id, int order, uint8_t type = 0) {
        Zozu::SequenceNode n{};
        Base(n.node, id, order);
        n.sequenceType = type;
        Append(sequences_, n);
    }
    /// `weights` only for a probability selector (type 1).
    void Selector(int id, int order, uint8_t type, std::vector<float> weights = {}) {
        Zozu::SelectorNode n{};
        Base(n.node, id, order);
        n.selectorType = type;
        // The weights stay beside the node because their place in the record is known only once
        // the node arrays are laid out.
        selectors_.push_back({n, std::move(weights)});
    }
    void Parallel(int id, int order, uint8_t success, uint8_t fail) {
        Zozu::ParallelNode n{};
        Base(n.node, id, order);
        n.SuccessPolicy = success;
        n.FailPolicy = fail;
        Append(parallels_, n);
    }
    /// A decorator whose union at 8 holds `arm`.
    template <typename Arm>
    void Decorator(int id, int order, uint8_t type, const Arm& arm) {
        Zozu::DecoratorNode n{};
        Base(n.node, id, order);
        // The arm is copied as raw bytes, so it must be trivially copyable and fit the union;
        // bytes it doesn't cover stay zero.
        std::memcpy(reinterpret_cast<unsigned char*>(&n) + 8, &arm, sizeof arm);
        n.decoratorType = type;
        Append(decorators_, n);
    }
    // Passing another `type` stores an id the scripted builder does not claim, though the leaf
    // record still holds just the slot.
    void Action(int id, int order, int slot, uint32_t type = kScriptedAction) {
        Zozu::ActionNode n{};
        Base(n.node, id, order);
        n.action.type = static_cast<int32_t>(type);
        actions_.push_back({n, slot});
    }
    void Condition(int id, int order, int slot, uint32_t conditionType = 0, bool negate = false) {
        Zozu::ConditionNode n{};
        Base(n.node, id, order);
        n.conditionType = conditionType;
        n.condition.type = static_cast<int32_t>(kScriptedCondition);
        n.Negate = negate;
        conditions_.push_back({n, slot});
    }
    void Reference(int id, int order, uint32_t goal) {
        Zozu::ReferenceNode n{};
        Base(n.node, id, order);
        n.taskID = goal;
        Append(references_, n);
    }
    // Neither end is checked here, so a record with a bad edge can be written and handed to the
    // validator.
    void Edge(int a, int b) {
        Zozu::Edge e{};
        e.a = a;
        e.b = b;
        Append(edges_, e);
    }

    /// The record in scene memory; `bytes` receives its size.
    Zozu::BehaviorTree* Finish(uint32_t* bytes = nullptr) {
        // The blob begins with a zeroed tree header, and each later piece is appended behind it.
        std::vector<unsigned char> blob(sizeof(Zozu::BehaviorTree));
        // Pointers depend on where the record finally lies, so only offsets are noted now and the
        // words are filled in after the copy to engine memory.
        std::vector<std::pair<size_t, size_t>> relocations; // pointer word at, target offset
        // Appends the bytes and returns their offset, not a pointer, because a later insert may
        // move the vector's storage.
        auto place = [&](const std::vector<unsigned char>& bytesOf) {
            const size_t at = blob.size();
            blob.insert(blob.end(), bytesOf.begin(), bytesOf.end());
            return at;
        };
        // Fills the array header at offset `member`: the count, then the pointer word four bytes
        // on. An empty array gets no relocation and so keeps a null pointer. The caller's place()
        // has already run as an argument, so blob.data() is read after the blob has grown.
        auto array = [&](size_t member, uint32_t count, size_t at) {
            Zozu::ArrayMember m{};
            m.count = count;
            std::memcpy(blob.data() + member, &m, sizeof m);
            if (count) relocations.push_back({member + 4, at});
        };
        array(offsetof(Zozu::BehaviorTree, sequenceNodes), Count<Zozu::SequenceNode>(sequences_), place(sequences_));
        std::vector<unsigned char> selectorBytes;
        for (auto& s : selectors_) AppendTo(selectorBytes, s.first);
        // Kept because the weights loop below goes back into these nodes to fill in their
        // probabilities.
        const size_t selectorsAt = place(selectorBytes);
        array(offsetof(Zozu::BehaviorTree, selectorNodes), static_cast<uint32_t>(selectors_.size()), selectorsAt);
        array(offsetof(Zozu::BehaviorTree, parallelNodes), Count<Zozu::ParallelNode>(parallels_), place(parallels_));
        array(offsetof(Zozu::BehaviorTree, decoratorNodes), Count<Zozu::DecoratorNode>(decorators_), place(decorators_));
        std::vector<unsigned char> actionBytes, conditionBytes;
        for (auto& a : actions_) AppendTo(actionBytes, a.first);
        for (auto& c : conditions_) AppendTo(conditionBytes, c.first);
        const size_t actionsAt = place(actionBytes), conditionsAt = place(conditionBytes);
        array(offsetof(Zozu::BehaviorTree, actionNodes), static_cast<uint32_t>(actions_.size()), actionsAt);
        array(offsetof(Zozu::BehaviorTree, conditionNodes), static_cast<uint32_t>(conditions_.size()), conditionsAt);
        array(offsetof(Zozu::BehaviorTree, referenceNodes), Count<Zozu::ReferenceNode>(references_), place(references_));
        array(offsetof(Zozu::BehaviorTree, edges), Count<Zozu::Edge>(edges_), place(edges_));
        // Probability weights, leaf records.
        for (size_t i = 0; i < selectors_.size(); ++i) {
            const auto& w = selectors_[i].second;
            std::vector<unsigned char> wb;
            for (float f : w) AppendTo(wb, BE<float>(f));
            const size_t at = place(wb);
            // Offset of selector i's probabilities member within the whole blob; for i = 1 that is
            // selectorsAt plus one node size plus the member's own offset.
            const size_t member = selectorsAt + i * sizeof(Zozu::SelectorNode) + offsetof(Zozu::SelectorNode, probabilities);
            Zozu::ArrayMember m{};
            m.count = static_cast<uint32_t>(w.size());
            std::memcpy(blob.data() + member, &m, sizeof m);
            // Only type 1 gets the pointer, and it gets one even when its weight list is empty;
            // for other types the word stays null.
            if (selectors_[i].first.selectorType == 1) relocations.push_back({member + 4, at});
        }
        // Appends one slot record per leaf and notes the pointer word of node i, at listAt + i *
        // elementBytes + pointerOffset, to be aimed at it.
        auto leaves = [&](auto& list, size_t listAt, size_t pointerOffset, size_t elementBytes) {
            for (size_t i = 0; i < list.size(); ++i) {
                std::vector<unsigned char> rb;
                AppendTo(rb, BE<int32_t>(list[i].second));
                relocations.push_back({listAt + i * elementBytes + pointerOffset, place(rb)});
            }
        };
        leaves(actions_, actionsAt, offsetof(Zozu::ActionNode, action.v), sizeof(Zozu::ActionNode));
        leaves(conditions_, conditionsAt, offsetof(Zozu::ConditionNode, condition.v), sizeof(Zozu::ConditionNode));
        const Zozu::uid uid(id_);
        std::memcpy(blob.data(), &uid, sizeof uid);

        auto* memory = static_cast<unsigned char*>(xMemAlloc(Memory::GlobalHeapMain, static_cast<unsigned int>(blob.size()), 0, eMemMgrTag_AI_BT));
        // Copied first and patched afterwards, since the targets are addresses inside this copy
        // and not inside the vector.
        std::memcpy(memory, blob.data(), blob.size());
        const uint32_t base = Console::EngineAddressOf(memory);
        for (auto [word, target] : relocations) {
            // Pointers are stored as 32-bit engine addresses in the record's byte order. With the
            // record at 0x1000 and a target at offset 0x80, the word holds 0x1080.
            const BE<uint32_t> address(base + static_cast<uint32_t>(target));
            std::memcpy(memory + word, &address, 4);
        }
        if (bytes) *bytes = static_cast<uint32_t>(blob.size());
        return reinterpret_cast<Zozu::BehaviorTree*>(memory);
    }

    /// Checks and builds the record; null when refused.
    zBT* Build() {
        uint32_t bytes = 0;
        Zozu::BehaviorTree* record = Finish(&bytes);
        // The builder sees only records the validator accepted. A refused record is not freed here
        // and stays in the heap of the test's memory level.
        return zBTTreeValidator::Validate(record, bytes) ? zBTBuilder::Build(record) : nullptr;
    }

private:
    static void Base(Zozu::BTNodeBase& b, int id, int order) {
        b.id = id;
        b.order = order;
    }
    // Copies the object's bytes as they are, so T must be trivially copyable and its fields
    // already in the record's byte order.
    template <typename T>
    static void AppendTo(std::vector<unsigned char>& v, const T& value) {
        const auto* p = reinterpret_cast<const unsigned char*>(&value);
        v.insert(v.end(), p, p + sizeof value);
    }
    template <typename T>
    static void Append(std::vector<unsigned char>& v, const T& value) { AppendTo(v, value); }
    template <typename T>
    static uint32_t Count(const std::vector<unsigned char>& v) { return static_cast<uint32_t>(v.size() / sizeof(T)); }

    uint64_t id_;
    // These kinds need no patching of single nodes, so they are kept as finished bytes; the kinds
    // below carry extra data for Finish.
    std::vector<unsigned char> sequences_, parallels_, decorators_, references_, edges_;
    std::vector<std::pair<Zozu::SelectorNode, std::vector<float>>> selectors_;
    std::vector<std::pair<Zozu::ActionNode, int>> actions_;
    std::vector<std::pair<Zozu::ConditionNode, int>> conditions_;
};

/// A scene's memory, factory heap and clean leaf scripts.
class BTRuntimeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        xMemInitAllocList();
        // The level is pushed before the factory starts, so that what the factory allocates falls
        // inside it; TearDown undoes the steps in reverse.
        level = xMemPushBase();
        zBTFactory::SceneInit();
        // The scripts, delegates and log are globals that survive a test, so they are cleared here
        // and a test sets its scripts afterwards.
        for (LeafScript& s : gLeaf) s = LeafScript();
        for (auto*& r : gResume) r = nullptr;
        gLog.clear();
    }
    void TearDown() override {
        zBTFactory::SceneExit();
        xMemPopBase(level);
        EngineTest::TearDown();
    }
    /// Starts capturing the `bt` trace.
    static void TraceBt() {
        Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Bt));
        // GoogleTest allows one stdout capture at a time, so each call needs a matching Traced()
        // before the next.
        testing::internal::CaptureStdout();
    }
    /// The captured trace so far (capture ends).
    static std::string Traced() {
        // A closing mark, so that an empty capture still reads as a string.
        std::fputs("~\n", stdout);
        std::fflush(stdout);
        std::string out = testing::internal::GetCapturedStdout();
        // Cuts off the two characters of the closing mark, so an empty trace gives "".
        return out.substr(0, out.size() - 2);
    }
    /// The state of the last `bt` line of node `id`, "" when none.
    static std::string LastState(const std::string& trace, int id) {
        // The spaces on both sides keep node 1 from matching inside 12 or 21.
        const std::string key = " " + std::to_string(id) + " ";
        std::string state;
        size_t at = 0;
        while (at < trace.size()) {
            size_t end = trace.find('\n', at);
            if (end == std::string::npos) end = trace.size();
            const std::string line = trace.substr(at, end - at);
            const size_t k = line.find(key);
            // The id must follow "bt 0x" and 16 more characters, 5 + 16 = 21, so the same number
            // later in a line doesn't count. The state is the text after the last space, and later
            // lines overwrite earlier ones.
            if (line.rfind("bt 0x", 0) == 0 && k == 21) state = line.substr(line.rfind(' ') + 1);
            at = end + 1;
        }
        return state;
    }
    /// Steps the client `n` frames of 1/60 s.
    static void Step(zBTClient& client, int n = 1) {
        for (int i = 0; i < n; ++i) client.Update(1.0f / 60.0f);
    }

    // The value from xMemPushBase, which xMemPopBase needs to return to the same level.
    int level = 0;
};

} // namespace bttest
