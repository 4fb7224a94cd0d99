/*
 * Runs sound objects placed in a scene. Create checks the record's size and builds the object, and
 * Init fills its sound from the record and installs the event callback. Play, key-off and stop
 * then arrive through HandleEvent, with the position taken from the followed object or else from
 * the record. Leaving the scene takes each object's sound out of the registry. Another sound asset
 * can also be set up from such a record by name.
 */
#include "Engine/Game/zSoundFX.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Game/zSoundBankSource.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCGenericSwarm.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSoundModule.h"
#include "Platform/Sound/Event.h"
#include "Source/Engine/System/Game.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Shared/ByteOrder.h"

namespace {
// The cast holds because Init installs this callback on the zSoundFX itself.
void zSoundFX_EventCB(xBase*, xBase* to, unsigned int toEvent, Zozu::EventAny*) { static_cast<zSoundFX*>(to)->HandleEvent(toEvent); }
} // namespace

World::Entity* Zozu::zSoundFXAsset::Create(World::EntityHandleBase* handle, zSoundFXAsset* asset) {
    if (!World::xOGEntityRecordFits(handle, asset)) return nullptr;
    zSoundFX* object = World::xOGEntityNew<zSoundFX>(handle);
    if (!object) return nullptr;
    object->zsa.stopOnAnimEnd = true;
    object->Init(asset, handle);
    return object;
}

void zSoundFX::Init(const Zozu::zSoundFXAsset* record, const World::EntityHandleBase* handle) {
    xBaseInit(this, &record->base);
    asset = record;
    eventFunc = zSoundFX_EventCB;
    recordPos = xVec3{record->pos[0].Get(), record->pos[1].Get(), record->pos[2].Get()};
    zSoundAssetInitFromSource(zsa, record->source, handle);
}

void zSoundFX::Reset() {
    const uint64_t attach = asset ? asset->attach.Get() : 0;
    // An attach ID of 0 means the sound follows nothing and stays at the record's position.
    attachedTo = attach ? zSceneFindObject(attach) : nullptr;
}

void zSoundFX::SceneExit() { zSoundAsset_Unregister(&zsa); }

const xVec3* zSoundFX::TrackedPosition() {
    // The followed entity is looked up by its id each time, so an entity that has gone is never read.
    Reset();
    if (!attachedTo) return &recordPos;
    // NPCs are tested first, since their position comes from a separate body and not from the
    // object itself.
    if (xBaseIsA(attachedTo, kNPCTypeIndex)) {
        // A swarm has no body: its sound follows the middle of its live members.
        if (zNPCGenericSwarm* swarm = zNPCGenericSwarmOf(attachedTo)) return &swarm->averagePos;
        const zNPCEntity* body = static_cast<zNPCBase*>(attachedTo)->npcEntity;
        // An NPC without a body or frame keeps the last tracked position; when that is null, the
        // play event sets no position.
        return body && body->frame ? &body->frame->mat.pos : tracked_;
    }
    if (attachedTo->baseFlags & kBaseIsEntity) {
        if (const xMat4x3* mat = static_cast<xEnt*>(attachedTo)->GetMat()) return &mat->pos;
    }
    return &recordPos;
}

void zSoundFX::HandleEvent(unsigned int event) {
    if (globals.NoSoundFX) return;
    switch (event) {
    case kEventSoundFXPlay:
        // Without an index path nothing is started, but the position is still worked out and set.
        if (zsa.indicesCount > 0) zsa.event = GlobalGetSoundModule()->Play(&zsa, 0, -1, nullptr, -1);
        // This comes after Play, so that SetPosition has the new event to place.
        tracked_ = TrackedPosition();
        if (tracked_) zsa.SetPosition(tracked_);
        break;
    case kEventSoundFXKeyOff:
        if (!System::gSoundReadyToExit && zsa.event) {
            FMOD::EventParameter* primary = nullptr;
            // Index -1 asks the kit for the event's primary parameter; keyOff lets it run on past
            // its sustain point, so the sound can play out its ending instead of being cut.
            if (zsa.event->getParameterByIndex(-1, &primary) == FMOD_OK && primary) primary->keyOff();
        }
        break;
    case kEventSoundFXStop:
        if (System::gSoundReadyToExit) break;
        // The event pointer is kept after the stop. A forced exit skips the kit call but still
        // clears the distance below.
        if (zsa.event && !System::gSysForceExit) zsa.event->stop(false);
        zsa.max3Ddistance = 0.0f;
        break;
    default: break;
    }
}

void zSoundFX_Setup(xBase* object) {
    if (xBaseIsA(object, zSoundFX::kTypeIndex)) static_cast<zSoundFX*>(object)->Setup();
}

void zSoundFX_SceneExit() {
    if (zScene* scene = globals.sceneCur)
        zSceneForEachOfType(scene, zSoundFX::kTypeIndex, [](xBase* object) { static_cast<zSoundFX*>(object)->SceneExit(); });
}

bool zSoundFXInitNamed(zSoundAsset& sound, const char* name, bool linksNeeded) {
    const World::EntityManager* manager = World::GetEntityManager();
    const uint64_t id = xUIDMgrFindUID(xStrHash(name));
    const World::EntityHandleBase* handle = id && manager ? manager->FindHandle(id) : nullptr;
    // The type is checked before the record is read as a sound object's: a name may belong to an
    // asset of another kind.
    if (!handle || handle->typeID != zSoundFX::kTypeIndex) return false;
    const auto* record = reinterpret_cast<const Zozu::zSoundFXAsset*>(handle->Record().data);
    // The order matters: the link count is read only once the record is known to fit.
    if (!World::xOGEntityRecordFits(handle, record) || (linksNeeded && record->base.linkCount.Get() == 0)) return false;
    zSoundAssetInitFromSource(sound, record->source, handle);
    // True means a fitting record was found; the sound can still be silent if its source has no
    // usable name.
    return true;
}
