#pragma once
// A behaviour tree built from its asset record: the root and every node, in scene memory, shared
// by every client that runs it.

#include <cstdint>

class zBTNode;

struct zBT {
    uint64_t id;
    zBTNode* root;
    zBTNode** nodes;
    int nodeCount;
};
