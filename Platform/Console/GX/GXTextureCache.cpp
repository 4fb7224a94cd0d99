#include "Platform/Console/GX/GXTextureCache.h"

#include "Platform/Console/GX/GXState.h"
#include "Platform/Console/GX/GXTexFormat.h"

#include <cstdlib>
#include <cstring>

namespace GXInternal {
namespace {

struct CacheEntry {
    bool valid = false;
    uint8_t* texels = nullptr; // host memory of the pipe, kept and reused
    size_t capacity = 0;
    uint8_t* repeated = nullptr;
    size_t repeatedCapacity = 0;
    DecodedTexture decoded = {};
};
CacheEntry gCache[GX_MAX_TEXMAP];

// Makes `buffer` hold at least `bytes`, keeping it when it does already; false when it cannot grow.
bool GrowCacheBuffer(uint8_t*& buffer, size_t& capacity, size_t bytes) {
    if (bytes <= capacity) return true;
    void* grown = std::realloc(buffer, bytes);
    if (!grown) return false;
    buffer = static_cast<uint8_t*>(grown);
    capacity = bytes;
    return true;
}

} // namespace

const DecodedTexture* DecodedMap(uint32_t map) {
    if (map >= GX_MAX_TEXMAP || !Pipe().texMapLoaded[map]) return nullptr;
    CacheEntry& e = gCache[map];
    if (e.valid) return &e.decoded;
    const GXTexObj& obj = Pipe().texMaps[map];
    if (!GrowCacheBuffer(e.texels, e.capacity, size_t{obj.width} * obj.height * 4) ||
        !GrowCacheBuffer(e.repeated, e.repeatedCapacity, size_t{obj.width + 1u} * (obj.height + 1u) * 4)) {
        return nullptr;
    }
    GXTex::Decode(static_cast<const uint8_t*>(obj.image), obj.width, obj.height, obj.format, e.texels);
    const size_t row = size_t{obj.width} * 4;
    for (uint32_t y = 0; y <= obj.height; ++y) {
        uint8_t* to = e.repeated + y * (row + 4);
        const uint8_t* from = e.texels + (y % obj.height) * row;
        std::memcpy(to, from, row);
        std::memcpy(to + row, from, 4);
    }
    e.decoded = {e.texels, obj.width, obj.height, e.repeated};
    e.valid = true;
    return &e.decoded;
}

void InvalidateDecodedMap(uint32_t map) {
    if (map < GX_MAX_TEXMAP) gCache[map].valid = false;
}

void InvalidateDecodedTextures() {
    for (CacheEntry& e : gCache) e.valid = false;
}

} // namespace GXInternal
