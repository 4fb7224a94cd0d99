// The pipe state's draw start, configuration and vertex descriptor.
#include "Platform/Console/GX/GX.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Graphics/Display.h"
#include "Source/Engine/Graphics/Geometry.h"
#include "Source/Engine/Graphics/StateOpTable.h"
#include "Source/Engine/Graphics/Viewport.h"
#include "Source/Engine/Graphics/WiiPipeConfig.h"

#include <algorithm>

namespace Graphics {

StateOpTable::WiiPipeState StateOpTable::wiiPipeState;
// An address no kit has: the all-ones pointer value.
const LightKitData* const StateOpTable::WiiPipeState::kNoKit = reinterpret_cast<const LightKitData*>(~uintptr_t{0});

namespace {

// The list position i becomes the GX texture coordinate number, so the order of c.texCoord has to
// agree with texMapping, through which the stages and matrix indices find their coordinates.
void ProgramTexCoords(const WiiPipeConfig& c) {
    GXSetNumTexGens(c.texCoordCount);
    for (int i = 0; i < c.texCoordCount; ++i) {
        const WiiPipeTexCoord& t = s_wiiPipeTexCoord[c.texCoord[i]];
        // One byte holds both settings: 0xCC normalises and picks post matrix 76 (0x4C), while 0
        // must be replaced by the identity because it is not itself a matrix choice.
        const uint32_t post = t.mtxpt ? (t.mtxpt & 0x7Fu) : uint32_t{GX_PTIDENTITY};
        GXSetTexCoordGen2(static_cast<GXTexCoordID>(i), static_cast<GXTexGenType>(t.typ), static_cast<GXTexGenSrc>(t.src), t.mtx,
                          (t.mtxpt & 0x80) != 0, post);
    }
}

// A stage is resolved through linked tables: the stage record names a colour operation and an
// alpha record, and that alpha record names an operation of its own.
void ProgramStage(const WiiPipeConfig& c, int i) {
    const WiiPipeTEVStage& s = s_wiiPipeTevStage[c.tevStage[i]];
    const uint32_t stage = static_cast<uint32_t>(i);
    GXSetTevColorIn(stage, GXTevColorArg(s.a), GXTevColorArg(s.b), GXTevColorArg(s.c), GXTevColorArg(s.d));
    if (s.kcsel != kNoKSel) GXSetTevKColorSel(stage, static_cast<GXTevKColorSel>(s.kcsel));
    GXSetTevSwapMode(stage, GX_TEV_SWAP0, static_cast<GXTevSwapSel>(s.texswap));
    const WiiPipeOp& op = s_wiiPipeOp[s.opIdx];
    // The clamp bit is masked off before the scale is used: 0x81 means scale 1 with clamping, 0x01
    // the same scale without.
    GXSetTevColorOp(stage, GXTevOp(op.op), GXTevBias(op.bias), GXTevScale(op.scaleClamp & 0x7F), (op.scaleClamp & 0x80) != 0, GXTevRegID(op.outReg));
    const WiiPipeAlpha& a = s_wiiPipeAlpha[s.alphaIdx];
    GXSetTevAlphaIn(stage, GXTevAlphaArg(a.a), GXTevAlphaArg(a.b), GXTevAlphaArg(a.c), GXTevAlphaArg(a.d));
    if (a.kasel != kNoKSel) GXSetTevKAlphaSel(stage, static_cast<GXTevKAlphaSel>(a.kasel));
    const WiiPipeOp& aop = s_wiiPipeOp[a.opIdx];
    GXSetTevAlphaOp(stage, GXTevOp(aop.op), GXTevBias(aop.bias), GXTevScale(aop.scaleClamp & 0x7F), (aop.scaleClamp & 0x80) != 0,
                    GXTevRegID(aop.outReg));
    // coordIdx is a slot, not a GX coordinate, so texMapping translates it. An untextured stage
    // gets the null coordinate and map, and its coordIdx is ignored.
    const bool textured = s.texmap != kNoTexMap;
    GXSetTevOrder(stage, textured ? static_cast<GXTexCoordID>(c.texMapping[s.coordIdx]) : GX_TEXCOORD_NULL, textured ? s.texmap : uint32_t{GX_TEXMAP_NULL},
                  static_cast<GXChannelID>(s.litChannel));
}

// Environment mapping: normals in view space (post matrix 4) for the sphere map, and the two
// paraboloid halves.
void LoadEnvironmentMatrices(const Viewport& viewport) {
    const Math::Matrix43& v = viewport.invCameraMat;
    // Each of the first two rows computes 0.5 * n + 0.5, taking a unit normal's component from
    // -1..1 to 0..1: -1 gives 0, 0 gives 0.5 and 1 gives 1. The last row yields a constant 1, so
    // the projective divide changes nothing.
    const Mtx sphere = {{0.5f * v.v[0].data.x, 0.5f * v.v[0].data.y, 0.5f * v.v[0].data.z, 0.5f},
                        {0.5f * v.v[1].data.x, 0.5f * v.v[1].data.y, 0.5f * v.v[1].data.z, 0.5f},
                        {0.0f, 0.0f, 0.0f, 1.0f}};
    GXLoadTexMtxImm(sphere, GXPostTexMtx(4), GX_MTX3x4);
    GXLoadTexMtxImm(DualParabolidFrontFace, GXPostTexMtx(5), GX_MTX3x4);
    GXLoadTexMtxImm(DualParabolidBackFace, GXPostTexMtx(6), GX_MTX3x4);
}

GXAttr TexMtxIdx(int coord) { return static_cast<GXAttr>(GX_VA_TEX0MTXIDX + coord); }

void DescribeDirect(GXAttr attr, const ChannelInfo& c) {
    GXSetVtxDesc(attr, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, attr, static_cast<GXCompCnt>(c.vcmp), static_cast<GXCompType>(c.vtype), c.vfrac);
}

void DescribeArray(GXAttr attr, const ChannelInfo& c, const Geometry& g) {
    // Returning before GXSetVtxDesc keeps the attribute absent, as GXClearVtxDesc left it in
    // UpdateGeom.
    if (c.ifmt < GX_DIRECT || c.ifmt > GX_INDEX16) {
        OSReport("Graphics: a geometry's attribute %d has attribute type %u; it is left out\n", attr, c.ifmt);
        return;
    }
    GXSetVtxDesc(attr, static_cast<GXAttrType>(c.ifmt));
    GXSetVtxAttrFmt(GX_VTXFMT0, attr, static_cast<GXCompCnt>(c.vcmp), static_cast<GXCompType>(c.vtype), c.vfrac);
    if (c.vindex >= g.vertexBufferCount || !g.vertexBuffers || !g.vertexBuffers[c.vindex].handle) {
        OSReport("Graphics: a geometry's attribute %d names vertex buffer %u of %d; it has no array\n", attr, c.vindex, g.vertexBufferCount);
        return;
    }
    // The handle is the buffer's start; a per-frame buffer's offset is only its place in the frame's
    // build memory, which the handle already points into.
    GXSetArray(attr, static_cast<const uint8_t*>(g.vertexBuffers[c.vindex].handle) + c.voffset, c.vstride);
}

} // namespace

// Mostly records state and marks it dirty; the generators and stages are programmed by the next
// Configure, which reads the flags, mapping and counts left here.
void StateOpTable::WiiPipeState::ApplyShader(uint32_t shaderFlags, uint32_t mapping) {
    flags = shaderFlags;
    uvMapping = mapping;
    CLR = CLR_def;
    ALM = ALM_def;
    EMS = EMS_def;
    AMB = AMB_def;
    TBF = TBF_DEFAULT;
    // Full strength needs the light kit without a lightmap; both flags together, or neither, give
    // 0.5.
    litMul = (flags & (WII_LIGHT_KIT | WII_LIGHTMAP)) == WII_LIGHT_KIT ? 1.0f : 0.5f;
    oldDiffuseType = oldLightMapCount = oldEnvCount = -1;
    configDirty = 1;
    // A null kit is a possible value, so null could not mark "none loaded yet"; this address
    // differs from null and from real kits alike.
    kit_last = kNoKit;
    curGeom = nullptr;
    if ((flags & WII_UNIT_LOOKUP) && unitLookup && unitLookup->image) GXLoadTexObj(unitLookup, GX_TEXMAP6);
    // Stages whose texswap is 2 read the texture's green channel in all four components.
    GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_GREEN, GX_CH_GREEN, GX_CH_GREEN, GX_CH_GREEN);
}

