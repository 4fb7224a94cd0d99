#pragma once
// The vertex stage: reading vertices out of a command stream and turning them into clip-space
// vertices with their colours and texture coordinates. Internal to GX.

#include "Platform/Console/GX/GXTypes.h"

#include <cstddef>
#include <cstdint>

namespace GXInternal {

/// Interpolated attributes of a vertex: colour 0 and 1 (r, g, b, a in 0..255), then (s, t, q) for each
/// texture coordinate in use.
constexpr int kColorAttrs = 8;
constexpr int kMaxAttrs = kColorAttrs + 3 * GX_MAX_TEXCOORD;

struct ClipVertex {
    float clip[4];
    float attr[kMaxAttrs];
};

/// A vertex as the stream gives it.
struct StreamVertex {
    float pos[3];
    float nrm[3];
    float clr[2][4];
    float tex[GX_MAX_TEXCOORD][2];
    uint8_t posMtx;
    uint8_t texMtx[GX_MAX_TEXCOORD];
    bool hasPosMtx, hasClr[2];
    bool hasTexMtx[GX_MAX_TEXCOORD];
};

/// Bytes of one vertex in the stream under the current description and format `fmt`.
uint32_t StreamVertexSize(uint32_t fmt);
/// The attributes a vertex of format `fmt` holds under the current description, in stream order,
/// worked out once for a primitive's vertices.
struct VertexLayout {
    struct Item {
        uint8_t attr;
        GXAttrType type;
        uint8_t bytes; ///< of the value (in the stream when direct, in its array when indexed)
        float scale;   ///< of a fixed-point component
        /// Turns the value's bytes into the vertex's floats: chosen once for the draw by the
        /// attribute's kind, component type and count.
        void (*decode)(const uint8_t* value, float scale, float* dst);
        uint16_t dst; ///< byte offset in StreamVertex of the floats the value goes to
    };
    int count;
    Item items[GX_VA_MAX_ATTR];
};
void LayOutVertex(uint32_t fmt, VertexLayout& layout);
/// Sets what the layout's vertices do not give (normal (0, 0, 1), texture coordinates 0) and which
/// colours and matrix indices they give: once for all the vertices read into `out` with the layout.
void PrepareStreamVertex(const VertexLayout& layout, StreamVertex& out);
/// Reads one vertex at `p` (StreamVertexSize bytes, which the caller has checked are there) into `out`,
/// prepared for the layout; false with `why` set when an indexed attribute has no array.
bool ReadStreamVertex(const uint8_t* p, const VertexLayout& layout, StreamVertex& out, const char*& why);
/// How one half (the colour or the alpha) of a colour channel is lit: worked out once for a draw, so
/// that a vertex only does the sums that depend on it.
struct ChannelLighting {
    bool enable, matFromVertex, ambFromVertex;
    GXDiffuseFn diffFn;
    GXAttnFn attnFn;
    float matReg[4]; ///< the material register
    float ambReg[4]; ///< the ambient register, in 0..1
    int lightCount;
    const GXLightObj* lights[GX_MAX_LIGHT]; ///< the lights of the mask, in order
    float lightColor[GX_MAX_LIGHT][4];      ///< their colours, in 0..1
};
/// What a draw's vertices are lit with, decided once for the draw from the pipe's state, which stays
/// as it is until the draw's vertices are transformed.
struct TransformPlan {
    int numChans;
    bool halvesAlike[2]; ///< the colour and the alpha of a channel are lit alike: one pass lights both
    ChannelLighting color[2], alpha[2];
};
void MakeTransformPlan(TransformPlan& plan);
/// Transforms, lights and generates texture coordinates.
void TransformVertex(const TransformPlan& plan, const StreamVertex& in, ClipVertex& out);
/// Reads and transforms the vertices `first` to `end` of a primitive's data (each `vertexSize` bytes,
/// which the caller has checked are there, and whose first vertex has been read) into `out`.
void TransformVertices(const TransformPlan& plan, const uint8_t* data, uint32_t vertexSize, const VertexLayout& layout, uint32_t first, uint32_t end,
                       ClipVertex* out);
/// Number of attributes in use by the current state (colours always, then the texture coordinates).
int AttrsInUse();

} // namespace GXInternal
