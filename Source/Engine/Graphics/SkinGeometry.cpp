/*
 * Bounds a skinned mesh and draws it with matrix palettes on the graphics hardware. RenderAttach
 * fills in the index lists and static vertex streams from the builder. For a draw, the free
 * WiiSkinRenderGPU turns a renderable and its shader state into a SkinDrawView, and the member of
 * the same name computes one set of matrices per joint, appends the blended bones, then loads each
 * palette and calls its piece of the display list. Bounds and drawing both read the joint matrices
 * in skinMat; while that is null they treat each joint as the identity.
 */
#include "Source/Engine/Graphics/SkinGeometry.h"

#include "Platform/Console/GX/GXDisplayList.h"
#include "Platform/Console/GX/GXTransform.h"
#include "Platform/Console/Memory/EngineAddress.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Graphics/ProjectShadowView.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Graphics/SkinBuilder.h"
#include "Source/Engine/Graphics/StateOpTable.h"
#include "Source/Engine/Graphics/Viewport.h"
#include "Source/Engine/Graphics/WiiPipeConfig.h"
#include "Source/Engine/Memory/ThreadStack.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace Graphics {

namespace {

using Shared::LoadBE;

// Start value for inverted boxes, upper at minus this and lower at plus this, so that the first
// sphere replaces both.
constexpr float kSkinBoundFar = 1e38f;
constexpr float kSkinLengthFloor = 1e-12f;
constexpr float kUniformTolerance = 0.001f;
constexpr int kPaletteBytes = 8;
constexpr int kDisplayListUnit = 32;
// Ten slots of three rows each fill matrix rows 0 to 29, so valid slot numbers are 0, 3, 6 and so
// on up to 27, and the texture matrices start at row 30.
constexpr int kPaletteMaxSlots = 10;
constexpr int kPaletteSlotStride = 3;
constexpr int kTexMtxBase = 30;

// The square root of x (at least the floor) from a reciprocal-square-root estimate and one Newton step.
float SkinFastRoot(float x) {
    // The floor keeps the reciprocal finite, so a zero input returns about 0.000001 and not 0. For
    // x = 4, r is 0.5, the refinement gives 0.25 * (3 - 1) = 0.5, and the result is 4 * 0.5 = 2.
    x = std::max(x, kSkinLengthFloor);
    const float r = 1.0f / std::sqrt(x);
    const float refined = 0.5f * r * (3.0f - r * r * x);
    return x * refined;
}

Math::Vector SkinPointOf(const Math::Matrix43& m, float x, float y, float z) {
    const auto& r = m.v;
    // Each row is dotted with the point and its fourth element, the translation, is added.
    return {r[0].data.x * x + r[0].data.y * y + r[0].data.z * z + r[0].data.w, r[1].data.x * x + r[1].data.y * y + r[1].data.z * z + r[1].data.w,
            r[2].data.x * x + r[2].data.y * y + r[2].data.z * z + r[2].data.w};
}

void GrowSkinBox(Math::Vector& upper, Math::Vector& lower, const Math::Vector& p, float radius) {
    upper = {std::max(upper.GetScalarX(), p.GetScalarX() + radius), std::max(upper.GetScalarY(), p.GetScalarY() + radius),
             std::max(upper.GetScalarZ(), p.GetScalarZ() + radius)};
    lower = {std::min(lower.GetScalarX(), p.GetScalarX() - radius), std::min(lower.GetScalarY(), p.GetScalarY() - radius),
             std::min(lower.GetScalarZ(), p.GetScalarZ() - radius)};
}

// a x b over the 3x3 parts; the translation column is 0.
Math::Matrix43 SkinMul33(const Math::Matrix33& a, const Math::Matrix33& b) {
    // The result is built in a local, so a caller may write it over either operand. Rows are four
    // floats apart, hence the steps of 4.
    Math::Matrix43 o = Math::_matZero;
    float* out = &o.v[0].data.x;
    const float* x = &a.v[0].data.x;
    const float* y = &b.v[0].data.x;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) out[4 * r + c] = x[4 * r] * y[c] + x[4 * r + 1] * y[4 + c] + x[4 * r + 2] * y[8 + c];
    }
    return o;
}

