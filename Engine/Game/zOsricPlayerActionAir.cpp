#include "Engine/Game/zOsricPlayerActionAir.h"

#include "Engine/Game/zOsricPlayerActionEntries.h"

void zOsricPlayerJump::AddActionTransitions(xAnimTable* table) {
    zPlayerJumpVYRN::AddActionTransitions(table);
    zOsricPlayerActionsSpecialEntries(manager, table, "Jump*", zOsricEntrySource::Airborne);
}

void zOsricPlayerAIJump::AddActionTransitions(xAnimTable* table) {
    zPlayerAIJump::AddActionTransitions(table);
    zOsricPlayerActionsSpecialEntries(manager, table, "AIJump*", zOsricEntrySource::AIAirborne);
}

void zOsricPlayerFall::AddActionTransitions(xAnimTable* table) {
    zPlayerFallVYRN::AddActionTransitions(table);
    zOsricPlayerActionsSpecialEntries(manager, table, "Fall*", zOsricEntrySource::Airborne);
}

void zOsricPlayerLand::AddActionTransitions(xAnimTable* table) {
    zPlayerLandVYRN::AddActionTransitions(table);
    zOsricPlayerActionsSpecialEntries(manager, table, "Land*", zOsricEntrySource::Landing);
}
