// The particle kind's part of a spawn point: each particle widget runs one instance of its particle
// system, entered in the scene's particle instance table.
#include "Engine/Game/zFXParticleSystem.h"
#include "Engine/Game/zFXParticleSystemInstance.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zFXWidgetKinds.h"
#include "Engine/Schema/SceneEffects.h"

#include <cstring>
#include <new>

namespace FX {

namespace {

using Particles::SystemInstance;
using Particles::zFXParticleSystem;

// Neither the asset nor the index is checked here: spawn.mAsset must be set and i must be a widget
// of that asset.
const Zozu::FXWidget& ParticleWidgetOf(const zFXSpawn& spawn, uint32_t i) {
    return reinterpret_cast<const Zozu::FXWidget*>(spawn.mAsset->ScriptEvents.data.Get())[i];
}

zFXParticleSystem* ParticleWidgetSystem(const zFXSpawn& spawn, uint32_t i) {
    return spawn.mAsset ? zFXParticleSystem::Find(ParticleWidgetOf(spawn, i).Generator.Get()) : nullptr;
}

/// A made element has its system; a zeroed one (never made, or its system missing) has none.
SystemInstance* ParticleWidgetInstance(void* element) {
    auto* instance = static_cast<SystemInstance*>(element);
    return instance->mSystem ? instance : nullptr;
}

// Zeroing the element leaves mSystem null, so a second cleanup returns early. The release runs the
// destructor but does not free memory, since the element is storage the spawn point handed in.
void ParticleWidgetCleanup(zFXSpawn&, uint32_t, void* element) {
    SystemInstance* instance = ParticleWidgetInstance(element);
    if (!instance) return;
    Particles::Local::ReleaseSystemInstance(instance);
    std::memset(element, 0, sizeof(SystemInstance));
}

void ParticleWidgetParse(zFXSpawn& spawn, uint32_t i) {
    // A burst without its own stop time ends by itself: the spawn point counts it as one that stops.
    const zFXParticleSystem* system = ParticleWidgetSystem(spawn, i);
    if (system && system->mAsset->Burst && ParticleWidgetOf(spawn, i).Timing.Stop.Get() <= 0.0f) ++spawn.mNumEmittersThatStop;
}

// The element must be zeroed or hold a made instance, because the cleanup reads its mSystem before
// anything is built. When the system is not found the element stays without one, and the later
// steps skip it.
void ParticleWidgetMake(zFXSpawn& spawn, uint32_t i, void* element) {
    ParticleWidgetCleanup(spawn, i, element);
    zFXParticleSystem* system = ParticleWidgetSystem(spawn, i);
    if (!system) return;
    auto* instance = new (element) SystemInstance(system);
    instance->SetRunning(false);
    instance->RegisterSelf();
    float scale = 0.0f;
    // VelocityLink fills scale through its reference, so it has to be called before scale is
    // stored.
    instance->mBaseTransform.dPos = spawn.VelocityLink(scale);
    instance->mBaseTransform.dPosScale = scale;
}

bool ParticleWidgetStart(zFXSpawn& spawn, uint32_t i, void* element, xVec3* soundPos) {
    SystemInstance* instance = ParticleWidgetInstance(element);
    if (!instance) return false;
    // The spawn point's cull distance and priority replace the instance's as a pair, and just for
    // a strictly higher priority: 3 over 2 replaces them, 2 over 2 does not.
    if (spawn.mAsset && spawn.mAsset->Culling.cullPriority.Get() > instance->mUseCulling.cullPriority)
        instance->mUseCulling = {spawn.mAsset->Culling.cullDistance.Get(), spawn.mAsset->Culling.cullPriority.Get()};
    instance->SetRunning(true);
    // A burst ends by itself, so its state goes straight to eFinishing without waiting for a stop.
    if (instance->mSystem->mAsset->Burst) spawn.mFxState[i] = eFinishing;
    *soundPos = instance->mBaseTransform.transform.pos;
    return true;
}

void ParticleWidgetFollow(zFXSpawn&, uint32_t, void* element, const xMat4x3& world, bool parentCulled) {
    SystemInstance* instance = ParticleWidgetInstance(element);
    if (!instance) return;
    instance->mBaseTransform.transform = world;
    instance->SetParentCulled(parentCulled);
}

void ParticleWidgetStop(zFXSpawn&, uint32_t, void* element, bool immediate) {
    SystemInstance* instance = ParticleWidgetInstance(element);
    if (!instance) return;
    // The kill flag sits in the generator data, reached by pool index, so an unregistered instance
    // is not asked for one.
    if (immediate && instance->mIsRegistered) Particles::Local::GeneratorAt(instance->GetPoolIdx()).mKillAll = true;
    instance->SetRunning(false);
}

// An element without a system counts as finished; otherwise a widget whose system is missing would
// never report its end.
bool ParticleWidgetFinished(const zFXSpawn&, uint32_t, const void* element) {
    const auto* instance = static_cast<const SystemInstance*>(element);
    return !instance->mSystem || !instance->mIsRunning;
}

// Hiding goes through the same SetRunning switch as a stop, but leaves particles already out alone
// and keeps the instance registered.
void ParticleWidgetSetVisible(zFXSpawn&, uint32_t, void* element, bool visible) {
    if (SystemInstance* instance = ParticleWidgetInstance(element)) instance->SetRunning(visible);
}

} // namespace

// The entries are positional and must keep the order of WidgetKindOps, with the element size
// first.
const WidgetKindOps kParticleWidgetOps{
    sizeof(SystemInstance), &ParticleWidgetParse, &ParticleWidgetMake, &ParticleWidgetStart, &ParticleWidgetFollow, &ParticleWidgetStop, &ParticleWidgetFinished,
    &ParticleWidgetSetVisible, &ParticleWidgetCleanup, nullptr,
};

} // namespace FX
