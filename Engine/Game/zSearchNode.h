#pragma once
// One slot of an A* node table: the map node it stands for, its costs, its list state and the
// links of the search tree and of the found path.

#include <cstdint>

struct zSearchMapLink;
struct zSearchMapNode;

struct zSearchNode {
    static constexpr uint32_t kOpen = 1;
    static constexpr uint32_t kClosed = 2;

    zSearchMapNode* mapNode; ///< null = empty slot
    float f;                 ///< estimate: g + h
    float g;                 ///< cost from the start
    float h;                 ///< heuristic to the goal
    uint32_t flags;
    uint8_t userData[16];    ///< owned by the link-cost calculator
    zSearchNode* parent;
    zSearchNode* pathNext;
    zSearchMapLink* pathLink; ///< link from this node to pathNext
};
