/*
 * Drives a pry point from its record: setup, the test for starting, the offer to the player and
 * the success that ends it. Init stores the record, which the other methods read through `asset`,
 * so it has to come first; Setup then resolves the marker and package and places box and icon.
 * ContextCheckForActivity makes an offer once CanStart passes. `Alive` ties these together: the
 * record sets it, events switch it, CanStart demands it and PrySuccess clears it.
 */
#include "Engine/Game/zPry.h"

#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zCommonPlayerAction.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zVYRNContextAction.h"
#include "Engine/Schema/InteractionDeviceRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/World/EntityManager.h"

namespace {

constexpr const char* kPryIconPicture = "use_osric_reference";

bool PryFromAction(uint32_t id) {
    return id == zCommonActionID::Idle || id == zCommonActionID::Walk || id == zCommonActionID::Run || id == zCommonActionID::Land;
}

// The record is whole and its own type's.
bool PryRecordHolds(const World::EntityHandleBase* handle, const Zozu::zPryAsset* record) {
    return World::xOGEntityRecordFits(handle, record);
}

} // namespace

World::Entity* Zozu::zPryAsset::Create(World::EntityHandleBase* handle, zPryAsset* asset) {
    return World::xOGEntityCreate<zPry>(handle, asset, PryRecordHolds(handle, asset), "the pry record is short");
}

void zPry::Init(const Zozu::zPryAsset* record) {
    InitDevice(record->base.base, record->EventLinksNew);
    asset = record;
}

// Without a marker, place and facing fall back to zeros and the report is made once, so a reload
// that runs Setup again does not repeat it.
void zPry::Setup() {
    Alive = asset->Alive != 0;
    zDirection* marker = zDirectionOf(zSceneFindObject(asset->DirID.Get()));
    if (marker) {
        marker->GetDirection(&dirRot);
        marker->GetLocation(&dirLoc);
    } else {
        dirRot = dirLoc = {0.0f, 0.0f, 0.0f};
        if (!reportedNoMarker)
            OSReport("pry point 0x%016llX: its direction marker 0x%016llX is missing; the old man starts at the origin, facing as he comes\n",
                     static_cast<unsigned long long>(id), static_cast<unsigned long long>(asset->DirID.Get()));
        reportedNoMarker = true;
    }
    osricPryAnim = zAnimPackageFindPackage(asset->OsricPryAnim.Get());
    PlaceBox(asset->field, "pry point");
    PlaceIcon(kPryIconPicture, asset->base);
}

void zPry::Reset() {
    // A reset in the middle of a pry must not leave the point waiting for a player who has gone.
    zInteractionVYRN::Reset();
    Alive = asset->Alive != 0;
    xBaseReset(this, &asset->base.base);
    ResetIcons();
}

bool zPry::OneShot() const { return asset && asset->OneShot != 0; }

bool zPry::CanStart(zPlayer* p) {
    if (!zInteractionVYRN::CanStart(p) || !Alive) return false;
    if (!PryFromAction(p->actionManager.GetCurrentActionID())) return false;
    return InBox(PlayerPlace(p));
}

void zPry::ContextCheckForActivity(zPlayer* p) {
    // A null offer covers both a player who may not start and a manager with none free; in either
    // case the old man's current pry point stays as it was.
    if (!OfferActivity(p, kContextID, Zozu::eContextActionID_WiiShake)) return;
    if (p->eName == PLAYER_OSRIC) static_cast<zOsricPlayer*>(p)->pryPoint = this;
    Alive = true;
}

zAnimPackage* zPry::GetAnimPackage(ePlayerName name) { return name == PLAYER_OSRIC ? osricPryAnim : nullptr; }

void zPry::HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) {
    zInteractionVYRNWithIcons::HandleEvent(sender, event, parameters);
    switch (event) {
    case kEventDebugReset: {
        const World::EntityManager* manager = World::GetEntityManager();
        const auto* record = manager ? static_cast<const Zozu::zPryAsset*>(manager->FindAsset(id)) : nullptr;
        // A replacement record is taken if it fits; otherwise the old one stays in use. The links
        // lie inside the record, so `linkArray` has to be pointed at it again, and Setup must read
        // the record before Reset restores the state.
        if (record && PryRecordHolds(handle, record)) asset = record;
        linkArray = &asset->EventLinksNew;
        Setup();
        Reset();
        return;
    }
    case kEventPryOff: Alive = false; return;
    case kEventPryOn: Alive = true; return;
    default: return;
    }
}

void zPry::PrySuccess() {
    // Cleared before the events go out, so that what they trigger finds the point already off. A
    // script that is not in the scene is skipped, and the point still signals itself.
    Alive = false;
    if (xBase* script = zSceneFindObject(asset->Script.Get())) zEntEvent(this, 0, script, kEventRun, nullptr, FE_YES);
    zEntEvent(this, 0, this, kEventPryDone, nullptr, FE_YES);
    icon.Kill();
}