// The inverse transpose of m's 3x3 part (translation 0): the cofactors over the determinant, or the
// cofactors alone when m is singular, so a zero-scale axis never divides by zero.
Math::Matrix43 SkinInverseTranspose33(const Math::Matrix33& m) {
    const float* a = &m.v[0].data.x;
    const auto at = [&](int r, int c) { return a[4 * r + c]; };
    Math::Matrix43 o = Math::_matZero;
    float* out = &o.v[0].data.x;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // Taking the other rows and columns cyclically yields the cofactor's sign without a
            // separate factor: for r = 0, c = 1 the product is at(1,2) * at(2,0) - at(1,0) *
            // at(2,2), already negated.
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            out[4 * r + c] = at(r1, c1) * at(r2, c2) - at(r1, c2) * at(r2, c1);
        }
    }
    // Expansion along the first row, reusing its cofactors. A diagonal of 2, 4, 4 has cofactors
    // 16, 8, 8 and determinant 32, giving 0.5, 0.25, 0.25.
    const float det = at(0, 0) * out[0] + at(0, 1) * out[1] + at(0, 2) * out[2];
    if (det != 0.0f) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) out[4 * r + c] /= det;
    }
    return o;
}

// One palette: the length of its display-list piece and `matCount` byte pairs, each a source
// matrix index followed by the hardware slot it goes to.
struct PaletteView {
    int displayListBytes;
    int matCount;
    const unsigned char* matList;
};

PaletteView PaletteAt(const void* list, int p) {
    const auto* rec = static_cast<const unsigned char*>(list) + kPaletteBytes * p;
    // The length is stored in units of 32 bytes, so a stored 3 means 96 bytes. The list's address
    // is a 32-bit engine address that has to be converted before use.
    return {LoadBE<uint16_t>(rec) * kDisplayListUnit, LoadBE<uint16_t>(rec + 2), static_cast<const unsigned char*>(Console::HostPointerOf(LoadBE<uint32_t>(rec + 4)))};
}

// One slot number serves all three matrices: slot 3 loads the position and normal matrices under 3
// and the texture matrix under 33. A null `tex` or `nrm` leaves what the hardware already holds.
void LoadPaletteSlot(int slot, const Math::Matrix43& pos, const Math::Matrix43* tex, const Math::Matrix43* nrm) {
    GXLoadPosMtxImm(Math::AsMtx(pos), static_cast<uint32_t>(slot));
    if (tex) GXLoadTexMtxImm(Math::AsMtx(*tex), static_cast<uint32_t>(slot + kTexMtxBase), GX_MTX3x4);
    if (nrm) GXLoadNrmMtxImm(Math::AsMtx(*nrm), static_cast<uint32_t>(slot));
}

} // namespace

void SkinGeometry::RenderAttach() {
    hackBuilt = false;
    const auto& b = static_cast<const SkinBuilder&>(*builder);
    for (int i = 0; i < indexLodCount && i < b.indexListCount; ++i) {
        // The byte size sits above the low 12 bits of the handle's second word; the draw shifts it
        // back down by 12.
        indexLods[i].indexBuffer.handle = {const_cast<void*>(b.indexData[i]), b.indexSizes[i] << 12};
    }
    for (int j = 0; j < b.staticCount && b.skin.bufferMap; ++j) {
        const int slot = b.skin.bufferMap[4 + j];
        // The range test also drops streams mapped to 0xFF, which have no slot.
        if (slot < vertexBufferCount) vertexBuffers[slot] = {const_cast<void*>(b.staticData[j]), 0};
    }
    Node::RenderAttach();
}

// The length of a column is how far the matrix stretches that axis. Squared lengths are compared
// so that one root is enough; scales of 1, 2 and 3 give 3.
float WiiFastBoundMaxScale(const Math::Matrix33& m) {
    float largest = 0.0f;
    for (int c = 0; c < 3; ++c) {
        const float x = (&m.v[0].data.x)[c], y = (&m.v[1].data.x)[c], z = (&m.v[2].data.x)[c];
        largest = std::max(largest, x * x + y * y + z * z);
    }
    return SkinFastRoot(largest);
}

// Moves each sphere through its joint and then through `world`, and grows the box around it.
// `scale` is the world matrix's largest scale, computed once by the caller. With a count of 0 the
// box stays inverted.
void WiiFastBoundBox(Math::Vector& upper, Math::Vector& lower, Math::Vector4* outSpheres, const Math::Matrix43* joints, const Math::Matrix43& world,
                     float scale, const Math::Vector4* spheres, const unsigned char* boneIndices, int count) {
    Math::Vector hi(-kSkinBoundFar, -kSkinBoundFar, -kSkinBoundFar), lo(kSkinBoundFar, kSkinBoundFar, kSkinBoundFar);
    for (int i = 0; i < count; ++i) {
        const Math::Matrix43& j = joints[boneIndices[i]];
        // Copied before the result is stored, which lets `outSpheres` and `spheres` be the same
        // array, as ComputeBounds passes them.
        const Math::Vector4 s = spheres[i];
        const Math::Vector inJoint = SkinPointOf(j, s.data.x, s.data.y, s.data.z);
        const Math::Vector p = SkinPointOf(world, inJoint.GetScalarX(), inJoint.GetScalarY(), inJoint.GetScalarZ());
        // A sphere of radius 2 under a joint scale of 1.5 and a world scale of 2 gets radius 6.
        const float radius = s.data.w * scale * WiiFastBoundMaxScale(j);
        outSpheres[i] = {p.GetScalarX(), p.GetScalarY(), p.GetScalarZ(), radius};
        GrowSkinBox(hi, lo, p, radius);
    }
    upper = hi;
    lower = lo;
}

