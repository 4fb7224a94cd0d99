#pragma once
// The builders of NPC and enemy-biplane trees: the common build, then the leaf is bound to the NPC
// when it belongs to the builder's family. An action of another family (neither the builder's nor
// the standard one) cannot drive the NPC: it is freed and the tree gets the always-fail action.

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zBTActionBuilder.h"
#include "Engine/Game/zBTConditionBuilder.h"
#include "Engine/Game/zBTFamily.h"
#include "Engine/Game/zNPCActionSet.h"

#include <cstdint>
#include <new>

class zBTAction;
class zBTCondition;
class zNPCBase;

/// Binds a built action to `npc` when it is of `family`; frees a foreign one (reporting its type once)
/// and answers the always-fail action in its place.
zBTAction* zNPCBTBindAction(zBTAction* built, BT_FAMILY family, zNPCBase* npc);
/// Binds a built condition to `npc` when it is of `family`; any other family is returned as is.
zBTCondition* zNPCBTBindCondition(zBTCondition* built, BT_FAMILY family, zNPCBase* npc);

/// The action builder of one NPC family's trees.
template <BT_FAMILY Family>
class zNPCFamilyBTActionBuilder : public zBTActionBuilder {
public:
    zBTAction* Build(int typeID, const Zozu::ActionBase* asset) const override {
        return zNPCBTBindAction(zBTActionBuilder::Build(typeID, asset), Family, npcBase);
    }

    zNPCBase* npcBase = nullptr;
    /// The type ids of the NPC's action set, filled by the NPC that makes the builder.
    uint32_t actionCount = 0;
    uint32_t* actions = nullptr;
};

/// The condition builder of one NPC family's trees.
template <BT_FAMILY Family>
class zNPCFamilyBTConditionBuilder : public zBTConditionBuilder {
public:
    zBTCondition* Build(int typeID, const Zozu::ConditionBase* asset) const override {
        return zNPCBTBindCondition(zBTConditionBuilder::Build(typeID, asset), Family, npcBase);
    }

    zNPCBase* npcBase = nullptr;
};

using zNPCBTActionBuilder = zNPCFamilyBTActionBuilder<eBT_NPC_FAMILY>;
using zNPCBiplaneBTActionBuilder = zNPCFamilyBTActionBuilder<eBT_NPC_BIPLANE_FAMILY>;
using zNPCBTConditionBuilder = zNPCFamilyBTConditionBuilder<eBT_NPC_FAMILY>;
using zNPCBiplaneBTConditionBuilder = zNPCFamilyBTConditionBuilder<eBT_NPC_BIPLANE_FAMILY>;

/// Makes `npc`'s behaviour client of type Client with its family's two builders (main heap, tags AI
/// and AI_BT), gives the action builder the types of action set `actionSet` and sets the client up
/// with behaviour set `behaviorSet`; null when the heap has no room (the caller reports it).
template <typename Client, BT_FAMILY Family>
Client* zNPCBTMakeClient(zNPCBase* npc, uint64_t actionSet, uint64_t behaviorSet) {
    using Actions = zNPCFamilyBTActionBuilder<Family>;
    using Conditions = zNPCFamilyBTConditionBuilder<Family>;
    void* clientBlock = xMemAlloc(Memory::GlobalHeapMain, sizeof(Client), alignof(Client), eMemMgrTag_AI);
    void* actionBlock = xMemAlloc(Memory::GlobalHeapMain, sizeof(Actions), alignof(Actions), eMemMgrTag_AI_BT);
    void* conditionBlock = xMemAlloc(Memory::GlobalHeapMain, sizeof(Conditions), alignof(Conditions), eMemMgrTag_AI_BT);
    if (!clientBlock || !actionBlock || !conditionBlock) return nullptr;
    auto* client = new (clientBlock) Client();
    auto* actions = new (actionBlock) Actions();
    auto* conditions = new (conditionBlock) Conditions();
    actions->client = conditions->client = client;
    actions->npcBase = conditions->npcBase = npc;
    const zNPCActionList list = zNPCActionSetTypeIDs(actionSet);
    actions->actionCount = list.count;
    actions->actions = list.ids;
    client->owner = npc;
    client->actionBuilder = actions;
    client->conditionBuilder = conditions;
    client->SetupClient(behaviorSet);
    return client;
}
