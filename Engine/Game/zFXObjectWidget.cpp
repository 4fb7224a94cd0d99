// The object-system row of the widget contract: a spawn point's widget plays an object system
// through a SystemInstance registered with the scene's object pool.
#include "Engine/Game/zFXObjectSystem.h"
#include "Engine/Game/zFXObjectSystemInstance.h"
#include "Engine/Game/zFXObjects.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zFXWidgetKinds.h"
#include "Engine/Schema/SceneEffects.h"

#include <climits>
#include <new>

namespace FX {

namespace {

// A name of its own: the particle widget's unit names the particle instance SystemInstance.
using ObjectInstance = Objects::SystemInstance;

// The index is used unchecked, so it must be valid for the asset's widget records.
const Zozu::FXWidget& ObjectWidgetRecord(const zFXSpawn& spawn, uint32_t i) {
    return reinterpret_cast<const Zozu::FXWidget*>(spawn.mAsset->ScriptEvents.data.Get())[i];
}

// Only a strictly higher priority replaces the pair; on a tie the earlier one stays. With priority
// 5 held, another 5 changes nothing, while a 6 brings its own distance, even a longer one.
void ObjectWidgetMergeCulling(ObjectInstance& inst, float distance, int32_t priority) {
    if (priority <= inst.mUseCulling.cullPriority) return;
    inst.mUseCulling = {distance, priority};
}

xMat4x3 ObjectWidgetIdentity() {
    xMat4x3 m{};
    m.right = {1.0f, 0.0f, 0.0f};
    m.up = {0.0f, 1.0f, 0.0f};
    m.at = {0.0f, 0.0f, 1.0f};
    return m;
}

bool ObjectWidgetIsBurst(const ObjectInstance& inst) { return inst.mSystem && inst.mSystem->mAsset && inst.mSystem->mAsset->Burst; }

// Starts emitting afresh; true when the instance can play.
bool ObjectWidgetTurnOn(ObjectInstance& inst) {
    if (!inst.mIsRegistered || inst.mPoolIdx == 0) return false;
    // An instance that is already emitting keeps its accumulator, so turning it on twice does not
    // restart it.
    if (!inst.mIsEmitting) {
        inst.mIsEmitting = true;
        inst.mIsRunning = true;
        // A whole object is due from the start, so the first one need not wait for the rate to
        // build up.
        inst.mEmitAccumulator = 1.0f;
        if (Objects::generator_data* g = Objects::GeneratorOf(inst.mPoolIdx)) g->mObjectsAlive = 0;
    }
    return true;
}

// Stops emitting; objects that would never die by themselves go at once.
void ObjectWidgetTurnOff(ObjectInstance& inst) {
    // mIsRunning stays set here. The instance's Update clears it once the live count is down to
    // zero, which lets the remaining objects live out their time.
    inst.mIsEmitting = false;
    if (inst.mIsRunning && inst.mSystem && inst.mSystem->mAsset && inst.mSystem->mAsset->LifetimeBase.Get() == 0.0f) inst.KillAll();
}

void ObjectWidgetMake(zFXSpawn& spawn, uint32_t i, void* element) {
    const Zozu::FXWidget& w = ObjectWidgetRecord(spawn, i);
    // The zeroed fields matter for the early return below: with mIsRunning false the widget
    // reports finished, and with mPoolIdx 0 the cleanup gives no number back.
    auto* inst = new (element) ObjectInstance{};
    inst->mSystem = Objects::zFXObjectSystem::Find(w.Generator.Get());
    // A near-minimum priority lets the system's own culling win the merge at any priority above
    // INT32_MIN + 1. Until then the negative distance stands for unlimited.
    inst->mUseCulling = {-1.0f, INT32_MIN + 1};
    inst->mBaseTransform.transform = ObjectWidgetIdentity();
    inst->mEmitAccumulator = 1.0f;
    if (!inst->mSystem || !inst->mSystem->mAsset) return; // nothing to play: the widget is finished at once
    Objects::zFXObjectSystem& system = *inst->mSystem;
    if (!system.isInitialized) system.ResolveCurves();
    ObjectWidgetMergeCulling(*inst, system.mAsset->cullDistance.Get(), system.mAsset->cullPriority.Get());
    inst->mIsRegistered = true;
    // If no number is left, mPoolIdx stays 0 and ObjectWidgetTurnOn refuses to start the instance.
    Objects::RegisterInstance(*inst);
    inst->mBaseTransform.dPos = spawn.VelocityLink(inst->mBaseTransform.dPosScale);
    if (system.mAsset->Burst && w.Timing.Stop.Get() <= 0.0f) ++spawn.mNumEmittersThatStop;
}

bool ObjectWidgetStart(zFXSpawn& spawn, uint32_t i, void* element, xVec3* soundPos) {
    auto& inst = *static_cast<ObjectInstance*>(element);
    // The system's own culling was merged when the widget was made, so the spawn's values need a
    // higher priority to replace it.
    ObjectWidgetMergeCulling(inst, spawn.mAsset->Culling.cullDistance.Get(), spawn.mAsset->Culling.cullPriority.Get());
    if (ObjectWidgetTurnOn(inst) && ObjectWidgetIsBurst(inst)) spawn.mFxState[i] = eFinishing;
    *soundPos = inst.mBaseTransform.transform.pos;
    return true;
}

void ObjectWidgetFollow(zFXSpawn&, uint32_t, void* element, const xMat4x3& world, bool parentCulled) {
    auto& inst = *static_cast<ObjectInstance*>(element);
    inst.mBaseTransform.transform = world;
    inst.SetParentCulled(parentCulled);
}

void ObjectWidgetStop(zFXSpawn&, uint32_t, void* element, bool immediate) {
    auto& inst = *static_cast<ObjectInstance*>(element);
    // Killing also zeroes the shared live count, so the next instance Update finds nothing alive
    // and ends the run.
    if (immediate) inst.KillAll();
    ObjectWidgetTurnOff(inst);
}

bool ObjectWidgetIsFinished(const zFXSpawn&, uint32_t, const void* element) { return !static_cast<const ObjectInstance*>(element)->mIsRunning; }

// Visibility works through emission: hiding lets existing objects finish, unless their base
// lifetime is 0, and showing again starts with a full accumulator.
void ObjectWidgetSetVisible(zFXSpawn&, uint32_t, void* element, bool visible) {
    auto& inst = *static_cast<ObjectInstance*>(element);
    if (!inst.mIsRegistered || inst.mPoolIdx == 0) return;
    if (visible)
        ObjectWidgetTurnOn(inst);
    else
        ObjectWidgetTurnOff(inst);
}

// UnregisterInstance resets mPoolIdx to 0, so cleaning up twice does not give the number back
// twice.
void ObjectWidgetCleanup(zFXSpawn&, uint32_t, void* element) {
    auto& inst = *static_cast<ObjectInstance*>(element);
    inst.mIsRegistered = false;
    Objects::UnregisterInstance(inst);
}

void ObjectWidgetSetForcedAgeRate(void* element, float rate) {
    if (Objects::generator_data* g = Objects::GeneratorOf(static_cast<ObjectInstance*>(element)->mPoolIdx)) g->mForcedAgeRate = rate;
}

} // namespace

// The entries are positional and must follow the member order of WidgetKindOps.
const WidgetKindOps kObjectWidgetOps = {
    sizeof(ObjectInstance), nullptr,           &ObjectWidgetMake,       &ObjectWidgetStart,   &ObjectWidgetFollow, &ObjectWidgetStop,
    &ObjectWidgetIsFinished, &ObjectWidgetSetVisible, &ObjectWidgetCleanup, &ObjectWidgetSetForcedAgeRate,
};

} // namespace FX
