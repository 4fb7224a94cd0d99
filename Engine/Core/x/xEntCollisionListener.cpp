// Contacts into physical feedback. The listener's body is side A of every event it hears (the kit
// tells each body's listeners with that body as `self`), the touched body side B.
#include "Engine/Core/x/xEntCollisionListener.h"

#include "Engine/Core/x/xBase.h"
#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xEntSurface.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Game/zEntSimpleObj.h"
#include "Engine/Game/zPOWGroup.h"
#include "Engine/Game/zPhysicsObject.h"
#include "Engine/Game/zProjectile.h"
#include "Engine/Game/zProjectileHavok.h"
#include "Engine/Game/zRippleManager.h"
#include "Engine/Game/zShrapnel.h"
#include "Engine/Game/zSoundSourcesPhysics.h"
#include "Engine/Schema/LogicRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/Vec3.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/System/Time.h"

#include <cmath>
#include <new>

namespace {

using PhysicsKit::PhysicsBody;
using PhysicsKit::Vec3;

constexpr uint32_t kExplosiveObjTypeIndex = 104;
constexpr uint32_t kWaterSurfaceType = 6;

float Now() { return System::GetBaseTime().GetSeconds(); }

// The user data is cast without a check, so a body must carry either an xBase pointer or zero
// there.
xBase* BodyObject(const PhysicsBody* body) { return reinterpret_cast<xBase*>(body->userData()); }

// The surface of a side: only for game entities whose body is not a list of shapes.
bool SurfaceSide(const PhysicsBody* body) {
    const xBase* object = BodyObject(body);
    return object && (object->baseFlags & kBaseIsEntity) && body->shape() && body->shape()->type() != PhysicsKit::ShapeType::List;
}

// Views the run-time surface as its schema record; the pointer is reused, nothing is converted.
const Zozu::SurfaceGamePlay* Record(const SurfaceGamePlay* s) { return reinterpret_cast<const Zozu::SurfaceGamePlay*>(s); }

bool AnySound(const zSoundSourcesPhysics* s) {
    return s && (s->m_soundHit.IsInitialized() || s->m_soundScrape.IsInitialized() || s->m_soundRoll.IsInitialized());
}

// Only the looping sounds count here. A set with nothing but a hit sound passes AnySound and fails
// this.
bool ProcessSound(const zSoundSourcesPhysics* s) { return s && (s->m_soundScrape.IsInitialized() || s->m_soundRoll.IsInitialized()); }

// The touched surface picks the variation; no surface gives 0.
unsigned int Variation(const Zozu::SurfaceGamePlay* surface) { return surface ? surface->SoundType.Get() : 0u; }

void TraceSound(const SoundPlayData& data, const char* kind) {
    if (!Host::TraceOn(Host::Trace::Physics)) return;
    const unsigned long long id = data.m_pBaseMakingSound ? static_cast<unsigned long long>(data.m_pBaseMakingSound->id) : 0ull;
    Host::TracePrint(Host::Trace::Physics, "physics sound 0x%016llX %s volume %.9g", id, kind, static_cast<double>(data.m_volume));
}

// Starts a sound of the set at the play data's place and volume; true when an event started.
bool StartSound(zSoundAsset& sound, const SoundPlayData& data) {
    sound.Play(Variation(data.m_pSurfaceMakingSound));
    if (!sound.event) return false;
    if (data.m_pSoundPos) sound.SetPosition(data.m_pSoundPos);
    sound.event->setVolume(data.m_volume);
    return true;
}

// Linear velocity plus spin times the arm from the centre of mass. A body at rest spinning at (0,
// 0, 2) moves a point at arm (3, 0, 0) with (0, 6, 0).
Vec3 PointVelocity(const PhysicsBody* body, const Vec3& point) {
    return body->linearVelocity() + PhysicsKit::Cross(body->angularVelocity(), point - body->centerOfMassWorld());
}

float Length(const Vec3& v) { return std::sqrt(PhysicsKit::LengthSquared(v)); }

// One step of a looping sound's hysteresis: true when the sound is to start (+1) or stop (-1).
int Hysteresis(bool found, int32_t& count, bool& playing) {
    if (found) {
        if (count < EntCollisionListener::kSoundHysteresisSteps && ++count == EntCollisionListener::kSoundHysteresisSteps && !playing) {
            playing = true;
            return 1;
        }
    } else if (count > 0 && --count == 0 && playing) {
        playing = false;
        return -1;
    }
    return 0;
}

} // namespace