float WiiFastBoundRadius(const Math::Vector& centre, const Math::Vector4* spheres, int count) {
    float radius = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float dx = spheres[i].data.x - centre.GetScalarX(), dy = spheres[i].data.y - centre.GetScalarY(), dz = spheres[i].data.z - centre.GetScalarZ();
        // The far side of a sphere is its centre's distance plus its radius: an offset of (3, 4,
        // 0) with radius 1 needs 6.
        radius = std::max(radius, SkinFastRoot(dx * dx + dy * dy + dz * dz) + spheres[i].data.w);
    }
    return radius;
}

// Appends one blended matrix per entry after the joints, so `mats` needs room for jointCount +
// vboneCount and the source matrices must be filled in first. Weights are in 256ths: 192 and 64
// blend 0.75 of one source with 0.25 of the other.
void WiiSkinCalcVBone(Math::Matrix43* mats, const WiiSkinVBone* vbones, int vboneCount, int jointCount) {
    for (int v = 0; v < vboneCount; ++v) {
        const float* a = &mats[vbones[v].srcBone[0]].v[0].data.x;
        const float* b = &mats[vbones[v].srcBone[1]].v[0].data.x;
        const float wa = vbones[v].srcWeight[0] / 256.0f, wb = vbones[v].srcWeight[1] / 256.0f;
        float* out = &mats[jointCount + v].v[0].data.x;
        for (int e = 0; e < 12; ++e) out[e] = a[e] * wa + b[e] * wb;
    }
}

// `m` is applied on the left, after each source matrix; `dst` may be `src`.
void WiiMTXConcatArray33(Math::Matrix33* dst, const Math::Matrix33* src, const Math::Matrix33& m, int count) {
    for (int i = 0; i < count; ++i) dst[i] = SkinMul33(m, src[i]);
}

// A caller should ask this before ComputeBounds: without spheres that leaves an inverted box and a
// sphere of radius 0 at the origin.
bool SkinGeometry::HasBoundSpheres() const {
    const auto* b = static_cast<const SkinBuilder*>(builder);
    return b && b->skinInputSound && b->skin.animBoundDataCount > 0 && b->skin.animBoundSphereData && b->skin.animBoundBoneIndexData;
}

// Places the stored spheres in the world, boxes them, and centres one enclosing sphere on that
// box. `scratch` is overwritten and ends up holding the placed spheres, which the radius step
// still needs.
void SkinGeometry::ComputeBounds(Math::Vector4& sphereOut, BroadBound& boxOut, const Math::Matrix43& world, Math::Vector4* scratch, [[maybe_unused]] int scratchCount) const {
    const auto& b = static_cast<const SkinBuilder&>(*builder);
    const int count = b.skinInputSound ? b.skin.animBoundDataCount : 0;
    assert(count <= scratchCount && "the caller's scratch holds every bound sphere");
    const auto* stored = static_cast<const unsigned char*>(b.skin.animBoundSphereData);
    // The spheres are stored big-endian: read them into the scratch, which the placing overwrites
    // one sphere at a time after reading it.
    for (int i = 0; i < count; ++i) {
        const unsigned char* s = stored + 16 * i;
        scratch[i] = {LoadBE<float>(s), LoadBE<float>(s + 4), LoadBE<float>(s + 8), LoadBE<float>(s + 12)};
    }
    Math::Vector upper(-kSkinBoundFar, -kSkinBoundFar, -kSkinBoundFar), lower(kSkinBoundFar, kSkinBoundFar, kSkinBoundFar);
    const float scale = WiiFastBoundMaxScale(world);
    if (skinMat) {
        WiiFastBoundBox(upper, lower, scratch, skinMat, world, scale, scratch, static_cast<const unsigned char*>(b.skin.animBoundBoneIndexData), count);
    } else {
        // Before there are joint matrices the spheres are placed by the world matrix alone, as if
        // each joint were the identity.
        for (int i = 0; i < count; ++i) {
            const Math::Vector p = SkinPointOf(world, scratch[i].data.x, scratch[i].data.y, scratch[i].data.z);
            const float radius = scale * scratch[i].data.w;
            scratch[i] = {p.GetScalarX(), p.GetScalarY(), p.GetScalarZ(), radius};
            GrowSkinBox(upper, lower, p, radius);
        }
    }
    const Math::Vector centre((upper.GetScalarX() + lower.GetScalarX()) * 0.5f, (upper.GetScalarY() + lower.GetScalarY()) * 0.5f,
                              (upper.GetScalarZ() + lower.GetScalarZ()) * 0.5f);
    // Measured to the spheres and not to the box corners, which is tighter: a lone sphere of
    // radius 1 gives about 1, where the corner would give 1.73.
    sphereOut = {centre.GetScalarX(), centre.GetScalarY(), centre.GetScalarZ(), WiiFastBoundRadius(centre, scratch, count)};
    boxOut = {lower, upper};
}

