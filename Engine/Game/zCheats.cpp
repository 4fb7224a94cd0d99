/*
 * Turns button presses into cheats and applies them. Each frame's buttons are compared with the
 * last frame's, new presses are pushed into a packed history, and the end of that history is
 * matched against the code table. A match goes through the same dispatcher that other callers can
 * use directly: it sets the cheat's flag, then carries out any immediate effect on the settings or
 * the inventory. Flags and history are global state with separate resets, so starting a new entry
 * does not switch off cheats already on.
 */
#include "Engine/Game/zCheats.h"

#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Game/zScaleform.h"
#include "Source/Engine/Scaleform/SFWrap.h"

zGameCheats gGameCheats = {};
bool achievmentsAllowed = true;

namespace zCheatNS {

uint32_t lastFrameButtons = 0;
uint64_t buttonHistory = 0;

// No code is the tail of another, so entering one never also enters a shorter one.
const CheatCode cheatCodeList[kCheatCodeCount] = {
    {zCheat_VyrnActionOsric, 8, 0x01230123, "=MNUS_CHEATS_UNLOCKED_CHEAT09", true},
    {zCheat_VyrnActionJory, 8, 0x32103210, "=MNUS_CHEATS_UNLOCKED_CHEAT10", true},
    {zCheat_pitchUpDialog, 8, 0x00112233, "=MNUS_CHEATS_UNLOCKED_CHEAT04", true},
    {zCheat_vyrnDoubleBadgePoints, 11, 0x89A01233210, "=MNUS_CHEATS_UNLOCKED_CHEAT03", false},
    {zCheat_vyrnUnlimitedSpecialAbility, 11, 0xA9832100123, "=MNUS_CHEATS_UNLOCKED_CHEAT02", false},
    {zCheat_vyrnUnlockAllLevel, 11, 0x89A8899AABB, "=MNUS_CHEATS_UNLOCKED_CHEAT01", false},
    {zCheat_vyrnBalloonExplode, 8, 0x33221100, "=MNUS_CHEATS_UNLOCKED_CHEAT06", true},
    {zCheat_vyrnShootingDogBark, 8, 0x08080909, "=MNUS_CHEATS_UNLOCKED_CHEAT05", true},
    {zCheat_vyrnBlackWhiteMPLevel, 8, 0x89AB89AB, "=MNUS_CHEATS_UNLOCKED_CHEAT07", true},
    {zCheat_vyrnBlackWhiteStoryLevel, 8, 0xBA98BA98, "=MNUS_CHEATS_UNLOCKED_CHEAT08", true},
};

} // namespace zCheatNS

namespace {

// The flags are bit-fields, which have no address, so a switch picks them instead of a table of
// pointers. There is no default, so a compiler that checks enum switches can report a cheat added
// without a case.
void SetFlag(eCheats cheat) {
    zGameCheats& c = gGameCheats;
    switch (cheat) {
    case zCheat_unlimitedHealth: c.unlimitedHealth = true; break;
    case zCheat_VyrnCollect100Badges: c.vyrnCollect100Badges = true; break;
    case zCheat_VyrnCollectCanteen: c.vyrnCollectCanteen = true; break;
    case zCheat_VyrnCollectHearingAid: c.vyrnCollectHearingAid = true; break;
    case zCheat_VyrnCollectBugle: c.vyrnCollectBugle = true; break;
    case zCheat_VyrnCollectBalloonAnimals: c.vyrnCollectBalloonAnimals = true; break;
    case zCheat_VyrnActionOsric: c.vyrnActionOsric = true; break;
    case zCheat_VyrnActionJory: c.vyrnActionJory = true; break;
    case zCheat_unlockMultiplayerMaps: c.unlockMultiplayerMaps = true; break;
    case zCheat_unlockBonusMaterials: c.unlockBonusMaterials = true; break;
    case zCheat_giveAllUnlockables: c.giveAllUnlockables = true; break;
    case zCheat_pitchUpDialog: c.pitchUpDialog = true; break;
    case zCheat_vyrnDoubleBadgePoints: c.vyrnDoubleBadgePoints = true; break;
    case zCheat_vyrnUnlimitedSpecialAbility: c.vyrnUnlimitedSpecialAbility = true; break;
    case zCheat_vyrnUnlockAllLevel: c.vyrnUnlockAllLevel = true; break;
    case zCheat_vyrnBalloonExplode: c.vyrnBalloonExplode = true; break;
    case zCheat_vyrnShootingDogBark: c.vyrnShootingDogBark = true; break;
    case zCheat_vyrnBlackWhiteMPLevel: c.vyrnBlackWhiteMPLevel = true; break;
    case zCheat_vyrnBlackWhiteStoryLevel: c.vyrnBlackWhiteStoryLevel = true; break;
    case zCheat_MaxCheats: break;
    }
}

// Keeps the last count presses. For count 8 the mask is 0xFFFFFFFF, so 0x501230123 becomes
// 0x01230123. From 16 up the whole history is returned, since shifting a 64-bit value by 64 is
// undefined.
uint64_t LowNibbles(uint64_t history, uint32_t count) { return count >= 16 ? history : history & ((uint64_t{1} << (4 * count)) - 1); }

void ShowActivation(zScaleform* menu, const char* activationString) {
    // Without a menu only the message is dropped; the caller still applies the cheat.
    if (!menu) return;
    const char* text[1] = {activationString};
    Scaleform::SFWrap_InvokeASFunc(menu, "_root.subMenu.ActivateCheat", 1, text);
}

} // namespace