// The order matters: s_curConfig is rebuilt first because UpdateGeom reads its texMapping, and
// only then are the generators, channels and stages sent to GX.
void StateOpTable::WiiPipeState::Configure(const Viewport& viewport, const Geometry* geom) {
    const bool dirty = configDirty != 0;
    if (dirty) {
        s_curConfig.InitTexCoords(flags, uvMapping, oldEnvCount);
        s_curConfig.InitShader(flags, oldDiffuseType, oldLightMapCount, oldEnvCount);
        // Without this, an unchanged geometry would return early from UpdateGeom and keep matrix
        // indices assigned for the previous mapping.
        curGeom = nullptr;
    }
    UpdateGeom(geom);
    if (dirty) {
        configDirty = 0;
        ++configurations;
        ProgramTexCoords(s_curConfig);
        GXSetNumChans(s_curConfig.lightChannelCount);
        GXSetNumTevStages(s_curConfig.tevStageCount);
        for (int i = 0; i < s_curConfig.tevStageCount; ++i) ProgramStage(s_curConfig, i);
    }
    // Done on each call, not just when dirty, since the camera can differ while the configuration
    // stays the same.
    if (flags & WII_ENVMAP) LoadEnvironmentMatrices(viewport);
}

void StateOpTable::WiiPipeState::UpdateGeom(const Geometry* geom) {
    if (geom == curGeom) return;
    curGeom = geom;
    // Vertices fetched from the previous geometry's arrays may still be cached, so they are
    // dropped before new arrays are set.
    GXInvalidateVtxCache();
    GXClearVtxDesc();
    if (!geom || !geom->wiiGeomStateOp) return;
    const Wii_GeometryStateOp& op = *geom->wiiGeomStateOp;
    const ChannelInfo* optional[5] = {&op.norm, &op.color, &op.uv[0], &op.uv[1], &op.uv[2]};
    const GXAttr optionalAttr[5] = {GX_VA_NRM, GX_VA_CLR0, GX_VA_TEX0, GX_VA_TEX1, GX_VA_TEX2};
    if (geom->wiiDirect) {
        DescribeDirect(GX_VA_POS, op.pos);
        for (int i = 0; i < 5; ++i) {
            if (optional[i]->voffset != ChannelInfo::kAbsent) DescribeDirect(optionalAttr[i], *optional[i]);
        }
        return;
    }
    if (op.posMtx) GXSetVtxDesc(GX_VA_PNMTXIDX, GX_DIRECT);
    // k counts the texture-matrix index bytes still to be described. Each enabled index attribute
    // takes one byte of the vertex, so their number has to match the data or the following
    // attributes are read from the wrong place.
    int k = std::min<int>(op.texMtxCount, GX_MAX_TEXCOORD);
    const WiiPipeConfig& c = s_curConfig;
    if (k > 0) {
        if (flags & WII_LIGHT_KIT) {
            GXSetVtxDesc(TexMtxIdx(c.texMapping[SLOT_KIT_LOOKUP]), GX_DIRECT);
            --k;
        } else if (flags & WII_POSITION_ONLY) {
            GXSetVtxDesc(TexMtxIdx(0), GX_DIRECT);
            --k;
        }
        if (flags & WII_ENVMAP) {
            // Mode 2 spends two indices, one for each paraboloid half; other modes spend one on
            // the sphere map, and -1 ends the loop.
            const int slots[2] = {oldEnvCount == 2 ? SLOT_PARABOLOID_FRONT : SLOT_SPHERE_ENV, oldEnvCount == 2 ? SLOT_PARABOLOID_BACK : -1};
            for (int slot : slots) {
                if (slot < 0 || k <= 0) break;
                GXSetVtxDesc(TexMtxIdx(c.texMapping[slot]), GX_DIRECT);
                --k;
            }
        }
        // Leftover indices go to the highest coordinates, just to account for their bytes. With a
        // count of 3, a light kit and a sphere map, k is 1 here and coordinate 7 takes it. This
        // holds only while those coordinates are not already in use.
        for (int coord = GX_MAX_TEXCOORD - k; coord < GX_MAX_TEXCOORD; ++coord) GXSetVtxDesc(TexMtxIdx(coord), GX_DIRECT);
    }
    DescribeArray(GX_VA_POS, op.pos, *geom);
    for (int i = 0; i < 5; ++i) {
        if (optional[i]->voffset != ChannelInfo::kAbsent) DescribeArray(optionalAttr[i], *optional[i], *geom);
    }
}

} // namespace Graphics