// The geometric mean: 0.4 and 0.9 give 0.6. A single negative input makes the root NaN, which
// fails both comparisons and yields 0.5, as does a result above 255.
float xCombinedFriction(float frictionA, float frictionB) {
    const float product = frictionA * frictionB;
    const float combined = product == 0.0f ? 0.0f : std::sqrt(product);
    return combined >= 0.0f && combined <= 255.0f ? combined : 0.5f;
}

// All pointers are cleared first, so nothing of an earlier contact survives. A false result can
// still leave `m_pSounds` set, to a set without sounds, so the return value must be looked at.
bool SoundPlayData::InitFromWidget(xBase* base, const Zozu::SurfaceGamePlay* surface) {
    m_pBaseMakingSound = base;
    m_pSurfaceMakingSound = surface;
    m_pSoundPos = nullptr;
    m_pSounds = nullptr;
    if (!base) return false;
    // The type index alone justifies the casts below. The positions stored are pointers into the
    // object, so they follow it and hold only while it lives.
    switch (base->typeID) {
    case kSimpleObjTypeIndex:
    case kExplosiveObjTypeIndex: {
        auto* obj = static_cast<zEntSimpleObj*>(base);
        if (obj->ogModel) m_pSoundPos = &xModelMat(obj->ogModel)->pos;
        m_pSounds = obj->soundSourcesPhysics;
        break;
    }
    case kProjectileHavokTypeIndex: {
        zProjectile* owner = static_cast<zProjectileHavok*>(base)->GetOwnerProjectile();
        // A projectile body without an owner leaves the set null, which AnySound turns into false.
        if (owner) {
            m_pSoundPos = owner->GetPos();
            m_pSounds = owner->soundSourcesPhysics;
        }
        break;
    }
    case FX::Shrapnel::kFragBaseType: {
        auto* frag = static_cast<FX::Shrapnel::zFrag*>(base);
        if (World::xOGModel* model = frag->info.projectile.model) m_pSoundPos = &xModelMat(model)->pos;
        m_pSounds = frag->info.projectile.soundSourcesPhysics;
        break;
    }
    case kPOWPropBaseType: {
        auto* prop = static_cast<zPhysicsObject*>(base);
        m_pSoundPos = prop->GetPos();
        m_pSounds = prop->soundSourcesPhysics;
        break;
    }
    default:
        return false;
    }
    return AnySound(m_pSounds);
}

// Returns null when the heap is full. The caller does not own the listener: it registers with the
// body and frees itself when the body is deleted.
EntCollisionListener* EntCollisionListener::Create(PhysicsBody* body, float timerHitSoundInterval, float timerRippleInterval) {
    void* block = Memory::AllocGlobalHeap(sizeof(EntCollisionListener), Memory::GlobalHeapMain, eMemMgrTag_Physics, false);
    if (!block) {
        OSReport("EntCollisionListener: no memory for a contact listener\n");
        return nullptr;
    }
    return new (block) EntCollisionListener(body, timerHitSoundInterval, timerRippleInterval);
}

// Both timers start one interval ahead, so contacts made right after creation cause neither a hit
// sound nor a ripple.
EntCollisionListener::EntCollisionListener(PhysicsBody* body, float timerHitSoundInterval, float timerRippleInterval)
    : m_timerHitSoundInterval(timerHitSoundInterval), m_timerHitSoundNextAllowed(Now() + timerHitSoundInterval),
      m_timerRippleInterval(timerRippleInterval), m_timerRippleNextAllowed(Now() + timerRippleInterval) {
    body->addContactListener(this);
    body->addEntityListener(this);
}

// Leaves both listener lists before the memory goes, or the body would keep dangling pointers. No
// member may be used after the destructor call.
void EntCollisionListener::entityDeletedCallback(PhysicsKit::PhysicsWorldObject* object) {
    auto* body = static_cast<PhysicsBody*>(object);
    body->removeContactListener(this);
    body->removeEntityListener(this);
    // The address freed must be the one Create allocated, so this base has to lie at the very
    // start of the object.
    PhysicsKit::PhysicsContactListener* self = this;
    self->~PhysicsContactListener();
    Memory::FreeGlobalHeap(self, Memory::GlobalHeapMain);
}

