#pragma once
// The group filter: which pairs of collidables may touch.
//
// A collidable's filter info is one 32-bit word:
//   bits 0-4    layer (0-31)
//   bits 5-9    sub-system id (0-31)
//   bits 10-14  sub-system id it does not collide with (0-31)
//   bits 16-31  system group (0 = none)
// Two collidables in the same non-zero system group (the parts of one ragdoll or machine) decide by
// their sub-system ids alone: they touch unless either one's sub-system id is the other's "does not
// collide with" id; their layers are not consulted. Every other pair touches when the layer table
// enables the pair of their layers. A new filter enables every layer pair.

#include "Platform/Physics/PhysicsReferenced.h"

#include <cstdint>

namespace PhysicsKit {

constexpr int kLayerCount = 32;

class PhysicsFilter : public PhysicsReferenced {
public:
    static PhysicsFilter* create() { return new PhysicsFilter(); }

    /// Enables (disables) every pair of a layer in `layersA` with a layer in `layersB`, both ways.
    void enableCollisionsUsingBitfield(uint32_t layersA, uint32_t layersB);
    void disableCollisionsUsingBitfield(uint32_t layersA, uint32_t layersB);
    void enableCollisionsBetween(int layerA, int layerB);
    void disableCollisionsBetween(int layerA, int layerB);

    bool isCollisionEnabled(uint32_t infoA, uint32_t infoB) const;
    bool isLayerPairEnabled(int layerA, int layerB) const;

    /// A system group no collidable has had from this filter: 1, 2, ... Past 65535 it reports the
    /// exhaustion once and answers 0 (no group).
    int getNewSystemGroup();

    /// The filter info of a layer, system group and sub-system ids (each masked to its field).
    static uint32_t calcFilterInfo(int layer, int systemGroup = 0, int subSystemId = 0, int subSystemDontCollideWith = 0);
    static int layerOf(uint32_t info) { return static_cast<int>(info & 31u); }
    static int systemGroupOf(uint32_t info) { return static_cast<int>(info >> 16); }
    static int subSystemIdOf(uint32_t info) { return static_cast<int>((info >> 5) & 31u); }
    static int subSystemDontCollideWithOf(uint32_t info) { return static_cast<int>((info >> 10) & 31u); }

private:
    PhysicsFilter();

    uint32_t pairs_[kLayerCount];
    int nextSystemGroup_ = 1;
};

} // namespace PhysicsKit
