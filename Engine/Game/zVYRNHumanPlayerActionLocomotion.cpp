/*
 * Extends the game-level movement actions: each table override runs its base class first and then
 * adds entries into the human actions from its own states, picked by a name pattern. One shared
 * function decides by the kind of source which entries are offered. The idle also gains a panic
 * state, and the tests into and out of it ask one shared question about enemies near the player
 * who owns the transition's action.
 */
#include "Engine/Game/zVYRNHumanPlayerActionLocomotion.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Game/zVYRNHumanPlayerActionIDs.h"
#include "Engine/Game/zVYRNPlayer.h"

namespace {

constexpr uint32_t kPanicUserFlags = 0x2000400;
// Set by the animation loader on a state that plays a substitute for an animation it lacks.
constexpr uint32_t kHumanSubstituteFlag = 0x40000000;
constexpr uint32_t kHumanIdleVariantMarks = 0x60000;
// Above the standard entries, so the ragdoll takes over whatever else could start.
constexpr uint16_t kHumanEntryRagdollPriority = 1101;

bool HumanEnemyNear(const xAnimTransition* transition, const xAnimSingle* single) {
    // The destination's action is asked first; the state being left serves only when the
    // transition gives none. With neither, the answer is false, as if no enemy were near.
    zVYRNPlayerAction* action = transition ? zVYRNPlayerAction::DestinationVYRNAction(transition) : nullptr;
    if (!action && single) action = zVYRNPlayerAction::SourceVYRNAction(single);
    if (!action) return false;
    const zVYRNPlayer* p = action->Player();
    return zVyrnCombat::GetClosestLiveEnemy(p, zVYRNHumanPlayer_Idle::kPanicRange) ||
           zVyrnCombat::GetClosestLiveNonDogEnemy(p, zVYRNHumanPlayer_Idle::kPanicRange);
}

} // namespace

// The three conditions overlap on purpose. Ground gets its six actions and the ragdoll, Airborne
// the vine swing and the ragdoll, AIAirborne the vine swing alone, and Landing matches neither of
// the first two and gets just the ragdoll. A new kind would be given the ragdoll unless it is
// excluded here.
void zVYRNHumanPlayerActionsEntries(zPlayerActionManager* manager, xAnimTable* table, const char* source, zVYRNHumanEntrySource kind) {
    using namespace zVYRNHumanActionID;
    if (kind == zVYRNHumanEntrySource::Ground)
        for (uint32_t id : {RopeTie, CombatBlock, CombatTaunt, CombatFinisher, SpiderAttached, AIFakeFightDog})
            manager->AddStandardTransitionsTo(id, table, source);
    if (kind == zVYRNHumanEntrySource::Airborne || kind == zVYRNHumanEntrySource::AIAirborne)
        manager->AddStandardTransitionsTo(VineSwing, table, source);
    if (kind != zVYRNHumanEntrySource::AIAirborne)
        manager->AddTransitionsTo(zVYRNActionID::RagdollFall, table, source, nullptr, nullptr, kHumanEntryRagdollPriority, kActionStandardBlend, 0, 0,
                                  zPlayerAction::DefaultAction);
}

void zVYRNHumanPlayer_Idle::AddStates(xAnimTable* table) {
    zPlayerIdleVYRN::AddStates(table);
    NewState(table, "IdlePanic01", AnimState_EndLoop, kPanicUserFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, anPanicBeforeEnter, nullptr,
             nullptr, nullptr, 0);
}

void zVYRNHumanPlayer_Idle::AddInternalTransitions(xAnimTable* table) {
    zPlayerIdleVYRN::AddInternalTransitions(table);
    zPlayerActionNewInternalTransition(table, "Idle01 IdleExtra#", "IdlePanic01", anPanicCheck, nullptr, 0);
    // Moving off leads straight to the move start, without passing through Idle01 first.
    zPlayerActionNewInternalTransition(table, "IdlePanic01", "IdleMoveStart01", anMoveCheck, nullptr, 0);
    zPlayerActionNewInternalTransition(table, "IdlePanic01", "Idle01", anStopPanicCheck, nullptr, 0);
}