void EntCollisionListener::contactPointConfirmedCallback(PhysicsKit::ContactPointEvent& event) {
    const Zozu::SurfaceGamePlay* surfaceA = SurfaceSide(event.self) ? Record(xGetSurface(event.self, event.shapeKeySelf, nullptr)) : nullptr;
    const Zozu::SurfaceGamePlay* surfaceB = SurfaceSide(event.other) ? Record(xGetSurface(event.other, event.shapeKeyOther, nullptr)) : nullptr;
    // Each side falls back on its body's own friction when it has no surface, so the mix below can
    // combine a surface with a plain body.
    const float frictionA = surfaceA ? surfaceA->Friction.Get() : event.self->friction();
    const float frictionB = surfaceB ? surfaceB->Friction.Get() : event.other->friction();
    contactPointConfirmedCallback_Audio(event, surfaceA, surfaceB);
    event.friction = xCombinedFriction(frictionA, frictionB);
}

void EntCollisionListener::contactPointConfirmedCallback_Audio(const PhysicsKit::ContactPointEvent& event, const Zozu::SurfaceGamePlay* surfaceA,
                                                               const Zozu::SurfaceGamePlay* surfaceB) {
    xBase* objectA = BodyObject(event.self);
    xBase* objectB = BodyObject(event.other);
    // An object sounds according to what it touches, hence the crossed pairs: A with B's surface,
    // B with A's. B is tried only if A has no sounds, so one contact makes at most one hit sound.
    const bool sounding = m_hitPlayData.InitFromWidget(objectA, surfaceB) || m_hitPlayData.InitFromWidget(objectB, surfaceA);
    if (!sounding) return;
    const SoundPhysicsData& limits = m_hitPlayData.m_pSounds->m_soundPhysicsData;
    const float v = std::fabs(event.approachSpeed);
    // Volume rises linearly between the two speeds: with limits 1 and 5, an approach at 3 gives
    // 0.5. The division is reached only when the speed lies above the minimum and not above the
    // maximum, so the divisor is never zero.
    const float volume = v <= limits.MinVelocity   ? 0.0f
                         : v <= limits.MaxVelocity ? (v - limits.MinVelocity) / (limits.MaxVelocity - limits.MinVelocity)
                                                   : 1.0f;
    // An impact too soft to hear does not use up the hit interval, and the choice of a looping
    // sound below still takes place.
    if (volume != 0.0f) {
        m_hitPlayData.m_volume = volume;
        const float now = Now();
        if (now >= m_timerHitSoundNextAllowed && !m_hitPlayData.m_pSounds->m_bScheduledForDelete) {
            if (StartSound(m_hitPlayData.m_pSounds->m_soundHit, m_hitPlayData)) TraceSound(m_hitPlayData, "hit");
            // The interval restarts even if no event could be started.
            m_timerHitSoundNextAllowed = now + m_timerHitSoundInterval;
        }
    }
    // Picks the side for scraping and rolling separately, since the one with a hit sound may have
    // no loops. The choice stays in `m_processPlayData` for contactProcessCallback, and a later
    // confirmed contact overwrites it.
    PhysicsBody* accepted = nullptr;
    if (m_processPlayData.InitFromWidget(objectA, surfaceB) && ProcessSound(m_processPlayData.m_pSounds)) {
        accepted = event.self;
    } else if (m_processPlayData.InitFromWidget(objectB, surfaceA) && ProcessSound(m_processPlayData.m_pSounds)) {
        accepted = event.other;
    }
    if (accepted) accepted->setContactCallbackDelay(0);
}

