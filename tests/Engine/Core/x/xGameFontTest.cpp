#include "Engine/Core/x/xGameFont.h"

#include "Engine/Core/x/xString.h"
#include "Source/Engine/AssetManager/Domains/Blobloid.h"
#include "Source/Engine/AssetManager/Memory/DynaMemMgr.h"
#include "Source/Engine/AssetManager/Memory/MemCallbacks.h"
#include "Source/Engine/UI/Font.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"
#include "TestSupport.h"
#include "tests/FixedWidthFont.h"

#include <string>
#include <vector>

namespace xGameFontTest {

// Another font id of the test: a font record over the fixture's glyph asset and texture.
constexpr uint64_t kOtherFont = 0x00000046000F0100;

class xGameFontTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        fonts = new FixedWidthFontFixture;
        ASSERT_NE(fonts->font, nullptr) << Captured();
    }
    void TearDown() override {
        for (World::EntityHandleBase* h : extra) {
            while (h->rc.count > 0) h->Release(Util::Referrer{});
        }
        delete fonts;
        extra.clear();
        EngineTest::TearDown();
    }
    // Registers `n` more fonts (ids kOtherFont + i) over the fixture's glyph asset and texture.
    void AddFonts(int n) {
        for (int i = 0; i < n; ++i) {
            World::EntityHandleBase* h = World::GetEntityManager()->InsertHandle(kOtherFont + i);
            ASSERT_NE(h, nullptr);
            // A font record is two ids: the glyph asset's and the texture's.
            std::vector<unsigned char> record;
            for (uint64_t id : {FixedWidthFontFixture::kGlyphsId, FixedWidthFontFixture::kTextureId})
                for (int b = 7; b >= 0; --b) record.push_back(static_cast<unsigned char>(id >> (8 * b)));
            Domains::MemVolume& main = *Domains::DynaMemMgr::GetVolume(Domains::MEMVOL_IDX_MAIN);
            Domains::MemHandle* block = main.Acquire(16, -1, &owner);
            std::memcpy(block->Data(), record.data(), 16);
            Domains::BlobAddArg arg{static_cast<int32_t>(xStrHash("Font")), 16, block, 0, 1, 0, nullptr};
            ASSERT_TRUE(h->InitForBlobloid(&arg)) << Captured();
            extra.push_back(h);
        }
    }
    static int Refs(uint64_t id) { return World::GetEntityManager()->FindHandle(id)->rc.count; }
    static xfont Box(uint64_t id, float width = 0.05f, float height = 0.1f) {
        xfont f;
        f.id = id;
        f.width = width;
        f.height = height;
        return f;
    }

    class Owner : public Domains::MemCallbacks {
    public:
        void Relocating(Domains::MemHandle*) override {}
    } owner;
    FixedWidthFontFixture* fonts = nullptr;
    std::vector<World::EntityHandleBase*> extra;
};

TEST_F(xGameFontTest, TheDefaultFontIsDebugFontHeldByOneReferenceForId0AndForAnIdNamingNoFont) {
    EXPECT_EQ(Refs(FixedWidthFontFixture::kFontId), 1);
    EXPECT_EQ(CNGTGetFont(0), fonts->font);
    EXPECT_EQ(CNGTGetFont(0x1234), fonts->font); // names nothing
    EXPECT_EQ(CNGTGetFont(FixedWidthFontFixture::kGlyphsId), fonts->font); // names no font
    EXPECT_EQ(CNGTGetFont(FixedWidthFontFixture::kFontId), fonts->font);   // the default by its own id
    EXPECT_EQ(Refs(FixedWidthFontFixture::kFontId), 1);
    EXPECT_EQ(xGameFontCache::FontCacheTotal, 0u);
}

TEST_F(xGameFontTest, OnlyTheCurrentFontHoldsAReferenceAndAlternatingFontsKeepsTwoCacheEntries) {
    AddFonts(2);
    const uint64_t a = kOtherFont, b = kOtherFont + 1;
    UI::Font* fa = CNGTGetFont(a);
    ASSERT_NE(fa, nullptr);
    EXPECT_NE(fa, fonts->font);
    EXPECT_EQ(CNGTGetFont(a), fa); // the same font again adds nothing
    EXPECT_EQ(Refs(a), 1);
    for (int i = 0; i < 10; ++i) {
        CNGTGetFont(a);
        CNGTGetFont(b);
    }
    EXPECT_EQ(xGameFontCache::FontCacheTotal, 2u);
    EXPECT_EQ(Refs(a), 0);
    EXPECT_EQ(Refs(b), 1);
    EXPECT_EQ(World::GetEntityManager()->FindHandle(a)->entity, nullptr); // released to 0: gone
    // Id 0 releases the font current before it; the default font keeps its one reference.
    EXPECT_EQ(CNGTGetFont(0), fonts->font);
    EXPECT_EQ(Refs(b), 0);
    EXPECT_EQ(Refs(FixedWidthFontFixture::kFontId), 1);
}

TEST_F(xGameFontTest, TheCacheHoldsSixteenFontsAndFurtherFontsStillResolve) {
    AddFonts(18);
    for (int i = 0; i < 18; ++i) EXPECT_NE(CNGTGetFont(kOtherFont + i), nullptr) << i;
    EXPECT_EQ(xGameFontCache::FontCacheTotal, 16u);
    EXPECT_EQ(xGameFontCache::FontCache[15].fontUID, kOtherFont + 15);
    EXPECT_EQ(Refs(kOtherFont + 17), 1);
    EXPECT_EQ(Refs(kOtherFont + 16), 0);
    // A scene start empties the cache without giving back the current font's reference.
    xGameFontCache::ResetCache();
    EXPECT_EQ(xGameFontCache::FontCacheTotal, 0u);
    EXPECT_EQ(Refs(kOtherFont + 17), 1);
}

TEST_F(xGameFontTest, MeasuringCountsEachCharacterAsTheBoxWidthUpToSizeOrANul) {
    struct Case {
        const char* text;
        unsigned long size;
        float width;
    } cases[] = {
        {"AB", 1, 0.05f},                 // only "A"
        {"AB", 2, 0.1f},
        {"A B", 3, 0.15f},                // the space advances as a character
        {"A\0B", 3, 0.05f},               // stops at the NUL
        {"\xE3\x81\x82" "A", 4, 0.1f},    // U+3042 and A
        {"\xE3\x81\x82", 2, 0.0f},        // cut off: ends the text
        {"\x7F\x7F", 2, 0.0f},            // no glyphs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const basic_rect r = CNGTGetBound(Box(0), c.text, c.size);
        EXPECT_FLOAT_EQ(r.w, c.width);
        EXPECT_EQ((std::vector<float>{r.x, r.y, r.h}), (std::vector<float>{0.0f, 0.0f, 0.1f}));
    }
}

TEST_F(xGameFontTest, WithoutADefaultFontNothingIsMeasured) {
    delete fonts;
    fonts = nullptr;
    EXPECT_EQ(CNGTGetFont(0), nullptr);
    EXPECT_EQ(CNGTGetBound(Box(0), "AB", 2).w, 0.0f);
    fonts = new FixedWidthFontFixture;
}

} // namespace xGameFontTest
