// The light row of the widget contract: a spawn point's widget borrows a temporary light made from
// its generator's light record while it runs and keeps it on the widget's frame.
#include "Engine/Core/x/xLight.h"
#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zFXWidgetKinds.h"
#include "Engine/Schema/Light.h"
#include "Engine/Schema/SceneEffects.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/World/EntityManager.h"

namespace FX {

namespace {

constexpr int32_t kLightWidgetType = 208;

xLightData*& LightWidgetSlot(void* element) { return *static_cast<xLightData**>(element); }

/// The widget's light record; null when the generator is no whole light record.
const Zozu::LightAsset* LightWidgetRecord(const zFXSpawn& spawn, uint32_t i) {
    const ScriptResource& res = spawn.mResourceList[i];
    if (res.mType != kLightWidgetType || !spawn.mAsset) return nullptr;
    const auto& widget = reinterpret_cast<const Zozu::FXWidget*>(spawn.mAsset->ScriptEvents.data.Get())[i];
    const World::EntityManager* manager = World::GetEntityManager();
    const World::EntityHandleBase* handle = manager ? manager->FindHandle(widget.Generator.Get()) : nullptr;
    const auto* record = static_cast<const Zozu::LightAsset*>(res.mVoidAsset);
    if (!handle || !World::xOGEntityRecordFits(handle, record)) {
        OSReport("zFXSpawn: light 0x%016llX is shorter than its record; its widget lights nothing\n", static_cast<unsigned long long>(widget.Generator.Get()));
        return nullptr;
    }
    return record;
}

bool LightWidgetStart(zFXSpawn& spawn, uint32_t i, void* element, xVec3* soundPos) {
    xLightData*& light = LightWidgetSlot(element);
    const Zozu::LightAsset* record = LightWidgetRecord(spawn, i);
    if (!record) return false;
    const auto& widget = reinterpret_cast<const Zozu::FXWidget*>(spawn.mAsset->ScriptEvents.data.Get())[i];
    const xVec3& base = spawn.mBaseTransform.pos;
    const xVec3 pos{base.x + widget.Offset[0].Get(), base.y + widget.Offset[1].Get(), base.z + widget.Offset[2].Get()};
    light = xLightCreateTempInternal(record, &pos);
    if (!light) return false;
    spawn.UpdateAttachedFX(i, true);
    xLightOn(light, true, 0.0f);
    *soundPos = {light->lightPos.x + light->attachedOffset.x, light->lightPos.y + light->attachedOffset.y, light->lightPos.z + light->attachedOffset.z};
    return true;
}

void LightWidgetFollow(zFXSpawn&, uint32_t, void* element, const xMat4x3& m, bool) {
    xLightData* light = LightWidgetSlot(element);
    if (!light) return;
    const xVec3& o = light->attachedOffset;
    xLightSetPos(light, {o.x * m.right.x + o.y * m.up.x + o.z * m.at.x + m.pos.x, o.x * m.right.y + o.y * m.up.y + o.z * m.at.y + m.pos.y,
                         o.x * m.right.z + o.y * m.up.z + o.z * m.at.z + m.pos.z});
}

void LightWidgetStop(zFXSpawn&, uint32_t, void* element, bool) {
    xLightData*& light = LightWidgetSlot(element);
    xLightDestroyTempInternal(light);
    light = nullptr;
}

void LightWidgetCleanup(zFXSpawn& spawn, uint32_t i, void* element) { LightWidgetStop(spawn, i, element, true); }

bool LightWidgetFinished(const zFXSpawn&, uint32_t, const void* element) { return *static_cast<xLightData* const*>(element) == nullptr; }

void LightWidgetSetVisible(zFXSpawn&, uint32_t, void* element, bool visible) {
    if (xLightData* light = LightWidgetSlot(element)) xLightOn(light, visible, 0.0f);
}

} // namespace

// A widget cleaned up while its light still burns gives the light back, so no borrowed light stays
// lit for the rest of the scene.
const WidgetKindOps kLightWidgetOps = {
    sizeof(xLightData*), nullptr, nullptr, &LightWidgetStart, &LightWidgetFollow, &LightWidgetStop,
    &LightWidgetFinished, &LightWidgetSetVisible, &LightWidgetCleanup, nullptr,
};

} // namespace FX
