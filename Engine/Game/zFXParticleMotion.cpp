/*
 * Builds, updates and frees the motion systems of particle instances, and the turbulence a
 * particle system shares among its instances, from the system's asset. UpdateInstanceSystems sets
 * the frame's places and strengths, which ApplyBlockMotion then reads while it runs a block of
 * particles, finding their instances by poolIdx. A collision system with an emission id owns a
 * second instance, made and released along with it. For attach trails, SetupAttachedParticle
 * converts a new particle's position once, and AttachedLocation turns the stored position into the
 * drawn one.
 */
#include "Engine/Game/zFXParticleMotion.h"

#include "Engine/Core/x/xEffectAttachIntf.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/xBSP.h"
#include "Engine/Game/zFXParticleAttach.h"
#include "Engine/Game/zFXParticleAttractor.h"
#include "Engine/Game/zFXParticleCollision.h"
#include "Engine/Game/zFXParticleSystem.h"
#include "Engine/Game/zFXParticleSystemInstance.h"
#include "Engine/Game/zFXParticleTurbulence.h"
#include "Engine/Game/zFXParticleVortex.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/ParticleMotionRecords.h"
#include "Engine/Schema/SceneEffects.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Memory/NewArray.h"

namespace FX {
namespace Particles {
namespace Motion {

using MotionSystems::Attach;
using MotionSystems::Attractor;
using MotionSystems::Collision;
using MotionSystems::Turbulence;
using MotionSystems::Vortex;

namespace {

// Systems whose collision emission instances are being made, outermost first. A system whose
// collision systems emit itself, directly or through others, would make instances without end.
constexpr int kMotionEmitChainMax = 8;
const zFXParticleSystem* sMotionEmitChain[kMotionEmitChainMax];
int sMotionEmitChainDepth = 0;

template <typename T>
const T* MotionRecords(const Zozu::ArrayMember& list) {
    // An empty list gives null, so callers test one pointer for both cases. The records are read
    // in place inside the asset, which must outlive the returned pointer.
    return list.count.Get() ? reinterpret_cast<const T*>(list.data.Get()) : nullptr;
}

// The registered, never running instance a collision system emits into; null when the id names
// no particle system or the systems would emit each other in a circle.
SystemInstance* MotionNewEmitInstance(uint64_t id) {
    const zFXParticleSystem* system = zFXParticleSystem::Find(id);
    if (!system) return Local::CreateSystemInstanceFrom(id); // reports the id and makes nothing
    // The outermost system is not on the chain itself. If A emits B and B emits A, A's instance
    // makes B, that B makes one more A, and the second B is refused here.
    for (int i = 0; i < sMotionEmitChainDepth; ++i) {
        if (sMotionEmitChain[i] == system) {
            OSReport("FX: collision emission 0x%016llX leads back to itself; it is ignored\n", static_cast<unsigned long long>(id));
            return nullptr;
        }
    }
    if (sMotionEmitChainDepth == kMotionEmitChainMax) {
        OSReport("FX: collision emission 0x%016llX lies deeper than %d systems; it is ignored\n", static_cast<unsigned long long>(id),
                 kMotionEmitChainMax);
        return nullptr;
    }
    sMotionEmitChain[sMotionEmitChainDepth++] = system;
    // Making the instance also builds its own collision systems, which can come back into this
    // function; the system must be on the chain for just that time.
    SystemInstance* instance = Local::CreateSystemInstanceFrom(id);
    --sMotionEmitChainDepth;
    return instance;
}

// The entity an attach record follows: none for 0, an unknown id, or an object that is no entity.
xEffectAttachIntf* MotionAttachEntity(uint64_t id) {
    if (id == 0) return nullptr;
    xBase* object = zSceneFindObject(id);
    if (!object || !xBaseIsEntity(object)) return nullptr;
    // The downcast is valid only after the entity check above, and it goes through xOGEntity
    // because xBase does not lead to the attach interface directly.
    return static_cast<xEffectAttachIntf*>(static_cast<World::xOGEntity*>(object));
}

// The collision system's contact emission at the particle.
void MotionEmitOnContact(const Collision& collision, const Local::particle_instance& p) {
    const SystemInstance* emit = collision.mEffect.mEmitInstance;
    if (!emit || !emit->mSystem || !(xurand() < collision.mEffect.mEmitPercent)) return;
    // This runs after the bounce, so the frame points along the new velocity. The emitted
    // particles carry the emission instance's table index, not that of the particle that collided.
    emit->mSystem->Emit(static_cast<float>(collision.mEffect.mEmitCount), Local::EmitFrameAlong(p.loc, p.dir), emit->GetPoolIdx());
}

} // namespace

void SceneEnter() {
    // The shared field is merely forgotten here; no memory is freed.
    Turbulence::sNumTurbulence = 0;
    Turbulence::sTurbulenceField = nullptr;
    sMotionEmitChainDepth = 0;
}

void RenewTurbulenceField() { Turbulence::RenewFieldVector(); }

void CreateTurbulence(zFXParticleSystem& system) {
    DestroyTurbulence(system);
    const Zozu::TurbulenceEffect* record = system.mAsset ? MotionRecords<Zozu::TurbulenceEffect>(system.mAsset->TurbulenceSystems) : nullptr;
    if (!record) return;
    Turbulence* turbulence = NewArray<Turbulence>(Memory::GlobalHeapMain, eMemMgrTag_Particle, 1);
    if (!turbulence) return;
    // The step bound is a whole number of field entries; a negative or absurd one steps by nothing.
    const float rate = record->UpdateRate.Get();
    // The upper bound is the largest float below 2^32, so the conversion cannot overflow, and a
    // value that is no number fails both comparisons. 2.7 becomes 2 and 0.5 becomes 0.
    const unsigned int updateRate = rate >= 1.0f && rate < 4294967040.0f ? static_cast<unsigned int>(rate) : 0u;
    turbulence->CreateImpl(record->StrengthMax.Get(), updateRate, record->Range.Get(), record->NumPoints.Get());
    system.mTurbulence = turbulence;
}

void DestroyTurbulence(zFXParticleSystem& system) {
    if (system.mTurbulence) DeleteArray(Memory::GlobalHeapMain, system.mTurbulence, 1);
    system.mTurbulence = nullptr;
}

void StepTurbulenceIndex(const zFXParticleSystem& system, Local::generator_data& generator) {
    // The turbulence object is shared, but the offset into its field is kept per instance, so
    // instances of one system can stand at different places in it.
    if (system.mTurbulence) generator.mTurbulenceIndex = static_cast<int16_t>(system.mTurbulence->NextFieldOffset(generator.mTurbulenceIndex));
}

void CreateInstanceSystems(SystemInstance& instance) {
    // Frees whatever an earlier call built, so building again does not leak or leave old counts
    // behind.
    DestroyInstanceSystems(instance);
    const Zozu::FXParticleSystem* asset = instance.mSystem ? instance.mSystem->mAsset : nullptr;
    if (!asset) return;
    if (const auto* records = MotionRecords<Zozu::AttractorEffect>(asset->Attractors)) {
        const uint32_t count = asset->Attractors.count.Get();
        instance.mAttractorSystems = NewArray<Attractor>(Memory::GlobalHeapMain, eMemMgrTag_Particle, count);
        if (instance.mAttractorSystems) {
            // The count is set only once the array exists. Without memory it stays 0, and the
            // update loops, which check nothing else, pass over the missing systems.
            instance.mNumAttractors = count;
            for (uint32_t k = 0; k < count; ++k) instance.mAttractorSystems[k].Init(records[k]);
        }
    }
    if (const auto* records = MotionRecords<Zozu::VortexEffect>(asset->VortexSystems)) {
        const uint32_t count = asset->VortexSystems.count.Get();
        instance.mVortexSystems = NewArray<Vortex>(Memory::GlobalHeapMain, eMemMgrTag_Particle, count);
        if (instance.mVortexSystems) {
            instance.mNumVortices = count;
            for (uint32_t k = 0; k < count; ++k) instance.mVortexSystems[k].Init(records[k]);
        }
    }
    if (const auto* records = MotionRecords<Zozu::CollisionEffect>(asset->CollisionSystems)) {
        const uint32_t count = asset->CollisionSystems.count.Get();
        instance.mCollisionSystems = NewArray<Collision>(Memory::GlobalHeapMain, eMemMgrTag_Particle, count);
        if (instance.mCollisionSystems) {
            instance.mNumCollision = count;
            for (uint32_t k = 0; k < count; ++k) {
                Collision& collision = instance.mCollisionSystems[k];
                // The index k picks the system's flag bits, so the order of the records matters.
                // Init must also come before the emission step, which looks at the shape it made.
                collision.Init(records[k], k);
                const uint64_t emitId = records[k].EmitSystemID.Get();
                // A system without a shape never collides, so an emission instance for it would be
                // wasted.
                if (emitId != 0 && collision.mShape) collision.mEffect.mEmitInstance = MotionNewEmitInstance(emitId);
            }
        }
    }
    if (const auto* record = MotionRecords<Zozu::AttachEffect>(asset->AttachSystems)) {
        // An instance has a single trail: just the first attach record is used, however many the
        // list holds.
        instance.mAttachSystem = NewArray<Attach>(Memory::GlobalHeapMain, eMemMgrTag_Particle, 1);
        if (instance.mAttachSystem) instance.mAttachSystem->Create(*record, 0, MotionAttachEntity(record->Entity.Get()));
    }
}

void DestroyInstanceSystems(SystemInstance& instance) {
    if (instance.mAttachSystem) DeleteArray(Memory::GlobalHeapMain, instance.mAttachSystem, 1);
    if (instance.mAttractorSystems) DeleteArray(Memory::GlobalHeapMain, instance.mAttractorSystems, instance.mNumAttractors);
    if (instance.mVortexSystems) DeleteArray(Memory::GlobalHeapMain, instance.mVortexSystems, instance.mNumVortices);
    if (instance.mCollisionSystems) {
        for (uint32_t k = 0; k < instance.mNumCollision; ++k) {
            // The destructor of a collision system frees its shape but not this instance, so it
            // has to be released before the array goes. Null is accepted for systems that emit
            // nothing.
            Local::ReleaseSystemInstance(instance.mCollisionSystems[k].mEffect.mEmitInstance);
            instance.mCollisionSystems[k].mEffect.mEmitInstance = nullptr;
        }
        DeleteArray(Memory::GlobalHeapMain, instance.mCollisionSystems, instance.mNumCollision);
    }
    instance.mAttachSystem = nullptr;
    // The counts are cleared last because the deletions above need them to know how many objects
    // to destroy.
    instance.mNumAttractors = instance.mNumVortices = instance.mNumCollision = 0;
    instance.mAttractorSystems = nullptr;
    instance.mVortexSystems = nullptr;
    instance.mCollisionSystems = nullptr;
}

void UpdateInstanceSystems(SystemInstance& instance, float dt) {
    const xMat4x3& transform = instance.mBaseTransform.transform;
    const xVec3& position = transform.pos;
    for (uint32_t k = 0; k < instance.mNumAttractors; ++k) instance.mAttractorSystems[k].UpdateFrame(position, dt);
    // Vortices get the whole transform as well as the position, so they can take the instance's
    // rotation into account; attractors and collision shapes follow the position alone.
    for (uint32_t k = 0; k < instance.mNumVortices; ++k) instance.mVortexSystems[k].UpdateFrame(position, transform, dt);
    for (uint32_t k = 0; k < instance.mNumCollision; ++k) instance.mCollisionSystems[k].UpdateFrame(position);
    // The instance position matters only to a trail without an entity.
    if (instance.mAttachSystem) instance.mAttachSystem->Update(position);
}

void RestartTrail(SystemInstance& instance) {
    if (instance.mAttachSystem) instance.mAttachSystem->Restart();
}

void ApplyBlockMotion(const zFXParticleSystem& system, Local::particle_instance* particles, int count, float dt) {
    const Zozu::FXParticleSystem* asset = system.mAsset;
    // A system with none of these skips the loop and its instance lookups altogether.
    if (asset && (asset->Attractors.count.Get() || asset->VortexSystems.count.Get() || asset->CollisionSystems.count.Get())) {
        uint32_t runIdx = 0;
        SystemInstance* instance = nullptr;
        for (int i = 0; i < count; ++i) {
            Local::particle_instance& p = particles[i];
            // Neighbouring particles often share an instance, so the lookup is repeated only when
            // the index changes: 3, 3, 5, 3 costs three lookups. The first particle must always
            // look up, as no instance is held yet.
            if (i == 0 || p.poolIdx != runIdx) {
                runIdx = p.poolIdx;
                instance = Local::InstanceAt(runIdx);
            }
            // The owner may have no table entry; its particles then pass through unchanged by
            // these systems, and the null is remembered for the rest of the run.
            if (!instance) continue;
            // Attractors and vortices act before the collision test, so a contact is judged and
            // bounced with the velocity they have already changed.
            for (uint32_t k = 0; k < instance->mNumAttractors; ++k) instance->mAttractorSystems[k].UpdateParticle(p.loc, p.dir);
            for (uint32_t k = 0; k < instance->mNumVortices; ++k) instance->mVortexSystems[k].UpdateParticle(p.loc, p.dir);
            for (uint32_t k = 0; k < instance->mNumCollision; ++k) {
                Collision& collision = instance->mCollisionSystems[k];
                if (collision.UpdateParticle(p.loc, p.dir, p.age, p.flags, dt)) MotionEmitOnContact(collision, p);
            }
        }
    }
    // Turbulence belongs to the system, so it needs the instance's field offset but not the
    // instance. Running last, it also acts on velocities that have just bounced.
    if (const Turbulence* turbulence = system.mTurbulence) {
        for (int i = 0; i < count; ++i) {
            Local::particle_instance& p = particles[i];
            turbulence->UpdateParticle(p.loc, p.dir, dt, Local::GeneratorAt(p.poolIdx).mTurbulenceIndex);
        }
    }
}

void SetupAttachedParticle(const SystemInstance& instance, Local::particle_instance& particle) {
    // The call rewrites the position relative to the trail, so it must be made exactly once per
    // particle; a second call would shift it again.
    if (instance.mAttachSystem) instance.mAttachSystem->SetupParticle(particle.loc, particle.flags);
}

xVec3 AttachedLocation(const SystemInstance& instance, const Local::particle_instance& particle) {
    return instance.mAttachSystem ? instance.mAttachSystem->GetLocation(particle.loc, particle.flags) : particle.loc;
}

} // namespace Motion
} // namespace Particles
} // namespace FX
