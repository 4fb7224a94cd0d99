/*
 * Animates texture coordinates by writing two rows of four floats into a renderable's parameter
 * block, and keeps the list of live front-buffer customizers. An entity is made from a blob record
 * and keeps only a pointer to it. CreateInstanceData then sets up the state of one model instance
 * and finds its rows, and Apply moves that state on by the elapsed time and writes the rows. The
 * settings stay in the shared record, while whatever changes lives in the instance data.
 */
#include "Source/Engine/World/RenderCustomizerEntity.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Graphics/Material.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/ModelInstanceArticle.h"

#include <cmath>
#include <new>

namespace World {

// The first nDTR_FRONTBUFFER entries are the live ones, without gaps, and those behind them are
// null.
DTRCustomizerEntity* DTR_FRONTBUFFER[kMaxFrontBufferCustomizers] = {};
int nDTR_FRONTBUFFER = 0;

namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kDegToRad = 0.0174533f;
constexpr uint16_t kNoParam = 0xFFFF;
constexpr int kRowFloats = 8;

template <typename T>
T* MakeCustomizer(EntityHandleBase* handle, void* blobData) {
    // Comes from the same heap that Deactivate frees to. The record is kept by address, so the
    // blob has to stay in place as long as the entity.
    void* mem = Memory::AllocGlobalHeap(sizeof(T), Memory::GlobalHeapMain, 16, eMemMgrTag_Graphics, false);
    if (!mem) return nullptr;
    T* e = new (mem) T;
    e->handle = handle;
    e->typeID = handle->typeID;
    e->mAsset = blobData;
    return e;
}

// The 8 floats of the slot's parameter in the article's renderable, or null when the renderable,
// its effect or the parameter is missing or the rows do not fit the parameter block.
float* FindRows(ModelInstanceArticle& article, const Graphics::InstanceParamSlot& slot) {
    if (!article.HasModel() || slot.rendIndex >= article.model.GetRenderableCount()) return nullptr;
    Graphics::Renderable3D& rend = article.model.GetRenderable(slot.rendIndex);
    const Graphics::Effect* fx = rend.geom && rend.geom->material ? rend.geom->material->effect : nullptr;
    if (!fx || !rend.paramData) return nullptr;
    const uint16_t at = fx->FindParam(Graphics::Effect::PARAM_Renderable, slot.paramIndex);
    // All 32 bytes must fit: in a block of 48 bytes, offset 16 is accepted and offset 20 is not.
    // The test for a missing parameter comes first, as its value is no offset.
    if (at == kNoParam || at + sizeof(float) * kRowFloats > fx->params[Graphics::Effect::PARAM_Renderable].dataSize) return nullptr;
    return reinterpret_cast<float*>(reinterpret_cast<unsigned char*>(rend.paramData) + at);
}

// The arguments come in storage order, not matrix order: the 2x2 part goes column by column, with
// the translation third in each group of four. Scale 2 with translation (0.25, 0) gives 2, 0,
// 0.25, 0, 0, 2, 0, 0.
void WriteRows(float* rows, float m00, float m10, float m03, float m01, float m11, float m13) {
    const float r[kRowFloats] = {m00, m10, m03, 0.0f, m01, m11, m13, 0.0f};
    for (int i = 0; i < kRowFloats; ++i) rows[i] = r[i];
}

// A row is two big-endian words: the cell number, then the display time in sixtieths of a second.
const unsigned char* FrameRow(const TextureAnimationSettingsAsset& a, uint32_t i) { return a.TextureFrameTable.data.Get() + 8 * i; }

} // namespace

// Brings a value into the range from 0 up to but not including 1: 2.25 gives 0.25 and -0.25 gives
// 0.75. Rounding to nearest leaves 0.5 to 1.5, and one subtraction settles the upper part, so 3
// gives 0.
float WrapUnit(float t) {
    const float w = 1.0f + t - std::nearbyint(t);
    return w >= 1.0f ? w - 1.0f : w;
}

void RenderCustomizerBaseEntity::Deactivate() {
    this->~RenderCustomizerBaseEntity();
    Memory::FreeGlobalHeap(this, Memory::GlobalHeapMain);
}

Entity* UVMovementSettingsEntity::Create(EntityHandleBase* handle, void* blobData) {
    if (!BlobSpan::Of(handle).Check(blobData, 1, sizeof(UVMovementSettingsAsset), "UV movement record")) return nullptr;
    return MakeCustomizer<UVMovementSettingsEntity>(handle, blobData);
}

