/*
 * Both lookups read the global player list at the moment of the call, and a miss gives null.
 */
#include "Engine/Game/zBTPlayers.h"

#include "Engine/Game/zGlobals.h"

zPlayer* zBTPlayerByIndex(int64_t index) {
    const zPlayerContainer& players = globals.players;
    if (index < 0 || index >= players.numPlayers || index >= kMaxPlayers) return nullptr;
    return players.playerArray[index];
}

zPlayer* zBTPlayerByCharacterByte(uint32_t characterByte) {
    static constexpr ePlayerName kCharacters[] = {PLAYER_JORY, PLAYER_OSRIC, PLAYER_QUIB, PLAYER_BOSK};
    if (characterByte >= sizeof kCharacters / sizeof kCharacters[0]) return nullptr;
    zPlayer* found = nullptr;
    globals.players.ForEach([&](zPlayer* p) {
        // ForEach is not stopped at a match, so the `!found` test is what keeps the first one.
        if (!found && p->eName == kCharacters[characterByte]) found = p;
    });
    return found;
}
