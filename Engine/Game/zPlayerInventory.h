#pragma once
// What the party has gathered together: badge points, the unique collectibles, the bugs, the
// special-ability items, the finishes per level and the counters of the counted achievements. One
// inventory serves every character; it rides in the player save record after the shared maximum
// health.

#include <cstdint>

class xSerial;

constexpr int kInventoryCollectibles = 34;
constexpr int kInventoryBugs = 14;
constexpr int kInventoryLevels = 15;

/// A level's finish count, by the level's scene id.
struct LevelFlagType {
    uint32_t levelID = 0;
    int8_t finished = 0;
};

struct zPlayerInventory {
    /// Writes the record: badge points, the six achievement counters, the collectibles, the bug
    /// counts and the finishes.
    void Save(xSerial* s) const;
    /// Reads the record in the same order; a load the save service reports as failed leaves
    /// everything the record holds at 0.
    void Load(xSerial* s);

    int8_t uniqueCollectibleList[kInventoryCollectibles] = {};
    int32_t totalBadgePoint = 0;
    int32_t lastBadgePoint = 0;
    int16_t bugList[kInventoryBugs] = {};
    int8_t numTank = 0, numBattery = 0, numCanteen = 0, numSheetMusic = 0;
    LevelFlagType LevelFlag[kInventoryLevels];
    int16_t DogKilled = 0, FreeBuddyCount = 0, DestroyDestructible = 0, numUseCanteen = 0, numUseSheetMusic = 0, numSquishBug = 0;
    bool EverDieInLevel = false;

private:
    /// Everything the record holds, and the last addition, back to 0.
    void ClearSaved();
};
