#include "Engine/Game/zOsricPlayerActionLocomotion.h"

#include "Engine/Game/zOsricPlayerActionEntries.h"

void zOsricPlayerWalk::AddActionTransitions(xAnimTable* table) {
    zPlayerWalkVYRN::AddActionTransitions(table);
    zOsricPlayerActionsSpecialEntries(manager, table, "Walk*", zOsricEntrySource::Ground);
}

void zOsricPlayerRun::AddActionTransitions(xAnimTable* table) {
    zPlayerRunVYRN::AddActionTransitions(table);
    zOsricPlayerActionsSpecialEntries(manager, table, "Run*", zOsricEntrySource::Ground);
}
