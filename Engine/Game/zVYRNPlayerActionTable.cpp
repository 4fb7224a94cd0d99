/*
 * Turns action ids into action objects and fills a player's table with them. The switch covers the
 * actions that need no version of their own per character, and zVYRNInitActionTable walks a list
 * of ids, calls the maker it was given for each, and hands the results to the player's action
 * manager.
 */
#include "Engine/Game/zVYRNPlayerActionTable.h"

#include "Engine/Game/zCommonPlayerActionCustomAnim.h"
#include "Engine/Game/zCommonPlayerActionDefeat.h"
#include "Engine/Game/zCommonPlayerActionLocomotion.h"
#include "Engine/Game/zCommonPlayerActionSpecial.h"
#include "Engine/Game/zCommonPlayerActionTriggered.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerActionPending.h"
#include "Engine/Game/zVYRNPlayerActionDevices.h"
#include "Engine/Game/zVYRNPlayerActionFainted.h"
#include "Engine/Game/zVYRNPlayerActionLedge.h"
#include "Engine/Game/zVYRNPlayerActionLocomotion.h"
#include "Engine/Game/zVYRNPlayerActionSlide.h"
#include "Engine/Game/zVYRNPlayerActionStepUp.h"
#include "Engine/Game/zVYRNPlayerActionSwim.h"

// Each call makes a new object, so two players never share an action made here.
zPlayerAction* zVYRNSharedActionNew(uint32_t id) {
    switch (id) {
    case zCommonActionID::SkidStop: return zPlayerActionNew<zPlayerSkidStop>();
    case zCommonActionID::Slip: return zPlayerActionNew<zPlayerSlip>();
    case zCommonActionID::WalkStart: return zPlayerActionNew<zPlayerWalkStartVYRN>();
    case zCommonActionID::FallToDeath: return zPlayerActionNew<zPlayerFallToDeath>();
    case zCommonActionID::Defeated: return zPlayerActionNew<zPlayerDefeated>();
    case zCommonActionID::Triggered: return zPlayerActionNew<zPlayerTriggered>();
    case zCommonActionID::CustomAnim: return zPlayerActionNew<zPlayerCustomAnim>();
    case zCommonActionID::Dash: return zPlayerActionNew<zCommonPlayerDash>();
    case zCommonActionID::MGWin: return zPlayerActionNew<zPlayerMGWin>();
    case zCommonActionID::MGLose: return zPlayerActionNew<zPlayerMGLose>();
    case zCommonActionID::Cheat: return zPlayerActionNew<zPlayerCheat>();
    case zCommonActionID::Ledge: return zPlayerActionNew<zPlayerLedgeVYRN>();
    case zVYRNActionID::Fainted: return zPlayerActionNew<zPlayerFainted>();
    case zVYRNActionID::Slide: return zPlayerActionNew<zPlayerSlide>();
    case zVYRNActionID::Swim: return zPlayerActionNew<zPlayerSwim>();
    case zVYRNActionID::StepUp: return zPlayerActionNew<zPlayerStepUp>();
    // Device ids are recognised as a group and made elsewhere. For the rest, null tells the caller
    // that the id is not a shared one.
    default: return zVYRNIsDeviceAction(id) ? zVYRNDeviceActionNew(id) : nullptr;
    }
}

void zVYRNInitActionTable(zPlayer* player, std::size_t count, std::span<const uint8_t> order, zVYRNActionMaker make) {
    // The table gets its size before the first action is added.
    player->actionManager.Init(static_cast<uint32_t>(count));
    for (uint8_t id : order)
        if (zPlayerAction* action = make(id)) player->actionManager.Add(player, action);
}
