#pragma once
// Emission volumes: where in its emitter's local frame a particle or object is born. A set-up per
// volume type turns the record's parameters into precomputed constants and chooses a picker once;
// each emission then only calls the picker, which draws from the game's random numbers.

#include "Engine/Core/x/xVec3.h"

#include <cstdint>

namespace PhysicsKit {
class PhysicsShape;
}
namespace World {
class CurveEntity;
struct ModelInstanceAsset;
} // namespace World
namespace Zozu {
struct EmitVolumeAsset;
}

namespace FX {

/// The emitter kinds, which differ in one picker (the sphere volume's distance).
enum class EmitterKind { Particles, Objects };

namespace Particles {

/// A volume's precomputed parameters.
struct emit_volume_data {
    struct CircleData {
        float xRadius, yRadius;
        float ang_delta; ///< angle per unit of a 32-bit random number
        float height;
    };
    struct LineData {
        float xRadius, yRadius, length;
        uint32_t cap_weight; ///< share of samples on the end caps, in units of 2^-32
    };
    /// One model: its vertex and surface counts, record, centre and collision shape.
    struct ModelData {
        int vertices[1];
        int surfaceCount[1];
        const World::ModelInstanceAsset* models[1];
        xVec3 modelCenter[1];
        const PhysicsKit::PhysicsShape* shapes[1];
        int models_size;
        int total_vertices;
        int total_surfaces;
    };
    struct BoxData {
        xVec3 dim, halfDim;
    };
    struct CurveData {
        World::CurveEntity* curve;
    };

    float radius; ///< bounding radius, where the set-up computes one
    union {
        CircleData circle;
        LineData line;
        ModelData model_vert;
        BoxData box;
        CurveData curve;
    };
};

/// Writes a sampled point of the volume.
using emit_picker = void (*)(xVec3& out, emit_volume_data& volume);

/// Fills `volume` from the record and chooses `get_offset`; false when the volume cannot emit. A
/// type above 6, and surface emission from a mesh of fewer than 3 vertices, are refused with a
/// message.
bool setup_emit_volume(emit_picker& get_offset, emit_volume_data& volume, const Zozu::EmitVolumeAsset& asset, EmitterKind kind);

namespace Point {
void get_offset(xVec3& out, emit_volume_data& v);
}
namespace Sphere {
void get_offset(xVec3& out, emit_volume_data& v);
void get_offset_edge(xVec3& out, emit_volume_data& v);
} // namespace Sphere
namespace Circle {
void get_offset(xVec3& out, emit_volume_data& v);
void get_offset_edge(xVec3& out, emit_volume_data& v);
void get_offset_cylinder(xVec3& out, emit_volume_data& v);
} // namespace Circle
namespace Line {
void get_offset(xVec3& out, emit_volume_data& v);
void get_offset_capsule(xVec3& out, emit_volume_data& v);
void get_offset_capsule_edge(xVec3& out, emit_volume_data& v);
void get_offset_cylinder(xVec3& out, emit_volume_data& v);
void get_offset_cylinder_edge(xVec3& out, emit_volume_data& v);
} // namespace Line
namespace Box {
void get_offset(xVec3& out, emit_volume_data& v);
void get_offset_edge(xVec3& out, emit_volume_data& v);
/// Corner `index` (0 to 7) of a box of half sizes hx, hy, hz; any other index leaves `out` alone.
void GetVertex(xVec3& out, float hx, float hy, float hz, int index);
} // namespace Box
namespace Model {
void get_offset_vert(xVec3& out, emit_volume_data& v);
void get_offset_vert_vol(xVec3& out, emit_volume_data& v);
void get_offset_surface(xVec3& out, emit_volume_data& v);
void get_offset_surface_vol(xVec3& out, emit_volume_data& v);
/// The model set-up from its collision shape; the record is kept for the emitter.
bool setup_from_shape(emit_picker& get_offset, emit_volume_data& volume, const World::ModelInstanceAsset* record, const PhysicsKit::PhysicsShape* shape,
                      bool vertexEmit, bool edge);
} // namespace Model
namespace Curve {
void get_offset(xVec3& out, emit_volume_data& v);
}

} // namespace Particles

namespace Objects {
using FX::Particles::emit_volume_data;
namespace Sphere {
/// The object kind's sphere volume: distances crowd less towards the surface.
void obj_get_offset(xVec3& out, emit_volume_data& v);
}
} // namespace Objects

} // namespace FX
