/*
 * Reads the speaking character from the sound event's CHAR property and turns it into a player
 * index.
 */
#include "Engine/Game/zHintSoundAsset.h"

#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zGlobals.h"
#include "Source/Engine/System/Game.h"

int zHintSoundAsset::GetSpeakingPlayerIndex() const {
    if (System::gSoundReadyToExit || !event) return -1;
    int32_t character = -1;
    if (event->getProperty("CHAR", &character) != FMOD_OK) return -1;
    static constexpr ePlayerName kSpeakers[] = {PLAYER_OSRIC, PLAYER_JORY, PLAYER_BOSK, PLAYER_QUIB};
    // The check keeps the table index valid; 2, for example, selects PLAYER_BOSK.
    if (character < 0 || character > 3) return -1;
    const zPlayer* speaker = GetPlayerByName(nullptr, kSpeakers[character]);
    return speaker ? speaker->playerIndex : -1;
}
