#include "Engine/Game/zNPCBiplaneBTManager.h"

#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/zNPCBTClient.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCKind.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zScene.h"
#include "Source/Shared/ByteOrder.h"

zCreator<zNPCBiplaneBTManager, 1> gNPCBiplaneBTManagerCreator;

namespace {

/// The object a set-target event names as a target: an entity as it is, an NPC by its entity; null
/// for anything else, for a missing object and for parameters too short to hold the uid.
xBase* BiplaneManagerTargetOf(unsigned int event, const Zozu::EventAny* params) {
    if (!params || xWMLTypesParamsBytes(static_cast<int>(event)) < 8) return nullptr;
    xBase* object = zSceneFindObject(Shared::LoadBE<uint64_t>(reinterpret_cast<const unsigned char*>(params)));
    if (!object) return nullptr;
    if (object->baseFlags & kBaseIsEntity) return object;
    const zNPCBase* npc = zNPCBaseOf(object);
    return npc ? npc->npcEntity : nullptr;
}

} // namespace

void zNPCBiplaneBTManager::Detached(zNPCStatus*) {
    if (btClient) btClient->Exit();
    btClient = nullptr;
}

void zNPCBiplaneBTManager::AllAttached() {
    btClient = owner ? owner->btClient : nullptr;
    Reset(nullptr);
}

void zNPCBiplaneBTManager::Reset(const zNPCStatus*) {
    if (!btClient) return;
    btClient->Reset();
    btClient->StartBehavior();
}

void zNPCBiplaneBTManager::Update(float dt) {
    if (btClient) btClient->Update(dt);
}

int zNPCBiplaneBTManager::SystemEvent(xBase* from, xBase*, unsigned int event, Zozu::EventAny* params) {
    if (!btClient) return 0;
    switch (event) {
    case kBiplaneEventSetTarget:
        // The write calls every observer the variable has.
        if (xBase* target = BiplaneManagerTargetOf(event, params)) btClient->blackboard.Write<xBase*>(NPC_VAR_BIPLANE_CURR_TARGET, target);
        return 1;
    case kBiplaneEventClearTarget:
        btClient->blackboard.ResetVariable(NPC_VAR_BIPLANE_CURR_TARGET);
        return 1;
    default:
        return btClient->HandleEvent(from, event, params) ? 1 : 0;
    }
}
