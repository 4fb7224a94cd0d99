// The save header's summary of the game: the furthest level reached and how much of the game is
// done, and the description a save slot shows for it.
#include "Engine/Game/zDispatcher.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zVyrnQuestCard.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

void zSceneSaveHeader(zScene*, TRC::SaveDataHeader* header) {
    const int level = globals.maxLevelUnlocked;
    header->sceneIdx = static_cast<uint8_t>(level);
    const zPlayerInventory& inventory = zPlayer::inventory;
    const LevelType* row = zDispatcher_FindLevelStrByIndex(level);
    bool finished = false;
    for (const LevelFlagType& flag : inventory.LevelFlag) finished = finished || (row && flag.levelID == row->levelID && flag.finished > 0);
    const int levels = zDispatcher_GetNumLevels();
    header->percentComplete = static_cast<uint8_t>(levels > 0 ? std::min((level + (finished ? 1 : 0)) * 100 / levels, 100) : 0);
    header->data[0] = static_cast<uint8_t>(inventory.QuestCard ? inventory.QuestCard->GetCardCompletePercentage() : 0);
    header->data[1] = static_cast<uint8_t>(inventory.GetCollectiblePercentage());
    header->data[2] = static_cast<uint8_t>(inventory.GetBugPercentage());
}

int zSceneReadHeader(const TRC::SaveDataHeader* header, char* desc, char* details) {
    if (desc) {
        if (header->empty) {
            std::snprintf(desc, kSaveHeaderTextBytes, "=SAVE_EMPTY_PLACEHOLDER");
        } else {
            // A level the progression does not hold is named "N/A" rather than read past the table.
            const LevelType* row = zDispatcher_FindLevelStrByIndex(header->sceneIdx);
            const char* name = row ? row->levelName : "N/A";
            const size_t length = std::strlen(name);
            std::snprintf(desc, kSaveHeaderTextBytes, "%s - %d%%", row && length > 4 ? name + length - 4 : name, header->percentComplete);
        }
    }
    if (details) std::snprintf(details, kSaveHeaderTextBytes, "PLACEHOLDER - Various details");
    return header->sceneIdx;
}
