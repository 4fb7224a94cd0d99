/*
 * Runs a box-shaped device where a player can start cutting a rope, configured from its asset
 * record. Create builds the entity after checking that record and Init stores it; Setup and Reset
 * read it, so Init has to come first. The alive flag, switched by events, and the box decide along
 * with the base class whether a start is possible. The start place and direction come from where
 * the player stands.
 */
#include "Engine/Game/zRopeCut.h"

#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zVYRNContextAction.h"
#include "Engine/Schema/InteractionDeviceRecords.h"
#include "Source/Engine/World/EntityManager.h"

#include <cmath>

namespace {

constexpr const char* kRopeCutIconPicture = "use_jory_reference";
// Below this squared length the way to the rope is no direction.
constexpr float kRopeCutNoDirection = 1e-10f;

// The record is whole and its own type's.
bool RopeCutRecordHolds(const World::EntityHandleBase* handle, const Zozu::zRopeCutAsset* record) {
    return World::xOGEntityRecordFits(handle, record);
}

} // namespace

World::Entity* Zozu::zRopeCutAsset::Create(World::EntityHandleBase* handle, zRopeCutAsset* asset) {
    return World::xOGEntityCreate<zRopeCut>(handle, asset, RopeCutRecordHolds(handle, asset), "the rope-cut record is short");
}

void zRopeCut::Init(const Zozu::zRopeCutAsset* record) {
    InitDevice(record->base.base, record->EventLinksNew);
    asset = record;
}

void zRopeCut::Setup() {
    alive = asset->Alive != 0;
    dirLoc = {asset->ropeFocus.x.Get(), asset->ropeFocus.y.Get(), asset->ropeFocus.z.Get()};
    joryRopeCutAnim = zAnimPackageFindPackage(asset->JoryRopeCutAnim.Get());
    PlaceBox(asset->field, "rope cut");
    PlaceIcon(kRopeCutIconPicture, asset->base);
}

void zRopeCut::Reset() {
    zInteractionVYRN::Reset();
    // Any earlier off or on event is undone here: alive returns to the record's value.
    alive = asset->Alive != 0;
    xBaseReset(this, &asset->base.base);
    ResetIcons();
}

bool zRopeCut::CanStart(zPlayer* p) { return zInteractionVYRN::CanStart(p) && alive && InBox(PlayerPlace(p)); }

void zRopeCut::ContextCheckForActivity(zPlayer* p) {
    if (!OfferActivity(p, kContextID, Zozu::eContextActionID_WiiSaw)) return;
    // The name check is what makes the downcast valid.
    if (p->eName == PLAYER_JORY) static_cast<zJoryPlayer*>(p)->ropeCutPoint = this;
}

void zRopeCut::GetStartPosition(zPlayer* p, xVec3& out) { out = PlayerPlace(p); }

void zRopeCut::GetStartDirection(zPlayer* p, xVec3& out) {
    out = xVec3Difference(dirLoc, PlayerPlace(p));
    // Height is dropped before the length is taken, so the facing stays level: an offset of (3, 5,
    // 4) becomes (3, 0, 4), squared length 25, and is scaled to (0.6, 0, 0.8). Below the limit the
    // tiny vector is left unscaled, which avoids a division by zero.
    out.y = 0.0f;
    const float length2 = out.x * out.x + out.z * out.z;
    if (length2 >= kRopeCutNoDirection) out = xVec3Scaled(out, 1.0f / std::sqrt(length2));
}

zAnimPackage* zRopeCut::GetAnimPackage(ePlayerName name) { return name == PLAYER_JORY ? joryRopeCutAnim : nullptr; }

void zRopeCut::HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) {
    zInteractionVYRNWithIcons::HandleEvent(sender, event, parameters);
    switch (event) {
    case kEventDebugReset: {
        const World::EntityManager* manager = World::GetEntityManager();
        const auto* record = manager ? static_cast<const Zozu::zRopeCutAsset*>(manager->FindAsset(id)) : nullptr;
        // A missing or short record leaves the current one in use; the links and Setup then work
        // from whichever is held.
        if (record && RopeCutRecordHolds(handle, record)) asset = record;
        linkArray = &asset->EventLinksNew;
        Setup();
        Reset();
        return;
    }
    case kEventRopeCutOff: alive = false; return;
    case kEventRopeCutOn: alive = true; return;
    default: return;
    }
}
