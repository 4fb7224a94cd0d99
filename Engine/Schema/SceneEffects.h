#pragma once
// Effect records of a scene: ribbons, particle and object systems, effect spawns, clouds and rain.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/RecordMembers.h"
#include "Engine/Schema/SoundBankSource.h"
#include "Engine/Schema/xBaseAsset.h"
#include "Source/Engine/World/ModelInstanceAsset.h"

namespace World {
class Entity;
class EntityHandleBase;
} // namespace World

namespace Zozu {

struct Ribbon {
    xBaseAsset base;
    BE<float> life;
    uint8_t emitType;
    uint8_t pad[3];
    uint8_t emitData[32];
    uid entity;
    BE<float> size;
    uint8_t autoCalcNorm;
    uint8_t pad1[3];
    BE<float> uvAnimU;
    BE<float> uvAnimV;
    ArrayMember curveNodes; ///< nodes of 12 bytes: time (f32), colour (R, G, B, A), scale (f32)

    static World::Entity* Create(World::EntityHandleBase* handle, Ribbon* record);
    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && fixup.Always(at + offsetof(Ribbon, curveNodes.data), "curveNodes.data");
    }
};
static_assert(sizeof(Ribbon) == 88 && offsetof(Ribbon, emitType) == 20 && offsetof(Ribbon, emitData) == 24 && offsetof(Ribbon, entity) == 56 &&
              offsetof(Ribbon, size) == 64 && offsetof(Ribbon, autoCalcNorm) == 68 &&
              offsetof(Ribbon, uvAnimU) == 72 && offsetof(Ribbon, uvAnimV) == 76 && offsetof(Ribbon, curveNodes) == 80);

/// Emitter volume kinds; only Model carries stored pointers.
enum class VolumeType : uint32_t { Point = 0, Sphere = 1, Circle = 2, Line = 3, Model = 4, Box = 5, CurveUID = 6 };

struct FXParticleSystem {
    enum TextureDataType : uint32_t { FullTexture = 0, NoAnimation = 1, UseCells = 2, UseCoordList = 3 };

    xBaseAsset base;
    uint8_t particleValues[116];
    BE<uint32_t> textureDataType; ///< ParticleData.Texture.Animation.TextureData.type
    ArrayMember UVCoords;         ///< meaningful for UseCoordList only
    uint8_t particleValues1[56];
    ArrayMember AccelerationSystems;
    ArrayMember TurbulenceSystems;
    ArrayMember Attractors;
    ArrayMember WindSystems;
    ArrayMember VortexSystems;
    ArrayMember CollisionSystems;
    ArrayMember AttachSystems;
    uint8_t emitterValues[128];
    BE<uint32_t> volumeType; ///< ParticleEmitterParameters.volume_data.type
    uint8_t volumeValues[28];
    World::ModelInstanceAsset ModelInstances; ///< meaningful for a Model volume only
    uint8_t emitterValues1[16];

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(FXParticleSystem) == 496 && offsetof(FXParticleSystem, textureDataType) == 132 && offsetof(FXParticleSystem, UVCoords) == 136 &&
              offsetof(FXParticleSystem, AccelerationSystems) == 200 && offsetof(FXParticleSystem, AttachSystems) == 248 &&
              offsetof(FXParticleSystem, volumeType) == 384 && offsetof(FXParticleSystem, ModelInstances) == 416);

struct FXObjectSystem {
    xBaseAsset base;
    uint8_t objectValues[32];
    World::ModelInstanceAsset Model; ///< ObjectData.Model.Model
    uint8_t emitterValues[336];
    BE<uint32_t> volumeType; ///< ObjectEmitterParameters.volume_data.type
    uint8_t volumeValues[28];
    World::ModelInstanceAsset ModelInstances; ///< meaningful for a Model volume only
    uint8_t emitterValues1[16];

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(FXObjectSystem) == 560 && offsetof(FXObjectSystem, Model) == 48 && offsetof(FXObjectSystem, volumeType) == 448 &&
              offsetof(FXObjectSystem, ModelInstances) == 480);

