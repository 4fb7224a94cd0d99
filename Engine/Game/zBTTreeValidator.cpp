/*
 * Decides whether a behaviour tree record describes one well-formed tree, reading it in place and
 * stopping at the first fault. Check::Run works in a fixed order: array bounds, then scratch
 * memory, node ids, edges and finally the shape below the root. Each step relies on the one
 * before: the id table filled by CheckNodes serves every edge lookup, and CheckShape may walk the
 * edges only because CheckEdges has proved them connected and free of cycles.
 */
#include "Engine/Game/zBTTreeValidator.h"

#include "Engine/Schema/BehaviorTree.h"
#include "Platform/Console/Memory/EngineAddress.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Memory/ThreadStack.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Named one by one: a namespace-wide using would reach the other sources of a unity batch.
using Zozu::ActionNode;
using Zozu::ArrayMember;
using Zozu::BehaviorTree;
using Zozu::BTNodeBase;
using Zozu::ConditionNode;
using Zozu::DecoratorNode;
using Zozu::Edge;
using Zozu::ParallelNode;
using Zozu::ReferenceNode;
using Zozu::SelectorNode;
using Zozu::SequenceNode;

/// Node kinds in the builder's table order.
enum Kind { kSequence, kSelector, kParallel, kDecorator, kCondition, kAction, kReference, kKinds };

// One node array with its element size, which lets Node step through records of different sizes by
// the same arithmetic.
struct KindArray {
    const ArrayMember* array;
    uint32_t elementBytes;
};

/// The scratch of one validation, taken from the thread's stack arena.
struct Scratch {
    int* slot;      ///< id table: node index or -1
    int* parent;    ///< node index, -1 for the root and unreached nodes
    int* children;  ///< child count
    int* firstSlot; ///< first slot of the node's children in `used`
    int* used;      ///< order taken (0/1)
    int* set;       ///< union-find parent
    int* offsets;   ///< adjacency offsets, n + 1
    int* adjacent;  ///< 2 (n - 1)
    int* queue;
    // Seven arrays take n ints each, offsets n + 1 and adjacent 2(n - 1), which makes 10n - 1. For
    // 5 nodes that is 49 ints, within the 56 that Run reserves.
    static constexpr int kIntsPerNode = 11;
};

// The state of one validation. Nodes are handled by table index, counted through the seven arrays
// in Kind order, and the scratch pointers are valid only during Run.
class Check {
public:
    Check(const BehaviorTree* t, uint32_t b) : tree(t), bytes(b) {
        arrays[kSequence] = {&t->sequenceNodes, sizeof(SequenceNode)};
        arrays[kSelector] = {&t->selectorNodes, sizeof(SelectorNode)};
        arrays[kParallel] = {&t->parallelNodes, sizeof(ParallelNode)};
        arrays[kDecorator] = {&t->decoratorNodes, sizeof(DecoratorNode)};
        arrays[kCondition] = {&t->conditionNodes, sizeof(ConditionNode)};
        arrays[kAction] = {&t->actionNodes, sizeof(ActionNode)};
        arrays[kReference] = {&t->referenceNodes, sizeof(ReferenceNode)};
    }

    bool Run();

private:
    bool Fault(const char* format, ...) __attribute__((format(printf, 2, 3)));
    /// The node record of table index i and its kind.
    const unsigned char* Node(int i, Kind& kind) const;
    int IdOf(int i) const {
        Kind k;
        return reinterpret_cast<const BTNodeBase*>(Node(i, k))->id;
    }
    /// Index of the node with that id, or -1.
    int Lookup(int id) const;
    // Climbs to the representative of the node's set; two nodes are already joined when their
    // representatives are equal.
    int Root(int i) const {
        while (s.set[i] != i) i = s.set[i];
        return i;
    }
    bool CheckArrays();
    bool CheckNodes();
    bool CheckEdges(int& root);
    bool CheckShape(int root);

    const BehaviorTree* tree;
    uint32_t bytes;
    KindArray arrays[kKinds];
    int n = 0;
    Scratch s = {};
};

// Reports the fault and always returns false, so a check can return the call directly. Text beyond
// 159 characters is cut off.
bool Check::Fault(const char* format, ...) {
    char text[160];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    OSReport("behaviour tree 0x%016llX: %s; not built\n", static_cast<unsigned long long>(tree->id.Get()), text);
    return false;
}

