/*
 * Creates fonts from their records and draws text batches as lists of textured quads. A font holds
 * one reference on its glyph asset and one on its texture from Create until Deactivate or the
 * destructor gives them back. Draw takes the material from the font module's prototype, builds
 * vertices in the thread's stack arena, swaps in a brightened material copy when the batch asks
 * for one, and lets SubmitQuads convert the vertices into immediate geometry for the scene. The
 * scratch vertices live only within Draw, while brightened copies live in this frame's memory.
 */
#include "Source/Engine/UI/TextureFont.h"

#include "Source/Engine/Graphics/Effect.h"
#include "Source/Engine/Graphics/Material.h"
#include "Source/Engine/Graphics/RenderMode.h"
#include "Source/Engine/Graphics/RenderState.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Graphics/Sampler.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "Source/Engine/Memory/FrameAllocator.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/UI/FontAssetBlobEntity.h"
#include "Source/Engine/UI/FontModule.h"
#include "Source/Engine/UI/FontVertex.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/ImmediateContext.h"
#include "Source/Engine/World/ImmediateGeometryEntity.h"
#include "Source/Engine/World/ImmediatePrototypeEntity.h"
#include "Source/Engine/World/TextureResourceEntity.h"

#include <cstring>
#include <new>

namespace {

constexpr uint32_t kFontTid = Util::RTTID_IndexOfName("Font");
constexpr uint32_t kGlyphAssetTid = Util::RTTID_IndexOfName("FontAssetBlob");
constexpr uint32_t kTextureTid = Util::RTTID_IndexOfName("Texture");
// The text space from -1 to 1 maps onto the 1280 x 720 virtual screen.
constexpr float kTextScaleX = 640.0f;
constexpr float kTextScaleY = 360.0f;
// One render state entry, as MakeBrightMaterial reads it: a big-endian 16-bit state id at offset 0
// and a 32-bit value at offset 4.
constexpr size_t kRenderStateBytes = 8;

// Drops one reference of a handle; the last one deactivates its entity and the handle forgets it.
void ReleaseFontReference(World::EntityHandleBase*& h) {
    if (!h) return;
    World::ReleaseDependency(h);
    h = nullptr;
}

// Null when there is no handle or its entity is gone; Draw does not test for this, so the null
// goes on to the texture binding.
Graphics::Texture* FontTexture(const World::EntityHandleBase* h) {
    const auto* e = h ? static_cast<const World::TextureResourceEntity*>(h->entity) : nullptr;
    return e ? e->GetTexture() : nullptr;
}

// Only the first entry of `shaders` is looked at. The answer decides whether SubmitQuads asks for
// an index buffer, so a material without an effect or shaders is drawn without indices.
bool EffectIndexesVertices(const Graphics::Material& material) {
    const Graphics::Effect* fx = material.effect;
    return fx && fx->shaders && fx->shaders[0].indexedAttribCount > 0;
}

// Attaches a node made in this frame's memory for this frame only; false when the scene graph's list
// of temporary nodes refused it, and it must not be used.
bool AttachForThisFrame(Graphics::Node* node) {
    Graphics::SceneGraph::AttachTemporaryNode(node, nullptr);
    // The refusal shows only in this flag, so it has to be read before RenderAttach.
    if (!node->temporaryListed) return false;
    node->RenderAttach();
    return true;
}

// Writes the quads into an immediate geometry of the prototype and adds it to the scene.
void SubmitQuads(World::ImmediatePrototypeEntity* proto, const Graphics::Material* material, Graphics::Scene* scene, const Math::Vector4* verts,
                 int quads, uint32_t color, float z, Graphics::Texture* texture) {
    // Three quads give 12 vertices, plus 12 indices when the effect needs them. The indices simply
    // count up, because no vertex is shared between quads.
    const int vertexCount = 4 * quads;
    Graphics::Renderable3DTransform* xform = nullptr;
    World::ImmediateContext<UI::FontVertex> ctx(proto, 0, vertexCount, quads, EffectIndexesVertices(*material) ? vertexCount : 0, false, nullptr,
                                                &xform, material, Graphics::PRIM_Quads);
    if (ctx.state == World::ImmediateContextBase::STATE_ERROR || !xform) return;
    for (int i = 0; i < vertexCount; ++i) {
        // Each scratch vector packs the position in x, y and the texture coordinates in z, w. The
        // vertex depth stays 0, since the batch's z comes in through the world matrix below.
        const Math::Vector4& v = verts[i];
        ctx.verts[i] = {v.data.x, v.data.y, 0.0f, color, v.data.z, v.data.w};
        if (ctx.indices) ctx.indices[i] = static_cast<uint16_t>(i);
    }
    Graphics::Renderable3D* rend = ctx.Commit();
    if (!rend) return;
    Graphics::BindDiffuseMapTexture(*rend, texture);
    rend->SetViewportVisibleMask(Graphics::VISIBILITY_MASK_UI);
    // Starting from zero leaves only the diagonal scale and the position: text point (0.5, -1)
    // lands at (320, -360) with depth `z`.
    xform->worldMat = Math::_matZero;
    xform->worldMat.v[0].data.x = kTextScaleX;
    xform->worldMat.v[1].data.y = kTextScaleY;
    xform->worldMat.v[2].data.z = 1.0f;
    xform->worldMat.SetPos(0.0f, 0.0f, z);
    rend->SetTransform(xform, true);
    ctx.AddToScene(scene, rend);
}

} // namespace

