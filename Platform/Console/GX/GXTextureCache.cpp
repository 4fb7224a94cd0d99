#include "Platform/Console/GX/GXTextureCache.h"

#include "Platform/Console/GX/GXState.h"
#include "Platform/Console/GX/GXTexFormat.h"
#include "Platform/Console/GX/GXWorkers.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace GXInternal {
namespace {

// One decoded texture: host memory of the pipe, kept and reused. It keeps a copy of the bytes it was
// decoded from, so that a map loaded again with the same texture (a frame's text, drawn between other
// textures, or a picture the game did not change) takes its texels without decoding them anew.
struct Decoding {
    // The texture decoded: what the texels follow from besides its bytes.
    const void* image = nullptr;
    uint32_t width = 0, height = 0;
    GXTexFmt format = GX_TF_I4;
    int levels = 0;
    uint8_t* source = nullptr;
    size_t sourceBytes = 0, sourceCapacity = 0;

    DecodedTexture decoded = {};
    uint8_t* texels = nullptr;
    size_t capacity = 0;
    uint8_t* repeated = nullptr;
    size_t repeatedCapacity = 0;
    bool held = false;    // handed to draws recorded for the workers and not finished yet
    uint64_t lastUse = 0; // when a map last took it
    Decoding* next = nullptr;
};

// Textures decoded at most kept for their next use; more only while draws hold them.
constexpr int kKeptDecodings = 32;

Decoding* gDecodings = nullptr; // every decoding made
int gDecodingCount = 0;
uint64_t gUses = 0;
Decoding* gMapDecoding[GX_MAX_TEXMAP] = {}; // each map's texels, null until a draw samples it
bool gAnyHeld = false;

// A decode in parts of tile rows, each with its lines of the repeated texels.
struct DecodeJob {
    const GXTexObj* obj;
    Decoding* into;
    uint32_t tileRows; // a part's
};

void DecodePart(void* job, int index, PixelBatch&) {
    const DecodeJob& j = *static_cast<const DecodeJob*>(job);
    const GXTexObj& obj = *j.obj;
    const uint32_t tileHeight = GXTex::FormatTile(obj.format).height;
    const uint32_t first = static_cast<uint32_t>(index) * j.tileRows;
    const uint32_t end = first + j.tileRows < GXTex::TileRows(obj.height, obj.format) ? first + j.tileRows : GXTex::TileRows(obj.height, obj.format);
    GXTex::DecodeTileRows(static_cast<const uint8_t*>(obj.image), obj.width, obj.height, obj.format, j.into->texels, first, end);
    const size_t row = size_t{obj.width} * 4;
    const uint32_t lastLine = end * tileHeight < obj.height ? end * tileHeight : obj.height;
    for (uint32_t y = first * tileHeight; y < lastLine; ++y) {
        uint8_t* to = j.into->repeated + y * (row + 4);
        const uint8_t* from = j.into->texels + y * row;
        std::memcpy(to, from, row);
        std::memcpy(to + row, from, 4);
    }
}

// Lines a part of a decode takes at least: smaller parts cost more to hand out than they save.
constexpr uint32_t kDecodePartLines = 16;

uint32_t HalfOf(uint32_t v) { return v > 1 ? v / 2 : 1; }

// The levels a map's texture object reads: the base level alone unless it is mipmapped; then each
// level in its LOD range, as long as the levels halve.
int LevelsOf(const GXTexObj& obj) {
    if (!obj.mipmap || !(obj.maxLod > 0.0f)) return 1;
    const float top = obj.maxLod < kMaxTexLevels - 1 ? std::ceil(obj.maxLod) : float{kMaxTexLevels - 1};
    int levels = 1;
    for (uint32_t w = obj.width, h = obj.height; levels <= static_cast<int>(top) && (w > 1 || h > 1); ++levels) {
        w = HalfOf(w);
        h = HalfOf(h);
    }
    return levels;
}

// Texel bytes of the levels, all decoded.
size_t DecodedBytes(const GXTexObj& obj, int levels) {
    size_t bytes = 0;
    for (uint32_t l = 0, w = obj.width, h = obj.height; l < static_cast<uint32_t>(levels); ++l, w = HalfOf(w), h = HalfOf(h))
        bytes += size_t{w} * h * 4;
    return bytes;
}

// The levels after the base level (decoded already into `texels`), each from its place in the image
// after the ones before it, each decoded after the one before it.
void DecodeSmallerLevels(const GXTexObj& obj, uint8_t* texels, DecodedTexture& d) {
    const uint8_t* from = static_cast<const uint8_t*>(obj.image);
    d.level[0] = {texels, obj.width, obj.height};
    for (int l = 1; l < d.levels; ++l) {
        const DecodedLevel& above = d.level[l - 1];
        from += GXTex::LevelBytes(above.width, above.height, obj.format);
        texels += size_t{above.width} * above.height * 4;
        d.level[l] = {texels, HalfOf(above.width), HalfOf(above.height)};
        GXTex::Decode(from, d.level[l].width, d.level[l].height, obj.format, texels);
    }
}

// Bytes of the texture's image that its levels take.
size_t SourceBytes(const GXTexObj& obj, int levels) {
    size_t bytes = 0;
    for (uint32_t l = 0, w = obj.width, h = obj.height; l < static_cast<uint32_t>(levels); ++l, w = HalfOf(w), h = HalfOf(h))
        bytes += GXTex::LevelBytes(w, h, obj.format);
    return bytes;
}

// Makes `buffer` hold at least `bytes`, keeping it when it does already; false when it cannot grow.
bool GrowCacheBuffer(uint8_t*& buffer, size_t& capacity, size_t bytes) {
    if (bytes <= capacity) return true;
    void* grown = std::realloc(buffer, bytes);
    if (!grown) return false;
    buffer = static_cast<uint8_t*>(grown);
    capacity = bytes;
    return true;
}

bool Decodes(const Decoding& d, const GXTexObj& obj, int levels) {
    return d.image == obj.image && d.width == obj.width && d.height == obj.height && d.format == obj.format && d.levels == levels;
}

// The decoding of this texture whose bytes are still those it was decoded from, if there is one.
Decoding* Unchanged(const GXTexObj& obj, int levels, size_t bytes) {
    for (Decoding* d = gDecodings; d; d = d->next)
        if (Decodes(*d, obj, levels)) return d->sourceBytes == bytes && std::memcmp(d->source, obj.image, bytes) == 0 ? d : nullptr;
    return nullptr;
}

// Memory to decode the texture into: an earlier decoding of it that no draw holds, else the one
// used longest ago that no draw holds once enough are kept, else a new one.
Decoding* Room(const GXTexObj& obj, int levels) {
    Decoding* oldest = nullptr;
    for (Decoding* d = gDecodings; d; d = d->next) {
        if (Decodes(*d, obj, levels)) {
            if (!d->held) return d;
            d->image = nullptr; // the draws keep its texels; the texture's new ones go elsewhere
        }
        if (!d->held && (!oldest || d->lastUse < oldest->lastUse)) oldest = d;
    }
    if (oldest && gDecodingCount >= kKeptDecodings) return oldest;
    void* room = std::malloc(sizeof(Decoding));
    if (!room) return oldest;
    Decoding* d = new (room) Decoding;
    d->next = gDecodings;
    gDecodings = d;
    ++gDecodingCount;
    return d;
}

// Decodes the texture into `d`; false when its memory cannot grow.
bool Decode(const GXTexObj& obj, int levels, size_t bytes, Decoding& d) {
    d.image = nullptr;
    if (!GrowCacheBuffer(d.source, d.sourceCapacity, bytes) || !GrowCacheBuffer(d.texels, d.capacity, DecodedBytes(obj, levels)) ||
        !GrowCacheBuffer(d.repeated, d.repeatedCapacity, size_t{obj.width + 1u} * (obj.height + 1u) * 4)) {
        return false;
    }
    const uint32_t tileHeight = GXTex::FormatTile(obj.format).height;
    DecodeJob job = {&obj, &d, (kDecodePartLines + tileHeight - 1) / tileHeight};
    const uint32_t tileRows = GXTex::TileRows(obj.height, obj.format);
    RunJob(static_cast<int>((tileRows + job.tileRows - 1) / job.tileRows), DecodePart, &job);
    // The last line of the repeated texels is the first again.
    const size_t row = size_t{obj.width} * 4;
    uint8_t* last = d.repeated + obj.height * (row + 4);
    std::memcpy(last, d.repeated, row + 4);
    d.decoded = {d.texels, obj.width, obj.height, d.repeated, levels, {}};
    DecodeSmallerLevels(obj, d.texels, d.decoded);
    std::memcpy(d.source, obj.image, bytes);
    d.sourceBytes = bytes;
    d.image = obj.image;
    d.width = obj.width;
    d.height = obj.height;
    d.format = obj.format;
    d.levels = levels;
    return true;
}

} // namespace

