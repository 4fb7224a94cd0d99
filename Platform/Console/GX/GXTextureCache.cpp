#include "Platform/Console/GX/GXTextureCache.h"

#include "Platform/Console/GX/GXState.h"
#include "Platform/Console/GX/GXTexFormat.h"

#include <cstdlib>

namespace GXInternal {
namespace {

struct CacheEntry {
    bool valid = false;
    uint8_t* texels = nullptr; // host memory of the pipe, kept and reused
    size_t capacity = 0;
    DecodedTexture decoded = {};
};
CacheEntry gCache[GX_MAX_TEXMAP];

} // namespace

const DecodedTexture* DecodedMap(uint32_t map) {
    if (map >= GX_MAX_TEXMAP || !Pipe().texMapLoaded[map]) return nullptr;
    CacheEntry& e = gCache[map];
    if (e.valid) return &e.decoded;
    const GXTexObj& obj = Pipe().texMaps[map];
    const size_t bytes = size_t{obj.width} * obj.height * 4;
    if (bytes > e.capacity) {
        void* grown = std::realloc(e.texels, bytes);
        if (!grown) return nullptr;
        e.texels = static_cast<uint8_t*>(grown);
        e.capacity = bytes;
    }
    GXTex::Decode(static_cast<const uint8_t*>(obj.image), obj.width, obj.height, obj.format, e.texels);
    e.decoded = {e.texels, obj.width, obj.height};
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
