// The boy's table of 69 actions: every id holds its own action, his, the humans', the game-level or
// the engine-level one of that id, or the device action that a device starts.
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zCommonPlayerActionDefeat.h"
#include "Engine/Game/zCommonPlayerActionLocomotion.h"
#include "Engine/Game/zCommonPlayerActionCustomAnim.h"
#include "Engine/Game/zCommonPlayerActionSpecial.h"
#include "Engine/Game/zCommonPlayerActionTriggered.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zJoryPlayerActionCanteen.h"
#include "Engine/Game/zJoryPlayerActionCombat.h"
#include "Engine/Game/zJoryPlayerActionBugle.h"
#include "Engine/Game/zJoryPlayerActionIDs.h"
#include "Engine/Game/zJoryPlayerActionLocomotion.h"
#include "Engine/Game/zJoryPlayerActionNetSwing.h"
#include "Engine/Game/zJoryPlayerActionQuibSwing.h"
#include "Engine/Game/zJoryPlayerActions.h"
#include "Engine/Game/zJoryPlayerCaneUp.h"
#include "Engine/Game/zJoryPlayerDangle.h"
#include "Engine/Game/zJoryPlayerRopeCut.h"
#include "Engine/Game/zJoryPlayerJoryRope.h"
#include "Engine/Game/zJoryPlayerLedgeShimmy.h"
#include "Engine/Game/zPlayerActionPending.h"
#include "Engine/Game/zVYRNPlayerActionDevices.h"
#include "Engine/Game/zVYRNHumanPlayerActionFakeFight.h"
#include "Engine/Game/zVYRNHumanPlayerActionIDs.h"
#include "Engine/Game/zVYRNHumanPlayerActionRopeTie.h"
#include "Engine/Game/zVYRNPlayerActionFainted.h"
#include "Engine/Game/zVYRNPlayerActionLedge.h"
#include "Engine/Game/zVYRNPlayerActionLocomotion.h"
#include "Engine/Game/zVYRNPlayerActionSlide.h"
#include "Engine/Game/zVYRNPlayerActionStepUp.h"
#include "Engine/Game/zVYRNPlayerActionSwim.h"

#include <iterator>
#include <span>

namespace {

// The ids in the order his actions are made; the human base adds the last four (the vine swing,
// block, taunt and spider struggle). Each id once, so every entry is filled.
constexpr uint8_t kJoryHumanBaseIds[] = {0x29, 0x2A, 0x2B, 0x2D};
// This order decides when each action is constructed and added, not which id it gets. The size is
// the table's count less the base's four, 69 - 4 = 65, so an entry too many fails to compile. An
// entry too few leaves a trailing zero, which repeats id 0x00 and is caught by the check below.
constexpr uint8_t kJoryActionOrder[kJoryActionCount - std::size(kJoryHumanBaseIds)] = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x26, 0x06, 0x0E, 0x07, 0x08, 0x09, 0x14, 0x0B, 0x0C, 0x0D, 0x21,
    0x22, 0x0F, 0x10, 0x11, 0x12, 0x2F, 0x30, 0x0A, 0x15, 0x1A, 0x16, 0x28, 0x17, 0x1C, 0x1D, 0x1E, 0x25,
    0x31, 0x20, 0x32, 0x23, 0x33, 0x1F, 0x1B, 0x34, 0x18, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C,
    0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x19, 0x24, 0x44, 0x27, 0x2C, 0x2E, 0x13,
};

// Runs over both lists at compile time and marks each id as it meets it. It only looks for ids out
// of range or repeated, yet that is enough to prove that none is left out: 65 and 4 entries make
// 69, and 69 different ids below 69 must be all of them.
constexpr bool JoryOrderFillsTable() {
    bool seen[kJoryActionCount] = {};
    for (const auto& ids : {std::span<const uint8_t>(kJoryActionOrder), std::span<const uint8_t>(kJoryHumanBaseIds)})
        for (uint8_t id : ids) {
            // The range test has to come first, since it guards the index into seen. An id listed
            // both here and among the human base's four fails as well, because the two lists share
            // one seen array.
            if (id >= kJoryActionCount || seen[id]) return false;
            seen[id] = true;
        }
    return true;
}
// Moving an id from the boy's list to the base's, or back, keeps this true only if the sizes still
// add up to kJoryActionCount. The assertion covers the lists alone; it does not look at whether
// the switch below knows each id.
static_assert(JoryOrderFillsTable(), "every id of the table is made exactly once");