void SkinGeometry::WiiSkinRenderGPU(const SkinDrawView& view) const {
    const IndexBuffer::Handle& list = indexLods[0].indexBuffer.handle;
    // Undoes the packing done in RenderAttach.
    const uint32_t listBytes = list.headerAndSize >> 12;
    if (!list.displayList) return;
    const int n = jointCount + wiiVBoneCount;
    const bool caster = view.shadowCaster;
    // A caster is first placed by the object matrix, then moved by the cast matrix, and only then
    // taken into view space.
    const Math::Matrix43 modelView = caster ? Math::Product(view.invCamera, Math::Product(view.castMatrix, view.object)) : Math::Product(view.invCamera, view.object);
    const Math::Vector4& r = view.recipScale;
    // With equal scale on the three axes the position matrix turns normals the right way,
    // differing only in length, so separate normal matrices can be spared. Reciprocal scales of
    // (1, 1, 1.0005) count as uniform; (0.5, 0.5, 1) do not.
    const bool uniform = std::fabs(r.data.x - r.data.z) + std::fabs(r.data.x - r.data.y) < kUniformTolerance;
    // Texture matrices: the receiver's projection, else world-space normals as the unskinned draw
    // has them; normal matrices: view-space, as the hardware lights are.
    const Math::Matrix43 texBase = view.shadowReceiver ? Math::Product(view.receiveMatrix, view.object) : SkinInverseTranspose33(view.object);
    const Math::Matrix43 nrmBase = SkinInverseTranspose33(modelView);

    if (!skinMat) {
        // Each slot gets the same matrices, so it does not matter which one a vertex names, and
        // the whole list can go out in one call. With n = 4, slots 0, 3, 6 and 9 are loaded.
        for (int s = 0; s < std::min(n, kPaletteMaxSlots); ++s) LoadPaletteSlot(kPaletteSlotStride * s, modelView, caster ? nullptr : &texBase, caster ? nullptr : &nrmBase);
        GXCallDisplayList(list.displayList, listBytes);
        return;
    }
    // Every palette must name matrices that exist, hardware slots that exist, and display-list
    // bytes the list has, before anything is loaded.
    uint32_t total = 0;
    for (int p = 0; p < wiiPaletteCount; ++p) {
        const PaletteView pal = PaletteAt(wiiPaletteList, p);
        total += static_cast<uint32_t>(pal.displayListBytes);
        for (int m = 0; m < pal.matCount; ++m) {
            const int src = pal.matList[2 * m], slot = pal.matList[2 * m + 1];
            // Sources may be joints or blended bones, hence the limit n. Slot 28 fails as no
            // multiple of 3, slot 30 as past the last one.
            if (src >= n || slot % kPaletteSlotStride != 0 || slot >= kPaletteMaxSlots * kPaletteSlotStride) {
                OSReport("skinned mesh: palette %d names matrix %d (of %d) or slot %d; it is not drawn\n", p, src, n, slot);
                return;
            }
        }
    }
    // The palettes consume the list in consecutive pieces, so it is their sum that must fit; a
    // list with bytes left over is accepted.
    if (total > listBytes) {
        OSReport("skinned mesh: its palettes draw %u bytes of a %u-byte display list; it is not drawn\n", total, listBytes);
        return;
    }
    Memory::ThreadStackMarkSentry sentry;
    const Memory::StaticStackAllocator* arena = Memory::GetThreadStackAllocator();
    // One allocation holds three arrays of n matrices, for positions, texture coordinates and
    // normals. A shadow caster fills only the first, and a uniform scale leaves the third
    // unfilled.
    const size_t bytes = Memory::ThreadStackRounded(sizeof(Math::Matrix43) * 3 * static_cast<size_t>(n));
    if (!arena || static_cast<size_t>(arena->BufferEnd() - arena->Mark()) < bytes) {
        OSReport("skinned mesh: no scratch room for %d palette matrices; it is not drawn\n", n);
        return;
    }
    auto* P = static_cast<Math::Matrix43*>(Memory::ThreadStackAlloc(bytes));
    Math::Matrix43* T = P + n;
    Math::Matrix43* N = T + n;
    const auto* vbones = static_cast<const WiiSkinVBone*>(wiiVBoneList);
    for (int k = 0; k < jointCount; ++k) {
        P[k] = Math::Product(modelView, skinMat[k]);
        if (caster) continue;
        // A receiver projects positions and so needs the full product with its translation;
        // otherwise the texture matrix turns normals, where only the 3x3 part counts.
        T[k] = view.shadowReceiver ? Math::Product(texBase, skinMat[k]) : SkinMul33(texBase, skinMat[k]);
        if (!uniform) N[k] = SkinMul33(nrmBase, skinMat[k]);
    }
    // Must follow the joint loop, since the blends read its results. Blending after the
    // multiplication by modelView gives the same matrices as blending before it, because the
    // product is linear.
    WiiSkinCalcVBone(P, vbones, wiiVBoneCount, jointCount);
    if (!caster) {
        WiiSkinCalcVBone(T, vbones, wiiVBoneCount, jointCount);
        if (!uniform) WiiSkinCalcVBone(N, vbones, wiiVBoneCount, jointCount);
    }
    // P can stand in although it carries a translation, as a normal matrix load uses only the 3x3
    // part.
    const Math::Matrix43* normals = uniform ? P : N;
    const auto* at = static_cast<const unsigned char*>(list.displayList);
    for (int p = 0; p < wiiPaletteCount; ++p) {
        const PaletteView pal = PaletteAt(wiiPaletteList, p);
        for (int m = 0; m < pal.matCount; ++m) {
            const int src = pal.matList[2 * m], slot = pal.matList[2 * m + 1];
            // A palette's matrices must be loaded before its piece is called, since the vertices
            // in it refer to slots; the next palette may reuse the same slots for other joints.
            LoadPaletteSlot(slot, P[src], caster ? nullptr : &T[src], caster ? nullptr : &normals[src]);
        }
        GXCallDisplayList(at, static_cast<uint32_t>(pal.displayListBytes));
        at += pal.displayListBytes;
    }
}