// References are taken in order, glyph asset first, so a failure there leaves nothing to give
// back. A texture that cannot be had leaves `block` null as well, which lets one branch undo both
// that case and a failed allocation.
World::Entity* World::FontAsset::Create(EntityHandleBase* h, void* data) {
    const BlobSpan span = BlobSpan::Of(h);
    if (!span.Holds(data, sizeof(FontAsset))) return static_cast<Entity*>(RefuseCreate(h, "font: the record is shorter than its 16 bytes"));
    const auto* record = static_cast<const FontAsset*>(data);
    EntityHandleBase* glyphs = ActivateDependency(h, record->assetWidget, kGlyphAssetTid, "glyph asset");
    if (!glyphs) return nullptr;
    EntityHandleBase* texture = ActivateDependency(h, record->assetTexture, kTextureTid, "texture");
    void* block = texture ? AllocEntityBlock(h, sizeof(UI::TextureFont), eMemMgrTag_UI) : nullptr;
    if (!block) {
        ReleaseDependency(texture);
        ReleaseDependency(glyphs);
        return nullptr;
    }
    auto* font = new (block) UI::TextureFont;
    font->handle = h;
    font->typeID = kFontTid;
    // From here the font owns both references, and its teardown releases them instead of this
    // function.
    font->assetHandle = glyphs;
    font->textureHandle = texture;
    return font;
}

