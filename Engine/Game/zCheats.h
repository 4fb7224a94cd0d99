#pragma once
// Cheats: nineteen game-wide switches, each with an immediate effect and a flag that other systems
// read. Ten can be entered as button sequences on the menu's cheat-entry screen; any can be set by
// index through the dispatcher. Three of them forbid saving while they are on.

#include <cstdint>

class zScaleform;

enum eCheats : int {
    zCheat_unlimitedHealth = 0,
    zCheat_VyrnCollect100Badges = 1,
    zCheat_VyrnCollectCanteen = 2,
    zCheat_VyrnCollectHearingAid = 3,
    zCheat_VyrnCollectBugle = 4,
    zCheat_VyrnCollectBalloonAnimals = 5,
    zCheat_VyrnActionOsric = 6,
    zCheat_VyrnActionJory = 7,
    zCheat_unlockMultiplayerMaps = 8,
    zCheat_unlockBonusMaterials = 9,
    zCheat_giveAllUnlockables = 10,
    zCheat_pitchUpDialog = 11,
    zCheat_vyrnDoubleBadgePoints = 12,
    zCheat_vyrnUnlimitedSpecialAbility = 13,
    zCheat_vyrnUnlockAllLevel = 14,
    zCheat_vyrnBalloonExplode = 15,
    zCheat_vyrnShootingDogBark = 16,
    zCheat_vyrnBlackWhiteMPLevel = 17,
    zCheat_vyrnBlackWhiteStoryLevel = 18,
    zCheat_MaxCheats = 19,
};

/// The cheat flags; a flag once set stays set until zCheatInit.
struct zGameCheats {
    bool unlimitedHealth : 1;
    bool vyrnCollect100Badges : 1;
    bool vyrnCollectCanteen : 1;
    bool vyrnCollectHearingAid : 1;
    bool vyrnCollectBugle : 1;
    bool vyrnCollectBalloonAnimals : 1;
    bool vyrnActionOsric : 1;
    bool vyrnActionJory : 1;
    bool unlockMultiplayerMaps : 1;
    bool unlockBonusMaterials : 1;
    bool giveAllUnlockables : 1;
    bool pitchUpDialog : 1;
    bool vyrnDoubleBadgePoints : 1;
    bool vyrnUnlimitedSpecialAbility : 1;
    bool vyrnUnlockAllLevel : 1;
    bool vyrnBalloonExplode : 1;
    bool vyrnShootingDogBark : 1;
    bool vyrnBlackWhiteMPLevel : 1;
    bool vyrnBlackWhiteStoryLevel : 1;
};

extern zGameCheats gGameCheats;
/// Cleared when a code that forbids saving is entered; set again by zCheatInit.
extern bool achievmentsAllowed;

/// One code of the cheat-entry screen.
struct CheatCode {
    eCheats cheat;
    uint32_t numButtons;
    uint64_t code; ///< the presses packed as in the button history, the last in the lowest four bits
    const char* activationString;
    bool allowSaving;
};

namespace zCheatNS {
constexpr int kCheatCodeCount = 10;
extern uint32_t lastFrameButtons;
extern uint64_t buttonHistory; ///< the latest presses, four bits each (the button's bit), the newest lowest
extern const CheatCode cheatCodeList[kCheatCodeCount];
} // namespace zCheatNS

/// Clears every cheat flag, lets the players take damage, turns the screen back to colour and
/// allows achievements again.
void zCheatInit();
/// Applies one cheat; values outside the cheats do nothing.
void zCheatProcess(eCheats cheat);
/// Forgets the button history (cheat entry switched on).
void zCheatInitButtons();
/// Feeds one frame's buttons of the cheat-entry screen; a recognised code is shown by the menu
/// movie and applied.
void zCheatReadButtons(unsigned int buttonState, zScaleform* menu);
/// False while a cheat that forbids saving is on.
bool zCheatGetSaveAllowed();
