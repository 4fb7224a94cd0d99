// The game-level player's events: switching, friendly fire, water, the respawn height and ring,
// switch lock, the mount, collision, the party's maximum health and the shadow under water. Each
// handled event goes on to the engine-level character, except the maximum-health one and those a
// story moment keeps from a human-driven player.
#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zStoryMoment.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Schema/EventAny.h"
#include "Source/Engine/World/xOGModel.h"

namespace {

constexpr uint32_t kEventFriendlyFireOn = 0x00151F22, kEventFriendlyFireOff = 0x63D89EA5;
constexpr uint32_t kEventWaterOn = 0x4DFF25EA, kEventWaterOff = 0xDFA55FDF;
constexpr uint32_t kEventSetRespawnHeight = 0x1C771813, kEventDefaultRespawnHeight = 0xD728A60E;
constexpr uint32_t kEventSwitchLock = 0x40130E5A, kEventSwitchUnlock = 0xC9C0543C;
constexpr uint32_t kEventGoodPosLock = 0x2866C3F6, kEventGoodPosUnlock = 0x18351F8B;
constexpr uint32_t kEventGoodPosAdditionOn = 0x297A0319, kEventGoodPosAdditionOff = 0x41662230;
constexpr uint32_t kEventGoodPosSubtractionOn = 0x28ACF5FE, kEventGoodPosSubtractionOff = 0xFF49C08C;
constexpr uint32_t kEventRespawnAtObject = 0x279764BA;
constexpr uint32_t kEventSetMaximumHealth = 0x4CCD7CE1;
constexpr uint32_t kEventEnterWater = 0x41FD5975, kEventLeaveWater = 0x0F02775E;
constexpr uint32_t kEventLoseBadges = 0xFE6EF12E;
// Events a story moment keeps from a human-driven player.
constexpr uint32_t kStoryGuardedEvents[] = {0xEFF8C154, 0x50EDF701, 0x5156FF3B};
// The switcher's kinds of caller.
constexpr int kSwitchKinds = 10;

// Reads without a check, so callers test for missing parameters first.
float FloatParam(const Zozu::EventAny* params) { return static_cast<const Zozu::EventActionOneFloat*>(params)->param0.Get(); }

// Only tells whether the event is on the list; HandleEvent adds the conditions that a story moment
// is active and the player is not AI.
bool StoryGuarded(unsigned int event) {
    for (uint32_t guarded : kStoryGuardedEvents)
        if (event == guarded) return true;
    return false;
}

} // namespace

bool zVYRNPlayer::CanSwitchPlayer() const { return !zStoryMoment::Active() && zCommonPlayer::CanSwitchPlayer(); }

bool zVYRNPlayer::CanJoinDrop() { return !zStoryMoment::Active() && zCommonPlayer::CanJoinDrop(); }

// The two calls work as a pair: entering saves each renderable's shadow flags before clearing
// them, and leaving puts the saved flags back.
void zVYRNPlayer::SetWaterShadows(bool inWater) {
    if (!ogModel || !ogModel->mModelArt.HasModel()) return;
    Graphics::Model& model = ogModel->mModelArt.model;
    for (int i = 0; i < model.GetRenderableCount(); ++i) {
        Graphics::Renderable3D& r = model.GetRenderable(i);
        if (inWater) {
            r.previousProjectShadowFlags = r.projectShadowFlags;
            r.projectShadowFlags = 0;
        } else {
            r.projectShadowFlags = r.previousProjectShadowFlags;
        }
    }
}

