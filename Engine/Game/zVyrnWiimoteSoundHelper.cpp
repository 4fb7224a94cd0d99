#include "Engine/Game/zVyrnWiimoteSoundHelper.h"

#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInput.h"

#include <cassert>

zVyrnWiimoteSoundHelper* zVyrnWiimoteSoundHelper::GetInstance() {
    static zVyrnWiimoteSoundHelper instance;
    return &instance;
}

void zVyrnWiimoteSoundHelper::Play(eVyrnWiimoteSoundName name, zPlayer* player) {
    assert(player);
    if (globals.NoSoundFX || !player->playerInput) return;
    const uint32_t port = player->playerInput->GetPlayerInputPort();
    if (port < kRemotes) latest_[port] = name;
}

void zVyrnWiimoteSoundHelper::Reset() {
    for (eVyrnWiimoteSoundName& sound : latest_) sound = eNoWiimoteSound;
}
