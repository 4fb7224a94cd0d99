#pragma once
// The emission volume of a particle or object system record: its type, 12 reserved bytes, an 80-byte
// parameter block laid out by the type, and the edge flag. Both emitter records carry it at their
// own offset (EmitVolumeOf).

#include "Engine/Schema/RecordMembers.h"
#include "Engine/Schema/SceneEffects.h"
#include "Source/Engine/World/ModelInstanceAsset.h"

#include <cstddef>
#include <cstdint>

namespace Zozu {

struct PointVolume {};

struct SphereVolume {
    BE<float> radius;
};

struct CircleVolume {
    BE<float> xRadius;
    BE<float> yRadius;
    BE<float> arc_length; ///< radians
    BE<float> height;
};

struct LineVolume {
    uint8_t cylindrical;
    uint8_t pad1, pad2, pad3;
    BE<float> xRadius;
    BE<float> yRadius;
    BE<float> length;
};

struct ModelVolume {
    uint8_t VertexEmit;
    uint8_t pad[15];
    World::ModelInstanceAsset ModelInstances;
};

struct BoxVolume {
    BE<float> dimensions[3]; ///< full edge lengths
};

struct CurveVolume {
    uid curve; ///< a curve entity
};

struct EmitVolumeAsset {
    union Params {
        PointVolume point;
        SphereVolume sphere;
        CircleVolume circle;
        LineVolume line;
        ModelVolume model;
        BoxVolume box;
        CurveVolume curve;
        uint8_t bytes[80];
    };

    BE<uint32_t> type; ///< VolumeType
    uint8_t reserved[12];
    Params params;
    uint8_t EdgeVolume;
};
static_assert(sizeof(EmitVolumeAsset::Params) == 80 && offsetof(EmitVolumeAsset, params) == 16 && offsetof(EmitVolumeAsset, EdgeVolume) == 96);
static_assert(offsetof(LineVolume, xRadius) == 4 && offsetof(LineVolume, length) == 12 && offsetof(CircleVolume, height) == 12 &&
              offsetof(ModelVolume, ModelInstances) == 16 && sizeof(ModelVolume) == 80);

// The volume starts at the record's volume type: 0x180 in a particle system, 0x1C0 in an object system.
static_assert(offsetof(FXParticleSystem, volumeType) == 0x180 && 0x180 + sizeof(EmitVolumeAsset) <= sizeof(FXParticleSystem));
static_assert(offsetof(FXObjectSystem, volumeType) == 0x1C0 && 0x1C0 + sizeof(EmitVolumeAsset) <= sizeof(FXObjectSystem));

inline const EmitVolumeAsset& EmitVolumeOf(const FXParticleSystem& a) { return *reinterpret_cast<const EmitVolumeAsset*>(&a.volumeType); }
inline const EmitVolumeAsset& EmitVolumeOf(const FXObjectSystem& a) { return *reinterpret_cast<const EmitVolumeAsset*>(&a.volumeType); }

} // namespace Zozu
