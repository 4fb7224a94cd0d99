/*
 * Reads and writes texture palettes in place, without allocating. TPLBind checks the whole file
 * once and only then fills the palette; TPLGet and TPLGetGXTexObjFromPalette rely on that and look
 * up offsets without checking them again, so the bytes must stay alive and unchanged while the
 * palette is in use. On the writing side, TPLSize gives the buffer size and TPLWrite fills it;
 * both follow the same layout helpers and must advance by the same steps.
 */
#include "Platform/Console/GX/TPL.h"

#include "Platform/Console/GX/GXTexture.h"
#include "Platform/Console/GX/GXTexFormat.h"
#include "Platform/Console/OS/OS.h"

#include <cmath>
#include <cstring>

namespace {

// The false result lets a failed check report and leave TPLBind in one statement.
bool Bad(const char* name, const char* why, uint32_t value) {
    OSReport("TPL: '%s' refused: %s (%u)\n", name, why, value);
    return false;
}

// Overlays the header on the file's bytes; its BE fields convert on access. The offset must
// already be known to be in range.
const TPLHeader* HeaderAt(const uint8_t* bytes, uint32_t offset) { return reinterpret_cast<const TPLHeader*>(bytes + offset); }

uint32_t TableOffset(const uint8_t* bytes) { return Shared::LoadBE<uint32_t>(bytes + 8); }

} // namespace

bool TPLBind(TPLPalette* palette, const void* data, uint32_t size, const char* name) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    *palette = {nullptr, 0, 0};
    // Must come first, since the checks after it read bytes 0 to 11. The palette was cleared
    // above, so after a refusal TPLGet returns null for it.
    if (size < kTPLHeaderBytes) return Bad(name, "shorter than its header", size);
    if (Shared::LoadBE<uint32_t>(bytes) != kTPLMagic) return Bad(name, "not a texture palette", Shared::LoadBE<uint32_t>(bytes));
    const uint32_t count = Shared::LoadBE<uint32_t>(bytes + 4);
    if (count == 0 || count > kTPLMaxImages) return Bad(name, "image count out of range", count);
    const uint32_t table = TableOffset(bytes);
    // table > size is tested before the subtraction, which would otherwise wrap. Dividing the room
    // left avoids multiplying count: size 100 and table 92 leave 8 / 4 = 2 entries, so a count of
    // 3 is refused.
    if (table < kTPLHeaderBytes || table > size || (size - table) / 4 < count) return Bad(name, "descriptor table outside the file", table);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = Shared::LoadBE<uint32_t>(bytes + table + 4 * i);
        if (at % 4 != 0 || at > size || size - at < kTPLImageHeaderBytes) return Bad(name, "image header outside the file", at);
        const TPLHeader* h = HeaderAt(bytes, at);
        const uint32_t format = h->format;
        if (!GXTex::IsKnownFormat(format)) return Bad(name, "unknown texture format", format);
        // The message packs both sizes into one number, width in the upper 16 bits: 2048 x 64 is
        // reported as 134217792.
        if (h->width == 0 || h->height == 0 || h->width > 1024 || h->height > 1024) return Bad(name, "image size out of range", uint32_t{h->width} << 16 | h->height);
        if (h->wrapS >= GX_MAX_TEXWRAPMODE || h->wrapT >= GX_MAX_TEXWRAPMODE) return Bad(name, "unknown wrap mode", i);
        if (h->minFilter > GX_LIN_MIP_LIN || h->magFilter > GX_LINEAR) return Bad(name, "unknown filter", i);
        if (!std::isfinite(h->lodBias.Get())) return Bad(name, "LOD bias not a number", i);
        // Eleven levels are what the largest size allows: 1024 halves to 1 in ten steps.
        if (h->levels == 0 || h->levels > 11) return Bad(name, "level count out of range", h->levels);
        const uint32_t data = h->dataOffset;
        // Covers all the levels, not just the base one; the last argument is the index of the
        // smallest level, 0 for a single level.
        const uint32_t need = GXGetTexBufferSize(h->width, h->height, format, h->levels > 1, static_cast<uint8_t>(h->levels - 1));
        if (data % 32 != 0 || data > size || size - data < need) return Bad(name, "texel data outside the file", data);
    }
    *palette = {bytes, size, count};
    return true;
}

