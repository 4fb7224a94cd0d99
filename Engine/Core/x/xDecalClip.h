#pragma once
// Cutting surface out of a decal box: loose level triangles and indexed model meshes are clipped to
// the box in decal space (x and y across the box, z along the projection) and handed back with
// texture coordinates. A model's mark keeps each vertex as a weighted combination of the model's own
// vertices, so it can be rebuilt from the model's positions.

#include "Engine/Core/x/xMath3.h"
#include "Engine/Core/x/xVec3.h"

#include <cstdint>

namespace xDecalClip {

/// Boxes here are in decal space.
using ::xBox;

/// Outcode bits of a point against the box.
constexpr uint8_t kOutLowX = 0x01, kOutHighX = 0x02, kOutLowY = 0x04, kOutHighY = 0x08, kOutLowZ = 0x10, kOutHighZ = 0x20;

/// The outcode of a point: which faces of the box it lies beyond.
uint8_t outcode(const xVec3& p, const xBox& box);
/// Whether a decal-space triangle faces back towards the projector closely enough to be marked;
/// degenerate triangles pass.
bool faces_projector(const xVec3& v0, const xVec3& v1, const xVec3& v2);

/// Loose triangles (three vertices each) in, a triangle list out.
struct clip_decal_params {
    const xVec3* vert = nullptr;
    int vert_size = 0;
    const uint8_t* outcode = nullptr;
    xBox box{};
    xVec2 size{};  ///< width, height
    xVec2 uv[2]{}; ///< texture corners at (+w/2, +h/2) and (−w/2, −h/2)
    xVec3* out_vert = nullptr;
    xVec2* out_uv = nullptr;
    xVec3* out_norm = nullptr;
    int out_vert_size = 0;
    int max_vert_size = 0;
};

/// An output vertex of a model mark: one source vertex, a point on a source edge, or a point
/// inside a source triangle.
struct combo_vertex {
    uint16_t index[3];
    uint16_t count; ///< 1, 2 or 3
    float n, m;     ///< weights of index[1] and index[2]
};

/// An indexed mesh in (decal-space positions, u16 triangles), an indexed mesh of combo vertices out.
struct clip_decal_indexed_params {
    const uint16_t* tri = nullptr;
    int tri_size = 0; ///< triangles
    const xVec3* vert = nullptr;
    int vert_size = 0;
    const uint8_t* outcode = nullptr;
    xBox box{};
    xVec2 size{};
    xVec2 uv[2]{};
    uint16_t* out_tri = nullptr;
    int out_tri_size = 0;
    int max_tri_size = 0;
    combo_vertex* out_vert = nullptr;
    int out_vert_size = 0;
    int max_vert_size = 0;
    xVec2* out_uv = nullptr;
    uint16_t* vert_usage_buffer = nullptr; ///< one per source vertex
};

/// Clips loose triangles; stops when the output is full.
void clip_decal(clip_decal_params& p);
/// Clips an indexed mesh, sharing unclipped source vertices; never writes past its output room.
void clip_decal_indexed(clip_decal_indexed_params& p);
/// Evaluates combo vertices against a position array.
void transform_combo_vertices(xVec3* out, const combo_vertex* combos, int count, const xVec3* source);

} // namespace xDecalClip
