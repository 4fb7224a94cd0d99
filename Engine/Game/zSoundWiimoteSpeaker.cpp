/*
 * Plays a sample blob through a remote's speaker in answer to events. Create builds the object
 * from its record and installs the callback, which passes events to HandleEvent. BindSamples finds
 * the blob and must run before a play has samples to queue; both the bind event and
 * zSoundWiimoteSpeaker_Setup call it.
 */
#include "Engine/Game/zSoundWiimoteSpeaker.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zWiimoteSpeakerController.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"

namespace {
// The cast relies on Create installing this callback on zSoundWiimoteSpeaker objects.
void zSoundWiimoteSpeaker_EventCB(xBase*, xBase* to, unsigned int toEvent, Zozu::EventAny*) {
    static_cast<zSoundWiimoteSpeaker*>(to)->HandleEvent(toEvent);
}
} // namespace

World::Entity* Zozu::zSoundWiimoteSpeakerAsset::Create(World::EntityHandleBase* handle, zSoundWiimoteSpeakerAsset* asset) {
    if (!World::xOGEntityRecordFits(handle, asset)) return nullptr;
    zSoundWiimoteSpeaker* object = World::xOGEntityNew<zSoundWiimoteSpeaker>(handle);
    if (!object) return nullptr;
    xBaseInit(object, &asset->base);
    object->asset = asset;
    object->eventFunc = zSoundWiimoteSpeaker_EventCB;
    return object;
}

zSoundWiimoteSpeaker* zSoundWiimoteSpeaker::FindByName(const char* name) {
    const uint64_t id = xUIDMgrFindUID(xStrHash(name));
    xBase* object = id ? zSceneFindObject(id) : nullptr;
    // The type check comes before the cast, so a name belonging to another kind of object gives
    // null.
    return xBaseIsA(object, kTypeIndex) ? static_cast<zSoundWiimoteSpeaker*>(object) : nullptr;
}

void zSoundWiimoteSpeaker::BindSamples() {
    // Cleared first so that a failed lookup leaves no samples from an earlier binding.
    rawSoundData = nullptr;
    soundSize = 0;
    const World::EntityManager* manager = World::GetEntityManager();
    const uint64_t blobId = asset ? asset->SoundData.Get() : 0;
    const World::EntityHandleBase* handle = blobId && manager ? manager->FindHandle(blobId) : nullptr;
    if (!handle) {
        OSReport("remote speaker sound 0x%016llX: no sample blob 0x%016llX; it stays silent\n", static_cast<unsigned long long>(id),
                 static_cast<unsigned long long>(blobId));
        return;
    }
    const World::BlobSpan blob = World::BlobSpan::Of(handle);
    // This points into the blob rather than at a copy, so the blob has to outlast the binding.
    rawSoundData = blob.Begin();
    soundSize = static_cast<int32_t>(blob.Size());
}

void zSoundWiimoteSpeaker::PlayOn(int remote) const { zWiimoteSpeakerController::GetInstance()->Queue(remote, rawSoundData, soundSize); }

void zSoundWiimoteSpeaker::HandleEvent(unsigned int toEvent) {
    switch (toEvent) {
    case kEventWiimoteSpeakerPlay: PlayOn(0); break;
    case kEventWiimoteSpeakerStop: zWiimoteSpeakerController::GetInstance()->Stop(0); break;
    // Binding also resets the base; the reset event below keeps the samples already bound.
    case kEventWiimoteSpeakerBind:
        BindSamples();
        xBaseReset(this, &asset->base);
        break;
    case kEventWiimoteSpeakerReset: xBaseReset(this, &asset->base); break;
    default: break;
    }
}

void zSoundWiimoteSpeaker_Setup(xBase* object) {
    if (xBaseIsA(object, zSoundWiimoteSpeaker::kTypeIndex)) static_cast<zSoundWiimoteSpeaker*>(object)->BindSamples();
}