// Skips whole arrays until the index falls inside one. With 2 sequences and 3 selectors, index 3
// is not below 2, becomes 1, and names the second selector. An index past the last node gives null
// and kKinds.
const unsigned char* Check::Node(int i, Kind& kind) const {
    for (int k = 0; k < kKinds; ++k) {
        const int count = static_cast<int>(arrays[k].array->count.Get());
        if (i < count) {
            kind = static_cast<Kind>(k);
            return arrays[k].array->data.Get() + static_cast<size_t>(i) * arrays[k].elementBytes;
        }
        i -= count;
    }
    kind = kKinds;
    return nullptr;
}

// Hash lookup with linear probing over n slots. An empty slot ends the search, and the bound on k
// ends it when the table is full. With n = 4, ids 5 and 9 both start at slot 1, so the one added
// second sits in slot 2.
int Check::Lookup(int id) const {
    const int home = static_cast<int>(static_cast<uint32_t>(id) % static_cast<uint32_t>(n));
    for (int k = 0, at = home; k < n; ++k, at = (at + 1) % n) {
        if (s.slot[at] < 0) return -1;
        if (IdOf(s.slot[at]) == id) return s.slot[at];
    }
    return -1;
}

bool Check::CheckArrays() {
    static const char* const kNames[] = {"sequenceNodes", "selectorNodes", "parallelNodes", "decoratorNodes", "conditionNodes", "actionNodes", "referenceNodes"};
    // Summed in 64 bits so that seven 32-bit counts cannot wrap.
    uint64_t total = 0;
    for (int k = 0; k < kKinds; ++k) {
        if (!zBTTreeValidator::Inside(tree, bytes, *arrays[k].array, arrays[k].elementBytes))
            return Fault("%s (%u) run past the record's %u bytes", kNames[k], arrays[k].array->count.Get(), bytes);
        total += arrays[k].array->count;
    }
    if (!zBTTreeValidator::Inside(tree, bytes, tree->edges, sizeof(Edge)))
        return Fault("edges (%u) run past the record's %u bytes", tree->edges.count.Get(), bytes);
    // An empty tree must stop here, because the id table takes its slots modulo n.
    if (total == 0) return Fault("no nodes");
    n = static_cast<int>(total);
    return true;
}

bool Check::CheckNodes() {
    // Lookup reads -1 as an empty slot, so the table is cleared before the first id is tried.
    for (int i = 0; i < n; ++i) s.slot[i] = -1;
    for (int i = 0; i < n; ++i) {
        Kind kind;
        const unsigned char* record = Node(i, kind);
        const int id = reinterpret_cast<const BTNodeBase*>(record)->id;
        // Edges use 0 for the anchor, so a node with that id could not be told from it.
        if (id == 0) return Fault("a node has id 0");
        if (Lookup(id) >= 0) return Fault("node id %d appears twice", id);
        // Fewer than n slots are taken at this point, so the probe finds a free one.
        int at = static_cast<int>(static_cast<uint32_t>(id) % static_cast<uint32_t>(n));
        while (s.slot[at] >= 0) at = (at + 1) % n;
        s.slot[at] = i;
        if (kind == kSelector) {
            const auto* selector = reinterpret_cast<const SelectorNode*>(record);
            if (selector->selectorType > SelectorNode::Random) return Fault("selector %d has selectorType %u", id, selector->selectorType);
            // Only the bounds can be tested here; whether there are enough probabilities depends
            // on the child count, which CheckShape works out.
            if (selector->selectorType == SelectorNode::Probability &&
                !zBTTreeValidator::Inside(tree, bytes, selector->probabilities, sizeof(float)))
                return Fault("the probabilities of selector %d run past the record", id);
        } else if (kind == kDecorator) {
            const auto* decorator = reinterpret_cast<const DecoratorNode*>(record);
            if (decorator->decoratorType > DecoratorNode::TryAndCatch) return Fault("decorator %d has decoratorType %u", id, decorator->decoratorType);
        } else if (kind == kCondition) {
            const uint32_t type = reinterpret_cast<const ConditionNode*>(record)->conditionType;
            if (type > 1) return Fault("condition %d has conditionType %u", id, type);
        }
    }
    return true;
}

