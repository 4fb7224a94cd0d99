// The scene's update culling: what it collects at set-up and what switching does to an object.
// Collected are the triggers and the entities whose model was made from a prototype; what an object's
// model is and where it stands is read through the accessors the game entities register.
#include "Engine/Game/zUpdateCull.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xGroup.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xUpdateCull.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/Util/RTTIDTypes.h"

#include <cmath>

namespace {

constexpr uint32_t kCullSceneObjectType = Util::RTTID_IndexOfName("xSceneObj");
constexpr uint32_t kCullGroupType = Util::RTTID_IndexOfName("Group");
constexpr uint32_t kCullTriggerType = Util::RTTID_IndexOfName("TriggerOG");
constexpr uint32_t kCullFixedDistanceType = 95;
constexpr uint32_t kCullSpringboardType = Util::RTTID_IndexOfName("Springboard");
constexpr uint32_t kCullNPCBaseType = Util::RTTID_IndexOfName("NPC_Base");
// Added to the square root of a model's LOD distance value.
constexpr float kCullLodMargin = 10.0f;

bool HasModel(const xBase* object) {
    const xUpdateCullEntityAccess* access = xUpdateCull_EntityAccess();
    xVec3 at{};
    return access && access->modelPosition && access->modelPosition(object, &at);
}

bool HasPrototypeModel(const xBase* object) {
    const xUpdateCullEntityAccess* access = xUpdateCull_EntityAccess();
    return access && access->prototypeModel && access->prototypeModel(object);
}

bool Culled(const xBase* object) { return xBaseIsA(object, kCullTriggerType) || HasPrototypeModel(object); }

// How many of the group's links bind its members into a culling group.
int GroupingLinks(const xGroup* group) {
    int count = 0;
    if (!group->linkArray) return 0;
    const auto* links = reinterpret_cast<const Zozu::LinkAssetBaseNew*>(group->linkArray->EventLinksArray.data.Get());
    for (uint32_t i = 0; i < group->linkArray->EventLinksArray.count.Get(); ++i) {
        const Zozu::LinkAssetBaseNew& l = links[i];
        if (!l.disabled && static_cast<unsigned int>(l.srcEvent.type.Get()) == kEventGroupUpdateTogetherSource &&
            static_cast<unsigned int>(l.dstEvent.type.Get()) == kEventGroupUpdateTogether)
            ++count;
    }
    return count;
}

// The test an entity is given at set-up.
void ChooseTest(xUpdateCullMgr* m, xBase* object) {
    const xUpdateCullEntityAccess* access = xUpdateCull_EntityAccess();
    float value = 0.0f;
    if (!xBaseIsA(object, kCullFixedDistanceType) && access) {
        if (xBaseIsA(object, kCullTriggerType) && !HasModel(object) && access->triggerUpdateDistance &&
            access->triggerUpdateDistance(object, &value)) {
            if (value > 0.0f) xUpdateCull_SetCB(m, object, xUpdateCull_DistanceSquaredNoModelCB, xUpdateCull_DistanceData(value * value));
            else xUpdateCull_SetCB(m, object, xUpdateCull_AlwaysTrueCB, nullptr);
            return;
        }
        if (access->modelLodDistance && access->modelLodDistance(object, &value) && value >= 0.0f) {
            const float reach = kCullLodMargin + std::sqrt(value);
            xUpdateCull_SetCB(m, object, xUpdateCull_DistanceSquaredCB, xUpdateCull_DistanceData(reach * reach));
            return;
        }
    }
    xUpdateCull_SetCB(m, object, xUpdateCull_DistanceSquaredCB, xUpdateCull_DistanceData(kUpdateCullDefaultDistanceSquared));
}

} // namespace

xUpdateCullMgr* zUpdateCullSceneSetup(zScene* scene) {
    int entCount = 0, groupCount = 0;
    zSceneForEachDerived(scene, kCullSceneObjectType, [&](xBase* o) { entCount += Culled(o) ? 1 : 0; });
    zSceneForEachOfType(scene, kCullGroupType, [&](xBase* g) { groupCount += GroupingLinks(static_cast<xGroup*>(g)); });
    auto* ents = static_cast<xBase**>(xMemPushTemp(static_cast<unsigned int>(entCount + 1) * sizeof(xBase*)));
    auto* groups = static_cast<xGroup**>(xMemPushTemp(static_cast<unsigned int>(groupCount + 1) * sizeof(xGroup*)));
    xUpdateCullMgr* m = nullptr;
    if (ents && groups) {
        int e = 0, g = 0;
        zSceneForEachDerived(scene, kCullSceneObjectType, [&](xBase* o) {
            if (Culled(o)) ents[e++] = o;
        });
        zSceneForEachOfType(scene, kCullGroupType, [&](xBase* object) {
            auto* group = static_cast<xGroup*>(object);
            for (int links = GroupingLinks(group); links > 0; --links) groups[g++] = group;
        });
        m = xUpdateCull_Init(ents, entCount, groups, groupCount);
    }
    if (m) {
        m->activateCB = zUpdateCullActivateCB;
        m->deactivateCB = zUpdateCullDeactivateCB;
        for (uint32_t i = 0; i < m->entCount; ++i) ChooseTest(m, m->ent[i]);
    }
    xMemPopTemp(groups);
    xMemPopTemp(ents);
    globals.updateMgr = m;
    return m;
}

// An entity switched on wakes its bodies, unless its room keeps it off.
void zUpdateCullActivateCB(xBase* object) {
    object->baseFlags &= static_cast<uint16_t>(~kBaseCulled);
    if (!(object->baseFlags & kBaseIsEntity) || (object->baseFlags & kBaseRoomHidden)) return;
    xHavokPhysicsObject& physics = static_cast<xEnt*>(object)->physicsObject;
    if (physics.GetRigidBody(0)) physics.Activate();
}

// A platform, springboard or NPC switched off stops where it stands: its keyframed bodies are driven
// to their own place over no time, which takes their speed away.
void zUpdateCullDeactivateCB(xBase* object) {
    object->baseFlags |= kBaseCulled;
    const uint32_t type = object->typeID;
    const bool stops = type == kPlatformTypeIndex || type == kCullSpringboardType || Util::RTTID_DerivesFrom(type, kCullNPCBaseType);
    if (!stops || !(object->baseFlags & kBaseIsEntity)) return;
    xHavokPhysicsObject& physics = static_cast<xEnt*>(object)->physicsObject;
    physics.UpdateKeyframedMotion(0.0f, physics.GetTransform().translation, PhysicsKit::Quat{});
}
