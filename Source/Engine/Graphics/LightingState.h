#pragma once
// What lights a 3-D renderable: its light kit, its light mask and the scene lights found for it.

#include <cstdint>

namespace Graphics {

struct LightKitData;

struct LightingState {
    /// Scene lights one renderable is lit by at most.
    static constexpr int kMaxPointSpot = 7;

    const LightKitData* kit = nullptr;
    uint16_t lightMask = 0; ///< lit only by lights whose mask shares a bit
    uint8_t pointSpotCount = 0;
    uint8_t pointSpotIdx[kMaxPointSpot] = {}; ///< scene indices of the lights found
    /// Static geometry in a light sector: the sector's scene-index table, and in `lightSector` four
    /// 8-bit slots into it, the lowest byte first, 0xFF ending the list. Null for other geometry.
    const uint8_t* lightSectorIndices = nullptr;
    uint32_t lightSector = 0;
};

} // namespace Graphics