bool Check::CheckEdges(int& root) {
    const auto* edges = reinterpret_cast<const Edge*>(tree->edges.data.Get());
    const int edgeCount = static_cast<int>(tree->edges.count.Get());
    // Every node starts as a set of its own, and each edge between two nodes merges two sets.
    for (int i = 0; i < n; ++i) s.set[i] = i;
    root = -1;
    int anchorEdges = 0;
    int joins = 0;
    for (int e = 0; e < edgeCount; ++e) {
        const int a = edges[e].a, b = edges[e].b;
        if (a == 0 && b == 0) return Fault("edge %d joins the anchor 0 to itself", e);
        const int ia = a ? Lookup(a) : -1, ib = b ? Lookup(b) : -1;
        if (a && ia < 0) return Fault("edge %d names node id %d, which is absent", e, a);
        if (b && ib < 0) return Fault("edge %d names node id %d, which is absent", e, b);
        // The anchor edge only names the root. It joins no sets and is not counted in `joins`.
        if (a == 0 || b == 0) {
            if (++anchorEdges > 1) return Fault("edge %d is a second edge to the anchor 0", e);
            root = a ? ia : ib;
            continue;
        }
        // Nodes already in one set are connected, so another edge between them closes a loop.
        // After 1-2 and 2-3, edge 1-3 is refused, and so is a repeated edge or one from a node to
        // itself.
        const int ra = Root(ia), rb = Root(ib);
        if (ra == rb) return Fault("edge %d (%d, %d) closes a cycle", e, a, b);
        s.set[ra] = rb;
        ++joins;
    }
    if (root < 0) return Fault("no edge joins a root to the anchor 0");
    // Each join lowers the number of sets by one, so n - 1 joins leave a single set. With 4 nodes
    // and 2 joins two sets remain, and the loop names a node outside the root's.
    if (joins != n - 1) {
        for (int i = 0; i < n; ++i)
            if (Root(i) != Root(root)) return Fault("node %d is not joined to the root", IdOf(i));
    }
    return true;
}

bool Check::CheckShape(int root) {
    const auto* edges = reinterpret_cast<const Edge*>(tree->edges.data.Get());
    const int edgeCount = static_cast<int>(tree->edges.count.Get());
    // Builds neighbour lists in one flat array. Degrees are counted one place ahead, so the
    // running sum turns them into start positions: for edges 0-1 and 1-2 between node indexes,
    // degrees 1, 2, 1 give offsets 0, 1, 3, 4.
    for (int i = 0; i <= n; ++i) s.offsets[i] = 0;
    for (int e = 0; e < edgeCount; ++e) {
        if (edges[e].a == 0 || edges[e].b == 0) continue;
        ++s.offsets[Lookup(edges[e].a) + 1];
        ++s.offsets[Lookup(edges[e].b) + 1];
    }
    for (int i = 0; i < n; ++i) s.offsets[i + 1] += s.offsets[i];
    for (int i = 0; i < n; ++i) s.children[i] = 0; // fill cursor first, child count after
    for (int e = 0; e < edgeCount; ++e) {
        if (edges[e].a == 0 || edges[e].b == 0) continue;
        const int ia = Lookup(edges[e].a), ib = Lookup(edges[e].b);
        s.adjacent[s.offsets[ia] + s.children[ia]++] = ib;
        s.adjacent[s.offsets[ib] + s.children[ib]++] = ia;
    }
    // Orient away from the root.
    for (int i = 0; i < n; ++i) {
        s.parent[i] = -1;
        s.children[i] = 0;
    }
    int head = 0, tail = 0;
    s.queue[tail++] = root;
    while (head < tail) {
        const int at = s.queue[head++];
        for (int k = s.offsets[at]; k < s.offsets[at + 1]; ++k) {
            const int next = s.adjacent[k];
            // Edges have no direction in the record; walking from the root gives them one. In a
            // tree the parent is the only neighbour already visited, so skipping it queues each
            // node once and n queue entries are enough.
            if (next == root || next == s.parent[at]) continue;
            s.parent[next] = at;
            ++s.children[at];
            s.queue[tail++] = next;
        }
    }
    int first = 0;
    for (int i = 0; i < n; ++i) {
        // Gives each parent its own run of slots, one per child. Child counts 2, 0, 3, 0, 0, 0
        // give first slots 0, 2, 2, 5, 5, 5. The counts add up to n - 1, so `used` is long enough.
        s.firstSlot[i] = first;
        first += s.children[i];
        s.used[i] = 0;
        Kind kind;
        const unsigned char* record = Node(i, kind);
        const int id = IdOf(i);
        if (kind == kDecorator && s.children[i] == 0) return Fault("decorator %d has no child", id);
        if (kind == kSelector) {
            const auto* selector = reinterpret_cast<const SelectorNode*>(record);
            if (selector->selectorType == SelectorNode::Probability && selector->probabilities.count < static_cast<uint32_t>(s.children[i]))
                return Fault("selector %d has %u probabilities for %d children", id, selector->probabilities.count.Get(), s.children[i]);
        }
    }
    for (int i = 0; i < n; ++i) {
        // The root has no parent and no siblings, so its order is not checked.
        if (i == root) continue;
        const int p = s.parent[i];
        Kind kind;
        const int order = reinterpret_cast<const BTNodeBase*>(Node(i, kind))->order;
        // The range is tested before the order is used as an index, or it could mark a slot of
        // another parent. In range and distinct together mean that 3 children hold exactly the
        // orders 0, 1 and 2.
        if (order < 0 || order >= s.children[p]) return Fault("node %d has order %d outside its parent's %d children", IdOf(i), order, s.children[p]);
        int& taken = s.used[s.firstSlot[p] + order];
        if (taken) return Fault("two children of node %d have order %d", IdOf(p), order);
        taken = 1;
    }
    return true;
}

