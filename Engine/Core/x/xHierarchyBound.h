#pragma once
// A two-level bound of a character: one master sphere around the body and smaller spheres tied to
// bones, each tagged with a user value. The owner keeps the centres current from the skeleton.

#include "Engine/Core/x/xMath3.h"

#include <cstdint>

struct xHierarchyNode {
    xSphere sphere;
    uint16_t userData;
    int8_t bone;
};
static_assert(sizeof(xHierarchyNode) == 20);

struct xHierarchyBound {
    xSphere master;
    xHierarchyNode* nodes;
    uint8_t count;    ///< nodes in use
    uint8_t maxCount; ///< nodes allocated
    int8_t masterBone;
};

/// One 12-byte entry of an initial-data table; a bone below -1 ends the table.
struct xHierarchyBoundInitData {
    int8_t bone;
    uint8_t reserved[3];
    float radius;
    uint16_t userData;
    uint8_t reserved2[2];
};
static_assert(sizeof(xHierarchyBoundInitData) == 12);

/// Sizes the bound for the table's entries plus `extra` and takes `memory` (used as is) or a new
/// zero-filled array of the scene's memory level; returns the node storage size in bytes. The
/// count is capped at 255 (the largest a bound can hold).
int xHierarchyBoundSetup(xHierarchyBound* bound, const xHierarchyBoundInitData* initData, int extra, void* memory);
/// The same for `count` nodes.
int xHierarchyBoundSetup(xHierarchyBound* bound, int count, void* memory);
/// Fills the nodes from the table (radii scaled), zeroes the rest and sets the master sphere.
void xHierarchyBoundInit(xHierarchyBound* bound, const xHierarchyBoundInitData* initData, float masterRadius, int8_t masterBone, float scale);
