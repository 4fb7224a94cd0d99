// The biplane's table of 22 actions: its ground, fly-cheat and custom-animation shells, its
// fly-and-shoot and crash actions and the engine-level actions it keeps.
#include "Engine/Game/zBiplanePlayer.h"
#include "Engine/Game/zBiplanePlayerFallToDeath.h"
#include "Engine/Game/zBiplanePlayerGroundActions.h"
#include "Engine/Game/zCommonPlayerActionDefeat.h"
#include "Engine/Game/zCommonPlayerActionHit.h"
#include "Engine/Game/zCommonPlayerActionHitLaunch.h"
#include "Engine/Game/zCommonPlayerActionLocomotion.h"
#include "Engine/Game/zCommonPlayerActionSpecial.h"
#include "Engine/Game/zCommonPlayerActionTriggered.h"
#include "Engine/Game/zPlayerActionPending.h"

#include <iterator>

namespace {

// The ids in the order the actions are made. Each id once, so every entry is filled.
constexpr uint8_t kBiplaneActionOrder[kBiplaneActionCount] = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x0E, 0x07, 0x08, 0x09,
    0x0B, 0x0C, 0x0D, 0x0F, 0x10, 0x11, 0x12, 0x0A, 0x13, 0x14, 0x15,
};

// Runs at compile time. The list has exactly kBiplaneActionCount entries, so if each is in range
// and none repeats, every id from 0 up is present. Leaving one out fails too: the missing entry is
// filled with 0, which then repeats the first id.
constexpr bool BiplaneOrderFillsTable() {
    bool seen[kBiplaneActionCount] = {};
    for (uint8_t id : kBiplaneActionOrder) {
        // The range test must come first, since seen has no element for an id of
        // kBiplaneActionCount or more.
        if (id >= kBiplaneActionCount || seen[id]) return false;
        seen[id] = true;
    }
    return true;
}
static_assert(BiplaneOrderFillsTable(), "every id of the table is made exactly once");

// Maps an id to a new action object. An id without a case gives null, which InitActions skips
// silently, and the check on the order list does not notice that. A new id therefore needs a case
// here as well as a place in the list.
zPlayerAction* BiplaneNewActionOfId(uint32_t id) {
    switch (id) {
    case zCommonActionID::Idle: return zPlayerActionNew<zBiplanePlayerIdle>();
    case zCommonActionID::Walk: return zPlayerActionNew<zBiplanePlayerWalk>();
    case zCommonActionID::Run: return zPlayerActionNew<zBiplanePlayerRun>();
    case zCommonActionID::Jump: return zPlayerActionNew<zBiplanePlayerJump>();
    case zCommonActionID::Fall: return zPlayerActionNew<zBiplanePlayerFall>();
    case zCommonActionID::Land: return zPlayerActionNew<zBiplanePlayerLand>();
    case zCommonActionID::Ledge: return zPlayerActionNew<zBiplanePlayerLedge>();
    // The two ids from zBiplanePlayerNS share this switch with the common ids, so they must differ
    // from all of those or the duplicate case will not compile.
    case zBiplanePlayerNS::kFlyAndShootAction: return zPlayerActionNew<zBiplanePlayerFlyAndShoot>();
    case zBiplanePlayerNS::kCrashAction: return zPlayerActionNew<zBiplanePlayerFallToDeath>();
    case zCommonActionID::SkidStop: return zPlayerActionNew<zPlayerSkidStop>();
    case zCommonActionID::Slip: return zPlayerActionNew<zPlayerSlip>();
    // The common fall to death keeps its own entry beside the biplane's crash action above; the
    // two are separate ids with separate classes.
    case zCommonActionID::FallToDeath: return zPlayerActionNew<zPlayerFallToDeath>();
    case zCommonActionID::Triggered: return zPlayerActionNew<zPlayerTriggered>();
    case zCommonActionID::Dash: return zPlayerActionNew<zCommonPlayerDash>();
    case zCommonActionID::MGWin: return zPlayerActionNew<zPlayerMGWin>();
    case zCommonActionID::MGLose: return zPlayerActionNew<zPlayerMGLose>();
    case zCommonActionID::Hit: return zPlayerActionNew<zPlayerHit>();
    case zCommonActionID::HitLaunch: return zPlayerActionNew<zPlayerHitLaunch>();
    case zCommonActionID::Defeated: return zPlayerActionNew<zPlayerDefeated>();
    case zCommonActionID::WalkStart: return zPlayerActionNew<zPlayerWalkStart>();
    case zCommonActionID::CustomAnim: return zPlayerActionNew<zBiplanePlayerCustomAnim>();
    case zCommonActionID::Cheat: return zPlayerActionNew<zBiplanePlayerCheat>();
    default: return nullptr;
    }
}

} // namespace

// The manager is sized before anything is added. Actions are then made in list order rather than
// by number: 0x0E is made between 0x06 and 0x07, and 0x0A only after 0x12.
void zBiplanePlayer::InitActions() {
    actionManager.Init(kBiplaneActionCount);
    for (uint8_t id : kBiplaneActionOrder)
        if (zPlayerAction* action = BiplaneNewActionOfId(id)) actionManager.Add(this, action);
}