/// When a widget plays on its spawn point's clock.
struct FXWidgetTiming {
    BE<float> Start;          ///< seconds after the cycle start
    BE<float> Stop;           ///< seconds of running; <= 0: until the spawn point stops it
    BE<float> VarianceStart;  ///< whole seconds of random shift in (-this, +this)
    BE<float> VarianceStop;
    BE<float> VarianceChance; ///< probability that the widget plays in a cycle
};
static_assert(sizeof(FXWidgetTiming) == 20 && offsetof(FXWidgetTiming, VarianceChance) == 16);

/// An effect fired by a spawn's script, with its sound.
struct FXWidget {
    uid Generator;
    BE<float> Offset[3];
    BE<float> Orientation[3];
    uint8_t WorldSpaceOrientation;
    uint8_t pad[3];
    FXWidgetTiming Timing;
    SoundBankSource Sound;
    uint8_t pad1[4];

    static bool Fix(Fixup& fixup, uint32_t at) { return SoundBankSource::Fix(fixup, at + offsetof(FXWidget, Sound)); }
};
static_assert(sizeof(FXWidget) == 72 && offsetof(FXWidget, Offset) == 8 && offsetof(FXWidget, Orientation) == 20 &&
              offsetof(FXWidget, WorldSpaceOrientation) == 32 && offsetof(FXWidget, Timing) == 36 && offsetof(FXWidget, Sound) == 56);

struct FXSpawnCulling {
    BE<float> cullDistance;
    BE<int32_t> cullPriority; ///< the larger priority wins when culling is merged
};
static_assert(sizeof(FXSpawnCulling) == 8);

struct FXSpawnTiming {
    BE<float> playTime;  ///< > 0: total over all cycles; 0: one cycle unless looping; < 0: no limit
    BE<float> cycleTime; ///< <= 0: a cycle ends when every widget that stops has stopped
    uint8_t loop;
    uint8_t pad[3];
    BE<float> chance; ///< probability that a start plays
    uint8_t pad1[4];
};
static_assert(sizeof(FXSpawnTiming) == 20 && offsetof(FXSpawnTiming, chance) == 12);

struct FXSpawnEntity {
    uid entity;         ///< the object to attach to when none is given; 0: none
    BE<float> velScale; ///< share of the attachment's velocity inherited; used above 0.001
    uint8_t bone;
    uint8_t pad[3];
};
static_assert(sizeof(FXSpawnEntity) == 16 && offsetof(FXSpawnEntity, velScale) == 8 && offsetof(FXSpawnEntity, bone) == 12);

struct FXSpawn {
    xBaseAsset base;
    uint8_t autoStart;
    uint8_t pad[3];
    BE<float> position[3];
    BE<float> orientation[3]; ///< yaw, pitch, roll
    FXSpawnCulling Culling;
    FXSpawnTiming Timing;
    FXSpawnEntity Entity;
    ArrayMember ScriptEvents; ///< FXWidget

    /// Makes the placed spawn point; refuses a record whose widgets run past its blob.
    static World::Entity* Create(World::EntityHandleBase* handle, FXSpawn* record);
    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && fixup.Array(at + offsetof(FXSpawn, ScriptEvents), sizeof(FXWidget), &FXWidget::Fix, "ScriptEvents.data");
    }
};
static_assert(sizeof(FXSpawn) == 96 && offsetof(FXSpawn, position) == 20 && offsetof(FXSpawn, orientation) == 32 && offsetof(FXSpawn, Culling) == 44 &&
              offsetof(FXSpawn, Timing) == 52 && offsetof(FXSpawn, Entity) == 72 && offsetof(FXSpawn, ScriptEvents) == 88);

/// Known only by the words its fixup touches.
struct Cloud {
    xBaseAsset base;
    uint8_t values[72];
    Pointer32<unsigned char> word88;
    Pointer32<unsigned char> word92;

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && fixup.Always(at + offsetof(Cloud, word88), "word88") && fixup.Always(at + offsetof(Cloud, word92), "word92");
    }
};
static_assert(offsetof(Cloud, word88) == 88 && offsetof(Cloud, word92) == 92);

struct RainControl {
    xBaseAsset base;
    uint8_t values[72]; ///< values and a splash effect id

    static bool Fix(Fixup& fixup, uint32_t at) { return xBaseAsset::Fix(fixup, at); }
};
static_assert(sizeof(RainControl) == 88);

} // namespace Zozu