void zVYRNPlayer::HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params) {
    // Returns before the switch, so a guarded event changes nothing here and does not reach the
    // engine-level character either.
    if (StoryGuarded(event) && zStoryMoment::Active() && !IsAI()) return;
    switch (event) {
    case kEventFriendlyFireOn: friendlyFire = true; break;
    case kEventFriendlyFireOff: friendlyFire = false; break;
    case kEventWaterOn: waterSwitch = true; break;
    case kEventWaterOff: waterSwitch = false; break;
    case kEventSetRespawnHeight:
        // With missing parameters the height keeps its value, but the event is still passed on
        // below.
        if (!zEntEventParamsMissing("player", this, event, params)) respawnHeight = FloatParam(params);
        break;
    case kEventDefaultRespawnHeight: respawnHeight = kDefaultRespawnHeight; break;
    // Besides its use for switching, this flag hides the off-screen locator in
    // UpdateOffScreenImage.
    case kEventSwitchLock: switchLock = true; break;
    case kEventSwitchUnlock: switchLock = false; break;
    // While set, the interval timer in GoodPosUpdate stands still, so a timer still running never
    // reaches zero and no new position is stored.
    case kEventGoodPosLock: goodPosLock = true; break;
    case kEventGoodPosUnlock: goodPosLock = false; break;
    // Lets GoodPosUpdate accept any entity underfoot, not only objects of the safe ground type.
    case kEventGoodPosAdditionOn: goodPosAddition = true; break;
    case kEventGoodPosAdditionOff: goodPosAddition = false; break;
    // Stops recording altogether. GoodPosUpdate tests it before the ground, so it wins over the
    // addition flag.
    case kEventGoodPosSubtractionOn: goodPosSubtraction = true; break;
    case kEventGoodPosSubtractionOff: goodPosSubtraction = false; break;
    case kEventRespawnAtObject: {
        // An object that is not there, or not an entity with a place, leaves the ring as it is.
        if (zEntEventParamsMissing("player", this, event, params)) break;
        const xBase* target = zSceneFindObject(static_cast<const Zozu::EventActionEnt*>(params)->id.Get());
        // The flag must be tested before the cast, because only an entity has a frame to read.
        if (target && (target->baseFlags & kBaseIsEntity)) {
            const xEnt* ent = static_cast<const xEnt*>(target);
            // Every slot takes the object's position, so no older place is left in the ring to
            // fall back on.
            if (ent->frame) GoodPosFill(ent->frame->mat.pos);
        }
        break;
    }
    case kEventLoseBadges:
        // The frame is needed as well as the parameters, because the inventory is given the place
        // where the badge is lost.
        if (!zEntEventParamsMissing("player", this, event, params) && frame)
            inventory.LostBadge(static_cast<const Zozu::EventActionOneInt*>(params)->param0.Get(), frame->mat.pos);
        break;
    case kEventEnterWater: SetWaterShadows(true); break;
    case kEventLeaveWater: SetWaterShadows(false); break;
    case kEventSetMaximumHealth:
        // The party's maximum is set here, not raised as the engine-level character would.
        if (!zEntEventParamsMissing("player", this, event, params)) SetMaximumHitPoints(FloatParam(params));
        // Returning instead of breaking keeps the event from the engine-level character, even when
        // parameters are missing. Setting the maximum also refills the party: with 3 of 5 points,
        // a new maximum of 8 leaves 8 of 8.
        return;
    default:
        // Events without a case above are recognised by the hash of their name; one that matches
        // none of these just passes through.
        if (event == xStrHash("ForceSwitch")) {
            if (zEntEventParamsMissing("player", this, event, params)) break;
            const int kind = static_cast<const Zozu::EventActionOneInt*>(params)->param0.Get();
            // Kinds outside 0 to 9 are ignored. The update runs with a zero time step, so the
            // request itself advances no time.
            if (kind >= 0 && kind < kSwitchKinds) zPlayerSwitcher::Update(0.0f, kind);
        } else if (event == xStrHash("DrivenbyOn")) {
            DriveOn();
        } else if (event == xStrHash("DrivenbyOff")) {
            DriveOff();
        } else if (event == xStrHash("PlayerDeath") || event == xStrHash("DrivenbyDestroy")) {
            // Death and the destruction of the driven object end the same way, with a detach and
            // not the ordinary switch-off.
            DriveDetach();
        } else if (event == xStrHash("CollisionOn")) {
            SetProxyLayer(ePlayerLayer);
        } else if (event == xStrHash("CollisionOff")) {
            // The proxy stays in place and only changes its layer, which CollisionOn sets back to
            // the player layer.
            SetProxyLayer(eNoCollisionLayer);
        }
        break;
    }
    // Every break arrives here, so the player's own state is already updated when the engine-level
    // character sees the event.
    zCommonPlayer::HandleEvent(from, event, params);
}
