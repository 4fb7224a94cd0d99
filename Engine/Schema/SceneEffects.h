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
    enum RotationType : uint32_t { RANDOM_INITIAL = 0, NO_INITIAL_CHANGE = 1, ALONG_INITIAL_TANGENT = 2 };
    enum DirectionType : uint32_t { ALONG_AXIS = 0, AWAY_AXIS = 1, AROUND_AXIS = 2 };
    enum RotationUpdateType : uint32_t { None = 0, ByValue = 1, ByAcceleration = 2, AlongTangent = 3 };

    xBaseAsset base;
    uint8_t Burst; ///< ParticleData.Emit.Burst
    uint8_t pad0[7];
    uid EmitRateCurve;
    BE<float> EmitRateMin;
    BE<float> EmitRateMax; ///< also the burst count
    BE<float> EmissionLifetime;
    BE<float> LifetimeBase;
    BE<float> LifetimeVariance;
    BE<float> CameraOffsetZ;
    BE<uint32_t> Rotation; ///< RotationType
    BE<float> AxisDirection[3];
    uint8_t AxisWorldSpace;
    uint8_t pad1[3];
    BE<uint32_t> DirType; ///< DirectionType
    BE<float> velHAngle;  ///< degrees
    BE<float> velWAngle;  ///< degrees
    BE<float> VelocityMagnitude;
    BE<float> VelocityVariance;
    uid VisualEffect;
    uid OverrideTexture;
    BE<uint32_t> Rows;
    BE<uint32_t> Columns;
    uint8_t ColumnFirst;
    uint8_t pad2[3];
    BE<float> FPS;
    uint8_t RandomStart;
    uint8_t pad3[3];
    BE<uint32_t> textureDataType; ///< ParticleData.Texture.Animation.TextureData.type
    ArrayMember UVCoords;         ///< UseCoordList: records of four f32; UseCells: StartFrame, EndFrame in its two words
    uid SpeedScaleCurve;
    BE<float> SpeedScaleMin;
    BE<float> SpeedScaleMax;
    BE<float> SpeedScaleMaxVariance;
    BE<float> SpeedScaleVariance;
    BE<float> MaxVelocity;
    uint8_t pad4[4];
    BE<uint32_t> RotationUpdate; ///< RotationUpdateType
    uint8_t pad5[4];
    uid RotationCurve;
    BE<float> RotationMin; ///< degrees
    BE<float> RotationMax;
    ArrayMember AccelerationSystems;
    ArrayMember TurbulenceSystems;
    ArrayMember Attractors;
    ArrayMember WindSystems;
    ArrayMember VortexSystems;
    ArrayMember CollisionSystems;
    ArrayMember AttachSystems;
    uid WidthCurve;
    BE<float> WidthMin;
    BE<float> WidthMax;
    uid HeightCurve;
    BE<float> HeightMin;
    BE<float> HeightMax;
    BE<float> SizeVariance;
    uint8_t pad6[4];
    uid AlphaCurve;
    BE<float> AlphaMin;
    BE<float> AlphaMax;
    uid ColorCurve;
    BE<float> ColorMin[3]; ///< r, g, b 0 to 1
    BE<float> ColorMax[3];
    uid ReemitSystemID;
    BE<float> ReemitPercent;
    BE<int32_t> ReemitEmitCount;
    uint8_t pad7[8];
    BE<float> cullDistance; ///< negative: the scene's default
    BE<int32_t> cullPriority;
    uint8_t motionData[8];
    BE<uint32_t> volumeType; ///< ParticleEmitterParameters.volume_data.type
    uint8_t volumeValues[28];
    World::ModelInstanceAsset ModelInstances; ///< meaningful for a Model volume only
    uint8_t emitterValues1[16];

    uint32_t StartFrame() const { return UVCoords.count.Get(); }
    uint32_t EndFrame() const { return UVCoords.data.Word(); }

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, FXParticleSystem* record);
};
static_assert(sizeof(FXParticleSystem) == 496 && offsetof(FXParticleSystem, textureDataType) == 132 && offsetof(FXParticleSystem, UVCoords) == 136 &&
              offsetof(FXParticleSystem, AccelerationSystems) == 200 && offsetof(FXParticleSystem, AttachSystems) == 248 &&
              offsetof(FXParticleSystem, volumeType) == 384 && offsetof(FXParticleSystem, ModelInstances) == 416);
