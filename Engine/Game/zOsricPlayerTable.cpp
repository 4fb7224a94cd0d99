// The old man's table of 56 actions: every id holds its own action, his, the humans', the game-level
// or the engine-level one of that id, or the device action that a device starts.
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zCommonPlayerActionDefeat.h"
#include "Engine/Game/zCommonPlayerActionLocomotion.h"
#include "Engine/Game/zCommonPlayerActionCustomAnim.h"
#include "Engine/Game/zCommonPlayerActionSpecial.h"
#include "Engine/Game/zCommonPlayerActionTriggered.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zOsricPlayerActionAir.h"
#include "Engine/Game/zOsricPlayerActionBalloon.h"
#include "Engine/Game/zOsricPlayerActionCaneBug.h"
#include "Engine/Game/zOsricPlayerActionGadgets.h"
#include "Engine/Game/zOsricPlayerActionHit.h"
#include "Engine/Game/zOsricPlayerActionIdle.h"
#include "Engine/Game/zOsricPlayerActionLocomotion.h"
#include "Engine/Game/zOsricPlayerActionEntries.h"
#include "Engine/Game/zOsricPlayerActionMelee.h"
#include "Engine/Game/zOsricPlayerLedgeHoist.h"
#include "Engine/Game/zOsricPlayerPry.h"
#include "Engine/Game/zOsricPlayerActionSwing.h"
#include "Engine/Game/zOsricPlayerJoryRope.h"
#include "Engine/Game/zPlayerActionPending.h"
#include "Engine/Game/zVYRNPlayerActionDevices.h"
#include "Engine/Game/zVYRNHumanPlayerActionRopeTie.h"
#include "Engine/Game/zVYRNHumanPlayerActionVineSwing.h"
#include "Engine/Game/zVYRNPlayerActionFainted.h"
#include "Engine/Game/zVYRNPlayerActionSlide.h"
#include "Engine/Game/zVYRNPlayerActionLedge.h"
#include "Engine/Game/zVYRNHumanPlayerActionCombat.h"
#include "Engine/Game/zVYRNHumanPlayerActionFakeFight.h"
#include "Engine/Game/zVYRNHumanPlayerActionHit.h"
#include "Engine/Game/zVYRNHumanPlayerActionIDs.h"
#include "Engine/Game/zVYRNPlayerActionLocomotion.h"
#include "Engine/Game/zVYRNPlayerActionSwim.h"
#include "Engine/Game/zVYRNPlayerActionStepUp.h"

#include <iterator>
#include <span>

namespace {

// The ids in the order his actions are made; the human base adds the last four (the vine swing,
// block, taunt and spider struggle). Each id once, so every entry is filled.
constexpr uint8_t kOsricHumanBaseIds[] = {0x29, 0x2A, 0x2B, 0x2D};
// The length is the table's count less the base's four ids: 56 - 4 = 52. Too many ids do not
// compile, and too few leave zeros at the end, which the check below rejects as repeats of 0x00.
// InitActions adds the actions in this order and not by number: 0x26, for instance, comes between
// 0x05 and 0x06.
constexpr uint8_t kOsricActionOrder[kOsricActionCount - std::size(kOsricHumanBaseIds)] = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x26, 0x06, 0x0E, 0x07, 0x08, 0x09, 0x14, 0x0B, 0x0C, 0x0D, 0x21, 0x22, 0x0F,
    0x10, 0x11, 0x12, 0x2F, 0x30, 0x31, 0x32, 0x0A, 0x15, 0x1A, 0x16, 0x28, 0x17, 0x1C, 0x1D, 0x1E, 0x25, 0x33, 0x20,
    0x34, 0x23, 0x35, 0x1F, 0x1B, 0x18, 0x19, 0x36, 0x37, 0x24, 0x2E, 0x27, 0x2C, 0x13,
};

// Both lists are marked in one shared array, so an id that stands in each of them is caught as
// well as a repeat within one. The base's list is used here only for its length and this check;
// nothing passes it to the base, so it must be kept in step with what the base adds.
constexpr bool OsricOrderFillsTable() {
    bool seen[kOsricActionCount] = {};
    for (const auto& ids : {std::span<const uint8_t>(kOsricActionOrder), std::span<const uint8_t>(kOsricHumanBaseIds)})
        for (uint8_t id : ids) {
            // The range is tested first, so seen is not indexed past its end: with 56 entries 0x37
            // is the last id allowed and 0x38 fails.
            if (id >= kOsricActionCount || seen[id]) return false;
            seen[id] = true;
        }
    // With no repeats, none out of range and as many ids as entries, every entry must have been
    // marked, so seen needs no second pass.
    return true;
}
// A bad list stops the build. This covers the ids only; which class each one gets is decided in
// OsricNewActionOfId.
static_assert(OsricOrderFillsTable(), "every id of the table is made exactly once");

