/*
 * Tracks whether a link between two markers can be used and who holds it. Init stores the record,
 * which Setup then reads to find the markers and the starting flag. Events change the flag, while
 * TryLock and Unlock manage the claim; the two are independent, so a caller has to ask IsEnabled
 * separately before relying on a claim.
 */
#include "Engine/Game/zNavLink.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/zNavMarker.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zWallNet.h"

namespace {

/// The squared distance from a player to the nearer of the link's markers.
float NearerMarkerDistSq(const zNavLink& link, const xBase* user) {
    // The cast is unchecked: TryLock confirms that both users are players before it calls this.
    const zPlayer* player = static_cast<const zPlayer*>(user);
    const xVec3 at = player->frame ? player->frame->mat.pos : player->Position();
    float best = 0.0f;
    bool any = false;
    for (const zNavMarker* marker : {link.start, link.end}) {
        if (!marker) continue;
        const float dx = at.x - marker->pos.x, dy = at.y - marker->pos.y, dz = at.z - marker->pos.z;
        const float d = dx * dx + dy * dy + dz * dz;
        if (!any || d < best) best = d;
        any = true;
    }
    // Without markers both players get 0, so neither is nearer and the holder keeps the link.
    return best;
}

zNavMarker* MarkerOf(uint64_t id) {
    xBase* object = zSceneFindObject(id);
    return xBaseIsA(object, kNavMarkerTypeIndex) ? static_cast<zNavMarker*>(object) : nullptr;
}

} // namespace

World::Entity* Zozu::NavLink::Create(World::EntityHandleBase* handle, NavLink* asset) {
    const bool holds = World::xOGEntityRecordFits(handle, asset);
    return World::xOGEntityCreate<zNavLink>(handle, asset, holds, "the nav link record is short");
}

void zNavLink::Init(Zozu::NavLink* record) {
    xBaseInit(this, &record->base);
    asset = record;
    eventFunc = &NavLinkEventWrapper;
}

void zNavLink::Setup() {
    // Only a marker's object is taken: another kind's object under the id is no marker.
    start = MarkerOf(asset->Start.Get());
    end = MarkerOf(asset->End.Get());
    enabled = HasFlag(Zozu::NavLink::kEnabled);
    lockedBy = nullptr;
    isLooseLock = true;
}

void zNavLink::HandleEvent(unsigned int event) {
    if (event == kEventOn) enabled = true;
    else if (event == kEventOff) enabled = false;
    else if (event == kEventReset) {
        // Unlike On and Off, which leave the claim alone, a reset also takes the link from whoever
        // holds it.
        enabled = HasFlag(Zozu::NavLink::kEnabled);
        lockedBy = nullptr;
        isLooseLock = true;
    }
}

bool zNavLink::IsEnabled() const {
    // Worked out on each call, so a net switched off later closes the link at once, and a marker
    // over no net keeps it closed.
    return enabled && start && end && start->wallNet && end->wallNet && start->wallNet->IsOn() && end->wallNet->IsOn();
}

bool zNavLink::TryLock(xBase* user, bool looseLock) {
    if (!lockedBy || lockedBy == user) {
        lockedBy = user;
        // The holder may claim again to turn a loose claim into a firm one, or back.
        isLooseLock = looseLock;
        return true;
    }
    if (!isLooseLock || !user || !xBaseIsA(lockedBy, kPlayerTypeIndex) || !xBaseIsA(user, kPlayerTypeIndex)) return false;
    // Squared distances are enough for comparing: 9 beats 16. A tie leaves the link with its
    // holder, so two equally near players do not pass it back and forth.
    if (!(NearerMarkerDistSq(*this, user) < NearerMarkerDistSq(*this, lockedBy))) return false;
    lockedBy = user;
    isLooseLock = looseLock;
    return true;
}

void zNavLink::Unlock(const xBase* owner) {
    // A player who has lost a loose claim may still call this without freeing the link of its new
    // holder.
    if (!owner || lockedBy != owner) return;
    lockedBy = nullptr;
    isLooseLock = true;
}

void zNavLink_Setup(xBase* link) { static_cast<zNavLink*>(link)->Setup(); }

void NavLinkEventWrapper(xBase*, xBase* to, unsigned int event, Zozu::EventAny*) { static_cast<zNavLink*>(to)->HandleEvent(event); }
