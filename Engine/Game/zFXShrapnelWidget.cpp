/*
 * Plays shrapnel widgets for effect spawn points through a table of hooks. Parsing fills in a
 * missing stop time from the shrapnel's lifetime, making builds an instance in memory the caller
 * supplies, following stores the widget's world frame, and starting throws the fragments from that
 * frame. A follow must therefore come before the start, or the fragments leave from the frame the
 * constructor set.
 */
#include "Engine/Game/zFXShrapnelWidget.h"

#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zFXWidgetKinds.h"
#include "Engine/Game/zShrapnel.h"
#include "Engine/Schema/SceneEffects.h"

#include <new>

namespace FX::Shrapnel {

SystemInstance::SystemInstance(unsigned long long inAssetID)
    : mAssetID(inAssetID), mAsset(zShrapnel_FindAsset(inAssetID)), mBaseTransform{g_I3, nullptr, 0.0f} {}

void SystemInstance::Launch(zFXSpawn* owner) { zShrapnel_DefaultInit(owner, mAsset, mBaseTransform.transform, nullptr); }

} // namespace FX::Shrapnel

namespace FX {

namespace {

using ShrapnelInstance = Shrapnel::SystemInstance;

Zozu::FXWidget& ShrapnelWidget(const zFXSpawn& spawn, uint32_t i) {
    // The widget's stop time is written back into the loaded record, as the level expects.
    return const_cast<Zozu::FXWidget*>(reinterpret_cast<const Zozu::FXWidget*>(spawn.mAsset->ScriptEvents.data.Get()))[i];
}

// A widget without a stop time runs as long as its shrapnel lives.
void ShrapnelWidgetParse(zFXSpawn& spawn, uint32_t i) {
    Zozu::FXWidget& w = ShrapnelWidget(spawn, i);
    if (w.Timing.Stop.Get() <= 0.0f) w.Timing.Stop = Shrapnel::zShrapnel_GetLifetime(w.Generator.Get());
}

void ShrapnelWidgetMake(zFXSpawn& spawn, uint32_t i, void* element) {
    auto* instance = new (element) ShrapnelInstance(ShrapnelWidget(spawn, i).Generator.Get());
    // The spawn point must have settled its driver velocity by now. The same call fills dPosScale,
    // which is 0 when the returned pointer is null.
    instance->mBaseTransform.dPos = spawn.VelocityLink(instance->mBaseTransform.dPosScale);
}

bool ShrapnelWidgetStart(zFXSpawn& spawn, uint32_t, void* element, xVec3* soundPos) {
    auto* instance = static_cast<ShrapnelInstance*>(element);
    instance->Launch(&spawn);
    *soundPos = instance->mBaseTransform.transform.pos;
    return true;
}

void ShrapnelWidgetFollow(zFXSpawn&, uint32_t, void* element, const xMat4x3& world, bool) {
    static_cast<ShrapnelInstance*>(element)->mBaseTransform.transform = world;
}

} // namespace

// The null hooks leave the fragments alone once thrown. With no isFinished hook, the spawn point
// counts the widget as finished as soon as it is asked to stop.
const WidgetKindOps kShrapnelWidgetOps = {
    sizeof(ShrapnelInstance), &ShrapnelWidgetParse, &ShrapnelWidgetMake, &ShrapnelWidgetStart, &ShrapnelWidgetFollow,
    nullptr,                  nullptr,              nullptr,             nullptr,              nullptr,
};

} // namespace FX
