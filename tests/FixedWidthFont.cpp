/*
 * Builds a small font in memory and makes it the default game font for as long as a fixture object
 * lives. Bytes composes the big-endian blobs, Register gives each one a handle and a memory block,
 * and ListNameReference puts the name reference into a free scene slot where name lookups find it.
 * The constructor works from the image up to the name, then asks for the font. The create
 * callbacks, the entity manager and the scene slots are shared by the whole process, so the
 * destructor has to put them back.
 */
#include "tests/FixedWidthFont.h"

#include "Engine/Core/x/xGameFont.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Source/Engine/AssetManager/Domains/Blobloid.h"
#include "Source/Engine/AssetManager/Memory/DynaMemMgr.h"
#include "Source/Engine/AssetManager/Memory/DynaMemModule.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/System/ModuleManager.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/EntityMgrModule.h"
#include "Source/Engine/World/WorldModule.h"
#include "Source/Shared/ByteOrder.h"

#include <cstring>
#include <string>

namespace FixedWidthFontTest {

// Big-endian bytes, appended.
struct Bytes {
    std::vector<unsigned char> b;
    Bytes& U8(uint8_t v) {
        b.push_back(v);
        return *this;
    }
    Bytes& U16(uint16_t v) { return U8(static_cast<uint8_t>(v >> 8)).U8(static_cast<uint8_t>(v)); }
    Bytes& U32(uint32_t v) { return U16(static_cast<uint16_t>(v >> 16)).U16(static_cast<uint16_t>(v)); }
    Bytes& U64(uint64_t v) { return U32(static_cast<uint32_t>(v >> 32)).U32(static_cast<uint32_t>(v)); }
    Bytes& F32(float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        return U32(v);
    }
    Bytes& Hex(const char* hex) {
        // Takes two digits at a time, so "3f" becomes 63. A single digit left at the end is
        // dropped, and std::stoi throws when a pair does not start with a hex digit.
        for (; hex[0] && hex[1]; hex += 2) U8(static_cast<uint8_t>(std::stoi(std::string(hex, 2), nullptr, 16)));
        return *this;
    }
};

constexpr uint32_t kHiragana = 0x3042;
// The map is indexed by code point, so it needs one entry more than the highest one: 0x3043, or
// 12355.
constexpr uint16_t kMapSize = kHiragana + 1;
constexpr uint16_t kGlyphCount = 96; // the space, 0x21 to 0x7E, U+3042

// A 4 x 4 texture file, as `vyrn-tool texture build` writes one.
constexpr const char* kImage = "000000003f8000000000000000000000"
                               "00000000000000000000000000000000"
                               "5654504c000000010000000c00000010"
                               "00040004000000050000004001010101"
                               "00000000010000000000000000000000"
                               "00000000000000000000000000000000"
                               "ffffffffa288a288ffffffffa288a288"
                               "a288a288ffffffffa288a288ffffffff";

constexpr const char* kNeededTypes[] = {"Font", "FontAssetBlob", "Texture", "RawBlob"};

} // namespace FixedWidthFontTest

std::vector<unsigned char> FixedWidthFontFixture::GlyphAssetBytes() {
    using namespace FixedWidthFontTest;
    // The 16-byte header and 12355 two-byte map entries end at 24726; rounding up to a multiple of
    // 4 gives 24728, and the padding loop below writes the two bytes between.
    const uint32_t glyphArrayOffset = (16u + 2u * kMapSize + 3u) & ~3u;
    Bytes out;
    out.U16(kMapSize).U16(kGlyphCount).U32(glyphArrayOffset).U16(kFontHeight).U16(kFontHeight).U16(0).U16(0);
    for (uint32_t cp = 0; cp < kMapSize; ++cp) {
        // Glyph numbers follow the order in which the glyphs are written below: the space is 0,
        // 'A' (0x41) is 33 and U+3042 is the last, 95. 0xFFFF marks a code point without a glyph.
        if (cp == 0x20) out.U16(0);
        else if (cp >= 0x21 && cp <= 0x7E) out.U16(static_cast<uint16_t>(cp - 0x20));
        else if (cp == kHiragana) out.U16(kGlyphCount - 1);
        else out.U16(0xFFFF);
    }
    while (out.b.size() < glyphArrayOffset) out.U8(0);
    // The space: nothing drawn, a character's advance.
    out.U16(0).U16(0).U16(kFontHeight).U16(0).U16(0).U16(0);
    for (uint16_t g = 1; g < kGlyphCount; ++g) out.U16(0).U16(kFontHeight).U16(0).U16(kFontHeight).U16(0).U16(0);
    for (uint16_t g = 0; g < kGlyphCount; ++g) out.F32(0.0f).F32(0.0f).F32(1.0f).F32(1.0f);
    return out.b;
}

