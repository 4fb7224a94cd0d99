/*
 * Turns a flat tree record into linked nodes. Build sizes a scratch hash table to the exact node
 * count, ParseAsset fills it and walks the edges from the root to settle parents and child counts,
 * and BuildNodes creates the node objects and joins them. The root and the node list are then
 * copied into the tree and the scratch table is released. The table and its size are static
 * members used by every step, so one build must finish before another starts.
 */
#include "Engine/Game/zBTBuilder.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zBT.h"
#include "Engine/Game/zBTNodeComposite.h"
#include "Engine/Game/zBTNodeDecorator.h"
#include "Engine/Game/zBTNodeLeaf.h"
#include "Engine/Schema/BehaviorTree.h"
#include "Source/Engine/Memory/ThreadStack.h"

#include <new>

uint32_t zBTBuilder::nodeCount = 0;
zBTBuilder::NodeRecord* zBTBuilder::nodeRecords = nullptr;
uint64_t zBTBuilder::currentTreeID = 0;

namespace {

// Allocates from the scene heap and constructs in place; null when the allocation fails, which
// BuildNodes reports as a failed build.
template <typename T>
zBTNode* MakeNode() {
    void* block = xMemAlloc(Memory::GlobalHeapMain, sizeof(T), 0, eMemMgrTag_AI_BT);
    return block ? new (block) T() : nullptr;
}

template <typename T>
const T* Elements(const Zozu::ArrayMember& array) {
    return reinterpret_cast<const T*>(array.data.Get());
}

} // namespace

zBTBuilder::NodeRecord* zBTBuilder::Insert(const Zozu::BTNodeBase* asset, eNodeType type) {
    const int id = asset->id;
    // Linear probing from the id's home slot. With 5 nodes, ids 7 and 12 both start at slot 2, so
    // the second one lands in slot 3. Id 0 marks a free slot, so real ids must be non-zero, and no
    // more than nodeCount records may be inserted or the probe would never end.
    uint32_t at = static_cast<uint32_t>(id) % nodeCount;
    while (nodeRecords[at].id != 0) at = (at + 1) % nodeCount;
    // Parent -1 means not yet reached, and the child count starts at 0 for the edge walk to raise.
    nodeRecords[at] = {asset, nullptr, type, id, -1, asset->order, 0, false};
    return &nodeRecords[at];
}

// The table is full once parsed, so there is no empty slot to stop at: a missing id is known only
// after the probe returns to its home slot.
zBTBuilder::NodeRecord* zBTBuilder::Find(int id) {
    const uint32_t home = static_cast<uint32_t>(id) % nodeCount;
    uint32_t at = home;
    do {
        if (nodeRecords[at].id == id) return &nodeRecords[at];
        at = (at + 1) % nodeCount;
    } while (at != home);
    return nullptr;
}

int zBTBuilder::ParseAsset(const Zozu::BehaviorTree* asset) {
    // Pairs each array with its element size, because the node structs differ in length and the
    // loop below steps through raw bytes.
    const struct {
        const Zozu::ArrayMember* array;
        uint32_t bytes;
        eNodeType type;
    } kinds[] = {{&asset->sequenceNodes, sizeof(Zozu::SequenceNode), eNodeType_Sequence},
                 {&asset->selectorNodes, sizeof(Zozu::SelectorNode), eNodeType_Selector},
                 {&asset->parallelNodes, sizeof(Zozu::ParallelNode), eNodeType_Parallel},
                 {&asset->decoratorNodes, sizeof(Zozu::DecoratorNode), eNodeType_Decorator},
                 {&asset->conditionNodes, sizeof(Zozu::ConditionNode), eNodeType_Condition},
                 {&asset->actionNodes, sizeof(Zozu::ActionNode), eNodeType_Action},
                 {&asset->referenceNodes, sizeof(Zozu::ReferenceNode), eNodeType_Reference}};
    for (const auto& kind : kinds)
        for (uint32_t i = 0; i < kind.array->count; ++i)
            Insert(reinterpret_cast<const Zozu::BTNodeBase*>(kind.array->data.Get() + static_cast<size_t>(i) * kind.bytes), kind.type);

    const Zozu::Edge* edges = Elements<Zozu::Edge>(asset->edges);
    const uint32_t edgeCount = asset->edges.count;
    int rootId = 0;
    for (uint32_t e = 0; e < edgeCount && rootId == 0; ++e) {
        // The anchor 0 may be at either end of an edge; the first such edge names the root. If
        // none does, rootId stays 0, Find fails and the build is abandoned.
        if (edges[e].a == 0) rootId = edges[e].b;
        else if (edges[e].b == 0) rootId = edges[e].a;
    }
    NodeRecord* root = Find(rootId);
    if (!root) return 0;
    // Parent 0 marks the root, which BuildNodes relies on to leave it unlinked.
    root->parentId = 0;

    // Records reached from the root are parsed in the order they are reached (the outcome of
    // repeated passes until nothing changes, without the passes).
    NodeRecord** queue = static_cast<NodeRecord**>(Memory::ThreadStackAlloc(nodeCount * sizeof(NodeRecord*)));
    uint32_t head = 0, tail = 0;
    queue[tail++] = root;
    while (head < tail) {
        NodeRecord* r = queue[head++];
        // Example: edges (0,4), (7,4) and (4,9) make 4 the root. Visiting 4 skips 0 as its parent
        // and takes 7 and 9 as children, so its childCount becomes 2. Visiting 7 finds only 4, its
        // own parent, and adds nothing.
        for (uint32_t e = 0; e < edgeCount; ++e) {
            int other;
            if (edges[e].a == r->id) other = edges[e].b;
            else if (edges[e].b == r->id) other = edges[e].a;
            else continue;
            if (other == r->parentId) continue;
            NodeRecord* child = Find(other);
            // Records already parsed are not taken again, and the tail test keeps the queue inside
            // its nodeCount entries.
            if (!child || child->parsed || tail >= nodeCount) continue;
            ++r->childCount;
            child->parentId = r->id;
            queue[tail++] = child;
        }
        r->parsed = true;
    }
    // The release names only a size, so it must repeat the size allocated above.
    Memory::ThreadStackFree(nodeCount * sizeof(NodeRecord*));
    return rootId;
}

