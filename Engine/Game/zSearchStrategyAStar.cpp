/*
 * Runs an A* search in small steps over a table with one slot per map node. Prepare clears the
 * table, enters the map's nodes and opens the start; each Step then expands the cheapest open node
 * until the goal is popped or the open list runs dry. On success BuildPath turns the parent chain
 * round, and GetPath copies it out. The heap holds pointers into the table, so the table must stay
 * in place while a search runs.
 */
#include "Engine/Game/zSearchStrategyAStar.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zBTFactory.h"
#include "Engine/Game/zSearchMapLinkCostCalculator.h"

#include <cstring>

namespace {

/// A block for one of the strategy's arrays. The node table's host pointers make it larger than the
/// factory's largest block, so a block the factory cannot hold comes from scene memory and goes with
/// the scene.
void* AllocateArray(unsigned int bytes) {
    if (bytes <= gDefaultFactoryFormat[kFactoryClassCount - 1]) return zBTFactory::Allocate(bytes);
    return xMemAlloc(Memory::GlobalHeapMain, bytes, 0, eMemMgrTag_AI_Search);
}

} // namespace

zSearchStrategyAStar* zSearchStrategyAStar::CreateFromFactory() {
    zSearchStrategyAStar* astar = zBTFactory::Create<zSearchStrategyAStar>();
    if (!astar) return nullptr;
    astar->open.heapType = eHeapType_Min;
    astar->open.heapArray = static_cast<SearchNode**>(AllocateArray(kTableSize * sizeof(SearchNode*)));
    astar->searchNodes = static_cast<SearchNode*>(AllocateArray(kTableSize * sizeof(SearchNode)));
    if (!astar->open.heapArray || !astar->searchNodes) {
        astar->Cleanup();
        zBTFactory::Destroy(astar);
        return nullptr;
    }
    astar->open.maxHeapSize = kTableSize;
    astar->maxNodes = kTableSize;
    return astar;
}

void zSearchStrategyAStar::Cleanup() {
    zBTFactory::Destroy(searchNodes);
    zBTFactory::Destroy(open.heapArray);
    searchNodes = nullptr;
    open.heapArray = nullptr;
    open.heapSize = open.maxHeapSize = 0;
    maxNodes = 0;
}

int zSearchStrategyAStar::FindMatchingNodeIndex(int id) const {
    if (maxNodes <= 0) return -1;
    // The mask only picks where probing starts: with 160 slots, id 40 gives 40 & 159 = 8. The walk
    // then wraps past the last slot and covers the whole table, so an absent id costs a full lap.
    const int first = id & (maxNodes - 1);
    int slot = first;
    do {
        if (searchNodes[slot].mapNode && searchNodes[slot].mapNode->id == id) return slot;
        slot = slot + 1 == maxNodes ? 0 : slot + 1;
    } while (slot != first);
    return -1;
}

void zSearchStrategyAStar::Prepare(zSearchMap* mapIn, zSearchMapNode* start, zSearchMapNode* goalIn) {
    map = mapIn;
    goal = goalIn;
    pathStart = nullptr;
    open.Clear();
    // Set before the checks, so that each early return leaves a finished search without a path.
    isDone = true;
    if (maxNodes <= 0 || !searchNodes) return;
    std::memset(searchNodes, 0, static_cast<size_t>(maxNodes) * sizeof(SearchNode));
    // A map the table cannot hold is refused: a node without a slot could not be costed or found.
    if (!map || map->nodeCount > maxNodes || map->nodeCount < 0) return;
    for (int32_t n = 0; n < map->nodeCount; ++n) {
        zSearchMapNode* node = &map->nodes[n];
        // The node count check above guarantees a free slot, without which the probe below would
        // never end.
        int slot = node->id & (maxNodes - 1);
        while (searchNodes[slot].mapNode) slot = slot + 1 == maxNodes ? 0 : slot + 1;
        searchNodes[slot].mapNode = node;
    }
    const int startIndex = start ? FindMatchingNodeIndex(start->id) : -1;
    // A node of another map may carry the same id, so the pointer is compared as well.
    if (startIndex < 0 || searchNodes[startIndex].mapNode != start) return;
    isDone = false;
    SearchNode& s = searchNodes[startIndex];
    s.g = 0.0f;
    s.h = Heuristic(start);
    s.f = s.g + s.h;
    s.flags |= SearchNode::kOpen;
    open.Push(&s);
}