FixedWidthFontFixture::FixedWidthFontFixture() {
    using namespace FixedWidthFontTest;
    Memory::InitializePhysicalMemory();
    Util::RTTID_TableInit();
    if (!World::GetEntityManager()) {
        if (!System::ModuleManager::StartModules({Domains::dynaMemModule, World::entityMgrModule, World::worldModule})) return;
        startedWorld_ = true;
    }
    // The whole table is saved before the next loop overwrites any row, so the destructor can
    // restore it without knowing which rows were changed.
    for (uint32_t i = 0; i < Util::kRTTIDTypeCount; ++i) savedCreates_[i] = Util::g_rttidDataTable[i].createCB;
    for (const Util::RTTID_Create& row : Util::g_rttidCreateTable) {
        for (const char* type : kNeededTypes)
            if (row.tid == Util::RTTID_IndexOfName(type)) Util::g_rttidDataTable[row.tid].createCB = row.createCB;
    }
    CNGTForgetFonts();
    // Each blob is registered after the ones whose ids it holds: the image before the texture, the
    // texture and glyphs before the font, the font before its name.
    Register(kImageId, "RawBlob", Bytes().Hex(kImage).b);
    Register(kTextureId, "Texture", Bytes().U64(kImageId).U8(0).U8(0).U8(0).U8(0).F32(1.0f).b);
    Register(kGlyphsId, "FontAssetBlob", GlyphAssetBytes());
    Register(kFontId, "Font", Bytes().U64(kGlyphsId).U64(kTextureId).b);
    World::EntityHandleBase* name = Register(kNameId, "UIDReference", Bytes().U32(xStrHash("DebugFont")).U32(0).U64(kFontId).b);
    if (name) ListNameReference(name);
    font = CNGTGetFont(0);
}

FixedWidthFontFixture::~FixedWidthFontFixture() {
    World::EntityManager* manager = World::GetEntityManager();
    // The glue's references on the font (the default one's, and the current one's when another font
    // of the test was current) go first, then the blobs.
    if (World::EntityHandleBase* h = manager ? manager->FindHandle(kFontId) : nullptr) {
        while (h->rc.count > 0) h->Release(Util::Referrer{});
    }
    CNGTForgetFonts();
    if (slot_ >= 0) {
        // The slot's scene points at `listed_` and `run_`, which are members of this fixture, so
        // it must be emptied before they are destroyed.
        g_xstdata.loadlock &= ~(1u << slot_);
        g_xstdata.hipscn[slot_] = {};
    }
    if (manager) {
        // Backwards, so that a blob goes before the ones it refers to: names first, the image
        // last.
        for (auto it = handles_.rbegin(); it != handles_.rend(); ++it) manager->RemoveHandle(*it);
    }
    for (uint32_t i = 0; i < Util::kRTTIDTypeCount; ++i) Util::g_rttidDataTable[i].createCB = savedCreates_[i];
    if (startedWorld_) System::ModuleManager::StopModules();
}

bool FixedWidthFontFixture::ListName(const char* name, uint64_t id) {
    using namespace FixedWidthFontTest;
    // `slot_` is negative when the set-up failed or found no free slot. The count starts at 1 for
    // "DebugFont", which leaves room for 7 more names.
    if (slot_ < 0 || run_.count >= kMaxNames) return false;
    World::EntityHandleBase* reference = Register(nextNameId_++, "UIDReference", Bytes().U32(xStrHash(name)).U32(0).U64(id).b);
    if (!reference) return false;
    listed_[static_cast<size_t>(run_.count)].goodie.Set(reference);
    // Raised only after the entry is filled. The scene's type list points at `run_`, so this one
    // increment keeps both counts equal.
    g_xstdata.hipscn[slot_].numAssets = ++run_.count;
    return true;
}

World::EntityHandleBase* FixedWidthFontFixture::Register(uint64_t uid, const char* type, const std::vector<unsigned char>& bytes) {
    World::EntityHandleBase* h = World::GetEntityManager()->InsertHandle(uid);
    if (!h) return nullptr;
    Domains::MemVolume& main = *Domains::DynaMemMgr::GetVolume(Domains::MEMVOL_IDX_MAIN);
    Domains::MemHandle* block = main.Acquire(static_cast<int>(bytes.size()), -1, &blobOwner_);
    if (block) std::memcpy(block->Data(), bytes.data(), bytes.size());
    Domains::BlobAddArg arg{static_cast<int32_t>(Util::kRTTIDTypeRows[Util::RTTID_IndexOfName(type)].wmlType),
                            static_cast<int32_t>(bytes.size()), block, 0, 1, 0, nullptr};
    // Recorded before the block is checked, so the destructor also removes a handle whose blob
    // could not be set up.
    handles_.push_back(h);
    return block && h->InitForBlobloid(&arg) ? h : nullptr;
}

void FixedWidthFontFixture::ListNameReference(World::EntityHandleBase* reference) {
    // The name lookup reads the references of the loaded scenes' tables: the fixture lists its own in
    // a slot no load uses.
    for (int i = kSTSlotCount - 1; i >= 0; --i) {
        // Searches from the highest slot down; a set bit means the slot is taken. If all are,
        // `slot_` stays -1 and nothing is listed.
        if (g_xstdata.loadlock >> i & 1u) continue;
        slot_ = i;
        break;
    }
    if (slot_ < 0) return;
    listed_[0].goodie.Set(reference);
    run_ = {kUIDReferenceTypeIndex, 0, 1};
    st_STRAN_SCENE& s = g_xstdata.hipscn[slot_];
    s = {};
    s.lockid = slot_;
    s.numAssets = 1;
    s.initialized = true;
    s.assetList = listed_.data();
    s.numTypes = 1;
    s.typeList = &run_;
    // Marks the slot as taken once its scene is complete.
    g_xstdata.loadlock |= 1u << slot_;
}