zBTNode* zBTBuilder::BuildDecoratorNode(NodeRecord* record) {
    return zBTNodeDecorator::Make(reinterpret_cast<const Zozu::DecoratorNode*>(record->nodeAsset));
}

// Works in two passes because table order follows the id hash, not the tree: a parent may sit
// after its child, so linking waits until every node exists.
bool zBTBuilder::BuildNodes() {
    for (uint32_t i = 0; i < nodeCount; ++i) {
        NodeRecord& r = nodeRecords[i];
        zBTNode* node = nullptr;
        switch (r.nodeType) {
        case eNodeType_Sequence: node = MakeNode<zBTNodeSequence>(); break;
        case eNodeType_Selector:
            switch (reinterpret_cast<const Zozu::SelectorNode*>(r.nodeAsset)->selectorType) {
            case Zozu::SelectorNode::Priority: node = MakeNode<zBTNodePrioritySelector>(); break;
            case Zozu::SelectorNode::Probability: node = MakeNode<zBTNodeProbabilitySelector>(); break;
            // Any selector type other than priority or probability becomes a random selector.
            default: node = MakeNode<zBTNodeRandomSelector>(); break;
            }
            break;
        case eNodeType_Parallel: node = MakeNode<zBTNodeParallel>(); break;
        case eNodeType_Decorator: node = BuildDecoratorNode(&r); break;
        case eNodeType_Condition: node = MakeNode<zBTNodeCondition>(); break;
        case eNodeType_Action: node = MakeNode<zBTNodeAction>(); break;
        case eNodeType_Reference: node = MakeNode<zBTNodeReference>(); break;
        }
        if (!node) return false;
        node->recordId = r.id;
        node->childCount = r.childCount;
        if (r.childCount >= 1) {
            // Only the room for the child pointers is made here; the second pass fills it in.
            node->children = static_cast<zBTNode**>(xMemAlloc(Memory::GlobalHeapMain, static_cast<unsigned int>(r.childCount) * sizeof(zBTNode*), 0, eMemMgrTag_AI_BT));
            if (!node->children) return false;
        }
        if (!node->Setup(r.nodeAsset)) return false;
        r.node = node;
    }
    for (uint32_t i = 0; i < nodeCount; ++i) {
        NodeRecord& r = nodeRecords[i];
        if (r.parentId == 0) continue;
        NodeRecord* parent = Find(r.parentId);
        r.node->parent = parent->node;
        // The child's order is used directly as an index, so siblings must hold the values 0 to
        // childCount - 1, once each: 0, 1 and 2 for three children.
        parent->node->children[r.childOrder] = r.node;
    }
    return true;
}

zBT* zBTBuilder::Build(const Zozu::BehaviorTree* asset) {
    currentTreeID = asset->id;
    auto* tree = static_cast<zBT*>(xMemAlloc(Memory::GlobalHeapMain, sizeof(zBT), 0, eMemMgrTag_AI_BT));
    if (!tree) return nullptr;
    tree->id = asset->id;
    nodeCount = asset->sequenceNodes.count + asset->selectorNodes.count + asset->parallelNodes.count + asset->decoratorNodes.count +
                asset->actionNodes.count + asset->conditionNodes.count + asset->referenceNodes.count;
    if (nodeCount == 0) return nullptr;
    const size_t scratch = nodeCount * sizeof(NodeRecord);
    nodeRecords = static_cast<NodeRecord*>(Memory::ThreadStackAlloc(scratch));
    // Must come before ParseAsset, since Insert takes id 0 as the sign of a free slot.
    for (uint32_t i = 0; i < nodeCount; ++i) nodeRecords[i] = {};
    const int rootId = ParseAsset(asset);
    bool built = rootId != 0 && BuildNodes();
    if (built) {
        tree->root = Find(rootId)->node;
        tree->nodes = static_cast<zBTNode**>(xMemAlloc(Memory::GlobalHeapMain, nodeCount * sizeof(zBTNode*), 0, eMemMgrTag_AI_BT));
        built = tree->nodes != nullptr;
        // The pointers are copied out while the scratch table still exists; the list is in table
        // order, not tree order.
        for (uint32_t i = 0; built && i < nodeCount; ++i) tree->nodes[i] = nodeRecords[i].node;
        tree->nodeCount = static_cast<int>(nodeCount);
    }
    Memory::ThreadStackFree(scratch);
    nodeRecords = nullptr;
    return built ? tree : nullptr;
}