const TPLHeader* TPLGet(const TPLPalette* palette, uint32_t id) {
    // A cleared or refused palette has null bytes, so this test has to precede any read through
    // them.
    if (!palette->bytes || id >= palette->imageCount) return nullptr;
    return HeaderAt(palette->bytes, Shared::LoadBE<uint32_t>(palette->bytes + TableOffset(palette->bytes) + 4 * id));
}

bool TPLGetGXTexObjFromPalette(const TPLPalette* palette, GXTexObj* obj, uint32_t id) {
    const TPLHeader* h = TPLGet(palette, id);
    if (!h) return false;
    const bool mipmap = h->levels > 1;
    GXInitTexObj(obj, palette->bytes + h->dataOffset, h->width, h->height, static_cast<GXTexFmt>(h->format.Get()),
                 static_cast<GXTexWrapMode>(h->wrapS), static_cast<GXTexWrapMode>(h->wrapT), mipmap);
    // The LOD range ends at the last level stored: 0 for one level, 3 for four.
    GXInitTexObjLOD(obj, static_cast<GXTexFilter>(h->minFilter), static_cast<GXTexFilter>(h->magFilter), 0.0f,
                    static_cast<float>(h->levels - 1), h->lodBias, false, false, GX_ANISO_1);
    return true;
}

namespace {
// Works for any nonzero a, not just powers of two: Align(45, 32) is 76 / 32 * 32 = 64.
uint32_t Align(uint32_t v, uint32_t a) { return (v + a - 1) / a * a; }
uint32_t FirstHeader(uint32_t count) { return Align(kTPLHeaderBytes + 4 * count, 4); }
// For two images the headers start at 12 + 8 = 20 and end at 84, so the texels start at 96.
uint32_t FirstData(uint32_t count) { return Align(FirstHeader(count) + kTPLImageHeaderBytes * count, 32); }
} // namespace

uint32_t TPLSize(const TPLImageSource* images, uint32_t count) {
    uint32_t size = FirstData(count);
    // The size is rounded up after each image, the last included, so the total is a multiple of
    // 32.
    for (uint32_t i = 0; i < count; ++i) size = Align(size + GXTex::LevelBytes(images[i].width, images[i].height, images[i].format), 32);
    return size;
}

void TPLWrite(const TPLImageSource* images, uint32_t count, uint8_t* out) {
    // Clears the header padding and the gaps left by alignment, so the same images give the same
    // file.
    std::memset(out, 0, TPLSize(images, count));
    Shared::StoreBE<uint32_t>(out, kTPLMagic);
    Shared::StoreBE<uint32_t>(out + 4, count);
    Shared::StoreBE<uint32_t>(out + 8, kTPLHeaderBytes);
    uint32_t data = FirstData(count);
    for (uint32_t i = 0; i < count; ++i) {
        const TPLImageSource& img = images[i];
        const uint32_t at = FirstHeader(count) + kTPLImageHeaderBytes * i;
        Shared::StoreBE<uint32_t>(out + kTPLHeaderBytes + 4 * i, at);
        TPLHeader* h = reinterpret_cast<TPLHeader*>(out + at);
        h->height = img.height;
        h->width = img.width;
        h->format = img.format;
        h->dataOffset = data;
        h->wrapS = img.wrapS;
        h->wrapT = img.wrapT;
        // One filter serves both directions, so it must not exceed GX_LINEAR: TPLBind refuses a
        // higher magFilter.
        h->minFilter = img.filter;
        h->magFilter = img.filter;
        h->lodBias = 0.0f;
        h->levels = 1;
        GXTex::Encode(img.rgba, img.width, img.height, img.format, out + data);
        // The same step as in TPLSize; if the two differed, texels could run past the buffer.
        data = Align(data + GXTex::LevelBytes(img.width, img.height, img.format), 32);
    }
}
