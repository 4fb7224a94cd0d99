/*
 * Gives birth to model-carrying objects at a set rate, then ages, moves, turns, scales and colours
 * them until they die. Update turns elapsed time into births, asks the locator for a position and
 * calls Emit, which fills the next record of a pool shared through sLiveCount and draws the
 * object's random offsets. UpdateObject later combines those offsets with the system's curves at
 * the object's age. Each generator's mObjectsAlive is raised in Emit and lowered in UpdateObject,
 * so the two must stay in step.
 */
#include "Engine/Game/zFXObjectSystem.h"

#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zFXObjectSystemInstance.h"
#include "Engine/Game/zGameLoop.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zGradientCurve.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/SceneEffects.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/xOGModel.h"

#include <algorithm>
#include <cmath>

namespace FX {
namespace Objects {

using namespace Local;

namespace {

constexpr unsigned int kObjectSystemAssetReload = 0x389E01C0;
constexpr float kObjectSystemDegToRad = 3.14159265358979323846f / 180.0f;
// Doublings of the frame time the slowdown setting can ask for; beyond them the time would overflow.
constexpr int kObjectSystemMaxSlowdown = 16;

xVec3 ObjectSystemVec(const BE<float> (&v)[3]) { return {v[0].Get(), v[1].Get(), v[2].Get()}; }

// A whole number of objects in [0, 2^32); a rate that is no number or negative gives none.
uint32_t ObjectSystemBurstCount(float rate) {
    if (!(rate >= 1.0f)) return 0;
    // 4294967040 is the largest float below 2^32; from there on the result is pinned, since
    // casting a larger float would be undefined.
    return rate >= 4294967040.0f ? UINT32_MAX : static_cast<uint32_t>(rate);
}

// Magnitude byte of a colour offset: the share u of |delta| in 1/255 steps, at most a whole channel.
uint8_t ObjectSystemColorMagnitude(float u, float delta) {
    // The cut at 255 keeps the cast within a byte, and a product that is no number fails both
    // tests and gives 0. The sign is lost here, so Emit stores it separately.
    const float m = 255.0f * u * std::fabs(delta);
    return m >= 255.0f ? 255 : m > 0.0f ? static_cast<uint8_t>(m) : 0;
}

const GradientCurve::zGradientCurve* ObjectSystemCurve(const World::uid& id) { return GradientCurve::zGradientCurve::Find(id.Get()); }

void ObjectSystemPlaceModel(World::xOGModel& model, const xMat3x3& rot, const xVec3& pos) {
    model.Mat[0] = Math::Vector4(rot.right.x, rot.right.y, rot.right.z, 0.0f);
    model.Mat[1] = Math::Vector4(rot.up.x, rot.up.y, rot.up.z, 0.0f);
    model.Mat[2] = Math::Vector4(rot.at.x, rot.at.y, rot.at.z, 0.0f);
    model.Mat[3] = Math::Vector4(pos.x, pos.y, pos.z, 0.0f);
}

} // namespace

zFXObjectSystem::~zFXObjectSystem() {
    // The volume record goes back with its holder: left behind, it would name a freed locator that
    // the next release writes through.
    mLocator.release();
    if (ogModel) ogModel->DeferDestroy();
    ogModel = nullptr;
}

// Keeps pointers into the record, not a copy, so the record must stay in place while the system
// uses it. The curves are not looked up yet; ResolveCurves does that and sets isInitialized.
void zFXObjectSystem::Init(const Zozu::FXObjectSystem* record) {
    mAsset = record;
    xBaseInit(this, &record->base);
    eventFunc = &FXObjectSystemEventWrapper;
    mModelAsset = &record->Model;
    isInitialized = false;
}

void zFXObjectSystem::ResolveCurves() {
    if (mAsset) {
        mYawCurve = ObjectSystemCurve(mAsset->Yaw.Curve);
        mPitchCurve = ObjectSystemCurve(mAsset->Pitch.Curve);
        mRollCurve = ObjectSystemCurve(mAsset->Roll.Curve);
        speedCurve = ObjectSystemCurve(mAsset->Speed.Curve);
        accelCurve = ObjectSystemCurve(mAsset->AccelCurve);
        colorCurve = ObjectSystemCurve(mAsset->ColorCurve);
        alphaCurve = ObjectSystemCurve(mAsset->Alpha.Curve);
        widthCurve = ObjectSystemCurve(mAsset->Width.Curve);
        heightCurve = ObjectSystemCurve(mAsset->Height.Curve);
        depthCurve = ObjectSystemCurve(mAsset->Depth.Curve);
    }
    isInitialized = true;
}

void zFXObjectSystem::DebugReset() {
    const World::EntityManager* manager = World::GetEntityManager();
    const World::EntityHandleBase* own = manager ? manager->FindHandle(id) : nullptr;
    // The new record is taken only if the id still names this type and the record is long enough;
    // otherwise the system stays on the one it has.
    if (own && own->typeID == kTypeIndex && xOGEntityRecordFits(own, static_cast<const Zozu::FXObjectSystem*>(manager->FindAsset(id)))) {
        mAsset = static_cast<const Zozu::FXObjectSystem*>(manager->FindAsset(id));
        mModelAsset = &mAsset->Model;
    }
    // The locator's volume was computed from the earlier record; once released, it is set up again
    // by the next Update that has a birth due.
    mLocator.release();
    ResolveCurves();
}

void zFXObjectSystem::Update(SystemInstance* instance, float dt) {
    const Zozu::FXObjectSystem& a = *mAsset;
    // The accumulator counts births due: a rate of 30 at a 1/60 s step adds 0.5, giving one birth
    // every second update. The negated test below also returns when the sum is no number.
    instance->mEmitAccumulator += a.EmitRate.Get() * dt;
    if (!(instance->mEmitAccumulator >= 1.0f)) return;
    if (!mLocator.activity && !mLocator.activate(a)) return;
    // A copy, because make_locations overwrites only its position while the base must stay intact
    // as the transform for each sample; the rotation carries over to the object.
    xMat4x3 frame = instance->mBaseTransform.transform;
    const xMat4x3& base = instance->mBaseTransform.transform;
    // A burst waits until the accumulator reaches 1, then uses the rate as a count: a rate of 20
    // waits 1/20 s, releases 20 objects at once, or fewer if the pool fills, and ends the
    // emission.
    if (a.Burst) {
        const uint32_t n = ObjectSystemBurstCount(a.EmitRate.Get());
        for (uint32_t k = 0; k < n && sLiveCount < kMaxObjects; ++k) {
            mLocator.make_locations(&frame.pos, 0, 1, 0, &base);
            Emit(frame, instance->mPoolIdx);
        }
        instance->mIsEmitting = false;
        return;
    }
    mLocator.make_locations(&frame.pos, 0, 1, 0, &base);
    // Drops all whole births but emits one object: 3.25 leaves 0.25, so outside a burst an update
    // gives at most one birth.
    instance->mEmitAccumulator -= std::floor(instance->mEmitAccumulator);
    Emit(frame, instance->mPoolIdx);
}

void zFXObjectSystem::Emit(const xMat4x3& frame, uint32_t number) {
    const Zozu::FXObjectSystem& a = *mAsset;
    xVec3 dir = ObjectSystemVec(a.velDir);
    if (!a.velWorldSpace) {
        const xVec3 local = dir;
        xMat3x3RMulVec(&dir, &frame, &local);
    }
    float len;
    v3normalize(len, &dir, &dir);
    generator_data* g = GeneratorOf(number);
    // Tested before any counter changes, so a refused birth leaves both sLiveCount and
    // mObjectsAlive as they were.
    if (!g || !sObjects || sLiveCount >= kMaxObjects) return;
    object_instance& o = *sObjectPool[sLiveCount++];
    ++g->mObjectsAlive;
    o.poolIdx = number;
    o.system = this;
    o.loc = frame.pos;
    xMat3x3GetEuler(&frame, &o.ypr);
    o.velDir = dir;
    o.accelVel = 0.0f;
    const float v1 = xrand_RandomBipolarUnitFloat();
    // The product of two draws gathers speeds near the middle: with a variance of 2, draws of 0.5
    // and -0.4 give -0.4.
    o.velModifier = a.Speed.Variance.Get() * v1 * xrand_RandomBipolarUnitFloat();
    o.age = 0.0f;
    // One shared draw enlarges or shrinks all three axes together; each axis then adds a draw of
    // its own.
    const float s = a.SizeVariance.Get() * xrand_RandomBipolarUnitFloat();
    o.scaleDeltaW = a.Width.Variance.Get() * xrand_RandomBipolarUnitFloat() + s;
    o.scaleDeltaH = a.Height.Variance.Get() * xrand_RandomBipolarUnitFloat() + s;
    o.scaleDeltaD = a.Depth.Variance.Get() * xrand_RandomBipolarUnitFloat() + s;
    const float yaw = a.Yaw.Variance.Get() * xrand_RandomBipolarUnitFloat();
    const float pitch = a.Pitch.Variance.Get() * xrand_RandomBipolarUnitFloat();
    o.rotDeltaYPR = {yaw, pitch, a.Roll.Variance.Get() * xrand_RandomBipolarUnitFloat()};
    o.alphaDelta = a.Alpha.Variance.Get() * xrand_RandomBipolarUnitFloat();
    const xVec3 delta = xVec3Difference(ObjectSystemVec(a.ColorMax2), ObjectSystemVec(a.ColorMax));
    // A single share for all channels keeps the colour on the line between ColorMax and ColorMax2.
    const float u = static_cast<float>(xrand_GenRandInt32()) * (1.0f / 4294967296.0f);
    // The fourth byte holds sign bits, not alpha: with u at 0.5, deltas of 0.4, -0.5 and 0 are
    // stored as 51, 63, 0 and flag 2.
    o.colorDelta = {ObjectSystemColorMagnitude(u, delta.x), ObjectSystemColorMagnitude(u, delta.y), ObjectSystemColorMagnitude(u, delta.z),
                    static_cast<uint8_t>((delta.x < 0.0f ? 1 : 0) | (delta.y < 0.0f ? 2 : 0) | (delta.z < 0.0f ? 4 : 0))};
    const float base = a.LifetimeBase.Get();
    if (base > 0.0f) {
        // A spread reaching the base would give no life or a negative one: the object lives at least 1 ms.
        const float life = base + a.LifetimeVariance.Get() * xrand_RandomBipolarUnitFloat();
        // Age advances by this rate per second: a life of 2 s gives 0.5, so age reaches 1 after 2
        // s.
        o.ageRate = 1.0f / (life > kMinLifetime ? life : kMinLifetime);
    } else {
        // Zero marks an object with no lifetime of its own; UpdateObject then ages it at its
        // generator's mForcedAgeRate.
        o.ageRate = 0.0f;
    }
    o.ogModel = mModelAsset ? World::xOGModel::Create(*mModelAsset, World::ModelInstanceArticle::eDontCastShadow, handle) : nullptr;
    if (o.ogModel) {
        o.ogModel->MoveToUpdater(&World::g_modelUpdateNone);
        ObjectSystemPlaceModel(*o.ogModel, frame, frame.pos);
        o.ogModel->Show();
    }
}

// Steps a run of objects that must all belong to one system, since the first one's record and
// curves serve for all. Survivors end up at the front of `records`, dead ones behind them, and the
// return value is the number of survivors.
int zFXObjectSystem::UpdateObject(object_instance** records, int count, float dt) {
    if (count <= 0 || (zGameIsPaused() && !globals.runningCinematic)) return count;
    // Each step of the setting doubles the time: a dt of 0.016 at setting 2 becomes 0.064.
    dt = std::ldexp(dt, std::clamp(globals.slowdown, 0, kObjectSystemMaxSlowdown));
    const zFXObjectSystem& system = *records[0]->system;
    const Zozu::FXObjectSystem& a = *system.mAsset;
    uint32_t current = 0;
    generator_data* g = nullptr;
    int16_t deaths = 0;
    for (int i = 0; i < count;) {
        object_instance& o = *records[i];
        // Deaths are gathered per generator and subtracted when the number changes. The test on g
        // covers the first object, whose number may be 0 like the starting value of current.
        if (o.poolIdx != current || !g) {
            if (g) g->mObjectsAlive = static_cast<int16_t>(g->mObjectsAlive - deaths);
            deaths = 0;
            current = o.poolIdx;
            g = GeneratorOf(current);
            if (!g) return count;
        }
        o.age += o.ageRate > 0.0f ? o.ageRate * dt : dt * g->mForcedAgeRate;
        if (o.age >= kDeathAge) {
            ++deaths;
            if (o.ogModel) o.ogModel->DeferDestroy();
            o.ogModel = nullptr;
            // The last live record takes this place and i does not advance, so the swapped-in
            // object still gets its step in this pass.
            std::swap(records[i], records[count - 1]);
            --count;
            continue;
        }
        const float t = o.age;
        // The speed offset shifts only the curve's upper end, while the alpha and size offsets
        // further down are added to the evaluated result.
        const float speed = Evaluate(system.speedCurve, t, a.Speed.Min.Get(), a.Speed.Max.Get() + o.velModifier);
        const float accel = Evaluate(system.accelCurve, t, a.AccelMin.Get(), a.AccelMax.Get());
        o.accelVel += accel * dt;
        const float cap = a.AccelCap.Get();
        // A cap of 0 means no limit, and only the upper side is held.
        if (cap != 0.0f && o.accelVel > cap) o.accelVel = cap;
        o.loc = xVec3Sum(o.loc, xVec3Scaled(o.velDir, speed * dt));
        o.loc = xVec3Sum(o.loc, xVec3Scaled(g->mAccelDir, o.accelVel * dt));
        if (g->mDPosScale > 0.001f) o.loc = xVec3Sum(o.loc, xVec3Scaled(g->mDPos, g->mDPosScale));
        xVec3 angles = o.ypr;
        const uint32_t rotation = a.RotationType.Get();
        // ByValue adds the step to the birth angles, which stay unchanged; ByAcceleration treats
        // it as a rate and builds it up in o.ypr. From a yaw of 1.0 with a step of 0.5 and a dt of
        // 0.1, the first gives 1.5 and the second 1.05, then 1.1. Other types keep the birth
        // angles.
        if (rotation == Zozu::FXObjectSystem::ByValue || rotation == Zozu::FXObjectSystem::ByAcceleration) {
            const xVec3 curves{Evaluate(system.mYawCurve, t, a.Yaw.Min.Get() * kObjectSystemDegToRad, a.Yaw.Max.Get() * kObjectSystemDegToRad),
                               Evaluate(system.mPitchCurve, t, a.Pitch.Min.Get() * kObjectSystemDegToRad, a.Pitch.Max.Get() * kObjectSystemDegToRad),
                               Evaluate(system.mRollCurve, t, a.Roll.Min.Get() * kObjectSystemDegToRad, a.Roll.Max.Get() * kObjectSystemDegToRad)};
            const xVec3 step = xVec3Sum(o.rotDeltaYPR, curves);
            if (rotation == Zozu::FXObjectSystem::ByValue) {
                angles = xVec3Sum(o.ypr, step);
            } else {
                o.ypr = xVec3Sum(o.ypr, xVec3Scaled(step, dt));
                angles = o.ypr;
            }
        }
        // An object whose model could not be made still ages and moves, so it dies on time and
        // gives its place back.
        if (!o.ogModel) {
            ++i;
            continue;
        }
        const xColor d = o.colorDelta;
        // Undoes the packing from Emit: a stored 51 with its sign bit set lowers the channel by
        // 0.2.
        const xVec3 top{a.ColorMax[0].Get() + ((d.a & 1) ? -1.0f : 1.0f) * d.r / 255.0f, a.ColorMax[1].Get() + ((d.a & 2) ? -1.0f : 1.0f) * d.g / 255.0f,
                        a.ColorMax[2].Get() + ((d.a & 4) ? -1.0f : 1.0f) * d.b / 255.0f};
        const uint32_t color = EvaluateColor(system.colorCurve, t, ObjectSystemVec(a.ColorMin), top);
        const float alpha = std::clamp(Evaluate(system.alphaCurve, t, a.Alpha.Min.Get(), a.Alpha.Max.Get()) + o.alphaDelta, 0.0f, 1.0f);
        const float w = Evaluate(system.widthCurve, t, a.Width.Min.Get(), a.Width.Max.Get()) + o.scaleDeltaW;
        const float h = Evaluate(system.heightCurve, t, a.Height.Min.Get(), a.Height.Max.Get()) + o.scaleDeltaH;
        const float dd = Evaluate(system.depthCurve, t, a.Depth.Min.Get(), a.Depth.Max.Get()) + o.scaleDeltaD;
        xMat3x3 m;
        xMat3x3Euler(&m, &angles);
        xMat3x3MulScaleC(&m, &m, w, h, dd);
        // Negating all three rows brings the at axis round to the up vector's side.
        if (a.UseUpVector && xVec3Dot(m.at, ObjectSystemVec(a.UpVector)) < 0.0f) {
            m.right = xVec3Scaled(m.right, -1.0f);
            m.up = xVec3Scaled(m.up, -1.0f);
            m.at = xVec3Scaled(m.at, -1.0f);
        }
        ObjectSystemPlaceModel(*o.ogModel, m, o.loc);
        // The packed colour's top three bytes feed the first three components; its lowest byte is
        // ignored because alpha has a curve of its own.
        o.ogModel->SetColorMultiplier(Math::Vector4(static_cast<float>(color >> 24) / 255.0f, static_cast<float>((color >> 16) & 0xFF) / 255.0f,
                                                    static_cast<float>((color >> 8) & 0xFF) / 255.0f, alpha));
        o.ogModel->UpdateRender();
        ++i;
    }
    // Settles the deaths of the last generator, which no change of number has flushed.
    if (g) g->mObjectsAlive = static_cast<int16_t>(g->mObjectsAlive - deaths);
    return count;
}

// The type check comes before the cast, so an object of another type gives null and not a wrong
// pointer.
zFXObjectSystem* zFXObjectSystem::Of(xBase* object) { return object && object->typeID == kTypeIndex ? static_cast<zFXObjectSystem*>(object) : nullptr; }

zFXObjectSystem* zFXObjectSystem::Find(uint64_t findId) { return findId ? Of(zSceneFindObject(findId)) : nullptr; }

// `to` is cast unchecked, so this handler may be installed only on object systems, as Init does.
void FXObjectSystemEventWrapper(xBase*, xBase* to, unsigned int event, Zozu::EventAny*) {
    if (event == kObjectSystemAssetReload) static_cast<zFXObjectSystem*>(to)->DebugReset();
}

} // namespace Objects
} // namespace FX

World::Entity* Zozu::FXObjectSystem::Create(World::EntityHandleBase* handle, FXObjectSystem* record) {
    return World::xOGEntityCreate<FX::Objects::zFXObjectSystem>(handle, record, World::xOGEntityRecordFits(handle, record), "shorter than an object system's record");
}