// Puts the motion back to its starting values and turns degrees into radians; `rows` is left
// alone.
void UVMovementSettingsEntity::RefreshInstanceData(UVMovementInstanceData& d) const {
    const auto& a = *static_cast<const UVMovementSettingsAsset*>(mAsset);
    d.scale[0] = a.InitialScale.U;
    d.scale[1] = a.InitialScale.V;
    d.scalePerSec[0] = a.ScalePerSec.U;
    d.scalePerSec[1] = a.ScalePerSec.V;
    d.rotation = a.InitialDegree * kDegToRad;
    d.rotationPerSec = a.DegreePerSec * kDegToRad;
    d.translation[0] = a.InitialTranslate.U;
    d.translation[1] = a.InitialTranslate.V;
    d.translationPerSec[0] = a.TranslatePerSec.U;
    d.translationPerSec[1] = a.TranslatePerSec.V;
}

RenderCustomizerData* UVMovementSettingsEntity::CreateInstanceData(Memory::StackAllocator& alloc, ModelInstanceArticle& article,
                                                                   const Graphics::InstanceParamSlot& slot) {
    void* mem = alloc.Alloc(sizeof(UVMovementInstanceData), alignof(UVMovementInstanceData));
    if (!mem) return nullptr;
    auto* d = new (mem) UVMovementInstanceData;
    RefreshInstanceData(*d);
    // May be null. The instance data is returned all the same, and Apply then does nothing with
    // it.
    d->rows = FindRows(article, slot);
    return d;
}

void UVMovementSettingsEntity::Apply(RenderCustomizerData* data, float dt) {
    auto& d = *static_cast<UVMovementInstanceData*>(data);
    if (!d.rows) return;
    for (int i = 0; i < 2; ++i) {
        d.scale[i] += d.scalePerSec[i] * dt;
        // Translation is wrapped so that it stays small however long the motion runs; scale has no
        // such limit.
        d.translation[i] = WrapUnit(d.translation[i] + d.translationPerSec[i] * dt);
    }
    // The remainder keeps its sign, so a negative rate leaves the angle between minus one turn and
    // zero.
    d.rotation = std::fmod(d.rotation + d.rotationPerSec * dt, kTwoPi);
    // M = T × R × S; a rotation this small counts as none.
    const bool turned = std::fabs(d.rotation) >= 0.00001f;
    const float c = turned ? std::cos(d.rotation) : 1.0f, s = turned ? std::sin(d.rotation) : 0.0f;
    WriteRows(d.rows, c * d.scale[0], s * d.scale[0], d.translation[0], -s * d.scale[1], c * d.scale[1], d.translation[1]);
}

Entity* TextureAnimationSettingsEntity::Create(EntityHandleBase* handle, void* blobData) {
    const BlobSpan blob = BlobSpan::Of(handle);
    if (!blob.Check(blobData, 1, sizeof(TextureAnimationSettingsAsset), "texture animation record")) return nullptr;
    const auto& a = *static_cast<const TextureAnimationSettingsAsset*>(blobData);
    // Rows and columns are divisors in Apply, and RefreshInstanceData reads frame 0 without a
    // test, so none of the three may be zero.
    if (a.TextureRows == 0 || a.TextureColumns == 0 || a.TextureFrameTable.count == 0) {
        OSReport("blob 0x%016llX: a texture animation of %u rows, %u columns and %u frames shows nothing\n",
                 static_cast<unsigned long long>(blob.uid), a.TextureRows.Get(), a.TextureColumns.Get(), a.TextureFrameTable.count.Get());
        return nullptr;
    }
    if (!blob.Check(a.TextureFrameTable.data.Get(), a.TextureFrameTable.count, 8, "texture frame table")) return nullptr;
    return MakeCustomizer<TextureAnimationSettingsEntity>(handle, blobData);
}

// The smaller of cell count and table length: a 4 by 4 texture plays 16 entries of a table of 20,
// and all of a table of 10. The product is made in 64 bits so that it cannot overflow.
uint32_t TextureAnimationSettingsEntity::FrameCycle() const {
    const auto& a = *static_cast<const TextureAnimationSettingsAsset*>(mAsset);
    const uint64_t cells = uint64_t{a.TextureRows} * a.TextureColumns;
    return static_cast<uint32_t>(cells < a.TextureFrameTable.count ? cells : a.TextureFrameTable.count.Get());
}