static_assert(offsetof(FXParticleSystem, Burst) == 0x10 && offsetof(FXParticleSystem, EmitRateCurve) == 0x18 && offsetof(FXParticleSystem, Rotation) == 0x38 &&
              offsetof(FXParticleSystem, AxisWorldSpace) == 0x48 && offsetof(FXParticleSystem, VelocityVariance) == 0x5c &&
              offsetof(FXParticleSystem, VisualEffect) == 0x60 && offsetof(FXParticleSystem, FPS) == 0x7c && offsetof(FXParticleSystem, RandomStart) == 0x80 &&
              offsetof(FXParticleSystem, SpeedScaleCurve) == 0x90 && offsetof(FXParticleSystem, MaxVelocity) == 0xa8 &&
              offsetof(FXParticleSystem, RotationUpdate) == 0xb0 && offsetof(FXParticleSystem, RotationCurve) == 0xb8 &&
              offsetof(FXParticleSystem, WidthCurve) == 0x100 && offsetof(FXParticleSystem, SizeVariance) == 0x120 &&
              offsetof(FXParticleSystem, AlphaCurve) == 0x128 && offsetof(FXParticleSystem, ColorMin) == 0x140 && offsetof(FXParticleSystem, ColorMax) == 0x14c &&
              offsetof(FXParticleSystem, ReemitSystemID) == 0x158 && offsetof(FXParticleSystem, ReemitEmitCount) == 0x164 &&
              offsetof(FXParticleSystem, cullDistance) == 0x170 && offsetof(FXParticleSystem, cullPriority) == 0x174);

/// One acceleration of a particle system (20 bytes).
struct AccelerationEffect {
    BE<float> Direction[3];
    BE<float> Magnitude;
    uint8_t WorldSpace;
    uint8_t pad[3];
};
static_assert(sizeof(AccelerationEffect) == 20 && offsetof(AccelerationEffect, WorldSpace) == 16);

/// The field turbulence of a particle system (16 bytes; only the first is used).
struct TurbulenceEffect {
    BE<float> StrengthMax;
    BE<float> UpdateRate;
    BE<uint32_t> NumPoints;
    BE<float> Range;
};
static_assert(sizeof(TurbulenceEffect) == 16);

/// One wind of a particle system (16 bytes).
struct WindEffect {
    BE<float> Velocity[3];
    BE<float> Coefficient;
};
static_assert(sizeof(WindEffect) == 16);

/// One flip-book frame of a coordinate list (v measured from the top).
struct UVCoordRecord {
    BE<float> u0, v0, u1, v1;
};
static_assert(sizeof(UVCoordRecord) == 16);

struct FXObjectSystem {
    xBaseAsset base;
    /// A value shaped over an object's life: a curve (0 = none) blending Min to Max, and a per-object spread.
    struct CurveRange {
        uid Curve;
        BE<float> Min;
        BE<float> Max;
        BE<float> Variance;
        uint8_t pad[4];
    };
    /// How an object's rotation follows its angle curves.
    enum RotationUpdateType : uint32_t { None = 0, ByValue = 1, ByAcceleration = 2 };

    BE<float> velDir[3];
    uint8_t velWorldSpace;
    uint8_t Burst; ///< emit EmitRate objects once, then stop
    uint8_t pad0[2];
    BE<float> EmitRate; ///< objects per second; for a burst, the number of objects
    BE<float> LifetimeBase; ///< seconds; 0 or less: the object does not age by itself
    BE<float> LifetimeVariance;
    uint8_t pad1[4];
    World::ModelInstanceAsset Model; ///< ObjectData.Model.Model
    CurveRange Speed; ///< Variance: the spread added to Max
    BE<float> AccelDirection[3];
    uint8_t pad2[4];
    uid AccelCurve;
    BE<float> AccelMin;
    BE<float> AccelMax;
    uint8_t AccelWorldSpace;
    uint8_t pad3[3];
    BE<float> AccelCap; ///< cap of the accumulated acceleration speed; 0: none
    BE<float> Gravity;
    uint8_t pad4[4];
    BE<uint32_t> RotationType; ///< RotationUpdateType
    uint8_t pad5[4];
    CurveRange Yaw; ///< Min and Max in degrees, Variance in radians
    CurveRange Pitch;
    CurveRange Roll;
    uint8_t UseUpVector;
    uint8_t pad6[3];
    BE<float> UpVector[3];
    CurveRange Width;
    CurveRange Height;
    CurveRange Depth;
    BE<float> SizeVariance; ///< spread added to all three scales
    uint8_t pad7[4];
    CurveRange Alpha;
    uid ColorCurve;
    BE<float> ColorMin[3];
    BE<float> ColorMax[3];
    BE<float> ColorMax2[3]; ///< other end of the per-object range of ColorMax
    uint8_t pad8[4];
    BE<float> cullDistance;
    BE<int32_t> cullPriority;
    uint8_t pad9[8];
    BE<uint32_t> volumeType; ///< ObjectEmitterParameters.volume_data.type
    uint8_t volumeValues[28];
    World::ModelInstanceAsset ModelInstances; ///< meaningful for a Model volume only
    uint8_t emitterValues1[16];