bool Check::Run() {
    if (!CheckArrays()) return false;
    Memory::StaticStackAllocator* stack = Memory::GetThreadStackAllocator();
    const size_t need = Memory::ThreadStackRounded(static_cast<size_t>(n) * Scratch::kIntsPerNode * sizeof(int) + sizeof(int));
    // The room is measured before anything is allocated, so a tree too large for the arena is
    // refused with a report.
    if (!stack || static_cast<size_t>(stack->BufferEnd() - stack->Mark()) < need) return Fault("%d nodes do not fit the scratch arena", n);
    Memory::ThreadStackMarkSentry sentry;
    int* p = static_cast<int*>(Memory::ThreadStackAlloc(need));
    for (int** field : {&s.slot, &s.parent, &s.children, &s.firstSlot, &s.used, &s.set, &s.queue}) {
        *field = p;
        p += n;
    }
    s.offsets = p;
    p += n + 1;
    s.adjacent = p;
    int root = -1;
    return CheckNodes() && CheckEdges(root) && CheckShape(root);
}

} // namespace

bool zBTTreeValidator::Inside(const void* record, uint32_t bytes, uint32_t dataWord, uint32_t count, uint32_t elementBytes) {
    // An empty array passes whatever its data word holds, so that word must not be followed when
    // the count is 0.
    if (count == 0) return true;
    const uint32_t base = Console::EngineAddressOf(record);
    if (dataWord < base) return false;
    // The size is computed in 64 bits, since 0x20000000 elements of 8 bytes would wrap to 0 in 32.
    // Testing the offset first keeps `bytes - offset` from going below zero. With 100 bytes and
    // offset 80, two 8-byte elements fit in the remaining 20, three do not.
    const uint64_t offset = dataWord - base;
    return offset <= bytes && static_cast<uint64_t>(count) * elementBytes <= bytes - offset;
}

bool zBTTreeValidator::Validate(const Zozu::BehaviorTree* tree, uint32_t bytes) {
    if (!tree) return false;
    // Checked before a Check is made, because its steps read the array fields in the header. The
    // message carries no uid, as the id may lie beyond the bytes present.
    if (bytes < sizeof(Zozu::BehaviorTree)) {
        OSReport("behaviour tree: record of %u bytes is shorter than its %u-byte header; not built\n", bytes, static_cast<unsigned>(sizeof(Zozu::BehaviorTree)));
        return false;
    }
    return Check(tree, bytes).Run();
}
