/*
 * Draws batches of renderables with one shader whose settings come from tables of state records.
 * Create stores the tables and derives the vertex counts, BeginRender loads the shader-wide pipe
 * state, Render walks a batch, and EndRender puts back the projection if BeginRender replaced it,
 * so the three run in that order. Without a configured shader record none of them draws or changes
 * state. They share the RenderState mode stack, where pushes and pops must balance, and the static
 * pipe state in StateOpTable.
 */
#include "Source/Engine/Graphics/GenericShader.h"

#include "Platform/Console/GX/GX.h"
#include "Source/Engine/Graphics/Display.h"
#include "Source/Engine/Graphics/Geometry.h"
#include "Source/Engine/Graphics/Material.h"
#include "Source/Engine/Graphics/RenderMode.h"
#include "Source/Engine/Graphics/RenderState.h"
#include "Source/Engine/Graphics/SkinGeometry.h"
#include "Source/Engine/Graphics/Renderable.h"
#include "Source/Engine/Graphics/Viewport.h"
#include "Source/Engine/Graphics/WiiPipeConfig.h"

#include <algorithm>

namespace Graphics {

// A pointer, so the skinned draw can be replaced; while it is null, Render skips the draw of
// skinned geometry.
GenericShader::SkinRenderGPU GenericShader::skinRenderGPU = &WiiSkinRenderGPU;

namespace {

// A render mode's state changes, saved so that PopMode restores them.
void PushMode(const RenderMode* mode) {
    // Opened even when there is nothing to set, so each PushMode needs exactly one PopMode,
    // whatever the mode holds.
    RenderState::BeginRenderMode();
    if (!mode || !mode->renderStates) return;
    for (int i = 0; i < mode->renderStateCount; ++i) {
        // Each record is 8 big-endian bytes: id (2), priority (2), value (4). The bytes 00 12 00
        // 01 00 00 00 FF give id 0x12, priority 1 and value 255. Reading byte by byte works at any
        // alignment.
        const unsigned char* d = mode->renderStates + 8 * i;
        const uint32_t id = uint32_t{d[0]} << 8 | d[1];
        const auto priority = static_cast<uint16_t>(d[2] << 8 | d[3]);
        const uint32_t value = uint32_t{d[4]} << 24 | uint32_t{d[5]} << 16 | uint32_t{d[6]} << 8 | d[7];
        RenderState::Set(id, priority, value);
    }
}

void PopMode() { RenderState::EndRenderMode(); }

// The fog type of a viewport's mode, in the form of its projection.
GXFogType FogType(unsigned mode, bool ortho) {
    // Linear fog is also the result for a mode the switch does not list.
    GXFogType type = GX_FOG_LIN;
    switch (mode) {
    case Viewport::FOGMODE_Exponential: type = GX_FOG_EXP; break;
    case Viewport::FOGMODE_Exponential2: type = GX_FOG_EXP2; break;
    case Viewport::FOGMODE_InverseExponential: type = GX_FOG_REVEXP; break;
    case Viewport::FOGMODE_InverseExponential2: type = GX_FOG_REVEXP2; break;
    default: break;
    }
    // The orthographic types follow in the same order as the perspective ones, so one constant
    // distance converts any of them.
    return ortho ? static_cast<GXFogType>(type + (GX_FOG_ORTHO_LIN - GX_FOG_LIN)) : type;
}

// Fog as the material asks.
void SetFog(bool on, const Viewport& vp) {
    if (!on) {
        GXSetFog(GX_FOG_NONE, 0.0f, 0.0f, 0.0f, 0.0f, {0, 0, 0, 0});
        return;
    }
    GXColor color;
    // Colour components are scaled from 0..1 to 0..255, so 0.5 goes in as 127.5; alpha is fixed at
    // full.
    WiiClampRGBA(color, 255.0f * vp.fogColor.data.x, 255.0f * vp.fogColor.data.y, 255.0f * vp.fogColor.data.z, 255.0f);
    GXSetFog(FogType(vp.fogMode, vp.projMode == Viewport::PROJ_ORTHO), vp.fogStart, vp.fogEnd, vp.znear, vp.zfar, color);
}

// Whether every vertex array the geometry's layout reads has memory this frame (a skinned geometry
// whose build found no memory has none): without it the draw is skipped.
bool HasArrays(const Geometry& g) {
    const Wii_GeometryStateOp* op = g.wiiGeomStateOp;
    if (!op || g.wiiDirect) return true;
    const ChannelInfo* channels[6] = {&op->pos, &op->norm, &op->color, &op->uv[0], &op->uv[1], &op->uv[2]};
    for (const ChannelInfo* c : channels) {
        // Position is exempt from the absence test: it must be either direct or backed by an
        // array.
        if (c != &op->pos && c->voffset == ChannelInfo::kAbsent) continue;
        if (c->ifmt == GX_DIRECT) continue;
        // The index is checked against the buffer count before the handle is read; one missing
        // array is enough to refuse the geometry.
        if (!g.vertexBuffers || c->vindex >= g.vertexBufferCount || !g.vertexBuffers[c->vindex].handle) return false;
    }
    return true;
}

} // namespace

void GenericShader::Create(unsigned long long shaderId, int features, void* shaderTable, int shaderTableSize, void* materialTable, int materialTableSize,
                           void* geomTable, int geomTableSize, void* rendTable, int rendTableSize, const uint16_t* offsets, int count, void* paramBlock,
                           unsigned int shaderFlags) {
    id = shaderId;
    featureFlags = features;
    shaderOps = {shaderTable, shaderTableSize};
    materialOps = {materialTable, materialTableSize};
    geomOps = {geomTable, geomTableSize};
    rendOps = {rendTable, rendTableSize};
    paramOffsets = offsets;
    paramCount = count;
    params = paramBlock;
    flags = shaderFlags;
    // Without a shader record the two vertex counts keep their earlier values.
    if (const Wii_ShaderStateOp* s = shaderOps.First<Wii_ShaderStateOp>()) {
        vertexChannelCount = s->channelCount;
        vertexStreamCount = s->streamCount;
    }
    // Immediate geometry writes one 16-bit index per indexed attribute of each vertex reference.
    indexedAttribCount = 0;
    // With position, normal and the first texture coordinate as 16-bit indices and a direct
    // colour, the count is 3, which makes 6 index bytes per vertex reference.
    if (const Wii_GeometryStateOp* g = geomOps.First<Wii_GeometryStateOp>()) {
        for (const ChannelInfo* c : {&g->pos, &g->norm, &g->color, &g->uv[0], &g->uv[1], &g->uv[2]})
            if (c->voffset != ChannelInfo::kAbsent && c->ifmt == GX_INDEX16) ++indexedAttribCount;
    }
}

// The common gate of BeginRender, EndRender and Render: null unless there is a shader record and
// its flags include kHasConfig.
const Wii_ShaderStateOp* GenericShader::Configured() const {
    const Wii_ShaderStateOp* s = shaderOps.First<Wii_ShaderStateOp>();
    return s && (s->flags & kHasConfig) ? s : nullptr;
}

void GenericShader::BeginRender() const {
    const Wii_ShaderStateOp* s = Configured();
    if (!s) return;
    StateOpTable::wiiPipeState.ApplyShader(s->flags, s->uvMapping);
    const GXColor white = {255, 255, 255, 255};
    GXSetChanMatColor(GX_COLOR0A0, white);
    GXSetChanMatColor(GX_COLOR1A1, white);
    const bool lit = (s->flags & (WII_LIGHT_KIT | WII_POINT_SPOT | WII_LIGHTMAP)) != 0;
    // Ambient light is added to the lights, so a lit shader starts from black and gets its
    // brightness from them alone; an unlit one gets white.
    GXSetChanAmbColor(GX_COLOR0A0, lit ? GXColor{0, 0, 0, 255} : white);
    GXSetChanAmbColor(GX_COLOR1A1, {0, 0, 0, 0});
    if (s->matSource == 1) {
        // Leaves x and y unchanged, so positions are already in the -1..1 range of the screen.
        // Depth becomes -0.002 * z - 1: z = 0 gives -1, the near plane, and z = -500 gives 0, the
        // far plane.
        const Mtx44 screen = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -0.002f, -1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
        GXSetProjection(screen, GX_ORTHOGRAPHIC);
    }
    GXSetChanCtrl(GX_COLOR1A1, false, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_CLAMP, GX_AF_SPOT);
    RenderState::Flush();
}

void GenericShader::EndRender() const {
    const Wii_ShaderStateOp* s = Configured();
    const Viewport* vp = Display::activeViewport;
    // Tests the same `matSource` value as BeginRender, so the viewport's projection is reloaded
    // only where it was replaced. With no active viewport the replacement stays loaded.
    if (s && s->matSource == 1 && vp) vp->LoadProjection();
}

void GenericShader::Render(const Effect* effect, uint8_t shaderIndex, Renderable** renderables, int count, Viewport* viewport) const {
    if (!Configured() || !effect || shaderIndex >= effect->shaderListSize || !viewport) return;
    const Effect::ShaderRef& ref = effect->shaderList[shaderIndex];
    // The shader's mode is the outermost of up to three nested ones: the material's goes inside it
    // and the instance's inside that.
    PushMode(ref.renderMode);
    RenderState::Flush();
    const Effect::ShaderRef::Exposure& e0 = ref.exposures[Effect::PARAM_Material];
    const Effect::ShaderRef::Exposure& e1 = ref.exposures[Effect::PARAM_Geometry];
    const Effect::ShaderRef::Exposure& e2 = ref.exposures[Effect::PARAM_Renderable];
    rendOps.MutableInit();
    const Wii_MaterialStateOp* matOp = materialOps.First<Wii_MaterialStateOp>();
    const Wii_GeometryStateOp* geomOp = geomOps.First<Wii_GeometryStateOp>();

    // These remember what was last applied. Only the preceding drawn geometry is compared, so a
    // batch grouped by material and geometry changes the least state.
    const Geometry* prevGeom = nullptr;
    const Material* prevMat = nullptr;
    const RenderMode* matMode = nullptr;
    bool matModePushed = false;
    for (int i = 0; i < count; ++i) {
        const Renderable* r = renderables[i];
        const Geometry* g = r->geom;
        // Skipped before the remembered state is touched, so the next renderable is still compared
        // with what is really loaded.
        if (!g || !HasArrays(*g)) continue;
        const Material* m = g->material;
        if (g != prevGeom) {
            // The `!prevGeom` test matters for a first geometry without a material: its null
            // equals the initial `prevMat`, and without the test the fog would not be set.
            if (m != prevMat || !prevGeom) {
                const RenderMode* mode = m ? m->renderMode : nullptr;
                // Materials sharing a render mode keep it pushed. Otherwise the old one is popped
                // before the new one goes on, so at most one material mode is on the stack.
                if (!matModePushed || mode != matMode) {
                    if (matModePushed) PopMode();
                    matModePushed = mode != nullptr;
                    if (matModePushed) PushMode(mode);
                    matMode = mode;
                    RenderState::Flush();
                }
                SetFog(matOp && (matOp->flags & Wii_MaterialStateOp::kFog), *viewport);
                if (matOp && m) StateOpTable::ApplyMaterialOverrides(matOp->mat, m->paramData, e0.offsets, e0.count);
                prevMat = m;
            }
            if (geomOp) StateOpTable::ApplyMaterialOverrides(geomOp->mat, g->paramData, e1.offsets, e1.count);
            prevGeom = g;
        }
        // Has to come before the instance mode is pushed: leaving the loop body after that push
        // would unbalance the stack.
        if (!rendOps.ApplyRenderable(r->paramData, e2.offsets, e2.count, r, *viewport, shaderOps)) continue;
        // Wraps this one draw only; the matching pop below restores the material's state for the
        // next renderable.
        if (r->instRenderMode) {
            PushMode(r->instRenderMode);
            RenderState::Flush();
        }
        const Wii_GeometryStateOp* layout = g->wiiGeomStateOp;
        if (layout && layout->posMtx) {
            if (skinRenderGPU) skinRenderGPU(r, *viewport, shaderOps);
        } else {
            // The inner clamp keeps the count between 1 and kMaxIndexLods, the outer one the level
            // within it. A wanted level of 3 with two lists gives 1, and a count of 0 is treated
            // as one list and gives 0.
            const int lod = std::clamp<int>(r->hackVertLOD, 0, std::clamp(g->indexLodCount, 1, Geometry::kMaxIndexLods) - 1);
            const IndexBuffer::Handle& list = g->indexLods[lod].indexBuffer.handle;
            // The list's byte size sits above the low 12 bits, so 0x40000 means 64 bytes. A level
            // without a display list draws nothing.
            if (list.displayList) GXCallDisplayList(list.displayList, list.headerAndSize >> 12);
        }
        if (r->instRenderMode) {
            PopMode();
            RenderState::Flush();
        }
    }
    // Unwinds in reverse order, material mode first and then the shader's; the final flush sends
    // the restored state to the pipe.
    if (matModePushed) PopMode();
    PopMode();
    RenderState::Flush();
}

} // namespace Graphics
