/*
 * Builds a tube of vertex rings once in local space, then redraws it between two points as
 * immediate triangles. Create fills the arrays that Render reads, so it has to succeed first;
 * without vertices Render returns at once. Render fixes the frame, advances the scale, opens an
 * immediate context, lets the shape animate, then has WriteVertices place the rings through the
 * virtual RingCentre, Sideways and Alpha hooks. The counter `randomize` and the scale carry over
 * between drawings, so the animation runs by Render calls and not by elapsed time.
 */
#include "Engine/Game/ElectricCylinder.h"

#include "Engine/Core/x/xrand.h"
#include "Source/Engine/Graphics/Geometry.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/World/ImmediateContext.h"
#include "Source/Engine/World/WorldPrivate.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float kElectricCylinderTwoPi = 6.2831855f;

/// A channel 0..1 as a byte value, truncated; values outside the range (or no number) are held in it.
float ElectricCylinderChannel(float c) {
    // The fraction survives here: 0.5 gives 127.5, and the cast or std::trunc that follows in the
    // callers drops it.
    const float v = c * 255.0f;
    return v > 0.0f ? std::min(v, 255.0f) : 0.0f;
}

} // namespace

template <typename T>
T* ElectricCylinder::NewArray(int count) {
    const unsigned long bytes = sizeof(T) * static_cast<unsigned long>(count);
    void* block = Memory::AllocGlobalHeap(bytes, Memory::GlobalHeapMain, alignof(T), eMemMgrTag_ElectricArc, false);
    if (block) std::memset(block, 0, bytes);
    return static_cast<T*>(block);
}
// The template body lives in this file, so an element type allocated from another file links only
// when it is listed here.
template xVec3* ElectricCylinder::NewArray<xVec3>(int);
template int* ElectricCylinder::NewArray<int>(int);
template float* ElectricCylinder::NewArray<float>(int);

void ElectricCylinder::FreeArray(void* block) {
    if (block) Memory::FreeGlobalHeap(block, Memory::GlobalHeapMain);
}

ElectricCylinder::~ElectricCylinder() {
    FreeArray(verts);
    FreeArray(indices);
}

const char* ElectricCylinder::ShapeFault(int64_t rows, int64_t cols) {
    if (rows < 2) return "fewer than 2 rows";
    if (cols < 3) return "fewer than 3 columns";
    // Vertex numbers then end at 65534 and fit the 16-bit indices. The 64-bit product also keeps
    // Create's int multiplication from overflowing.
    if (rows * cols > kMaxVertices) return "more than 65535 vertices";
    return nullptr;
}

