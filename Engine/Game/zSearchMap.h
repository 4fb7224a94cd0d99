#pragma once
// The graphs path searches run over: one node per walkable piece (a wall net's triangle, or a
// group's wall net) with its outgoing links, and the path a finished search hands back.

#include <cstdint>

class xBase;
struct zSearchMapNode;

/// An outgoing link of a node; `linkData` is the nav link it stands for, null for plain adjacency.
struct zSearchMapLink {
    zSearchMapNode* target;
    xBase* linkData;
};

/// A node: its id (triangle or wall-net index) and its links, ordered by target index.
struct zSearchMapNode {
    int32_t id;
    int32_t linkCount;
    zSearchMapLink* links;
};

/// The graph of one wall net or wall-net group; the source's base type tells which.
struct zSearchMap {
    uint64_t id;
    int32_t nodeCount;
    zSearchMapNode* nodes;
    xBase* source;
};

/// A found path's first steps, each with the link taken to the next step (null on the goal step).
struct zSearchPath {
    static constexpr int kMaxSteps = 32;
    struct Step {
        zSearchMapNode* node;
        zSearchMapLink* link;
    };

    zSearchMap* map = nullptr;
    int32_t tail = -1; ///< index of the last step; -1 = empty
    Step path[kMaxSteps] = {};
    bool completePath = false;
};