void TextureAnimationSettingsEntity::RefreshInstanceData(TextureAnimationInstanceData& d) const {
    const auto& a = *static_cast<const TextureAnimationSettingsAsset*>(mAsset);
    d.translation[0] = d.translation[1] = 0.0f;
    d.currentTextureFrameTableIndex = 0;
    d.currentTime = 0.0f;
    d.currentTextureIndex = Shared::LoadBE<uint32_t>(FrameRow(a, 0));
    // A stored time of 30 becomes half a second.
    d.timeToDisplay = static_cast<float>(Shared::LoadBE<uint32_t>(FrameRow(a, 0) + 4)) / 60.0f;
}

RenderCustomizerData* TextureAnimationSettingsEntity::CreateInstanceData(Memory::StackAllocator& alloc, ModelInstanceArticle& article,
                                                                         const Graphics::InstanceParamSlot& slot) {
    void* mem = alloc.Alloc(sizeof(TextureAnimationInstanceData), alignof(TextureAnimationInstanceData));
    if (!mem) return nullptr;
    auto* d = new (mem) TextureAnimationInstanceData;
    RefreshInstanceData(*d);
    d->rows = FindRows(article, slot);
    return d;
}

void TextureAnimationSettingsEntity::Apply(RenderCustomizerData* data, float dt) {
    auto& d = *static_cast<TextureAnimationInstanceData*>(data);
    if (!d.rows) return;
    const auto& a = *static_cast<const TextureAnimationSettingsAsset*>(mAsset);
    d.currentTime += a.TextureAnimationRateMultiplier * dt;
    if (d.currentTime < d.timeToDisplay) return;
    // Time beyond the frame's end is dropped, not carried over, so one call moves at most one
    // frame on, however large `dt` is.
    d.currentTime = 0.0f;
    if (++d.currentTextureFrameTableIndex >= FrameCycle()) d.currentTextureFrameTableIndex = 0;
    const unsigned char* row = FrameRow(a, d.currentTextureFrameTableIndex);
    d.currentTextureIndex = Shared::LoadBE<uint32_t>(row);
    d.timeToDisplay = static_cast<float>(Shared::LoadBE<uint32_t>(row + 4)) / 60.0f;
    const uint32_t columns = a.TextureColumns, rows = a.TextureRows;
    const uint32_t k = d.currentTextureIndex - 1; // cell 0 wraps to the last cell's place
    d.translation[0] = WrapUnit(static_cast<float>(k % columns) / static_cast<float>(columns));
    // With 4 rows and 4 columns, cell 6 gives k = 5, so U is 1/4 and V is (4 - 1)/4 = 0.75. Cell 1
    // gives V = 4/4, which wraps to 0.
    d.translation[1] = WrapUnit(static_cast<float>(rows - k / columns) / static_cast<float>(rows));
    WriteRows(d.rows, 1.0f, 0.0f, d.translation[0], 0.0f, 1.0f, d.translation[1]);
}

Entity* DTRCustomizerEntity::CreateMovie(EntityHandleBase* handle, void* blobData) { return MakeCustomizer<DTRCustomizerEntity>(handle, blobData); }

Entity* DTRCustomizerEntity::CreateFrontBuffer(EntityHandleBase* handle, void* blobData) {
    // Tested before anything is allocated, so a refusal leaves nothing to free.
    if (nDTR_FRONTBUFFER == kMaxFrontBufferCustomizers) {
        OSReport("entity 0x%016llX DTRFrontBufferSettings: %d front-buffer customizers are live already\n",
                 static_cast<unsigned long long>(handle->blobUID), kMaxFrontBufferCustomizers);
        return nullptr;
    }
    DTRCustomizerEntity* e = MakeCustomizer<DTRCustomizerEntity>(handle, blobData);
    if (e) DTR_FRONTBUFFER[nDTR_FRONTBUFFER++] = e;
    return e;
}

void DTRCustomizerEntity::Deactivate() {
    for (int i = 0; i < nDTR_FRONTBUFFER; ++i) {
        if (DTR_FRONTBUFFER[i] != this) continue;
        // The last entry fills the gap, so order is not kept. With three live and the first
        // leaving, the third moves to place 0 and place 2 becomes null. A movie customizer is
        // never in the list, so the search passes it by.
        DTR_FRONTBUFFER[i] = DTR_FRONTBUFFER[--nDTR_FRONTBUFFER];
        DTR_FRONTBUFFER[nDTR_FRONTBUFFER] = nullptr;
        break;
    }
    // Must come last, because it frees this object.
    RenderCustomizerBaseEntity::Deactivate();
}

} // namespace World
