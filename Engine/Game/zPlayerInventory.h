#pragma once
// What the party has gathered together: badge points, the unique collectibles, the bugs, the
// special-ability items, the finishes per level and the counters of the counted achievements. One
// inventory serves every character; it owns the badges that fly from where they were collected to
// the top of the screen, shows the lost badges, announces quest cards and every change to the HUD,
// and rides in the player save record after the shared maximum health.

#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zSoundAsset.h"

#include <cstdint>

class xGroup;
class xSerial;
class zVyrnQuestCard;
namespace FX {
struct zFXSpawn;
}
namespace GradientCurve {
class zGradientCurve;
}
namespace World {
class xOGModel;
}

constexpr int kInventoryCollectibles = 34;
constexpr int kInventoryBugs = 14;
constexpr int kInventoryLevels = 15;
/// Bug kinds per group.
constexpr int kInventoryBugKinds = 7;
/// The most badge points the party holds.
constexpr int32_t kInventoryMaxBadgePoints = 99999;
/// The most of each special-ability item.
constexpr int8_t kInventoryFull = 5;
/// The floating pickup type past the last: an inventory text box shows its own text for it.
constexpr int kInventoryOwnText = 56;
/// Badge flights per pool: gold, silver and bronze, and health.
constexpr int kBadgeFlights = 20;
constexpr int kHealthBadgeFlights = 5;

/// A level's finish count, by the level's scene id.
struct LevelFlagType {
    uint32_t levelID = 0;
    int8_t finished = 0;
};

/// One badge flying from where it was collected to the badge count at the top of the screen; it
/// adds its value (or, for a health badge, health) when it arrives.
struct zBadgeAnimation {
    /// Seconds a flight takes after its delay.
    static constexpr float kFlightTime = 0.6f;

    /// Once: the model of the instance asset of that name hash, taken off the automatic update, and
    /// the flight's value, screen-shape multiplier and curve.
    void Init(uint32_t modelAsset, int32_t value, float widescreenMultiplier, const ::GradientCurve::zGradientCurve* curve);
    void Update(float dt);
    void Reset() { isPlaying = false; }
    /// A turn about the vertical axis by 15 radians a second of the flight, scaled uniformly.
    xMat4x3 getMatrix(const xVec3& position, float scale) const;

    bool initialized = false;
    World::xOGModel* model = nullptr;
    bool isPlaying = false;
    float delayTime = 0.0f;
    xVec3 startPoint{0.0f, 0.0f, 0.0f};
    float timer = 0.0f;
    int32_t value = 0;
    const ::GradientCurve::zGradientCurve* flyingCurve = nullptr; ///< null: progress linear in time
    float widescreenMultiplier = 1.0f;
    float randomPathParameter = 0.0f;
};

struct zPlayerInventory {
    /// The first call clears everything and finds the scene's curve, models, effects and text-box
    /// groups; every call finds the badge sound once and the quest card until there is one.
    void Init();
    /// Moves every flight under way, pool by pool.
    void Update(float dt);
    /// Writes the record: badge points, the six achievement counters, the collectibles, the bug
    /// counts and the finishes, then the quest card's record when there is a quest card.
    void Save(xSerial* s) const;
    /// Reads the record in the same order; a load the save service reports as failed leaves
    /// everything the record holds at 0.
    void Load(xSerial* s);
    /// Whether every field the record holds is one the party can have.
    bool SavedFieldsValid() const;
    /// Everything the record holds, and the last addition, back to 0 (and the quest cards locked).
    void ClearSaved();

    // Badges.
    /// Starts the flights of a badge set from a world position when a draw in [0, 1) is not above
    /// `chance`; a pool with no idle flight drops its badge.
    void CollectBadge(const xVec3& position, int gold, int silver, int bronze, int health, float chance);
    void AddBadge(int gold, int silver, int bronze);
    /// Adds the points (doubled by the cheat), cut at 99,999.
    void AddBadge(int points);
    /// Takes the points away and shows the lost badges at the position; false, changing nothing,
    /// for a negative amount or one above the total.
    bool LostBadge(int amount, const xVec3& position);
    int32_t GetCurrentBadgeValue() const { return totalBadgePoint; }
    /// Lets newly reached quest cards unlock and announces them.
    void CheckQuestCardUnlock();

    // Unique collectibles.
    void CollectUniqueCollectible(int item);
    int IsThisCollected(int item) const;
    /// Percent of the 28 counted collectibles found (the mementos and the level artifacts).
    int GetCollectiblePercentage() const;
    static const char* GetMemorabiliaOrArtifactString(int item);
    /// "Textbox On" for 2 seconds to the text box of that reference name, with the item's text key.
    void ShowInventoryTextBox(const char* name, int item);

    // Special abilities.
    void CollectTank(int n);
    void CollectBattery(int n);
    void CollectCanteen(int n);
    void CollectSheetMusic(int n);
    bool UseTank();
    bool UseBattery();
    /// Gives back an item a use took (a use whose move did not start after all).
    void ReturnTank();
    void ReturnBattery();
    /// The boy's drink takes a canteen, counted toward the achievement that the third and every later
    /// drink asks for; the drink's sound on his remote. ReturnCanteen gives one back, uncounted.
    bool UseCanteen();
    void ReturnCanteen();
    void UpdateHUDAllAbilities();

    // Bugs.
    void CollectBug(int index, int n);
    /// The count of the bug, or -1 for a group or kind out of range.
    int16_t QueryBug(int group, int kind) const;
    /// Percent of the quest cards' bug targets caught; 0 without a quest card or targets.
    int GetBugPercentage() const;

    // Levels and achievements.
    void FinishLevel(uint32_t levelID);
    void CheckAchievement(int type);
    int IsMultiPlayerLevelUnlocked(int level) const;
    void CheatAllInventory();

    bool initialized = false;
    bool soundInitialized = false;
    zBadgeAnimation goldBadge[kBadgeFlights];
    zBadgeAnimation silverBadge[kBadgeFlights];
    zBadgeAnimation bronzeBadge[kBadgeFlights];
    zBadgeAnimation healthBadge[kHealthBadgeFlights];
    FX::zFXSpawn* lostGoldFxAsset = nullptr;
    FX::zFXSpawn* lostSilverFxAsset = nullptr;
    FX::zFXSpawn* lostBronzeFxAsset = nullptr;
    int8_t uniqueCollectibleList[kInventoryCollectibles] = {};
    zSoundAsset soundSource;
    int32_t totalBadgePoint = 0;
    int32_t lastBadgePoint = 0;
    int16_t bugList[kInventoryBugs] = {};
    int8_t numTank = 0, numBattery = 0, numCanteen = 0, numSheetMusic = 0;
    zVyrnQuestCard* QuestCard = nullptr;
    xGroup* questCardUnlockTextBoxGroup = nullptr;
    xGroup* questCardCompleteTextBoxGroup = nullptr;
    LevelFlagType LevelFlag[kInventoryLevels];
    int16_t DogKilled = 0, FreeBuddyCount = 0, DestroyDestructible = 0, numUseCanteen = 0, numUseSheetMusic = 0, numSquishBug = 0;
    bool EverDieInLevel = false;

    /// Completes the quest cards whose conditions hold and shows the text box of each card changed.
    void AnnounceCompletions();

private:
    void AnnounceUnlocks();
    void Award(int type);
    /// Counts one more, up to the 16-bit most; the count after.
    static int Count(int16_t& counter);
    bool UseItem(int8_t& count, int player, int ability, int remoteSound);
    void ReturnItem(int8_t& count, int player, int ability);
    void CollectItem(int8_t& count, int n, int player, int ability);
};