// Maps an id to a new action object of the class the boy uses for it. The order of the cases has
// no effect, as the calling loop takes its order from kJoryActionOrder. A new action needs both
// its id in that list and a case here, unless it is a device action. Without either, this returns
// null and the caller adds nothing for that id.
zPlayerAction* JoryNewActionOfId(uint32_t id) {
    switch (id) {
    case zCommonActionID::Idle: return zPlayerActionNew<zJoryPlayerIdle>();
    case zCommonActionID::SkidStop: return zPlayerActionNew<zPlayerSkidStop>();
    case zCommonActionID::Walk: return zPlayerActionNew<zJoryPlayerWalk>();
    case zCommonActionID::Run: return zPlayerActionNew<zJoryPlayerRun>();
    case zCommonActionID::Slip: return zPlayerActionNew<zPlayerSlip>();
    case zCommonActionID::Jump: return zPlayerActionNew<zJoryPlayerJump>();
    case zVYRNActionID::AIJump: return zPlayerActionNew<zJoryPlayerAIJump>();
    case zCommonActionID::Fall: return zPlayerActionNew<zJoryPlayerFall>();
    case zCommonActionID::Land: return zPlayerActionNew<zJoryPlayerLand>();
    case zCommonActionID::WalkStart: return zPlayerActionNew<zPlayerWalkStartVYRN>();
    case zCommonActionID::Hit: return zPlayerActionNew<zJoryPlayerHit>();
    case zCommonActionID::HitLaunch: return zPlayerActionNew<zJoryPlayerHitLaunch>();
    case zCommonActionID::Triggered: return zPlayerActionNew<zPlayerTriggered>();
    case zCommonActionID::CustomAnim: return zPlayerActionNew<zPlayerCustomAnim>();
    case zCommonActionID::Dash: return zPlayerActionNew<zCommonPlayerDash>();
    case zCommonActionID::MGWin: return zPlayerActionNew<zPlayerMGWin>();
    case zCommonActionID::MGLose: return zPlayerActionNew<zPlayerMGLose>();
    case zCommonActionID::Cheat: return zPlayerActionNew<zPlayerCheat>();
    case zCommonActionID::Ledge: return zPlayerActionNew<zPlayerLedgeVYRN>();
    case zCommonActionID::Defeated: return zPlayerActionNew<zPlayerDefeated>();
    case zCommonActionID::FallToDeath: return zPlayerActionNew<zPlayerFallToDeath>();
    case zVYRNActionID::Fainted: return zPlayerActionNew<zPlayerFainted>();
    case zVYRNActionID::Slide: return zPlayerActionNew<zPlayerSlide>();
    case zVYRNActionID::Swim: return zPlayerActionNew<zPlayerSwim>();
    case zVYRNActionID::StepUp: return zPlayerActionNew<zPlayerStepUp>();
    // Some labels take the id from the action class itself instead of an id namespace. Should two
    // names ever hold the same value, the switch stops compiling, so no case can silently hide
    // another.
    case zVYRNHumanPlayer_RopeTie::kActionID: return zPlayerActionNew<zVYRNHumanPlayer_RopeTie>();
    case zVYRNActionID::Melee: return zPlayerActionNew<zJoryPlayerMelee>();
    case zVYRNHumanActionID::CombatFinisher: return zPlayerActionNew<zJoryPlayerCombatFinisher>();
    case zVYRNHumanActionID::AIFakeFightDog: return zPlayerActionNew<zVYRNHumanPlayerAIFakeFightDog>();
    case zVYRNActionID::LeverLaunch: return zPlayerActionNew<zJoryPlayerLeverLaunch>();
    case zJoryActionID::Dangle: return zPlayerActionNew<zJoryPlayerDangle>();
    case zJoryActionID::CaneUp: return zPlayerActionNew<zJoryPlayerCaneUp>();
    case zJoryPlayerRopeCut::kActionID: return zPlayerActionNew<zJoryPlayerRopeCut>();
    case zJoryActionID::QuibSwing: return zPlayerActionNew<zJoryPlayerQuibSwing>();
    case zJoryActionID::BugleIn: return zPlayerActionNew<zJoryPlayerBugleIn>();
    case zJoryActionID::BugleOut: return zPlayerActionNew<zJoryPlayerBugleOut>();
    case zJoryActionID::BugleIdle: return zPlayerActionNew<zJoryPlayerBugleIdle>();
    case zJoryActionID::BugleWalk: return zPlayerActionNew<zJoryPlayerBugleWalk>();
    case zJoryActionID::BugleJump: return zPlayerActionNew<zJoryPlayerBugleJump>();
    case zJoryActionID::BugleFall: return zPlayerActionNew<zJoryPlayerBugleFall>();
    case zJoryActionID::BugleLand: return zPlayerActionNew<zJoryPlayerBugleLand>();
    case zJoryPlayerJoryRope::kActionID: return zPlayerActionNew<zJoryPlayerJoryRope>();
    case zJoryPlayerLedgeShimmy::kActionID: return zPlayerActionNew<zJoryPlayerLedgeShimmy>();
    case zJoryActionID::Canteen: return zPlayerActionNew<zJoryPlayerCanteen>();
    case zJoryActionID::NetIn: return zPlayerActionNew<zJoryPlayerNetIn>();
    case zJoryActionID::NetOut: return zPlayerActionNew<zJoryPlayerNetOut>();
    case zJoryActionID::NetIdle: return zPlayerActionNew<zJoryPlayerNetIdle>();
    case zJoryActionID::NetRun: return zPlayerActionNew<zJoryPlayerNetRun>();
    case zJoryActionID::NetJump: return zPlayerActionNew<zJoryPlayerNetJump>();
    case zJoryActionID::NetFall: return zPlayerActionNew<zJoryPlayerNetFall>();
    case zJoryActionID::NetLand: return zPlayerActionNew<zJoryPlayerNetLand>();
    case zJoryActionID::NetSwing: return zPlayerActionNew<zJoryPlayerNetSwing>();
    default:
        // Ids without a case of their own are offered to the device actions, which have their own
        // factory. The question is asked first, so that the factory is only called with an id it
        // recognises; other ids give null.
        return zVYRNIsDeviceAction(id) ? zVYRNDeviceActionNew(id) : nullptr;
    }
}

} // namespace

// Builds the boy's action table in three steps whose order matters: the manager is sized for the
// full count, the boy's own actions go in, and then the human base puts in its four.
void zJoryPlayer::InitActions() {
    actionManager.Init(kJoryActionCount);
    // Each action is added with the boy as its player. A null from the factory is skipped, so the
    // manager is never handed one here.
    for (uint8_t id : kJoryActionOrder)
        if (zPlayerAction* action = JoryNewActionOfId(id)) actionManager.Add(this, action);
    // The base call comes last, after the manager has been sized and filled with the 65 ids above;
    // the ids it adds are kept out of kJoryActionOrder so that they are not made twice.
    zVYRNHumanPlayer::InitActions();
}
