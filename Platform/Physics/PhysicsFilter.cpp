/*
 * Decides whether two filter infos may collide and hands out system groups. The layer table holds
 * one 32-bit row per layer, with a bit for each partner layer. Changes go through the two bitfield
 * methods, which write both rows of a pair, so a lookup may read just one of them.
 */
#include "Platform/Physics/PhysicsFilter.h"

#include "Platform/Console/OS/OS.h"

namespace PhysicsKit {

PhysicsFilter::PhysicsFilter() {
    for (uint32_t& row : pairs_) {
        row = 0xFFFFFFFFu;
    }
}

void PhysicsFilter::enableCollisionsUsingBitfield(uint32_t layersA, uint32_t layersB) {
    for (int i = 0; i < kLayerCount; ++i) {
        if ((layersA >> i) & 1u) {
            // With layersA 0b001 and layersB 0b110, row 0 gains bits 1 and 2 here, and rows 1 and
            // 2 gain bit 0 below.
            pairs_[i] |= layersB;
        }
        if ((layersB >> i) & 1u) {
            pairs_[i] |= layersA;
        }
    }
}

void PhysicsFilter::disableCollisionsUsingBitfield(uint32_t layersA, uint32_t layersB) {
    for (int i = 0; i < kLayerCount; ++i) {
        if ((layersA >> i) & 1u) {
            pairs_[i] &= ~layersB;
        }
        if ((layersB >> i) & 1u) {
            pairs_[i] &= ~layersA;
        }
    }
}

void PhysicsFilter::enableCollisionsBetween(int layerA, int layerB) {
    enableCollisionsUsingBitfield(1u << (layerA & 31), 1u << (layerB & 31));
}

void PhysicsFilter::disableCollisionsBetween(int layerA, int layerB) {
    disableCollisionsUsingBitfield(1u << (layerA & 31), 1u << (layerB & 31));
}

bool PhysicsFilter::isLayerPairEnabled(int layerA, int layerB) const {
    return ((pairs_[layerA & 31] >> (layerB & 31)) & 1u) != 0;
}

bool PhysicsFilter::isCollisionEnabled(uint32_t infoA, uint32_t infoB) const {
    const int group = systemGroupOf(infoA);
    if (group != 0 && group == systemGroupOf(infoB)) {
        // Two members of a group that both keep the default ids of 0 exclude each other.
        return subSystemIdOf(infoA) != subSystemDontCollideWithOf(infoB) &&
               subSystemIdOf(infoB) != subSystemDontCollideWithOf(infoA);
    }
    return isLayerPairEnabled(layerOf(infoA), layerOf(infoB));
}

int PhysicsFilter::getNewSystemGroup() {
    if (nextSystemGroup_ > 0xFFFF) {
        if (nextSystemGroup_ == 0x10000) {
            OSReport("physics: every system group is in use\n");
            // Stepping past 0x10000 silences later reports, and the counter then stays put.
            ++nextSystemGroup_;
        }
        return 0;
    }
    return nextSystemGroup_++;
}

uint32_t PhysicsFilter::calcFilterInfo(int layer, int systemGroup, int subSystemId, int subSystemDontCollideWith) {
    // Layer 3, group 2, id 1 and excluded id 4 give 0x20000 + 0x1000 + 0x20 + 3 = 0x21023.
    return (static_cast<uint32_t>(systemGroup & 0xFFFF) << 16) | (static_cast<uint32_t>(subSystemDontCollideWith & 31) << 10) |
           (static_cast<uint32_t>(subSystemId & 31) << 5) | static_cast<uint32_t>(layer & 31);
}

} // namespace PhysicsKit