// The action models and the scene's black-and-white switch are not there yet: their cheats set
// their flags only.
void zCheatInit() {
    gGameCheats = zGameCheats{};
    // Undoes the one setting that zCheat_unlimitedHealth changes. Items that cheats put into the
    // inventory are not taken back here.
    globals.settings.TakeDamage = 1;
    achievmentsAllowed = true;
}

void zCheatProcess(eCheats cheat) {
    // The enum's underlying type is int, so a caller's index can hold any int; this keeps stray
    // ones from both switches.
    if (cheat < 0 || cheat >= zCheat_MaxCheats) return;
    // Setting a flag twice changes nothing, but the effects below run on every call, so repeating
    // an inventory cheat calls the inventory again.
    SetFlag(cheat);
    switch (cheat) {
    case zCheat_unlimitedHealth: globals.settings.TakeDamage = 0; break;
    case zCheat_VyrnCollect100Badges: zPlayer::inventory.AddBadge(5, 8, 20); break;
    case zCheat_VyrnCollectCanteen: zPlayer::inventory.CollectCanteen(5); break;
    case zCheat_VyrnCollectHearingAid: zPlayer::inventory.CollectBattery(5); break;
    case zCheat_VyrnCollectBugle: zPlayer::inventory.CollectSheetMusic(5); break;
    case zCheat_VyrnCollectBalloonAnimals: zPlayer::inventory.CollectTank(5); break;
    case zCheat_giveAllUnlockables:
        // Sets the two other flags directly, without going through the dispatcher for them;
        // neither has an effect of its own there.
        gGameCheats.unlockMultiplayerMaps = true;
        gGameCheats.unlockBonusMaterials = true;
        zPlayer::inventory.CheatAllInventory();
        break;
    case zCheat_vyrnUnlockAllLevel: zPlayer::inventory.CheatAllInventory(); break;
    default: break;
    }
}

void zCheatInitButtons() {
    // With no buttons remembered, one still held down at the next read counts as a new press.
    zCheatNS::lastFrameButtons = 0;
    zCheatNS::buttonHistory = 0;
}

void zCheatReadButtons(unsigned int buttonState, zScaleform* menu) {
    using namespace zCheatNS;
    // Only sixteen buttons are kept, because a button's bit number has to fit in four bits of the
    // history.
    const uint32_t b = buttonState & 0xFFFF;
    // Nothing new was pressed. The release must still be stored, or pressing the same button twice
    // in a row would count once.
    if (b == lastFrameButtons || b == 0) {
        lastFrameButtons = b;
        return;
    }
    // Records only buttons that were up last frame. Several pressed in one frame are taken from
    // the lowest bit up: with 0x6 after 0, the history gains 1 and then 2 and ends in 0x12.
    for (uint32_t i = 0; i < 16; ++i) {
        const uint32_t bit = 1u << i;
        if ((b & bit) && !(lastFrameButtons & bit)) buttonHistory = (buttonHistory << 4) | i;
    }
    for (const CheatCode& row : cheatCodeList) {
        // Only the latest presses are compared, so wrong ones before a code do no harm.
        if (LowNibbles(buttonHistory, row.numButtons) != row.code) continue;
        ShowActivation(menu, row.activationString);
        zCheatProcess(row.cheat);
        if (!row.allowSaving) {
            globals.autoSaveSlot = 0;
            achievmentsAllowed = false;
        }
        // Otherwise the same code would match again at the next change of buttons. No code in the
        // list is zero, so the remaining rows cannot match the emptied history.
        buttonHistory = 0;
    }
    lastFrameButtons = b;
}

bool zCheatGetSaveAllowed() {
    // These three are the cheats whose rows have allowSaving false; keep the two in step. Testing
    // the flags also covers cheats applied without a code.
    return !gGameCheats.vyrnDoubleBadgePoints && !gGameCheats.vyrnUnlimitedSpecialAbility && !gGameCheats.vyrnUnlockAllLevel;
}
