#pragma once
// The drawable tube of an electric arc: `rows` rings of `cols` vertices built once in local space
// along +Z, redrawn every frame between the arc's two points as immediate triangles with a colour
// gradient. This base is the laser tube that pulses or flickers; the bolt, mapped and spot-light
// kinds derive from it and change the frame, the animation, the ring placement and the alpha.

#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Schema/ImmediateVertex.h"

#include <cstdint>

namespace World {
class ImmediatePrototypeEntity;
}

/// A colour of an arc's geometry record, channels 0..1.
struct ElectricColor {
    float r, g, b, a;
};

class ElectricCylinder {
public:
    /// Most vertices a tube may have: its indices are 16 bits.
    static constexpr int kMaxVertices = 65535;

    virtual ~ElectricCylinder();
    virtual void Update(float) {}
    /// Builds the local vertices and, when asked, the triangle indices. False, with nothing kept,
    /// for a shape that cannot be built (see ShapeFault) or when the heap is out of room.
    virtual bool Create(int rows, int cols, float radius, float width, float dradius, bool withIndices);
    /// Draws the tube from `start` to `end` along `dir` with the prototype's first geometry.
    virtual void Render(const xVec3* start, const xVec3* end, xVec3* dir, World::ImmediatePrototypeEntity* model, const ElectricColor& color,
                        const ElectricColor& colorPt2, float flicker, const xVec3* refVerts, int refCols);

    /// Why a tube of this shape cannot be built, or null when it can.
    static const char* ShapeFault(int64_t rows, int64_t cols);

    /// The drawing's steps, in order; public so that each can be checked alone.
    /// The frame the rings are placed in (its at axis along the arc).
    virtual void FrameFor(xMat3x3* frame, const xVec3* start, xVec3* dir);
    /// The scale animation that runs before the drawing is begun.
    virtual void AnimateScale(float flicker);
    /// The animation that runs once the drawing is begun; false draws nothing this frame.
    virtual bool AnimateShape(const xVec3*, int, float) { return true; }
    /// Writes the `vertCount` transformed vertices.
    void WriteVertices(Zozu::ImmediateVertex* out, const xVec3& start, const xVec3& dir, const xMat3x3& frame, const ElectricColor& color,
                       const ElectricColor& colorPt2, float flicker);

    xVec3* verts = nullptr;      ///< column-major: vertex (c, r) is entry c * rowsCount + r
    uint16_t* indices = nullptr; ///< triangle list; null when built without indices
    int rowsCount = 0;
    int colsCount = 0;
    float radius = 0.0f;
    float width = 0.0f;
    int vertCount = 0;
    int primCount = 0;
    int indxCount = 0;
    int randomize = 0;
    int step = 4;
    float scaleAsset = 0.0f;
    float scaleVariation = 0.0f;
    float scale = 1.0f;
    float scaleSign = 1.0f;
    float alphaScale = 1.0f;
    float timerIdleAsset = 0.0f;
    float timerIdleVariationAsset = 0.0f;
    float timerIdle = 0.0f;
    int lockFront = 0;
    int lockBack = 0;
    int reference = -1;
    int flags = 0;

protected:
    /// Where ring r's centre lies.
    virtual xVec3 RingCentre(int r, const xVec3& start, const xVec3& dir, float t) const;
    /// The local sideways offset of vertex (x, y) of ring r.
    virtual void Sideways(int r, float x, float y, float& sx, float& sy) const;
    /// The alpha of ring r from the blended alpha (0..255, not yet truncated).
    virtual float Alpha(int r, float blended, float flicker) const;
    /// The triangle-wave pulse between scaleAsset - scaleVariation and scaleAsset.
    void Pulse();

    /// An array of `count` T from the main heap (tag ElectricArc), zeroed; null when out of room.
    template <typename T>
    static T* NewArray(int count);
    static void FreeArray(void* block);
};