void zSearchStrategyAStar::Step() {
    if (isDone) return;
    SearchNode* popped = open.Pop();
    if (!popped) {
        isDone = true;
        return;
    }
    popped->flags &= ~SearchNode::kOpen;
    // The goal is tested when popped, not when first reached, since a cheaper way to it may still
    // be waiting in the open list.
    if (popped->mapNode == goal) {
        BuildPath(popped);
        isDone = true;
        return;
    }
    zSearchMapNode* from = popped->mapNode;
    for (int32_t l = 0; l < from->linkCount; ++l) {
        zSearchMapLink* link = &from->links[l];
        const int index = link->target ? FindMatchingNodeIndex(link->target->id) : -1;
        if (index < 0) continue;
        SearchNode* nb = &searchNodes[index];
        const float cost = costCalculator ? costCalculator->CalculateCost(map, from, link, popped->userData, nb->userData) : 0.0f;
        if (cost == zSearchMapLinkCostCalculator::kImpassable) continue;
        const float g = popped->g + cost;
        if (nb->flags & SearchNode::kClosed) {
            // Closed is not final: with a heuristic that is not consistent, a node can be expanded
            // before its cheapest way is known, so a lower g reopens it.
            if (!(g < nb->g)) continue;
            nb->g = g;
            nb->f = g + nb->h;
            nb->parent = popped;
            nb->flags = (nb->flags & ~SearchNode::kClosed) | SearchNode::kOpen;
            open.Push(nb);
        } else if (nb->flags & SearchNode::kOpen) {
            if (!(g < nb->g)) continue;
            nb->g = g;
            nb->f = g + nb->h;
            nb->parent = popped;
            // f has just dropped while nb sits in the heap, so it must move up to keep the
            // min-heap in order; a second Push would list it twice.
            open.Promote(nb);
        } else {
            nb->g = g;
            nb->h = Heuristic(nb->mapNode);
            nb->f = g + nb->h;
            nb->parent = popped;
            nb->flags |= SearchNode::kOpen;
            open.Push(nb);
        }
    }
    popped->flags |= SearchNode::kClosed;
}

void zSearchStrategyAStar::BuildPath(SearchNode* goalNode) {
    goalNode->pathNext = nullptr;
    goalNode->pathLink = nullptr;
    SearchNode* child = goalNode;
    // A parent chain is a tree over at most maxNodes nodes; the bound guards a corrupted one.
    for (int32_t guard = 0; child->parent && guard < maxNodes; ++guard) {
        SearchNode* parent = child->parent;
        parent->pathNext = child;
        parent->pathLink = nullptr;
        // The search keeps a node's parent but not the link it took, so the link is looked up
        // again by its target.
        for (int32_t l = 0; l < parent->mapNode->linkCount; ++l)
            if (parent->mapNode->links[l].target == child->mapNode) {
                parent->pathLink = &parent->mapNode->links[l];
                break;
            }
        child = parent;
    }
    pathStart = child;
}

void zSearchStrategyAStar::Reset() {
    isDone = false;
    pathStart = nullptr;
}

void zSearchStrategyAStar::GetPath(zSearchPath& path) {
    if (!isDone || !pathStart) return;
    path.tail = -1;
    path.completePath = false;
    path.map = map;
    const SearchNode* node = pathStart;
    while (node && path.tail + 1 < zSearchPath::kMaxSteps) {
        ++path.tail;
        path.path[path.tail] = {node->mapNode, node->pathLink};
        node = node->pathNext;
    }
    // Null here means the goal was copied too; a path longer than kMaxSteps stops early and stays
    // marked incomplete.
    path.completePath = node == nullptr;
}