namespace UI {

// ReleaseFontReference clears each handle it gives back and skips null ones, so a texture already
// released by Deactivate is not released a second time.
TextureFont::~TextureFont() {
    ReleaseFontReference(assetHandle);
    ReleaseFontReference(textureHandle);
}

void TextureFont::Deactivate() {
    ReleaseFontReference(textureHandle);
    Destroy();
}

void TextureFont::Destroy() { World::DestroyEntity(this); }

// Parameters, render states and render mode are all duplicated, because writing the blend factor
// into the prototype's own states would change everything else drawn with that material.
const Graphics::Material* TextureFont::MakeBrightMaterial(const Graphics::Material* material, unsigned char brightness) {
    const Graphics::RenderMode* mode = material->renderMode;
    if (!mode) return material;
    Memory::SingleBufferAllocator& frame = Memory::updateFrameAllocator;
    const int framePos = frame.pos;
    const size_t paramBytes = material->effect ? static_cast<size_t>(material->effect->GetParamDataSize(Graphics::Effect::PARAM_Material)) : 0;
    const size_t stateBytes = kRenderStateBytes * static_cast<size_t>(mode->renderStateCount > 0 ? mode->renderStateCount : 0);
    auto* params = static_cast<unsigned char*>(paramBytes ? frame.AllocAligned128(paramBytes) : nullptr);
    auto* states = static_cast<unsigned char*>(stateBytes ? frame.AllocAligned128(stateBytes) : nullptr);
    void* modeMem = frame.Alloc(sizeof(Graphics::RenderMode));
    void* materialMem = frame.Alloc(sizeof(Graphics::Material));
    // A null pointer is a failure only where bytes were wanted; an effect without parameters or a
    // mode without states leaves its pointer null legitimately. Going back to `framePos` returns
    // whichever of the four blocks were obtained.
    if ((paramBytes && !params) || (stateBytes && !states) || !modeMem || !materialMem) {
        frame.Release(framePos);
        return nullptr;
    }
    if (params) {
        if (material->paramData) std::memcpy(params, material->paramData, paramBytes);
        else std::memset(params, 0, paramBytes);
    }
    if (states) std::memcpy(states, mode->renderStates, stateBytes);
    // Only the first blend factor entry is rewritten: brightness 128 stores 0xFFFFFF80. A mode
    // that has no such entry yields a copy with unchanged states.
    for (size_t at = 0; at < stateBytes; at += kRenderStateBytes) {
        if (Shared::LoadBE<uint16_t>(states + at) != Graphics::RS_BLENDFACTOR) continue;
        // White, with the brightness as alpha: brightness - 256 as 32 bits.
        Shared::StoreBE<uint32_t>(states + at + 4, 0xFFFFFF00u | brightness);
        break;
    }
    auto* bright = new (modeMem) Graphics::RenderMode;
    bright->spaceLayer = mode->spaceLayer;
    bright->sortOrder = mode->sortOrder;
    bright->renderStates = states;
    bright->renderStateCount = mode->renderStateCount;
    auto* copy = new (materialMem) Graphics::Material;
    copy->effect = material->effect;
    copy->materialFlags = material->materialFlags;
    copy->depthBias = material->depthBias;
    copy->renderMode = bright;
    copy->paramData = reinterpret_cast<Graphics::Effect::ParamData*>(params);
    // The mode is attached before the material that points to it, and a refused mode keeps the
    // material from being attached at all. The frame memory is not rolled back here, since the
    // temporary list may already hold `bright`.
    if (!AttachForThisFrame(bright) || !AttachForThisFrame(copy)) return nullptr;
    return copy;
}

// `fontModule` is used untested, so the module must exist before the first draw. The prototype,
// its geometry 0 or the material may be absent, and then nothing is drawn.
void TextureFont::Draw(Graphics::Scene* scene, const Batch& batch) {
    const FontAssetBlobEntity* asset = GlyphAsset();
    World::EntityHandleBase* protoHandle = fontModule->GetImmediatePrototypeHandle();
    auto* proto = protoHandle ? static_cast<World::ImmediatePrototypeEntity*>(protoHandle->entity) : nullptr;
    const World::ImmediateGeometryEntity* geomEnt = proto ? proto->GetImmediateGeometry(0) : nullptr;
    const Graphics::Material* material = geomEnt ? geomEnt->GetMaterial() : nullptr;
    if (!scene || !asset || !material || batch.charTotal <= 0) return;
    const uint32_t color = ColorFto32BitColor(batch.color);

    // Scratch vertices from the thread's stack arena; a batch larger than the room left is not drawn.
    const size_t bytes = 4 * static_cast<size_t>(batch.charTotal) * sizeof(Math::Vector4);
    const Memory::StaticStackAllocator* stack = Memory::GetThreadStackAllocator();
    if (!stack || static_cast<size_t>(stack->BufferEnd() - stack->Mark()) < Memory::ThreadStackRounded(bytes)) return;
    auto* verts = static_cast<Math::Vector4*>(Memory::ThreadStackAlloc(bytes));
    // A batch counting more glyphs than its lines draw leaves the rest as empty quads.
    std::memset(static_cast<void*>(verts), 0, bytes);
    // `visible` only tells whether anything is worth submitting. All `charTotal` quads are sent,
    // and the zeroed ones have their four corners on one point and cover no pixels.
    const int visible = BuildTextureFontVertices(verts, &batch, *asset);
    if (visible > 0) {
        const Graphics::Material* chosen = batch.brightness ? MakeBrightMaterial(material, batch.brightness) : material;
        // Without a brightened material the batch is dropped, not drawn at the wrong brightness.
        // Avoid an early return here: the scratch memory must still be freed below, with the same
        // byte count.
        if (chosen) SubmitQuads(proto, chosen, scene, verts, batch.charTotal, color, batch.z, FontTexture(textureHandle));
    }
    Memory::ThreadStackFree(bytes);
}

} // namespace UI
