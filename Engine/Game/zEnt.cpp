/*
 * Gives an entity its animation table and keeps its model in a known rest state over init, setup
 * and resets, each step running after the matching xEnt call. Init looks the table up through the
 * entity's list id, gives the model a player and starts it on "stop00". The later calls reuse that
 * player, so a model that got none at init is skipped by their animation steps. Models that play
 * the built-in table are marked in miscflags instead, which sends their events to another handler.
 */
#include "Engine/Game/zEnt.h"

#include "Engine/Core/x/xModel.h"
#include "Engine/Game/zAnimList.h"
#include "Engine/Game/zEntAnimEffects.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/xOGModel.h"

#include <cstring>

uint32_t g_hash_xentanim[5] = {};

namespace {

using Util::RTTID_IndexOfName;

struct TypeCollision {
    uint32_t type;
    uint8_t collType;
};

constexpr TypeCollision kTypeCollisions[] = {
    {RTTID_IndexOfName("BSP"), kCollType2},          {RTTID_IndexOfName("PlayerOG"), kCollType16},
    {RTTID_IndexOfName("Platform"), kCollType4},     {RTTID_IndexOfName("SimpleObjectOG"), kCollType4},
    {RTTID_IndexOfName("TriggerOG"), kCollType1},    {RTTID_IndexOfName("TriggerEnt"), kCollType1},
    {RTTID_IndexOfName("Tiki"), kCollType4},         {RTTID_IndexOfName("LaserTurret"), kCollType4},
};

constexpr uint64_t kCheckpointCollisionModel = 0x8D398D0C;

// The table of the record's animation list, when the list object exists and found an animation,
// with the sounds of the list's entries on its states.
xAnimTable* FindAnimTable(const Zozu::xEntAsset* asset) {
    const uint64_t id = asset->animListID.Get();
    World::EntityManager* manager = World::GetEntityManager();
    World::EntityHandleBase* handle = id && manager ? manager->FindHandle(id) : nullptr;
    // The type index is checked before the cast below, because an id can lead to an entity of
    // another type.
    if (!handle || handle->typeID != RTTID_IndexOfName("AnimList") || !handle->entity) return nullptr;
    const auto* list = static_cast<const zAnimList*>(handle->entity);
    if (list->anused <= 0) return nullptr;
    // Runs for every entity that takes the list; states that already carry sounds are skipped
    // there, so repeating it adds nothing.
    zEntAnimEffectsCreate(list->atbl, handle);
    return list->atbl;
}

void TakeAnimTable(zEnt* ent, bool newPlayer) {
    ent->atbl = FindAnimTable(ent->asset);
    World::xOGModel* model = ent->ogModel;
    if (!ent->atbl || !model) return;
    // The player comes from the scene's pool, so without a current scene none is made and the
    // model->Anim test below ends the work.
    if (newPlayer && globals.sceneCur) xAnimPoolAlloc(&globals.sceneCur->mempool, static_cast<xEffectAttachIntf*>(ent), ent->atbl, model);
    xAnimState* stop = xAnimTableGetState(ent->atbl, "stop00");
    if (!stop || !model->Anim) return;
    xAnimPlaySetState(&model->Anim->Single[0], stop, 0.0f);
    model->Anim->Single[0].CurrentSpeed = 1.0f;
    xModelEval(model);
}

bool NamesModel(const zEnt* ent) { return ent->asset->modelInstance.modelPrototypeID.Get() != 0; }

} // namespace

void zEntAutoAnimStart(zEnt* ent) {
    World::xOGModel* model = ent->ogModel;
    // While the bit is set the call does nothing, so a later reset does not restart an animation
    // that an event has begun.
    if ((ent->miscflags & kEntMiscAutoAnim) || !NamesModel(ent) || !model || !model->Anim) return;
    xAnimTable* table = model->Anim->Table;
    if (!table || std::strcmp(table->Name, "xEntAutoEventSimple") != 0 || !table->StateList) return;
    xAnimPlaySetState(&model->Anim->Single[0], table->StateList, 0.0f);
    ent->miscflags |= kEntMiscAutoAnim;
}

namespace {

// The one checkpoint model never keeps its collision over a reset, on the entity and in its record.
void CheckpointCollisionRule(zEnt* ent) {
    if (ent->asset->modelInstance.modelPrototypeID.Get() != kCheckpointCollisionModel) return;
    ent->miscflags |= kEntMiscCheckpointCollision;
    ent->baseFlags &= static_cast<uint16_t>(~kBaseKeptOnReset);
    ent->asset->base.baseFlags = static_cast<uint16_t>(ent->asset->base.baseFlags.Get() & ~kBaseKeptOnReset);
}

} // namespace

void zEntInit(zEnt* ent, Zozu::xEntAsset* asset, uint32_t type) {
    xEntInit(ent, asset);
    // Types not in the table keep the collision type they had after xEntInit, so this loop must
    // follow that call.
    for (const TypeCollision& row : kTypeCollisions)
        if (row.type == type) ent->collType = row.collType;
    TakeAnimTable(ent, true);
    xEntInitForType(ent);
}

void zEntSetup(zEnt* ent) {
    xEntSetup(ent);
    CheckpointCollisionRule(ent);
}

void zEntReset(zEnt* ent) {
    xEntReset(ent);
    World::xOGModel* model = ent->ogModel;
    if (ent->atbl && model && model->Anim) {
        if (xAnimState* stop = xAnimTableGetState(ent->atbl, "stop00")) {
            xAnimSingle& layer = model->Anim->Single[0];
            // The layer is written directly, with no transition, and the model is then evaluated
            // so that its pose matches the rest state.
            layer.State = stop;
            layer.Time = 0.0f;
            layer.CurrentSpeed = 1.0f;
            xModelEval(model);
        }
    }
    zEntAutoAnimStart(ent);
    CheckpointCollisionRule(ent);
}

void zEntDebugReset(zEnt* ent) {
    xEntDebugReset(ent);
    // Looks the table up again but passes false, so the model keeps its existing player and takes
    // no more pool memory.
    TakeAnimTable(ent, false);
    zEntAutoAnimStart(ent);
    CheckpointCollisionRule(ent);
}