// The type tests come before the casts, so renderables and geometries of other kinds are passed
// over silently.
void WiiSkinRenderGPU(const Renderable* rend, const Viewport& viewport, const StateOpTable& shaderTable) {
    if (!rend || rend->type != T_Renderable3D || !rend->geom || rend->geom->type != T_SkinGeometry) return;
    const auto& r3 = static_cast<const Renderable3D&>(*rend);
    SkinDrawView view;
    r3.ComputeObjectMatrix(view.object, viewport);
    view.invCamera = viewport.invCameraMat;
    // Without a transform the scale counts as 1 on each axis, which takes the uniform path.
    view.recipScale = r3.xform ? r3.xform->recipScale : Math::Vector4(1.0f, 1.0f, 1.0f, 1.0f);
    if (const Wii_ShaderStateOp* s = shaderTable.First<Wii_ShaderStateOp>()) {
        // A shadow draw places the mesh by the bucket it casts into or receives from; outside one
        // there is no placement, and drawing it at its ordinary place would be wrong.
        view.shadowCaster = s->matSource == Wii_ShaderStateOp::kMatSourceCaster;
        // Casting takes precedence, so a draw is never both caster and receiver, and a single
        // bucket pointer is enough below.
        view.shadowReceiver = !view.shadowCaster && (s->flags & WII_POSITION_ONLY);
        const void* bucket = view.shadowCaster ? r3.projectShadowCast : view.shadowReceiver ? r3.projectShadowReceive : nullptr;
        if ((view.shadowCaster || view.shadowReceiver) && !bucket) {
            OSReport("skinned mesh: a shadow draw outside any shadow bucket is not drawn\n");
            return;
        }
        if (view.shadowCaster) view.castMatrix = static_cast<const ProjectShadowView::Bucket*>(bucket)->castMatrix;
        if (view.shadowReceiver) view.receiveMatrix = static_cast<const ProjectShadowView::Bucket*>(bucket)->receiveMatrix;
    }
    static_cast<const SkinGeometry&>(*rend->geom).WiiSkinRenderGPU(view);
}

} // namespace Graphics