// Gives a new action for the id, or null when it has no case and is no device action. The labels
// come from several id sets that share one number range; two with the same value would not
// compile.
zPlayerAction* OsricNewActionOfId(uint32_t id) {
    switch (id) {
    case zCommonActionID::Idle: return zPlayerActionNew<zOsricPlayerIdle>();
    case zCommonActionID::SkidStop: return zPlayerActionNew<zPlayerSkidStop>();
    case zCommonActionID::Walk: return zPlayerActionNew<zOsricPlayerWalk>();
    case zCommonActionID::Run: return zPlayerActionNew<zOsricPlayerRun>();
    case zCommonActionID::Slip: return zPlayerActionNew<zPlayerSlip>();
    case zCommonActionID::Jump: return zPlayerActionNew<zOsricPlayerJump>();
    case zVYRNActionID::AIJump: return zPlayerActionNew<zOsricPlayerAIJump>();
    case zCommonActionID::Fall: return zPlayerActionNew<zOsricPlayerFall>();
    case zCommonActionID::Land: return zPlayerActionNew<zOsricPlayerLand>();
    case zCommonActionID::WalkStart: return zPlayerActionNew<zPlayerWalkStartVYRN>();
    case zCommonActionID::Hit: return zPlayerActionNew<zOsricPlayerHit>();
    case zCommonActionID::HitLaunch: return zPlayerActionNew<zVYRNHumanPlayerHitLaunch>();
    case zCommonActionID::Triggered: return zPlayerActionNew<zPlayerTriggered>();
    case zCommonActionID::CustomAnim: return zPlayerActionNew<zPlayerCustomAnim>();
    case zCommonActionID::Dash: return zPlayerActionNew<zCommonPlayerDash>();
    case zCommonActionID::MGWin: return zPlayerActionNew<zPlayerMGWin>();
    case zCommonActionID::MGLose: return zPlayerActionNew<zPlayerMGLose>();
    case zCommonActionID::Cheat: return zPlayerActionNew<zPlayerCheat>();
    case zCommonActionID::Ledge: return zPlayerActionNew<zPlayerLedgeVYRN>();
    case zCommonActionID::Defeated: return zPlayerActionNew<zPlayerDefeated>();
    case zCommonActionID::FallToDeath: return zPlayerActionNew<zPlayerFallToDeath>();
    case zVYRNActionID::Melee: return zPlayerActionNew<zOsricPlayerMelee>();
    case zOsricActionID::LedgeHoist: return zPlayerActionNew<zOsricPlayerLedgeHoist>();
    case zOsricActionID::CaneBug: return zPlayerActionNew<zOsricPlayerCaneBug>();
    case zOsricActionID::BlowBalloon: return zPlayerActionNew<zOsricPlayer_BlowBalloon>();
    case zOsricActionID::HearingAid: return zPlayerActionNew<zOsricPlayerHearingAid>();
    case zOsricActionID::HeliumTank: return zPlayerActionNew<zOsricPlayerHeliumTank>();
    case zOsricActionID::JorySwing: return zPlayerActionNew<zOsricPlayerJorySwing>();
    case zOsricActionID::QuibSwing: return zPlayerActionNew<zOsricPlayerQuibSwing>();
    case zVYRNActionID::Fainted: return zPlayerActionNew<zPlayerFainted>();
    case zVYRNActionID::Slide: return zPlayerActionNew<zPlayerSlide>();
    case zVYRNActionID::Swim: return zPlayerActionNew<zPlayerSwim>();
    case zVYRNActionID::StepUp: return zPlayerActionNew<zPlayerStepUp>();
    case zVYRNHumanPlayer_RopeTie::kActionID: return zPlayerActionNew<zVYRNHumanPlayer_RopeTie>();
    case zVYRNHumanActionID::CombatFinisher: return zPlayerActionNew<zVYRNHumanPlayerCombatFinisher>();
    case zVYRNHumanActionID::AIFakeFightDog: return zPlayerActionNew<zVYRNHumanPlayerAIFakeFightDog>();
    case zOsricPlayerPry::kActionID: return zPlayerActionNew<zOsricPlayerPry>();
    case zOsricPlayerJoryRope::kActionID: return zPlayerActionNew<zOsricPlayerJoryRope>();
    default:
        // A device action needs no case of its own; adding one above for its id would take the
        // place of the device's version.
        return zVYRNIsDeviceAction(id) ? zVYRNDeviceActionNew(id) : nullptr;
    }
}

} // namespace

// Init gets the size before the first Add, then his own 52 ids follow and the base class comes
// last. An id for which no action is made is skipped, so a new id in the order list also needs a
// case in the switch or a device action.
void zOsricPlayer::InitActions() {
    actionManager.Init(kOsricActionCount);
    for (uint8_t id : kOsricActionOrder)
        if (zPlayerAction* action = OsricNewActionOfId(id)) actionManager.Add(this, action);
    zVYRNHumanPlayer::InitActions();
}

// The cast holds because the switch makes a zOsricPlayerIdle for the Idle id; another class there
// needs a matching change here. With no idle in the table the call does nothing. The number must
// already be a value of IdleType, as it is converted as it stands.
void zOsricPlayer::SelectIdleVariants(int idleType) {
    // His table holds his own idle at its id.
    if (zPlayerAction* idle = actionManager.GetAction(zCommonActionID::Idle))
        static_cast<zOsricPlayerIdle*>(idle)->SelectIdleVariants(static_cast<zPlayerIdleVYRN::IdleType>(idleType));
}
