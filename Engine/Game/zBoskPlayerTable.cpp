// The dog's table of 44 actions: every id holds its own action, his, the game-level or the
// engine-level one of that id, or the device action that a device starts.
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zBoskPlayer.h"
#include "Engine/Game/zBoskPlayerActions.h"
#include "Engine/Game/zBoskPlayerCrawl.h"
#include "Engine/Game/zBoskPlayerLever.h"
#include "Engine/Game/zBoskPlayerSniff.h"
#include "Engine/Game/zCommonPlayerActionDefeat.h"
#include "Engine/Game/zCommonPlayerActionLocomotion.h"
#include "Engine/Game/zCommonPlayerActionCustomAnim.h"
#include "Engine/Game/zCommonPlayerActionSpecial.h"
#include "Engine/Game/zCommonPlayerActionTriggered.h"
#include "Engine/Game/zPlayerActionPending.h"
#include "Engine/Game/zVYRNPlayerActionDevices.h"
#include "Engine/Game/zVYRNPlayerActionFainted.h"
#include "Engine/Game/zVYRNPlayerActionFall.h"
#include "Engine/Game/zVYRNPlayerActionHit.h"
#include "Engine/Game/zVYRNPlayerActionHitLaunch.h"
#include "Engine/Game/zVYRNPlayerActionIdle.h"
#include "Engine/Game/zVYRNPlayerActionJump.h"
#include "Engine/Game/zVYRNPlayerActionLedge.h"
#include "Engine/Game/zVYRNPlayerActionLocomotion.h"
#include "Engine/Game/zVYRNPlayerActionMelee.h"
#include "Engine/Game/zVYRNPlayerActionSlide.h"
#include "Engine/Game/zVYRNPlayerActionStepUp.h"
#include "Engine/Game/zVYRNPlayerActionSwim.h"

namespace {

// The ids in the order his actions are made, each once, so every entry is filled.
constexpr uint8_t kBoskActionOrder[kBoskActionCount] = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x26, 0x17, 0x06, 0x0E, 0x07, 0x08, 0x09, 0x14, 0x0B,
    0x0C, 0x0D, 0x21, 0x22, 0x0F, 0x10, 0x11, 0x12, 0x0A, 0x15, 0x1A, 0x16, 0x28, 0x29, 0x1D,
    0x20, 0x2A, 0x1E, 0x1C, 0x23, 0x1F, 0x1B, 0x18, 0x19, 0x24, 0x25, 0x2B, 0x27, 0x13,
};

// The array holds exactly kBoskActionCount ids, so if none is out of range and none repeats, each
// id from 0 up must be there. A list with an entry too few is caught as well: the language fills
// the gap with 0x00, which then counts as a repeat of the first entry.
constexpr bool BoskOrderFillsTable() {
    bool seen[kBoskActionCount] = {};
    for (uint8_t id : kBoskActionOrder) {
        // The range test has to come first, because `seen[id]` with an id past the end would read
        // outside the array.
        if (id >= kBoskActionCount || seen[id]) return false;
        seen[id] = true;
    }
    return true;
}
static_assert(BoskOrderFillsTable(), "every id of the table is made exactly once");

// Turns one id into a newly made action. The ids come from the common, the VYRN and the dog's own
// sets and share one switch, so two names with the same value would not compile. Where the dog has
// his own version, as for idle, walk and run, that class stands here in place of a shared one.
zPlayerAction* BoskNewActionOfId(uint32_t id) {
    switch (id) {
    case zCommonActionID::Idle: return zPlayerActionNew<zBoskPlayerIdle>();
    case zCommonActionID::SkidStop: return zPlayerActionNew<zPlayerSkidStop>();
    case zCommonActionID::Walk: return zPlayerActionNew<zBoskPlayerWalk>();
    case zCommonActionID::Run: return zPlayerActionNew<zBoskPlayerRun>();
    case zCommonActionID::Slip: return zPlayerActionNew<zPlayerSlip>();
    case zCommonActionID::Jump: return zPlayerActionNew<zPlayerJumpVYRN>();
    case zVYRNActionID::AIJump: return zPlayerActionNew<zPlayerAIJump>();
    case zCommonActionID::Fall: return zPlayerActionNew<zPlayerFallVYRN>();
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
    case zVYRNActionID::Slide: return zPlayerActionNew<zPlayerSlide>();
    case zVYRNActionID::Swim: return zPlayerActionNew<zPlayerSwim>();
    case zVYRNActionID::StepUp: return zPlayerActionNew<zPlayerStepUp>();
    case zBoskPlayerNS::kActionCrawl: return zPlayerActionNew<zBoskPlayerCrawl>();
    case zBoskPlayerNS::kActionLever: return zPlayerActionNew<zBoskPlayerLever>();
    case zBoskPlayerNS::kActionSniff: return zPlayerActionNew<zBoskPlayerSniff>();
    case zBoskPlayerNS::kActionUnsummon: return zPlayerActionNew<zBoskPlayerUnsummon>();
    default:
        // An id without a case of its own is made here if it belongs to a device. Any other id
        // gives null, which InitActions skips.
        return zVYRNIsDeviceAction(id) ? zVYRNDeviceActionNew(id) : nullptr;
    }
}

} // namespace

// Init gets the table's size before the first Add. The actions are then made in the order of
// kBoskActionOrder, not by number: 0x05 is followed by 0x26 and 0x17, and 0x13 comes last. A new
// action needs both a place in that list and a way to be made in BoskNewActionOfId, and
// kBoskActionCount must grow with it.
void zBoskPlayer::InitActions() {
    actionManager.Init(kBoskActionCount);
    // The static_assert proves that the ids are complete, not that each one yields an action, so
    // the result is still tested before it is added.
    for (uint8_t id : kBoskActionOrder)
        if (zPlayerAction* action = BoskNewActionOfId(id)) actionManager.Add(this, action);
}