bool ElectricCylinder::Create(int rows, int cols, float radiusIn, float widthIn, float dradius, bool withIndices) {
    if (ShapeFault(rows, cols)) return false;
    rowsCount = rows;
    colsCount = cols;
    radius = radiusIn;
    width = widthIn;
    vertCount = rows * cols;
    // Two triangles per side quad plus cols - 2 for each cap: 2 rows of 4 columns give 8 + 4 = 12
    // triangles, so 36 indices.
    primCount = (rows - 1) * cols * 2 + 2 * (cols - 2);
    indxCount = 3 * primCount;
    verts = NewArray<xVec3>(vertCount);
    if (!verts) return false;
    // Column c lies one angular step past column c - 1, the first one step past +X, the last on it.
    const float a = kElectricCylinderTwoPi / static_cast<float>(cols);
    const float ca = std::cos(a), sa = std::sin(a);
    float cs = 1.0f, sn = 0.0f;
    for (int c = 0; c < cols; ++c) {
        // Turns (cs, sn) by one step without calling cos or sin again. The new cosine waits in nc
        // because the sine line still needs the old one.
        const float nc = cs * ca - sn * sa;
        sn = sn * ca + cs * sa;
        cs = nc;
        for (int r = 0; r < rows; ++r) {
            const float rr = radius + static_cast<float>(r) * dradius;
            verts[c * rows + r] = {cs * rr, sn * rr, static_cast<float>(r) * width / static_cast<float>(rows - 1)};
        }
    }
    if (withIndices) {
        indices = NewArray<uint16_t>(indxCount);
        if (!indices) return false;
        int n = 0;
        auto V = [rows](int c, int r) { return static_cast<uint16_t>(c * rows + r); };
        auto tri = [&](uint16_t i0, uint16_t i1, uint16_t i2) {
            indices[n++] = i0;
            indices[n++] = i1;
            indices[n++] = i2;
        };
        for (int r = 0; r < rows - 1; ++r) {
            for (int c = 0; c < cols - 1; ++c) {
                tri(V(c, r), V(c, r + 1), V(c + 1, r + 1));
                tri(V(c, r), V(c + 1, r + 1), V(c + 1, r));
            }
            // The last column joins back to column 0, which closes the tube without a duplicated
            // seam column.
            tri(V(cols - 1, r), V(cols - 1, r + 1), V(0, r + 1));
            tri(V(cols - 1, r), V(0, r + 1), V(0, r));
        }
        // The caps zig-zag across rings 0 and rows - 1, wound oppositely so that each faces out.
        for (int cap = 0; cap < 2; ++cap) {
            const int r = cap == 0 ? 0 : rows - 1;
            // With 5 columns the cap is (0,1,4), (4,1,3), (1,2,3): even steps advance lo, odd
            // steps pull hi back, giving cols - 2 triangles with no centre vertex.
            int lo = 0, hi = cols - 1;
            for (int k = 0; k < cols - 2; ++k) {
                if ((k & 1) == 0) {
                    if (cap == 0) tri(V(lo, r), V(lo + 1, r), V(hi, r));
                    else tri(V(lo, r), V(hi, r), V(lo + 1, r));
                    ++lo;
                } else {
                    if (cap == 0) tri(V(hi, r), V(lo, r), V(hi - 1, r));
                    else tri(V(hi, r), V(hi - 1, r), V(lo, r));
                    --hi;
                }
            }
        }
    }
    // A step or scale set before Create is lost here, so callers must set theirs afterwards.
    randomize = 0;
    step = 4;
    scale = 1.0f;
    return true;
}

void ElectricCylinder::FrameFor(xMat3x3* frame, const xVec3*, xVec3* dir) { xMat3x3LookVec(frame, dir); }

void ElectricCylinder::Pulse() {
    if (step == 0) return;
    ++randomize;
    if (randomize % step == 0) {
        randomize = 0;
        scaleSign = -scaleSign;
    }
    // With scaleAsset 1, scaleVariation 0.4 and step 4, the calls give 0.9, 0.8, 0.7, then the
    // sign flips at 0.6 and the scale climbs through 0.7, 0.8 and 0.9 back to 1. A full cycle
    // takes 2 * step calls.
    const float part = static_cast<float>(randomize) * scaleSign * scaleVariation / static_cast<float>(step);
    scale = scaleSign > 0.0f ? scaleAsset - part : (scaleAsset - scaleVariation) - part;
}

void ElectricCylinder::AnimateScale(float flicker) {
    // Flicker replaces the smooth pulse with jumps: every `step` calls a new scale is drawn around
    // scaleAsset and held until the next. With scaleAsset 1 and scaleVariation 0.4, a draw of 0.75
    // gives 1.2.
    if (flicker > 0.0001f) {
        if (step == 0) return;
        ++randomize;
        if (randomize % step == 0) {
            scale = scaleAsset + 2.0f * scaleVariation * (xrand_GenRandFloat() - 0.5f);
            randomize = 0;
        }
        return;
    }
    Pulse();
}

xVec3 ElectricCylinder::RingCentre(int, const xVec3& start, const xVec3& dir, float t) const {
    // t runs from 0 to 1, so `dir` must be the whole vector from start to end; a unit vector would
    // draw a tube of length 1.
    return xVec3Sum(start, xVec3Scaled(dir, t));
}

void ElectricCylinder::Sideways(int, float x, float y, float& sx, float& sy) const {
    sx = x * scale;
    sy = y * scale;
}

