/*
 * Trails a pool ribbon behind a spawn point's frame. Following the frame stores it and calls emit,
 * which borrows a ribbon when the instance has none and adds a joint; stopping starts the fade,
 * and cleanup empties the ribbon and gives it back. An instance without a ribbon is valid
 * throughout and counts as not running.
 */
#include "Engine/Game/zFXRibbonWidget.h"

#include "Engine/Game/zFXRibbonPool.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zFXWidgetKinds.h"
#include "Engine/Game/zRibbon.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/SceneEffects.h"

#include <new>

namespace FX::Ribbons {

SystemInstance::SystemInstance(zRibbon* system)
    : mSystem(system), mRibbon(nullptr), mVelocity{}, mOffset{}, mBaseTransform{g_I3, nullptr, 0.0f} {}

void SystemInstance::emit() {
    if (!mSystem) return;
    // With the pool exhausted this is tried again at the next emit. The configuration is set on
    // borrowing, replacing whatever the ribbon used before.
    if (!mRibbon) {
        mRibbon = zFXRibbonPoolNew();
        if (mRibbon) mRibbon->set_config(&mSystem->config);
    }
    if (mRibbon) mSystem->emit(mRibbon, mBaseTransform.transform);
}

void SystemInstance::SetRunning(bool run) {
    // Before the first emit there is no ribbon, so starting or stopping has nothing to act on.
    if (!mRibbon) return;
    if (run) mRibbon->Reset();
    else mRibbon->StartFade();
}

// Judged by joints, so a stopped ribbon still counts as running until its tail is gone.
bool SystemInstance::IsRunning() const { return mRibbon && mRibbon->joint_count() > 0; }

void SystemInstance::UnregisterSelf() {
    if (!mRibbon) return;
    // The pool does not clear a returned ribbon, so without this the tail would linger. The delete
    // nulls mRibbon, which makes a second call harmless.
    mRibbon->clear();
    zFXRibbonPoolDelete(mRibbon);
}

} // namespace FX::Ribbons

namespace FX {

namespace {

using RibbonInstance = Ribbons::SystemInstance;

void RibbonWidgetMake(zFXSpawn& spawn, uint32_t i, void* element) {
    const auto* widgets = reinterpret_cast<const Zozu::FXWidget*>(spawn.mAsset->ScriptEvents.data.Get());
    auto* instance = new (element) RibbonInstance(zRibbon::Of(zSceneFindObject(widgets[i].Generator.Get())));
    instance->SetRunning(false);
    instance->mBaseTransform.dPos = spawn.VelocityLink(instance->mBaseTransform.dPosScale);
}

bool RibbonWidgetStart(zFXSpawn&, uint32_t, void* element, xVec3* soundPos) {
    auto* instance = static_cast<RibbonInstance*>(element);
    instance->SetRunning(true);
    *soundPos = instance->mBaseTransform.transform.pos;
    return true;
}

void RibbonWidgetFollow(zFXSpawn& spawn, uint32_t i, void* element, const xMat4x3& world, bool) {
    // No joints are added once the state has left eRunning, so the ribbon can run out.
    if (spawn.mFxState[i] != eRunning) return;
    auto* instance = static_cast<RibbonInstance*>(element);
    instance->mBaseTransform.transform = world;
    instance->emit();
}

void RibbonWidgetStop(zFXSpawn&, uint32_t, void* element, bool) { static_cast<RibbonInstance*>(element)->SetRunning(false); }

bool RibbonWidgetFinished(const zFXSpawn&, uint32_t, const void* element) { return !static_cast<const RibbonInstance*>(element)->IsRunning(); }

void RibbonWidgetVisible(zFXSpawn&, uint32_t, void* element, bool visible) { static_cast<RibbonInstance*>(element)->SetRunning(visible); }

void RibbonWidgetCleanup(zFXSpawn&, uint32_t, void* element) { static_cast<RibbonInstance*>(element)->UnregisterSelf(); }

} // namespace

// The null after the size means ribbons have no parse step.
const WidgetKindOps kRibbonWidgetOps = {
    sizeof(RibbonInstance), nullptr, RibbonWidgetMake, RibbonWidgetStart, RibbonWidgetFollow, RibbonWidgetStop, RibbonWidgetFinished,
    RibbonWidgetVisible, RibbonWidgetCleanup, nullptr,
};

} // namespace FX
