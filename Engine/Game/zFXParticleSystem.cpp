/*
 * Turns a particle system record into a running system: frames for the flip book, baked life
 * curves, summed accelerations and winds, and a slot in the particle batch. Create checks the
 * record before Construct stores it and lays out the frames; BatchSetup then has to run before
 * Emit, which does nothing without a batch id and an active locator. Emit takes runs of particles
 * from the batch and fills in their starting state, tagging them with the pool index of their
 * instance. When the asset is replaced, HandleEvent checks the new record and repeats the frame
 * and batch setup under the existing batch id, then has the instances rebuild their motion
 * systems.
 */
#include "Engine/Game/zFXParticleSystem.h"

#include "Engine/Core/x/xBase.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xParticleBatch.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zFXParticleSystemInstance.h"
#include "Engine/Game/zRecordCheck.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/SceneEffects.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/ImmediatePrototypeEntity.h"
#include "Source/Engine/World/TextureResourceEntity.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace FX {
namespace Particles {

namespace {

constexpr uint32_t kPSysEventAssetReplaced = 0x389E01C0;
/// Samples of a life curve per second of base life, and the rate curve's per second of emission.
constexpr float kPSysLifeSamplesPerSecond = 30.0f;
constexpr float kPSysRateSamplesPerSecond = 60.0f;
/// The shortest life a particle is given, so its age rate stays finite and positive.
constexpr float kPSysShortestLife = 0.001f;
/// More flip-book frames than any grid of a texture page can hold: such a list is not built.
constexpr uint64_t kPSysMostFrames = 65536;
constexpr float kPSysPi = 3.14159265358979323846f;

UVFrame sPSysWholeTexture{0.0f, 1.0f, 1.0f, 0.0f};

/// The record's sizes of the motion lists, in record order.
constexpr uint32_t kPSysMotionRecordBytes[7] = {20, 16, 16, 16, 32, 80, 40};
// Runs parallel to kPSysMotionRecordBytes: RecordFault uses one index for the size, the name and
// the list in the record, so the three orders must agree.
const char* const kPSysMotionListFields[7] = {"AccelerationSystems", "TurbulenceSystems", "Attractors",    "WindSystems",
                                               "VortexSystems",       "CollisionSystems",  "AttachSystems"};
// How a damaged particle system record is named in reports.
constexpr const char* kPSysKind = "particle system";

// Sample counts are worked out in floats and clamped before they become integers, so a record's
// huge or non-numeric time never overflows the conversion.
int PSysSamples(float seconds, float perSecond) {
    const float n = seconds * perSecond;
    // The negated test also catches a NaN. Two seconds at 30 per second give 60 samples, a product
    // from 0 up to 1 gives 0, and a negative or NaN product gives 1.
    if (!(n >= 1.0f)) return n >= 0.0f ? 0 : 1;
    return n >= static_cast<float>(GradientCurve::MiniCurve::kMaxSamples) ? GradientCurve::MiniCurve::kMaxSamples : static_cast<int>(n);
}

xVec3 PSysVec(const BE<float> (&v)[3]) { return {v[0].Get(), v[1].Get(), v[2].Get()}; }

/// v rotated by the rotation of `m` (x × right + y × up + z × at).
xVec3 PSysRotate(const xVec3& v, const xMat3x3& m) {
    // Translation is left out, but a scale in the matrix carries through, which is why Emit
    // normalizes its results.
    return {v.x * m.right.x + v.y * m.up.x + v.z * m.at.x, v.x * m.right.y + v.y * m.up.y + v.z * m.at.y, v.x * m.right.z + v.y * m.up.z + v.z * m.at.z};
}

/// Folds v into the running sum held as a unit direction and a magnitude.
void PSysAccumulate(xVec3& dir, float& magnitude, const xVec3& v) {
    // The old sum is unpacked, added to and split again: direction (1, 0, 0) with magnitude 3 plus
    // (0, 4, 0) makes (3, 4, 0), kept as (0.6, 0.8, 0) and 5.
    dir = xVec3Sum(v, xVec3Scaled(dir, magnitude));
    magnitude = dir.NormalizeSafe();
}

// Spreads a 0 to 1 draw over -1 to 1, so 0.25 becomes -0.5; the variances use it to go either way
// from their base.
float PSysBipolar() { return 2.0f * xurand() - 1.0f; }

// The cast checks no bounds. Callers rely on RecordFault having found the list inside its blob.
template <typename Record>
const Record* PSysList(const World::ArrayMember& list) {
    return reinterpret_cast<const Record*>(list.data.Get());
}

/// The frame of a grid cell (row r, column c).
UVFrame PSysCell(uint32_t r, uint32_t c, uint32_t rows, uint32_t columns) {
    // Rows count from the top while v runs upwards, hence the 1 - r / R. In a grid of 2 rows and 4
    // columns, row 1, column 2 gives u 0.5 to 0.75 and v 0.5 to 0. The caller rules out a zero row
    // or column count.
    const float R = static_cast<float>(rows), C = static_cast<float>(columns);
    return {static_cast<float>(c) / C, 1.0f - static_cast<float>(r) / R, static_cast<float>(c + 1) / C, 1.0f - static_cast<float>(r + 1) / R};
}

} // namespace

// Reports the first fault it meets, or an empty one when the lists fit. It has to pass before a
// record is stored in mAsset, because the setup code walks the lists by their counts alone.
Util::RecordFault zFXParticleSystem::RecordFault(const World::BlobSpan& blob, const Zozu::FXParticleSystem& record) {
    const uint32_t textureType = record.textureDataType.Get();
    if (textureType == Zozu::FXParticleSystem::UseCoordList &&
        !blob.Holds(record.UVCoords.data.Get(), record.UVCoords.count.Get(), sizeof(Zozu::UVCoordRecord)))
        return {"UVCoords", "its coordinate list runs past its blob"};
    if (textureType == Zozu::FXParticleSystem::UseCells && record.EndFrame() < record.StartFrame())
        return {"UVCoords", "its last cell comes before its first"};
    // The seven lists are walked as one array starting at AccelerationSystems, so they must stay
    // adjacent in the record and in the order of the two tables.
    const World::ArrayMember* lists = &record.AccelerationSystems;
    for (int i = 0; i < 7; ++i)
        if (!blob.Holds(lists[i].data.Get(), lists[i].count.Get(), kPSysMotionRecordBytes[i])) return {kPSysMotionListFields[i], "its list runs past its blob"};
    return {};
}

// Leaves the system unregistered: a batch id of -1 makes BatchSetup add a new batch system and
// Emit return early. UVSetup reads mAsset, so it comes after the assignment.
void zFXParticleSystem::Construct(const Zozu::FXParticleSystem* asset) {
    mAsset = asset;
    mBatchSysID = -1;
    xBaseInit(this, &asset->base);
    eventFunc = FXParticleSystemEventWrapper;
    const bool alongTangent = asset->RotationUpdate.Get() == Zozu::FXParticleSystem::AlongTangent;
    // A particle's temporary data holds either a rotation or a direction, both starting at byte
    // 32: one float brings the total to 36, three floats to 44. BatchSetup passes that total on as
    // the batch's tempstride.
    mOffset_Rot = alongTangent ? kAbsent : 32;
    mOffset_Dir = alongTangent ? 32 : kAbsent;
    mOffsetTotal = alongTangent ? 44 : 36;
    UVSetup();
}

void zFXParticleSystem::UVSetup() {
    const Zozu::FXParticleSystem& a = *mAsset;
    const uint32_t rows = a.Rows.Get(), columns = a.Columns.Get();
    // Counted in 64 bits so that a huge rows times columns is caught by the limit below instead of
    // wrapping to a small number. Texture types without a case keep a count of 1.
    uint64_t count = 1;
    switch (a.textureDataType.Get()) {
    case Zozu::FXParticleSystem::FullTexture: count = static_cast<uint64_t>(rows) * columns; break;
    case Zozu::FXParticleSystem::UseCells:
        // Both ends are included: cells 4 to 7 make 4 frames. A reversed range gives 0 and falls
        // back to the whole texture.
        count = a.EndFrame() >= a.StartFrame() ? static_cast<uint64_t>(a.EndFrame()) - a.StartFrame() + 1 : 0;
        break;
    case Zozu::FXParticleSystem::UseCoordList: count = a.UVCoords.count.Get(); break;
    default: break;
    }
    // An empty grid or list, or one too large to be real, is drawn with the whole texture.
    UVFrame* list = count >= 1 && count <= kPSysMostFrames
                        ? static_cast<UVFrame*>(xMemAlloc(Memory::GlobalHeapMain, static_cast<unsigned>(count * sizeof(UVFrame)), 0, eMemMgrTag_Particle))
                        : nullptr;
    // A failed allocation ends here too. The list then points at the shared static frame, not at a
    // heap block, and a count of 1 keeps Emit's random start cell in range.
    if (!list) {
        mUVAnimCount = 1;
        mUVAnimList = &sPSysWholeTexture;
        return;
    }
    for (uint64_t i = 0; i < count; ++i) list[i] = sPSysWholeTexture;
    const bool columnFirst = a.ColumnFirst != 0;
    switch (a.textureDataType.Get()) {
    case Zozu::FXParticleSystem::FullTexture:
    case Zozu::FXParticleSystem::UseCells: {
        // Frame k of the grid's numbering lies at row k / C, column k % C, or down the columns at
        // row k % R, column k / R; a cell beyond the grid keeps the whole texture.
        const uint64_t first = a.textureDataType.Get() == Zozu::FXParticleSystem::UseCells ? a.StartFrame() : 0;
        // The zero tests guard the divisions below. UseCells needs them, since its count comes
        // from the cell range and says nothing about the grid.
        for (uint64_t i = 0; i < count && rows != 0 && columns != 0; ++i) {
            const uint64_t k = first + i;
            // With 2 rows and 4 columns, frame 5 lies at row 1, column 1 when counting along rows,
            // and at row 1, column 2 when counting down columns.
            const uint64_t r = columnFirst ? k % rows : k / columns, c = columnFirst ? k / rows : k % columns;
            if (r < rows && c < columns) list[i] = PSysCell(static_cast<uint32_t>(r), static_cast<uint32_t>(c), rows, columns);
        }
        break;
    }
    case Zozu::FXParticleSystem::UseCoordList: {
        // The record measures v from the other edge, so both v values are flipped to match the
        // grid frames.
        const Zozu::UVCoordRecord* coords = PSysList<Zozu::UVCoordRecord>(a.UVCoords);
        for (uint64_t i = 0; i < count; ++i)
            list[i] = {coords[i].u0.Get(), 1.0f - coords[i].v0.Get(), coords[i].u1.Get(), 1.0f - coords[i].v1.Get()};
        break;
    }
    default: break;
    }
    mUVAnimCount = static_cast<uint32_t>(count);
    mUVAnimList = list;
}

// Registers the system with the batch and rebuilds what is derived from the record. With replace
// set, the existing batch id is kept; if there is none yet, the system is added as new.
void zFXParticleSystem::BatchSetup(bool replace) {
    const Zozu::FXParticleSystem& a = *mAsset;
    xParticleBatchSystem batch;
    batch.pool_type = PGT_STANDARD;
    batch.sorted = true;
    // Emit looks at this entity in the batch and emits nothing while it is null.
    batch.entity = static_cast<World::ImmediatePrototypeEntity*>(
        zRecordEntity(kPSysKind, id, "VisualEffect", a.VisualEffect.Get(), World::kImmediateModelTid, "immediate model"));
    batch.tempstride = mOffsetTotal;
    batch.stride = static_cast<int>(sizeof(Local::particle_instance));
    batch.update = &zFXParticleSystem::UpdateParticles;
    batch.setupgeo = &zFXParticleSystem::SetupGeometry;
    batch.context = this;
    if (replace && mBatchSysID >= 0) xParticleBatchReplaceSystem(mBatchSysID, batch);
    else mBatchSysID = xParticleBatchAddSystem(batch);
    World::Entity* texture = zRecordEntity(kPSysKind, id, "OverrideTexture", a.OverrideTexture.Get(), World::kTextureTid, "texture");
    if (mBatchSysID >= 0 && texture) xParticleBatchSetTexture(mBatchSysID, static_cast<World::TextureResourceEntity*>(texture)->GetTexture());
    // An active locator is left as it is, so HandleEvent releases it first to have it set up from
    // the new record.
    if (!mLocator.activity) mLocator.activate(a);

    // At least two samples, so that a varying curve keeps both a start and an end even for a very
    // short or zero life. A base life of 3 seconds gives 90.
    const int lifeSamples = std::max(2, PSysSamples(a.LifetimeBase.Get(), kPSysLifeSamplesPerSecond));
    // Equal bounds make a flat curve, for which one sample is enough.
    const auto samplesOf = [lifeSamples](float min, float max) { return min == max ? 1 : lifeSamples; };
    const float rateMin = a.EmitRateMin.Get(), rateMax = a.EmitRateMax.Get();
    mRateCurve.Setup(a.EmitRateCurve.Get(), rateMin, rateMax, rateMin == rateMax ? 1 : PSysSamples(a.EmissionLifetime.Get(), kPSysRateSamplesPerSecond));
    // Degrees become quarter turns, the unit of a particle's rot: 180 becomes 2.
    const float rotMin = a.RotationMin.Get() / 90.0f, rotMax = a.RotationMax.Get() / 90.0f;
    mRotationCurve.Setup(a.RotationCurve.Get(), rotMin, rotMax, samplesOf(rotMin, rotMax));
    mSpeedCurve.Setup(a.SpeedScaleCurve.Get(), 0.0f, 1.0f, samplesOf(a.SpeedScaleMin.Get(), a.SpeedScaleMax.Get()));
    // The three channels share one curve, baked from 0 to 1 instead of between colour bounds; it
    // is flat when no channel varies.
    const bool flatColour =
        a.ColorMin[0].Get() == a.ColorMax[0].Get() && a.ColorMin[1].Get() == a.ColorMax[1].Get() && a.ColorMin[2].Get() == a.ColorMax[2].Get();
    mColorCurve.Setup(a.ColorCurve.Get(), 0.0f, 1.0f, flatColour ? 1 : lifeSamples);
    mAlphaCurve.Setup(a.AlphaCurve.Get(), a.AlphaMin.Get(), a.AlphaMax.Get(), samplesOf(a.AlphaMin.Get(), a.AlphaMax.Get()));
    mWidthCurve.Setup(a.WidthCurve.Get(), a.WidthMin.Get(), a.WidthMax.Get(), samplesOf(a.WidthMin.Get(), a.WidthMax.Get()));
    mHeightCurve.Setup(a.HeightCurve.Get(), a.HeightMin.Get(), a.HeightMax.Get(), samplesOf(a.HeightMin.Get(), a.HeightMax.Get()));

    // The sums start from zero because this runs again on a replacement and would otherwise add to
    // the old record's values.
    mWorldAccelDir = {0.0f, 0.0f, 0.0f};
    mWorldAccelMagnitude = 0.0f;
    const auto* accels = PSysList<Zozu::AccelerationEffect>(a.AccelerationSystems);
    for (uint32_t i = 0; i < a.AccelerationSystems.count.Get(); ++i) {
        // Accelerations not in world space are left out of this sum, as they depend on an
        // instance's orientation.
        if (!accels[i].WorldSpace) continue;
        xVec3 v = PSysVec(accels[i].Direction);
        // With the direction made unit length, Magnitude alone sets the strength: direction (0,
        // -2, 0) with magnitude 5 adds (0, -5, 0).
        v.NormalizeSafe();
        PSysAccumulate(mWorldAccelDir, mWorldAccelMagnitude, xVec3Scaled(v, accels[i].Magnitude.Get()));
    }
    mWindDir = {0.0f, 0.0f, 0.0f};
    mWindCoeff = 0.0f;
    const uint32_t winds = a.WindSystems.count.Get();
    const auto* wind = PSysList<Zozu::WindEffect>(a.WindSystems);
    for (uint32_t i = 0; i < winds; ++i) {
        // Velocities add up while coefficients are averaged after the loop: two winds with 0.2 and
        // 0.6 blow with their summed velocity and a coefficient of 0.4.
        mWindDir = xVec3Sum(mWindDir, PSysVec(wind[i].Velocity));
        mWindCoeff += wind[i].Coefficient.Get();
    }
    if (winds) mWindCoeff /= static_cast<float>(winds);

    // The old turbulence and re-emit instance are let go before their successors are made, since
    // the new pointers overwrite the old ones.
    Motion::DestroyTurbulence(*this);
    Motion::CreateTurbulence(*this);
    Local::ReleaseSystemInstance(mReemitInstance);
    mReemitInstance = Local::CreateSystemInstanceFrom(a.ReemitSystemID.Get());
}

void zFXParticleSystem::Emit(float count, const xMat4x3& M, uint32_t poolIdx) const {
    // Without a material the batch drops whatever it holds unseen, so nothing is emitted that would
    // never be aged, drawn or counted off.
    if (!mLocator.activity || mBatchSysID < 0 || !xParticleBatchNS::systems[mBatchSysID].entity || !(count >= 1.0f)) return;
    // The batch may grant less than was asked, so the count is tested again. The negated
    // comparisons also turn away a NaN, and a fraction below one emits nothing.
    count = xParticleBatchRequest(mBatchSysID, count, 0);
    if (!(count >= 1.0f)) return;
    const Zozu::FXParticleSystem& a = *mAsset;
    const SystemInstance* instance = Local::InstanceAt(poolIdx);
    // Without an instance at poolIdx, particles get an unscaled life and no attach setup.
    const float lifeTimeScale = instance ? instance->mLifeTimeScale : 1.0f;
    const bool attached = instance && instance->mAttachSystem;
    Local::generator_data& G = Local::GeneratorAt(poolIdx);

    xVec3 axis = PSysVec(a.AxisDirection);
    if (!a.AxisWorldSpace) axis = PSysRotate(axis, M);
    axis.NormalizeSafe();
    // F carries directions from a frame whose z runs along the emission axis into world space.
    xMat3x3 F{};
    xMat3x3LookAt(&F, &axis, &g_O3);

    const float lifeBase = a.LifetimeBase.Get(), lifeVariance = a.LifetimeVariance.Get();
    const float scaleVariance = a.SpeedScaleVariance.Get(), scaleMaxVariance = a.SpeedScaleMaxVariance.Get();
    const float hAngle = a.velHAngle.Get() * (kPSysPi / 180.0f), wAngle = a.velWAngle.Get() * (kPSysPi / 180.0f);
    // Held bounds the float before the integer conversion. The limit is the pool's size in bytes,
    // and as a particle takes more than one byte, it cuts off no count that could fit.
    auto n = static_cast<uint32_t>(std::floor(Local::Held(count, 0.0f, static_cast<float>(kParticleBatchBlocks * kParticleBlockBytes))));
    while (n > 0) {
        unsigned char* first = nullptr;
        // The batch hands out a contiguous run that may be shorter than n, so the loop asks again
        // for the rest and gives up when nothing comes back.
        const int k = xParticleBatchEmit(mBatchSysID, static_cast<int>(n), &first);
        if (k <= 0 || !first) break;
        // Counted run by run, so particles that could not be obtained are not included.
        G.mParticlesAlive = static_cast<int16_t>(G.mParticlesAlive + k);
        n -= static_cast<uint32_t>(k);
        // Locations come first: the outward direction, the tangent rotation and the attach setup
        // below read loc.
        mLocator.make_locations(first, sizeof(Local::particle_instance), k, offsetof(Local::particle_instance, loc), &M);
        auto* particles = reinterpret_cast<Local::particle_instance*>(first);
        for (int i = 0; i < k; ++i) {
            Local::particle_instance& p = particles[i];
            if (a.DirType.Get() == Zozu::FXParticleSystem::ALONG_AXIS) {
                const float alpha = xurand() * hAngle, beta = xurand() * wAngle, gamma = 2.0f * kPSysPi * xurand();
                // Picks a direction in an elliptical cone around z, with separate limits for x and
                // y. As z stays 1, the tilt is less than the angle given: a velWAngle of 30
                // reaches x = 0.5, about 27 degrees, and no angle tilts past 45.
                const xVec3 v{std::cos(gamma) * std::sin(beta), std::sin(gamma) * std::sin(alpha), 1.0f};
                p.dir = PSysRotate(v, F);
                p.dir.NormalizeSafe();
            } else {
                p.dir = xVec3Difference(p.loc, M.pos);
                // Within about 0.03 units of the emitter's centre the outward direction is not
                // reliable, so one is taken from a random turn about the axis.
                if (p.dir.length2() < 0.001f) {
                    xMat3x3 spin{};
                    xMat3x3RotC(&spin, axis.x, axis.y, axis.z, 2.0f * kPSysPi * xurand());
                    p.dir = spin.right;
                } else {
                    p.dir.NormalizeSafe();
                }
            }
            // From here on dir holds a velocity, not a unit direction. Magnitude 10 with variance
            // 2 gives speeds from 8 to 12; a variance above the magnitude can reverse the
            // direction.
            p.dir *= a.VelocityMagnitude.Get() + a.VelocityVariance.Get() * PSysBipolar();
            // Two values share this word in steps of 1/1024: an unsigned one in the high half, a
            // signed one in the low half. An extra of 0.25 is 256 and a widening of -0.25 is -256,
            // packed as 0x0100FF00.
            uint32_t variance = 0;
            if (scaleVariance != 0.0f) {
                const float extra = Local::Held(1024.0f * xurand() * scaleVariance, 0.0f, 65535.0f);
                variance |= static_cast<uint32_t>(static_cast<int>(extra)) << 16;
            }
            if (scaleMaxVariance != 0.0f) {
                const float widen = Local::Held(1024.0f * scaleMaxVariance * PSysBipolar(), -32768.0f, 32767.0f);
                // Going through uint16_t stops a negative value's sign bits from overwriting the
                // high half.
                variance |= static_cast<uint16_t>(static_cast<int16_t>(widen));
            }
            p.speedScaleVariance = variance;
            p.age = 0.0f;
            // A base life of zero or less gives an age rate of 0, not the shortest life.
            if (lifeBase <= 0.0f) {
                p.ageRate = 0.0f;
            } else {
                // The instance's scale applies to the base but not to the variance: base 2, scale
                // 0.5 and a full +0.25 make 1.25 seconds, a rate of 0.8. The comparison below also
                // sends a NaN to the shortest life.
                const float life = lifeBase * lifeTimeScale + lifeVariance * PSysBipolar();
                p.ageRate = 1.0f / (life >= kPSysShortestLife ? life : kPSysShortestLife);
            }
            p.scaleDelta = a.SizeVariance.Get() * PSysBipolar();
            p.poolIdx = poolIdx;
            switch (a.Rotation.Get()) {
            // Rotation is in quarter turns, so 4 covers a full circle.
            case Zozu::FXParticleSystem::RANDOM_INITIAL: p.rot = 4.0f * xurand(); break;
            case Zozu::FXParticleSystem::ALONG_INITIAL_TANGENT: p.rot = TangentRotation(p.loc, M); break;
            default: p.rot = 0.0f; break;
            }
            p.animCell = a.RandomStart ? xurand() * static_cast<float>(mUVAnimCount) : 0.0f;
            // Cleared before the attach setup, which sets flags of its own and changes loc; it
            // runs last so that the steps above see the emitted location.
            p.flags = 0;
            if (attached) Motion::SetupAttachedParticle(*instance, p);
        }
    }
}

// The destructor calls this again after an earlier teardown, so the re-emit pointer is cleared to
// avoid releasing it twice. The baked curves stay until the destructor frees them.
void zFXParticleSystem::Teardown() {
    Motion::DestroyTurbulence(*this);
    Local::ReleaseSystemInstance(mReemitInstance);
    mReemitInstance = nullptr;
    // Out of the scene's volume table too: a system that ends before its scene, or is destroyed,
    // would be written to when the scene's exit or another system's release moves the entries.
    mLocator.release();
}

zFXParticleSystem::~zFXParticleSystem() {
    Teardown();
    for (GradientCurve::MiniCurve* curve : {&mRateCurve, &mRotationCurve, &mSpeedCurve, &mColorCurve, &mAlphaCurve, &mWidthCurve, &mHeightCurve})
        curve->Free();
}

// The type index is compared before the cast, so null or an object of another type gives null.
zFXParticleSystem* zFXParticleSystem::Of(xBase* object) {
    return object && object->typeID == kTypeIndex ? static_cast<zFXParticleSystem*>(object) : nullptr;
}

zFXParticleSystem* zFXParticleSystem::Find(uint64_t findId) { return findId ? Of(zSceneFindObject(findId)) : nullptr; }

// A reset restarts the attach trails of this system's instances and leaves its particles alone. An
// asset replacement rebuilds the system in place; other events are ignored.
void zFXParticleSystem::HandleEvent(unsigned int event) {
    if (event == kEventReset) {
        // Instance slots are numbered from 1 up to and including sMaxSystems.
        for (uint32_t i = 1; i <= Local::sMaxSystems; ++i)
            if (SystemInstance* instance = Local::InstanceAt(i); instance && instance->mSystem == this && instance->mAttachSystem)
                Motion::RestartTrail(*instance);
        return;
    }
    if (event != kPSysEventAssetReplaced) return;
    const World::EntityManager* manager = World::GetEntityManager();
    const World::EntityHandleBase* own = manager ? manager->FindHandle(id) : nullptr;
    // The handle's type is checked before the asset is cast. If no matching record is found, the
    // rebuild below goes ahead with the record already held.
    const auto* record = own && own->typeID == kTypeIndex ? static_cast<const Zozu::FXParticleSystem*>(manager->FindAsset(id)) : nullptr;
    if (record) {
        // Tested before anything is changed, so a damaged replacement leaves the system running as
        // it was.
        if (const Util::RecordFault fault = RecordFault(World::BlobSpan::Of(own), *record)) {
            Util::ReportRecordFault(kPSysKind, id, fault, "it keeps its record");
            return;
        }
        mAsset = record;
    }
    if (mLocator.activity) mLocator.release();
    UVSetup();
    BatchSetup(true);
    // Done last, because the instances create their motion systems from the record that mAsset now
    // points to.
    for (uint32_t i = 1; i <= Local::sMaxSystems; ++i)
        if (SystemInstance* instance = Local::InstanceAt(i); instance && instance->mSystem == this) instance->CreateMotionSystems();
}

// The downcast relies on Construct installing this function on particle systems.
void FXParticleSystemEventWrapper(xBase*, xBase* to, unsigned int event, Zozu::EventAny*) { static_cast<zFXParticleSystem*>(to)->HandleEvent(event); }

// Gives the rotation that lines a particle up with the circle around the emitter, as seen by
// camera 0 at the moment of emission. With emitter and camera axes aligned, a particle to the
// right gets 0 and one above gets 1.
float zFXParticleSystem::TangentRotation(const xVec3& loc, const xMat4x3& M) {
    const xVec3 d = xVec3Difference(loc, M.pos);
    const float rightLen2 = M.right.length2(), upLen2 = M.up.length2();
    // Dividing by the squared length removes the matrix's scale from the coordinates; an axis of
    // zero length contributes 0 instead of a division by zero. The offset along at is dropped.
    xVec3 radial{rightLen2 > 0.0f ? xVec3Dot(d, M.right) / rightLen2 : 0.0f, upLen2 > 0.0f ? xVec3Dot(d, M.up) / upLen2 : 0.0f, 0.0f};
    float len = 0.0f;
    v3normalize(len, &radial, &radial);
    const xVec3 tangent = xVec3Difference(xVec3Scaled(M.right, radial.y), xVec3Scaled(M.up, radial.x));
    // Without a camera the world X and Y axes stand in for the screen's.
    const xMat4x3* camera = Local::CameraMatrix(0);
    const xVec3 right = camera ? camera->right : g_X3, up = camera ? camera->up : g_Y3;
    // Quarter turns with the drawing's alignment of a direction, kept in [0, 4).
    const float turns = 1.0f + 2.0f * std::atan2(xVec3Dot(tangent, up), xVec3Dot(tangent, right)) / kPSysPi;
    // atan2 spans -π to π, which puts turns between -1 and 3, so adding 4 once is enough.
    return turns < 0.0f ? turns + 4.0f : turns;
}

} // namespace Particles
} // namespace FX

World::Entity* Zozu::FXParticleSystem::Create(World::EntityHandleBase* handle, FXParticleSystem* record) {
    using FX::Particles::zFXParticleSystem;
    // The size test comes first because RecordFault reads fields that a shorter record would not
    // contain.
    const Util::RecordFault fault = World::xOGEntityRecordFits(handle, record)
                                        ? zFXParticleSystem::RecordFault(World::BlobSpan::Of(handle), *record)
                                        : Util::RecordFault{"record", "shorter than a particle system's record"};
    if (fault) {
        Util::ReportRecordFault(FX::Particles::kPSysKind, handle->blobUID, fault, "not made");
        return nullptr;
    }
    // The system is constructed but not yet in the batch; it can emit after BatchSetup has run.
    zFXParticleSystem* system = World::xOGEntityNew<zFXParticleSystem>(handle);
    if (system) system->Construct(record);
    return system;
}