void EntCollisionListener::contactProcessCallback(PhysicsKit::ContactProcessEvent& event) {
    PhysicsBody* bodyA = event.self;
    PhysicsBody* bodyB = event.other;
    const xVec3 normal{event.normal.x, event.normal.y, event.normal.z};
    xVec3 velocityA{}, velocityB{};
    const Zozu::SurfaceGamePlay* surfaceA =
        SurfaceSide(bodyA) ? Record(xGetSurface(bodyA, event.shapeKeySelf, normal, velocityA)) : nullptr;
    // B gets the reversed normal, so that each side's surface is looked up from its own direction.
    const Zozu::SurfaceGamePlay* surfaceB =
        SurfaceSide(bodyB) ? Record(xGetSurface(bodyB, event.shapeKeyOther, xVec3{-normal.x, -normal.y, -normal.z}, velocityB)) : nullptr;

    const bool waterA = surfaceA && surfaceA->SurfaceType.Get() == kWaterSurfaceType;
    const bool waterB = surfaceB && surfaceB->SurfaceType.Get() == kWaterSurfaceType;
    if ((waterA || waterB) && Now() >= m_timerRippleNextAllowed) {
        // The ripple belongs to the object touching the water, not to the water. If both sides are
        // water, A counts as the water and B as the owner.
        xBase* owner = waterA ? BodyObject(bodyB) : BodyObject(bodyA);
        zRippleManager::GetInstance()->CreateRipple({event.position.x, event.position.y, event.position.z}, owner);
        m_timerRippleNextAllowed = Now() + m_timerRippleInterval;
    }

    // The kit takes the velocity of B's surface as A feels it: B's own conveyor less A's.
    if (surfaceB && surfaceB->SurfaceVelocityMagnitude.Get() != 0.0f) event.surfaceVelocity = event.surfaceVelocity + Vec3{velocityB.x, velocityB.y, velocityB.z};
    // With B's belt at (3, 0, 0) and A's at (1, 0, 0), the two steps add (2, 0, 0) to what the
    // event already held.
    if (surfaceA && surfaceA->SurfaceVelocityMagnitude.Get() != 0.0f) event.surfaceVelocity = event.surfaceVelocity - Vec3{velocityA.x, velocityA.y, velocityA.z};

    // Placed after ripples and conveyors, which work for silent objects too.
    if (!m_processPlayData.m_pSounds) return;
    const SoundPhysicsData& limits = m_processPlayData.m_pSounds->m_soundPhysicsData;
    // The relative velocity at the contact point is split into `vn`, along the normal, and `off`,
    // the sliding speed across it.
    const Vec3 rel = PointVelocity(bodyB, event.position) - PointVelocity(bodyA, event.position);
    const float vn = PhysicsKit::Dot(rel, event.normal);
    const float off = Length(rel - event.normal * vn);
    bool scrape = false, roll = false;
    // Scraping means sliding without bouncing. With MinRun 0.5 and MaxRun 4.5, a slide at 2.5
    // gives volume 0.5, and faster slides stop at 1. The volume reaches the event only when the
    // sound starts.
    if (std::fabs(vn) < limits.MaxRun && off > limits.MinRun) {
        scrape = true;
        m_processPlayData.m_volume = std::fmin((off - limits.MinRun) / (limits.MaxRun - limits.MinRun), 1.0f);
    } else {
        const Vec3 linear = bodyB->linearVelocity() - bodyA->linearVelocity();
        const Vec3 tangential = linear - event.normal * PhysicsKit::Dot(linear, event.normal);
        // In rolling the touching points barely move against each other while the bodies pass by:
        // a wheel of radius 1 turning at 2 and travelling at 2 has a contact speed of 0 but a
        // tangential speed of 2.
        roll = Length(rel) < 0.1f && Length(tangential) > 0.5f;
    }
    // Both counters are stepped on every call that gets this far, also with false, because that is
    // how a sound that is no longer wanted runs down and stops.
    const int scrapeChange = Hysteresis(scrape, m_CountPlayingScrape, m_IsPlayingScrape);
    if (scrapeChange > 0) PlayPhysicsSoundScrape();
    if (scrapeChange < 0) StopPhysicsSoundScrape();
    const int rollChange = Hysteresis(roll, m_CountPlayingRoll, m_IsPlayingRoll);
    if (rollChange > 0) PlayPhysicsSoundRoll();
    if (rollChange < 0) StopPhysicsSoundRoll();
}

void EntCollisionListener::PlayProcessSound(bool scrape) {
    zSoundSourcesPhysics* sounds = m_processPlayData.m_pSounds;
    // A set waiting for deletion starts nothing new.
    if (!sounds || sounds->m_bScheduledForDelete) return;
    zSoundAsset& sound = scrape ? sounds->m_soundScrape : sounds->m_soundRoll;
    // The set may hold only one of the two loops, so the one asked for is checked again here.
    if (sound.IsInitialized() && StartSound(sound, m_processPlayData)) TraceSound(m_processPlayData, scrape ? "scrape" : "roll");
}

void EntCollisionListener::PlayPhysicsSoundScrape() { PlayProcessSound(true); }
void EntCollisionListener::PlayPhysicsSoundRoll() { PlayProcessSound(false); }

// Stopping is not barred for a set waiting for deletion, so a running loop can still be ended;
// without an event there is nothing to stop.
void EntCollisionListener::StopPhysicsSoundScrape() {
    if (m_processPlayData.m_pSounds && m_processPlayData.m_pSounds->m_soundScrape.event) m_processPlayData.m_pSounds->m_soundScrape.Stop(false);
}

void EntCollisionListener::StopPhysicsSoundRoll() {
    if (m_processPlayData.m_pSounds && m_processPlayData.m_pSounds->m_soundRoll.event) m_processPlayData.m_pSounds->m_soundRoll.Stop(false);
}
