// The house's table: 35 slots of which 21 hold an action, made in this order. The ids it leaves
// empty (the ledge, the defeat, the game's shared moves from 0x15 to 0x20) are skipped wherever the
// framework visits the table or another action would lead into them.
#include "Engine/Game/zCommonPlayerActionDefeat.h"
#include "Engine/Game/zCommonPlayerActionHit.h"
#include "Engine/Game/zCommonPlayerActionHitLaunch.h"
#include "Engine/Game/zCommonPlayerActionLocomotion.h"
#include "Engine/Game/zCommonPlayerActionSpecial.h"
#include "Engine/Game/zCommonPlayerActionTriggered.h"
#include "Engine/Game/zCommonPlayerActionCustomAnim.h"
#include "Engine/Game/zHousePlayer.h"
#include "Engine/Game/zHousePlayerActions.h"
#include "Engine/Game/zPlayerActionPending.h"
#include "Engine/Game/zVYRNPlayerActionFainted.h"
#include "Engine/Game/zVYRNPlayerActionMelee.h"
#include "Engine/Game/zVYRNPlayerActionPushPull.h"

namespace {

// The order of creation is not numeric: 0x0E comes before 0x07, and 0x0A is next to last. A new
// action needs its id here and a case in HouseNewActionOfId; an id without a case yields null and
// is passed over by InitActions.
constexpr uint8_t kHouseActionOrder[] = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x0E, 0x07, 0x08, 0x14, 0x0B, 0x0C, 0x21, 0x22, 0x0F, 0x10, 0x11, 0x12, 0x0A, 0x13,
};

// Evaluated by the compiler for the static_assert below, so a bad list stops the build. An id
// passes when it is under 0x23 and has not come up before: 0x22 fits the last slot, while 0x23 or
// a second 0x07 fails.
constexpr bool HouseOrderFitsTable() {
    bool seen[kHouseActionCount] = {};
    for (uint8_t id : kHouseActionOrder) {
        // The range test comes first so that seen is not indexed past its end.
        if (id >= kHouseActionCount || seen[id]) return false;
        seen[id] = true;
    }
    return true;
}
static_assert(HouseOrderFitsTable(), "every id of the house's actions is in its table once");

// Moves that have a house class get that class; the others use the shared player classes as they
// are. The caller must test the result, since an id without a case gives null.
zPlayerAction* HouseNewActionOfId(uint32_t id) {
    switch (id) {
    case zCommonActionID::Idle: return zPlayerActionNew<zHousePlayerIdle>();
    case zCommonActionID::SkidStop: return zPlayerActionNew<zPlayerSkidStop>();
    case zCommonActionID::Walk: return zPlayerActionNew<zHousePlayerWalk>();
    case zCommonActionID::Run: return zPlayerActionNew<zHousePlayerRun>();
    case zCommonActionID::Slip: return zPlayerActionNew<zPlayerSlip>();
    case zCommonActionID::Jump: return zPlayerActionNew<zHousePlayerJump>();
    case zCommonActionID::Fall: return zPlayerActionNew<zHousePlayerFall>();
    case zCommonActionID::FallToDeath: return zPlayerActionNew<zPlayerFallToDeath>();
    case zCommonActionID::Land: return zPlayerActionNew<zPlayerLandVYRN>();
    case zCommonActionID::Triggered: return zPlayerActionNew<zPlayerTriggered>();
    case zVYRNActionID::Melee: return zPlayerActionNew<zPlayerMelee>();
    case zCommonActionID::Hit: return zPlayerActionNew<zPlayerHit>();
    case zCommonActionID::HitLaunch: return zPlayerActionNew<zPlayerHitLaunch>();
    case zVYRNActionID::Fainted: return zPlayerActionNew<zPlayerFainted>();
    case zVYRNActionID::PushPull: return zPlayerActionNew<zPlayerPushPull>();
    case zCommonActionID::Dash: return zPlayerActionNew<zCommonPlayerDash>();
    case zCommonActionID::WalkStart: return zPlayerActionNew<zPlayerWalkStartVYRN>();
    case zCommonActionID::MGWin: return zPlayerActionNew<zPlayerMGWin>();
    case zCommonActionID::MGLose: return zPlayerActionNew<zPlayerMGLose>();
    case zCommonActionID::CustomAnim: return zPlayerActionNew<zPlayerCustomAnim>();
    case zCommonActionID::Cheat: return zPlayerActionNew<zPlayerCheat>();
    default: return nullptr;
    }
}

} // namespace

// The manager is given its 35 slots before the first Add. Add receives the action but not its id,
// so the loop variable decides just which action is made and when.
void zHousePlayer::InitActions() {
    actionManager.Init(kHouseActionCount);
    for (uint8_t id : kHouseActionOrder)
        if (zPlayerAction* action = HouseNewActionOfId(id)) actionManager.Add(this, action);
}