    static World::Entity* Create(World::EntityHandleBase* handle, FXObjectSystem* record);
    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(FXObjectSystem) == 560 && offsetof(FXObjectSystem, Model) == 48 && offsetof(FXObjectSystem, volumeType) == 448 &&
              offsetof(FXObjectSystem, ModelInstances) == 480);
static_assert(sizeof(FXObjectSystem::CurveRange) == 24 && offsetof(FXObjectSystem::CurveRange, Min) == 8 && offsetof(FXObjectSystem::CurveRange, Variance) == 16);
static_assert(offsetof(FXObjectSystem, velWorldSpace) == 28 && offsetof(FXObjectSystem, EmitRate) == 32 && offsetof(FXObjectSystem, LifetimeVariance) == 40 &&
              offsetof(FXObjectSystem, Speed) == 112 && offsetof(FXObjectSystem, AccelDirection) == 136 && offsetof(FXObjectSystem, AccelCurve) == 152 &&
              offsetof(FXObjectSystem, AccelWorldSpace) == 168 && offsetof(FXObjectSystem, AccelCap) == 172 && offsetof(FXObjectSystem, RotationType) == 184 &&
              offsetof(FXObjectSystem, Yaw) == 192 && offsetof(FXObjectSystem, Pitch) == 216 && offsetof(FXObjectSystem, Roll) == 240 &&
              offsetof(FXObjectSystem, UseUpVector) == 264 && offsetof(FXObjectSystem, UpVector) == 268 && offsetof(FXObjectSystem, Width) == 280 &&
              offsetof(FXObjectSystem, Height) == 304 && offsetof(FXObjectSystem, Depth) == 328 && offsetof(FXObjectSystem, SizeVariance) == 352 &&
              offsetof(FXObjectSystem, Alpha) == 360 && offsetof(FXObjectSystem, ColorCurve) == 384 && offsetof(FXObjectSystem, ColorMin) == 392 &&
              offsetof(FXObjectSystem, ColorMax) == 404 && offsetof(FXObjectSystem, ColorMax2) == 416 && offsetof(FXObjectSystem, cullDistance) == 432 &&
              offsetof(FXObjectSystem, cullPriority) == 436);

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

/// A colour of four floats, 0 to 1 each.
struct FloatColorRGBA {
    BE<float> r, g, b, a;
};
static_assert(sizeof(FloatColorRGBA) == 16);

/// The look of a rain control's screen streaks.
struct RainScreenEffect {
    BE<float> speed;  ///< screen units per second
    BE<float> life;   ///< seconds a streak lives at most
    BE<float> length; ///< pixels
    BE<float> width;  ///< half of it is the streak's half-width
    FloatColorRGBA color;
    uid texture; ///< the streak texture entity; 0: no streaks drawn
};
static_assert(sizeof(RainScreenEffect) == 40 && offsetof(RainScreenEffect, color) == 16 && offsetof(RainScreenEffect, texture) == 32);

/// Settings the scene's one rain takes when the control is switched on. No link table.
struct RainControl {
    xBaseAsset base;
    BE<float> intensity; ///< target amount, 0 to 1; 1 fills the screens with 256 streaks in all
    BE<float> fadeIn;    ///< seconds for the amount to rise by 1; 0 or less: 1 per second
    BE<float> fadeOut;   ///< seconds for the amount to fall by 1; 0 or less: 1 per second
    BE<float> direction[3];
    uid SplashFX; ///< the effect spawn point played as the splash; 0: none
    RainScreenEffect ScreenEffect;

    /// Makes the rain control; null when the record does not hold.
    static World::Entity* Create(World::EntityHandleBase* handle, RainControl* record);
    static bool Fix(Fixup& fixup, uint32_t at) { return xBaseAsset::Fix(fixup, at); }
};
static_assert(sizeof(RainControl) == 88 && offsetof(RainControl, intensity) == 16 && offsetof(RainControl, direction) == 28 &&
              offsetof(RainControl, SplashFX) == 40 && offsetof(RainControl, ScreenEffect) == 48);

} // namespace Zozu
