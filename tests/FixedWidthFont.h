#pragma once
// A fixed-width "DebugFont" for text tests: while a FixedWidthFontFixture lives, the game font glue's
// default font is a font whose every character measures exactly the box font's `width` in screen
// fractions. Its glyph asset has `fontHeight` 16 and `maxGlyphAscent` 16; the code points 0x21 to
// 0x7E and U+3042 have glyphs of offset 0, width 16, advance 0, height 16 and base 0; the space has
// offset 0, width 0 and advance 16. Every other code point has no glyph.
//
// The fixture sets up what it needs itself (the entity world when none runs, the create callbacks
// of fonts, glyph assets, textures and raw blobs, the blobs and the "DebugFont" name reference) and
// takes it all down again, leaving the glue without fonts.

#include "Engine/Core/x/xST.h"
#include "Source/Engine/AssetManager/Memory/MemCallbacks.h"
#include "Source/Engine/Util/RTTID.h"

#include <array>
#include <cstdint>
#include <vector>

namespace UI {
class Font;
}
namespace World {
class EntityHandleBase;
}

struct FixedWidthFontFixture {
    static constexpr uint64_t kFontId = 0x00000046000F0001;   ///< the font, named "DebugFont"
    static constexpr uint64_t kGlyphsId = 0x00000046000F0002; ///< its glyph asset
    static constexpr uint64_t kTextureId = 0x00000046000F0003;
    static constexpr uint64_t kImageId = 0x00000046000F0004;
    static constexpr uint64_t kNameId = 0x00000046000F0005;  ///< the "DebugFont" name reference
    static constexpr int kFontHeight = 16;                    ///< font pixels of a line and of a character

    FixedWidthFontFixture();
    ~FixedWidthFontFixture();
    FixedWidthFontFixture(const FixedWidthFontFixture&) = delete;
    FixedWidthFontFixture& operator=(const FixedWidthFontFixture&) = delete;

    /// The default font the glue gives for id 0; null only when the set-up failed.
    UI::Font* font = nullptr;

    /// The glyph asset's bytes as described above.
    static std::vector<unsigned char> GlyphAssetBytes();
    /// Registers a name reference of the name's hash for the id, found by name lookups while the
    /// fixture lives; false when there is no room (kMaxNames in all, "DebugFont" included).
    bool ListName(const char* name, uint64_t id);
    static constexpr int kMaxNames = 8;

private:
    class BlobOwner : public Domains::MemCallbacks {
    public:
        void Relocating(Domains::MemHandle*) override {}
    };
    World::EntityHandleBase* Register(uint64_t uid, const char* type, const std::vector<unsigned char>& bytes);
    void ListNameReference(World::EntityHandleBase* reference);
    uint64_t nextNameId_ = kNameId + 0x100;

    bool startedWorld_ = false;
    std::array<Util::RTTID_CreateCB, Util::kRTTIDTypeCount> savedCreates_{};
    std::vector<World::EntityHandleBase*> handles_;
    BlobOwner blobOwner_;
    int slot_ = -1;
    std::array<st_STRAN_ASSET, kMaxNames> listed_{};
    st_STRAN_TYPE run_{};
};