void zVYRNHumanPlayer_Idle::AddActionTransitions(xAnimTable* table) {
    zPlayerIdleVYRN::AddActionTransitions(table);
    // The pattern also covers IdlePanic01, so a panicking human can start the same actions as a
    // calm one.
    zVYRNHumanPlayerActionsEntries(manager, table, "Idle*", zVYRNHumanEntrySource::Ground);
}

void zVYRNHumanPlayer_Idle::ClearExtraIdleData() {
    for (ExtraIdleTableEntry& entry : extraIdleTable)
        for (int32_t i = 0; i < entry.numVariants; ++i) {
            // Variants may be null. The mask removes two bits of UserData and keeps the rest, so
            // 0x60003 becomes 0x3. A state playing a substitute keeps its marks.
            xAnimState* variant = entry.variants[i];
            if (variant && !(variant->UserFlags & kHumanSubstituteFlag)) variant->UserData &= ~kHumanIdleVariantMarks;
        }
}

uint32_t zVYRNHumanPlayer_Idle::anPanicCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    return HumanEnemyNear(transition, single);
}

uint32_t zVYRNHumanPlayer_Idle::anStopPanicCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    // The destination action is required here as well, because HumanEnemyNear also answers false
    // when it finds no action, and its negation alone would then end the panic.
    return transition && zVYRNPlayerAction::DestinationVYRNAction(transition) && !HumanEnemyNear(transition, single);
}

void zVYRNHumanPlayer_Idle::anPanicBeforeEnter(xAnimPlay*, xAnimState* state, void*) {
    static const uint32_t kNormal = xStrHash("Normal");
    const xAnimMultiFile* files = state ? state->MultiFile : nullptr;
    // With fewer than two files there is nothing to choose, and the state keeps the data it has.
    // The same holds when no file carries the wanted ID.
    if (!files || files->Count < 2) return;
    // The count is capped at kAnimMultiFileMax so that the loop stays within that limit whatever
    // the asset claims.
    const uint32_t count = files->Count < kAnimMultiFileMax ? files->Count : kAnimMultiFileMax;
    for (uint32_t i = 0; i < count; ++i)
        if (files->Files[i].ID == kNormal) state->Data = files->Files[i].File;
}

void zVYRNHumanPlayer_Walk::AddActionTransitions(xAnimTable* table) {
    zPlayerWalkVYRN::AddActionTransitions(table);
    zVYRNHumanPlayerActionsEntries(manager, table, "Walk*", zVYRNHumanEntrySource::Ground);
}

void zVYRNHumanPlayer_Run::AddActionTransitions(xAnimTable* table) {
    zPlayerRunVYRN::AddActionTransitions(table);
    zVYRNHumanPlayerActionsEntries(manager, table, "Run*", zVYRNHumanEntrySource::Ground);
}

void zVYRNHumanPlayer_Jump::AddActionTransitions(xAnimTable* table) {
    zPlayerJumpVYRN::AddActionTransitions(table);
    zVYRNHumanPlayerActionsEntries(manager, table, "Jump*", zVYRNHumanEntrySource::Airborne);
}

void zVYRNHumanPlayer_AIJump::AddActionTransitions(xAnimTable* table) {
    zPlayerAIJump::AddActionTransitions(table);
    zVYRNHumanPlayerActionsEntries(manager, table, "AIJump*", zVYRNHumanEntrySource::AIAirborne);
}

void zVYRNHumanPlayer_Fall::AddActionTransitions(xAnimTable* table) {
    zPlayerFallVYRN::AddActionTransitions(table);
    zVYRNHumanPlayerActionsEntries(manager, table, "Fall*", zVYRNHumanEntrySource::Airborne);
}

void zVYRNHumanPlayer_Land::AddActionTransitions(xAnimTable* table) {
    zPlayerLandVYRN::AddActionTransitions(table);
    // Landing is neither Ground nor Airborne, so of the human entries only the ragdoll fall can
    // interrupt these states.
    zVYRNHumanPlayerActionsEntries(manager, table, "Land*", zVYRNHumanEntrySource::Landing);
}
