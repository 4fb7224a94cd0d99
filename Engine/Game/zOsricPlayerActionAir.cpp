/*
 * Extends four human air and landing actions with entries into the old man's special actions; each
 * override first adds the inherited transitions, then its own, which depend on the source kind.
 */
#include "Engine/Game/zOsricPlayerActionAir.h"

#include "Engine/Game/zOsricPlayerActionEntries.h"

void zOsricPlayerJump::AddActionTransitions(xAnimTable* table) {
    zVYRNHumanPlayer_Jump::AddActionTransitions(table);
    zOsricPlayerActionsSpecialEntries(manager, table, "Jump*", zOsricEntrySource::Airborne);
}

void zOsricPlayerAIJump::AddActionTransitions(xAnimTable* table) {
    zVYRNHumanPlayer_AIJump::AddActionTransitions(table);
    zOsricPlayerActionsSpecialEntries(manager, table, "AIJump*", zOsricEntrySource::AIAirborne);
}

void zOsricPlayerFall::AddActionTransitions(xAnimTable* table) {
    zVYRNHumanPlayer_Fall::AddActionTransitions(table);
    zOsricPlayerActionsSpecialEntries(manager, table, "Fall*", zOsricEntrySource::Airborne);
}

// Landing states pass their own source kind, so their entries can differ from the airborne ones.
void zOsricPlayerLand::AddActionTransitions(xAnimTable* table) {
    zVYRNHumanPlayer_Land::AddActionTransitions(table);
    zOsricPlayerActionsSpecialEntries(manager, table, "Land*", zOsricEntrySource::Landing);
}
