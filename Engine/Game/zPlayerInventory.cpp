#include "Engine/Game/zPlayerInventory.h"

#include "Engine/Core/x/xSerial.h"
#include "Engine/Game/zPlayer.h"
#include "Source/Engine/TRC/TRCModule.h"

zPlayerInventory zPlayer::inventory;

void zPlayerInventory::Save(xSerial* s) const {
    s->Write(static_cast<int>(totalBadgePoint));
    for (int16_t counter : {DogKilled, FreeBuddyCount, DestroyDestructible, numUseCanteen, numUseSheetMusic, numSquishBug})
        s->Write(static_cast<short>(counter));
    for (int8_t found : uniqueCollectibleList) s->Write(static_cast<char>(found));
    for (int16_t bugs : bugList) s->Write(static_cast<short>(bugs));
    for (const LevelFlagType& level : LevelFlag) s->Write(static_cast<char>(level.finished));
}

void zPlayerInventory::Load(xSerial* s) {
    int total = 0;
    s->Read(&total);
    totalBadgePoint = total;
    for (int16_t* counter : {&DogKilled, &FreeBuddyCount, &DestroyDestructible, &numUseCanteen, &numUseSheetMusic, &numSquishBug}) {
        short value = 0;
        s->Read(&value);
        *counter = value;
    }
    for (int8_t& found : uniqueCollectibleList) {
        char value = 0;
        s->Read(&value);
        found = static_cast<int8_t>(value);
    }
    for (int16_t& bugs : bugList) {
        short value = 0;
        s->Read(&value);
        bugs = value;
    }
    for (LevelFlagType& level : LevelFlag) {
        char value = 0;
        s->Read(&value);
        level.finished = static_cast<int8_t>(value);
    }
    lastBadgePoint = 0;
    if (TRC::trcModule && !TRC::trcModule->saveLoad.lastRequestSucceeded) ClearSaved();
}

void zPlayerInventory::ClearSaved() {
    totalBadgePoint = lastBadgePoint = 0;
    DogKilled = FreeBuddyCount = DestroyDestructible = numUseCanteen = numUseSheetMusic = numSquishBug = 0;
    for (int8_t& found : uniqueCollectibleList) found = 0;
    for (int16_t& bugs : bugList) bugs = 0;
    for (LevelFlagType& level : LevelFlag) level.finished = 0;
}
