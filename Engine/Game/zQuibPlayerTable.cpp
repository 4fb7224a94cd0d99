// The bird's table of 43 actions: every id holds its own action, the bird's, the game-level or the
// engine-level one of that id, or the device action that a device starts.
#include "Engine/Game/zCommonPlayerActionDefeat.h"
#include "Engine/Game/zCommonPlayerActionLocomotion.h"
#include "Engine/Game/zCommonPlayerActionCustomAnim.h"
#include "Engine/Game/zCommonPlayerActionSpecial.h"
#include "Engine/Game/zCommonPlayerActionTriggered.h"
#include "Engine/Game/zPlayerActionPending.h"
#include "Engine/Game/zVYRNPlayerActionDevices.h"
#include "Engine/Game/zQuibPlayer.h"
#include "Engine/Game/zQuibPlayerActions.h"
#include "Engine/Game/zQuibPlayerDangle.h"
#include "Engine/Game/zQuibPlayerSpringboard.h"
#include "Engine/Game/zVYRNPlayerActionFainted.h"
#include "Engine/Game/zVYRNPlayerActionHit.h"
#include "Engine/Game/zVYRNPlayerActionHitLaunch.h"
#include "Engine/Game/zVYRNPlayerActionLedge.h"
#include "Engine/Game/zVYRNPlayerActionMelee.h"
#include "Engine/Game/zVYRNPlayerActionSlide.h"
#include "Engine/Game/zVYRNPlayerActionStepUp.h"
#include "Engine/Game/zVYRNPlayerActionSwim.h"

namespace {

// The ids in the order its actions are made, each once, so every entry is filled.
constexpr uint8_t kQuibActionOrder[kQuibActionCount] = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x26, 0x06, 0x0E, 0x07, 0x08, 0x09, 0x14, 0x0B, 0x0C, 0x0D, 0x21, 0x22, 0x0F, 0x10, 0x11, 0x12,
    0x0A, 0x15, 0x1A, 0x16, 0x28, 0x1E, 0x1D, 0x29, 0x20, 0x23, 0x1F, 0x1B, 0x19, 0x24, 0x2A, 0x18, 0x1C, 0x17, 0x25, 0x27, 0x13,
};

// Proves that the order array is a permutation of the ids. It has kQuibActionCount entries, so if
// each one is in range and none repeats, no id can be left out. An initializer that is too short
// is caught as well: C++ fills the missing tail with 0x00, so dropping the final 0x13 would leave
// a second 0x00 and the check would return false.
constexpr bool QuibOrderFillsTable() {
    bool seen[kQuibActionCount] = {};
    for (uint8_t id : kQuibActionOrder) {
        // The range test has to come first, because it keeps an id past the end from indexing
        // seen, which a constant expression may not do.
        if (id >= kQuibActionCount || seen[id]) return false;
        seen[id] = true;
    }
    return true;
}
// This covers the ids only, not the switch below. A new action needs a larger kQuibActionCount, an
// entry in the array and, unless it is a device action, a case in QuibNewActionOfId.
static_assert(QuibOrderFillsTable(), "every id of the table is made exactly once");

// The bird's ledge and melee are the game-level ones: it neither sets up a ledge of its own nor
// sounds a swish on the remote; its attack rows come from its init.
zPlayerAction* QuibNewActionOfId(uint32_t id) {
    // Ids from the common, VYRN and bird sets share this one switch, so they must all have
    // different values; two names for the same number would not compile.
    switch (id) {
    case zCommonActionID::Idle: return zPlayerActionNew<zQuibPlayerIdle>();
    case zCommonActionID::SkidStop: return zPlayerActionNew<zPlayerSkidStop>();
    case zCommonActionID::Walk: return zPlayerActionNew<zQuibPlayerWalk>();
    case zCommonActionID::Run: return zPlayerActionNew<zQuibPlayerRun>();
    case zCommonActionID::Slip: return zPlayerActionNew<zPlayerSlip>();
    case zCommonActionID::Jump: return zPlayerActionNew<zQuibPlayerJump>();
    case zVYRNActionID::AIJump: return zPlayerActionNew<zQuibPlayerAIJump>();
    case zCommonActionID::Fall: return zPlayerActionNew<zQuibPlayerFall>();
    case zCommonActionID::FallToDeath: return zPlayerActionNew<zPlayerFallToDeath>();
    case zCommonActionID::Land: return zPlayerActionNew<zPlayerLandVYRN>();
    case zCommonActionID::Triggered: return zPlayerActionNew<zPlayerTriggered>();
    case zCommonActionID::CustomAnim: return zPlayerActionNew<zPlayerCustomAnim>();
    case zCommonActionID::Dash: return zPlayerActionNew<zCommonPlayerDash>();
    case zCommonActionID::MGWin: return zPlayerActionNew<zPlayerMGWin>();
    case zCommonActionID::MGLose: return zPlayerActionNew<zPlayerMGLose>();
    case zCommonActionID::Cheat: return zPlayerActionNew<zPlayerCheat>();
    case zCommonActionID::Ledge: return zPlayerActionNew<zPlayerLedgeVYRN>();
    case zVYRNActionID::Melee: return zPlayerActionNew<zPlayerMelee>();
    case zCommonActionID::Hit: return zPlayerActionNew<zVYRNPlayerHit>();
    case zCommonActionID::HitLaunch: return zPlayerActionNew<zVYRNPlayerHitLaunch>();
    case zCommonActionID::Defeated: return zPlayerActionNew<zPlayerDefeated>();
    case zVYRNActionID::Fainted: return zPlayerActionNew<zPlayerFainted>();
    case zCommonActionID::WalkStart: return zPlayerActionNew<zPlayerWalkStartVYRN>();
    case zVYRNActionID::Swim: return zPlayerActionNew<zPlayerSwim>();
    case zVYRNActionID::Slide: return zPlayerActionNew<zPlayerSlide>();
    case zQuibActionID::Springboard: return zPlayerActionNew<zQuibPlayerSpringboard>();
    case zQuibActionID::Dangle: return zPlayerActionNew<zQuibPlayerDangle>();
    case zQuibActionID::Unsummon: return zPlayerActionNew<zQuibPlayerUnsummon>();
    case zVYRNActionID::StepUp: return zPlayerActionNew<zPlayerStepUp>();
    default:
        // Device actions have no case of their own and are made here from their id. An id that is
        // neither listed above nor a device action gives null, which InitActions skips.
        return zVYRNIsDeviceAction(id) ? zVYRNDeviceActionNew(id) : nullptr;
    }
}

} // namespace

// Walks the order array rather than counting up, so the actions are added in its sequence: 0x26,
// for example, goes in between 0x05 and 0x06.
void zQuibPlayer::InitActions() {
    // The manager is given the table's size before the first Add.
    actionManager.Init(kQuibActionCount);
    for (uint8_t id : kQuibActionOrder)
        if (zPlayerAction* action = QuibNewActionOfId(id)) actionManager.Add(this, action);
}
