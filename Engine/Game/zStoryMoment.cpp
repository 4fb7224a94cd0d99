/*
 * Keeps one shared flag for a running story moment and passes each change on to the party.
 */
#include "Engine/Game/zStoryMoment.h"

#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zVYRNPlayer.h"

zStoryMoment* zStoryMoment::GetInstance() {
    static zStoryMoment instance;
    return &instance;
}

void zStoryMoment::Set(bool on) {
    // The flag changes before the players are told, so Active() already gives the new value inside
    // their handlers.
    GetInstance()->active = on;
    // Every character of the party is a game-level player.
    globals.players.ForEach([on](zPlayer* p) {
        zVYRNPlayer* player = static_cast<zVYRNPlayer*>(p);
        if (on) player->EnterStoryMoment();
        else player->ExitStoryMoment();
    });
}