float ElectricCylinder::Alpha(int, float blended, float flicker) const {
    // Called per vertex, so neighbouring vertices dim independently. Flicker 0 leaves the alpha
    // alone; flicker 1 with a draw of 1 halves it.
    return std::trunc(blended) * (1.0f - 0.5f * xrand_GenRandFloat() * flicker);
}

void ElectricCylinder::WriteVertices(Zozu::ImmediateVertex* out, const xVec3& start, const xVec3& dir, const xMat3x3& frame,
                                     const ElectricColor& color, const ElectricColor& colorPt2, float flicker) {
    const float rowsSpan = static_cast<float>(rowsCount - 1);
    for (int c = 0; c < colsCount; ++c) {
        for (int r = 0; r < rowsCount; ++r) {
            const float t = static_cast<float>(r) / rowsSpan;
            const xVec3& local = verts[c * rowsCount + r];
            float sx = 0.0f, sy = 0.0f;
            Sideways(r, local.x, local.y, sx, sy);
            // What remains of z once the ring's own place is taken out: zero for vertices from
            // Create, so RingCentre alone decides the position along the arc.
            const float along = local.z - static_cast<float>(r) * width / rowsSpan;
            xVec3 p = RingCentre(r, start, dir, t);
            p = xVec3Sum(p, xVec3Scaled(frame.right, sx));
            p = xVec3Sum(p, xVec3Scaled(frame.up, sy));
            p = xVec3Sum(p, xVec3Scaled(frame.at, along));
            const auto blend = [t](float a, float b) { return ElectricCylinderChannel(a + (b - a) * t); };
            const uint32_t red = static_cast<uint32_t>(blend(color.r, colorPt2.r));
            const uint32_t green = static_cast<uint32_t>(blend(color.g, colorPt2.g));
            const uint32_t blue = static_cast<uint32_t>(blend(color.b, colorPt2.b));
            const float alphaRaw = Alpha(r, blend(color.a, colorPt2.a), flicker);
            // An override may return a value outside the byte range, which would spill into the
            // blue bits when packed.
            const float alpha = alphaRaw > 0.0f ? std::min(alphaRaw, 255.0f) : 0.0f;
            const uint32_t packed = red << 24 | green << 16 | blue << 8 | static_cast<uint32_t>(alpha);
            out[c * rowsCount + r].Assign(p.x, p.y, p.z, packed, t, static_cast<float>(c) / static_cast<float>(colsCount));
        }
    }
}

void ElectricCylinder::Render(const xVec3* start, const xVec3*, xVec3* dir, World::ImmediatePrototypeEntity* model, const ElectricColor& color,
                              const ElectricColor& colorPt2, float flicker, const xVec3* refVerts, int refCols) {
    if (!verts) return;
    xMat3x3 frame{};
    FrameFor(&frame, start, dir);
    // Runs before the model and scene are tested, so the scale keeps animating while nothing can
    // be drawn.
    AnimateScale(flicker);
    Graphics::Scene* scene = World::WorldPrivate::primaryScene;
    if (!model || !indices || !scene) return;
    World::ImmediateContext<Zozu::ImmediateVertex> ctx(model, 0, vertCount, primCount, indxCount, false, nullptr, nullptr, nullptr,
                                                       Graphics::PRIM_Triangles);
    if (ctx.state == World::ImmediateContextBase::STATE_ERROR || !ctx.verts || !ctx.indices) return;
    // Must come before WriteVertices, which reads the offsets and alpha that an override sets
    // here. False leaves without a Commit.
    if (!AnimateShape(refVerts, refCols, flicker)) return;
    WriteVertices(ctx.verts, *start, *dir, frame, color, colorPt2, flicker);
    // The local indices can be copied unchanged because WriteVertices fills the same c * rowsCount
    // + r slots.
    std::memcpy(ctx.indices, indices, sizeof(uint16_t) * static_cast<size_t>(indxCount));
    Graphics::Renderable3D* rend = ctx.Commit();
    if (!rend) return;
    rend->SetViewportVisibleMask(1);
    ctx.AddToScene(scene, rend);
}