const DecodedTexture* DecodedMap(uint32_t map) {
    if (map >= GX_MAX_TEXMAP || !Pipe().texMapLoaded[map]) return nullptr;
    Decoding*& taken = gMapDecoding[map];
    if (!taken) {
        const GXTexObj& obj = Pipe().texMaps[map];
        const int levels = LevelsOf(obj);
        const size_t bytes = SourceBytes(obj, levels);
        Decoding* d = Unchanged(obj, levels, bytes);
        if (!d) {
            d = Room(obj, levels);
            if (!d || !Decode(obj, levels, bytes, *d)) return nullptr;
        }
        taken = d;
    }
    taken->lastUse = ++gUses;
    if (Workers() > 1) {
        taken->held = true;
        gAnyHeld = true;
    }
    return &taken->decoded;
}

void InvalidateDecodedMap(uint32_t map) {
    if (map < GX_MAX_TEXMAP) gMapDecoding[map] = nullptr;
}

void InvalidateDecodedTextures() {
    for (Decoding*& d : gMapDecoding) d = nullptr;
}

void ReleaseDecodedTextures() {
    if (!gAnyHeld) return;
    for (Decoding* d = gDecodings; d; d = d->next) d->held = false;
    gAnyHeld = false;
}

} // namespace GXInternal
