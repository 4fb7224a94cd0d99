// The decal widget of a spawn point: its instance is the placed emitter its generator names, owned
// by the spawn point, and asked for a mark at the widget's frame every frame (the emitter keeps its
// own rate).
#include "Engine/Game/zDecal.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zFXWidgetKinds.h"
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"

namespace FX {
namespace {

constexpr int32_t kDecalWidgetType = 54;

zDecal*& DecalWidgetSlot(void* element) { return *static_cast<zDecal**>(element); }

void DecalWidgetMake(zFXSpawn& spawn, uint32_t i, void* element) {
    const ScriptResource& res = spawn.mResourceList[i];
    const auto* record = res.mType == kDecalWidgetType ? static_cast<const Zozu::Decal*>(res.mVoidAsset) : nullptr;
    zDecal* emitter = record ? zDecal::Find(record->base.id.Get()) : nullptr;
    DecalWidgetSlot(element) = emitter;
    if (emitter) emitter->setowner(&spawn);
}

void DecalWidgetFollow(zFXSpawn&, uint32_t, void* element, const xMat4x3& world, bool) {
    if (zDecal* emitter = DecalWidgetSlot(element)) emitter->emit(world);
}

} // namespace

const WidgetKindOps kDecalWidgetOps = {
    sizeof(zDecal*), nullptr, &DecalWidgetMake, nullptr, &DecalWidgetFollow, nullptr, nullptr, nullptr, nullptr, nullptr,
};

} // namespace FX
