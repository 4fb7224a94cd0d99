#pragma once
// The vertex a texture font writes into its immediate geometry: position, packed colour and texture
// coordinates, big-endian as the pipe reads vertex memory. It has the layout and the declaration of
// the game's coloured immediate vertex, so one immediate model serves both.

#include "Source/Shared/ByteOrder.h"

#include <cstdint>

namespace UI {

struct FontVertex {
    static constexpr uint32_t kVertexDeclHash = 0x6AA32ECB;

    BE<float> x, y, z;
    BE<uint32_t> color; ///< red in the highest byte, alpha in the lowest
    BE<float> tu, tv;
};
static_assert(sizeof(FontVertex) == 24);

} // namespace UI
