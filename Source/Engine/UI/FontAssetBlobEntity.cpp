/*
 * Checks a glyph blob and exposes its tables through an entity that points into the blob without
 * copying it. Create runs Check before it allocates the entity, then Resolve sets the pointers;
 * ReplaceAsset does the same two steps for a new blob. Lookups go from code point through the map
 * to a glyph index, which also selects the texture rectangle. Since nothing is copied, the blob
 * must outlive the pointers taken from it.
 */
#include "Source/Engine/UI/FontAssetBlobEntity.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Engine/World/EntityHandleBase.h"

#include <new>

namespace UI {

namespace {
constexpr uint32_t kGlyphAssetTid = Util::RTTID_IndexOfName("FontAssetBlob");
}

const char* FontAssetAssetHeader::Check(const void* header, uint64_t size) {
    if (!header || size < sizeof(FontAssetAssetHeader)) return "the glyph asset is shorter than its 16-byte header";
    const auto* h = static_cast<const FontAssetAssetHeader*>(header);
    // The sums are 64-bit so that large offsets cannot wrap past the size tests. A map of 100
    // entries ends at 16 + 200 = 216; 50 glyphs placed there, at 12 + 16 bytes each, end at 1616.
    const uint64_t mapEnd = sizeof(FontAssetAssetHeader) + 2ull * h->glyphMapCount;
    if (mapEnd > size) return "its glyph map runs past the blob's end";
    const uint64_t glyphsEnd = uint64_t{h->glyphArrayOffset} + uint64_t{h->glyphCount} * (sizeof(Glyph) + sizeof(GlyphUV));
    if (glyphsEnd > size) return "its glyphs or their texture rectangles run past the blob's end";
    if (h->fontHeight == 0) return "its line height is 0";
    return nullptr;
}

World::Entity* FontAssetAssetHeader::Create(World::EntityHandleBase* h, void* data) {
    const World::BlobSpan span = World::BlobSpan::Of(h);
    if (const char* fault = Check(data, span.From(data))) return static_cast<World::Entity*>(World::RefuseCreate(h, "glyph asset: %s", fault));
    void* block = World::AllocEntityBlock(h, sizeof(FontAssetBlobEntity), eMemMgrTag_UI);
    if (!block) return nullptr;
    auto* e = new (block) FontAssetBlobEntity;
    e->handle = h;
    e->typeID = kGlyphAssetTid;
    e->Resolve(static_cast<const FontAssetAssetHeader*>(data));
    return e;
}

void FontAssetBlobEntity::Resolve(const FontAssetAssetHeader* header) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(header);
    glyph = reinterpret_cast<const Glyph*>(bytes + header->glyphArrayOffset);
    glyphSize = header->glyphCount;
    // The rectangles start right after the last glyph, so glyph and glyphSize must be set first.
    glyphUV = reinterpret_cast<const GlyphUV*>(glyph + glyphSize);
    glyphMap = reinterpret_cast<const BE<uint16_t>*>(header + 1);
    glyphMapSize = header->glyphMapCount;
    fontHeight = header->fontHeight;
    maxAscent = header->maxGlyphAscent;
}

bool FontAssetBlobEntity::ReplaceAsset(const World::Asset*, const World::Asset* newAsset) {
    // The check comes before any field is touched, so a refused blob leaves the old tables in use.
    // After a successful swap, Glyph pointers obtained earlier still point into the old blob.
    if (const char* fault = FontAssetAssetHeader::Check(newAsset, World::BlobSpan::Of(handle).From(newAsset))) {
        OSReport("glyph asset 0x%016llX keeps its old blob: %s\n", static_cast<unsigned long long>(handle->blobUID), fault);
        return false;
    }
    Resolve(reinterpret_cast<const FontAssetAssetHeader*>(newAsset));
    return true;
}

void FontAssetBlobEntity::Deactivate() { World::DestroyEntity(this); }

int FontAssetBlobEntity::GlyphIndexOf(uint32_t codePoint) const {
    // Both steps are bounded: the code point by the map, then the mapped index by the glyph count.
    // With 50 glyphs, index 49 is accepted and 50 gives -1.
    if (codePoint >= static_cast<uint32_t>(glyphMapSize)) return -1;
    const uint16_t index = glyphMap[codePoint];
    // Map entries at or beyond the glyph count name nothing the asset holds.
    return index == kNoGlyph || index >= glyphSize ? -1 : index;
}

const Glyph* FontAssetBlobEntity::GlyphOf(uint32_t codePoint) const {
    const int index = GlyphIndexOf(codePoint);
    return index < 0 ? nullptr : &glyph[index];
}

} // namespace UI
