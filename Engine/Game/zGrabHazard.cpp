/*
 * Works on the player, the model and the current scene handed to it or found in the globals, and
 * keeps no state of its own. Animation has an order: the table from zGrabHazardFindTable goes to
 * zGrabHazardSetupAnim, and only then does zGrabHazardAnimate have a player to evaluate. The two
 * set-up steps report a failure and return null or false, so the caller can leave the hazard off.
 */
#include "Engine/Game/zGrabHazard.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Game/zAnimSetTables.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Source/Engine/World/xOGModel.h"

bool zGrabHazardIsHeld(const zVYRNPlayer* p) { return p->trapLink < 0 || p->plantLink < 0 || p->wormLink < 0; }

bool zGrabHazardIsHolding(const zVYRNPlayer* p) { return p->holdingTrap || p->holdingPlant || p->holdingWorm; }

xVec3 zGrabHazardPlayerPos(const zPlayer* p) {
    if (p->pCharacterProxy) {
        const PhysicsKit::Vec3 at = p->pCharacterProxy->getPosition();
        return {at.x, at.y, at.z};
    }
    return p->frame ? p->frame->mat.pos : p->Position();
}

// Moves the same source that zGrabHazardPlayerPos reads first, so a position set here is the one
// read back. With a proxy the frame is left untouched; with neither, nothing moves.
void zGrabHazardPlacePlayer(zPlayer* p, const xVec3& at) {
    if (p->pCharacterProxy) p->pCharacterProxy->setPosition({at.x, at.y, at.z});
    else if (p->frame) p->frame->mat.pos = at;
}

bool zGrabHazardHurt(zVYRNPlayer* p, xBase* from, float damage, eHitSource source) {
    zCombatDamageInfo info;
    info.flags = 0;
    info.from = from;
    info.damage = damage;
    info.source = source;
    info.target = zHT_GENERAL;
    return p->Damage(info);
}

xAnimTable* zGrabHazardFindTable(xAnimTable** list, uint64_t setId, const char* what, uint64_t uid) {
    xAnimTable** link = AnimationSetTableFind(list, setId);
    // Either the link or the table behind it can be null, and both count as no table.
    if (link && *link) return *link;
    OSReport("%s 0x%016llX: its animation set 0x%016llX made no table; it stays off\n", what, static_cast<unsigned long long>(uid),
             static_cast<unsigned long long>(setId));
    return nullptr;
}

bool zGrabHazardSetupAnim(World::xOGModel* model, void* owner, xAnimTable* table, const char* what, uint64_t uid) {
    // A model that already has an animation player keeps it, and `table` and `owner` then go
    // unused. Without a current scene there is no pool, which ends in the same report as a failed
    // allocation.
    if (!model->Anim && globals.sceneCur) xAnimPoolAlloc(&globals.sceneCur->mempool, owner, table, model);
    if (!model->Anim) {
        OSReport("%s 0x%016llX: no animation player is left for its model; it stays off\n", what, static_cast<unsigned long long>(uid));
        return false;
    }
    zGrabHazardRestartAnim(model);
    return true;
}

void zGrabHazardRestartAnim(World::xOGModel* model) {
    if (model && model->Anim) xAnimPlaySetState(&model->Anim->Single[0], model->Anim->Table->StateList, 0.0f);
}

void zGrabHazardAnimate(World::xOGModel* model, float dt) {
    if (!model) return;
    // The model advances first, so the pose evaluated into visModel belongs to this frame's time.
    xModelUpdate(model, dt);
    if (model->Anim) xAnimPlayEval(model->Anim, &model->visModel);
}

void zGrabHazardTraceStatus(uint64_t uid, const char* status) {
    if (Host::TraceOn(Host::Trace::Hazard)) Host::TracePrint(Host::Trace::Hazard, "hazard 0x%016llX %s", static_cast<unsigned long long>(uid), status);
}
