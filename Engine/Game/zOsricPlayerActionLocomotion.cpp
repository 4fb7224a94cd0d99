/*
 * Walk and run both let the human version add its transitions first, then open the special actions
 * from their own state pattern, "Walk*" or "Run*".
 */
#include "Engine/Game/zOsricPlayerActionLocomotion.h"

#include "Engine/Game/zOsricPlayerActionEntries.h"

void zOsricPlayerWalk::AddActionTransitions(xAnimTable* table) {
    zVYRNHumanPlayer_Walk::AddActionTransitions(table);
    zOsricPlayerActionsSpecialEntries(manager, table, "Walk*", zOsricEntrySource::Moving);
}

void zOsricPlayerRun::AddActionTransitions(xAnimTable* table) {
    zVYRNHumanPlayer_Run::AddActionTransitions(table);
    zOsricPlayerActionsSpecialEntries(manager, table, "Run*", zOsricEntrySource::Moving);
}
