/*
 * Lets a player at a post start a timed rope action, which hands the rope to the players or ties
 * it to the post. ContextCheckForActivity counts each eligible player and, when the offer is
 * accepted, starts tieDelay. TimeStep runs that delay down, acts on the rope named in the record,
 * then refreshes the icon and clears the count for the next round of checks.
 */
#include "Engine/Game/zInteractRopeTie.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Game/zDragRope.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPryBox.h"
#include "Engine/Game/zRecordCheck.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zVYRNContextAction.h"
#include "Engine/Game/zVYRNHumanPlayer.h"
#include "Engine/Schema/TraversalPointRecords.h"
#include "Source/Engine/World/EntityManager.h"

#include <cmath>

namespace {

constexpr float kRopeTieIconRise = 2.5f;

Util::RecordFault RopeTieRecordFault(const World::EntityHandleBase* handle, const Zozu::zInteractRopeTieAsset* r) {
    // The size test must come first, because the checks after it read fields that a short record
    // would not contain.
    if (!World::xOGEntityRecordFits(handle, r)) return {"record", "shorter than a rope tie's record"};
    if (const Util::RecordFault fault = zRecordNotFinite("position", r->position)) return fault;
    return Util::NotFinite("xzRadius", {r->xzRadius});
}

xVec3 RopeTiePost(const Zozu::zInteractRopeTieAsset* r) { return {r->position.x.Get(), r->position.y.Get(), r->position.z.Get()}; }

// FirstPlayerHoldsRope relies on this test, null included, before it casts to zVYRNHumanPlayer.
bool IsHuman(const zPlayer* p) { return p && (p->eName == PLAYER_OSRIC || p->eName == PLAYER_JORY); }

} // namespace

World::Entity* Zozu::zInteractRopeTieAsset::Create(World::EntityHandleBase* handle, zInteractRopeTieAsset* asset) {
    return World::xOGEntityCreate<zInteractRopeTie>(handle, asset, "rope tie", RopeTieRecordFault(handle, asset));
}

void zInteractRopeTie::Init(const Zozu::zInteractRopeTieAsset* record) {
    InitDevice(record->base.base, record->EventLinksNew);
    asset = record;
}

void zInteractRopeTie::Setup() {
    tieDelay = 0.0f;
    SetupIcons();
}

void zInteractRopeTie::SetupIcons() {
    zInteractionVYRNWithIcons::SetupIcons();
    // The record's offset is taken from the post, with the fixed rise added to its height: an
    // offset of (0, 1, 0) puts the icon 3.5 above the post's position.
    const xVec3 offset{asset->base.IconOffset[0].Get(), asset->base.IconOffset[1].Get() + kRopeTieIconRise, asset->base.IconOffset[2].Get()};
    const xVec3 at = xVec3Sum(RopeTiePost(asset), offset);
    icon.Setup(xStrHash("use_osric_or_jory_reference"), &at, 1.5f, 10.0f, 2.0f);
    numPlayersIn = 0;
}

void zInteractRopeTie::ResetIcons() {
    zInteractionVYRNWithIcons::ResetIcons();
    numPlayersIn = 0;
}

void zInteractRopeTie::Reset() {
    xBaseReset(this, &asset->base.base);
    ResetIcons();
}

void zInteractRopeTie::DebugReset() {
    Reset();
    // Points the links back at the record's own list, which a plain Reset does not do.
    linkArray = &asset->EventLinksNew;
}

void zInteractRopeTie::HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) {
    zInteractionVYRNWithIcons::HandleEvent(sender, event, parameters);
    if (event == kEventDebugReset) DebugReset();
}

bool zInteractRopeTie::CanStart(zPlayer* p) {
    if (!zInteractionVYRN::CanStart(p)) return false;
    const xVec3 at = zPryBox::PlayerPlace(p);
    const xVec3 post = RopeTiePost(asset);
    const float dx = at.x - post.x, dz = at.z - post.z;
    const float r = asset->xzRadius.Get();
    // Height is ignored and the edge counts as inside. With a radius of 3, a player 2 away on both
    // x and z passes, since 8 is at most 9.
    return dx * dx + dz * dz <= r * r;
}

bool zInteractRopeTie::FirstPlayerHoldsRope() {
    // Only the player in slot 0 is looked at; a rope held by anyone else does not count.
    const zPlayer* first = globals.players.numPlayers > 0 ? globals.players.playerArray[0] : nullptr;
    return IsHuman(first) && static_cast<const zVYRNHumanPlayer*>(first)->rope != nullptr;
}

float zInteractRopeTie::TieDelay(const zPlayer* checker, bool firstHoldsRope) {
    if (checker->eName == PLAYER_OSRIC) return firstHoldsRope ? 1.5f : 1.4f;
    return firstHoldsRope ? 1.6f : 1.3f;
}

void zInteractRopeTie::ContextCheckForActivity(zPlayer* p) {
    const uint32_t action = p->actionManager.GetCurrentActionID();
    if (action != 0 && action != 2 && action != 3) return;
    if (!CanStart(p)) return;
    // Counted before the offer, so the icon hides for a player in reach even when the offer is
    // refused.
    ++numPlayersIn;
    zVyrnContextActionManager& context = p->actionManager.contextManager;
    if (!context.OfferActivity(p, kInteractionType, this)) return;
    // The delay depends on who holds the rope now, but TimeStep asks again when it runs out, and
    // that later answer decides between giving and tying.
    tieDelay = TieDelay(p, FirstPlayerHoldsRope());
}

void zInteractRopeTie::TimeStep(float dt) {
    if (tieDelay > 0.0f) {
        tieDelay -= dt;
        // A count landing on exactly 0 has run out too.
        if (tieDelay <= 0.0f) {
            // Cleared before the rope lookup, so a lookup that fails is not tried again on the
            // next frame.
            tieDelay = 0.0f;
            player = holdPlayer;
            xBase* found = zSceneFindObject(asset->rope.Get());
            // The record's id may name some other kind of object, so the type is checked before
            // the cast.
            if (!xBaseIsA(found, zDragRope::kTypeIndex)) return;
            auto* rope = static_cast<zDragRope*>(found);
            if (!FirstPlayerHoldsRope()) {
                rope->GiveToPlayers();
            } else {
                rope->TieAt(RopeTiePost(asset));
            }
        }
    }
    // The icon shows only while no eligible player has been counted since the last step and no
    // start is under way.
    iconEnabled = numPlayersIn == 0 && !starting;
    UpdateIcons(dt);
    // Cleared after use so that the next step sees only fresh checks; otherwise the icon would
    // stay hidden after the player left.
    numPlayersIn = 0;
}
