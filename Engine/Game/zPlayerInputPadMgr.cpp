// Waits for the players: none exists until they fill the slots, so the frame step has no input to read.
#include "Engine/Game/zPlayerInputPadMgr.h"

#include "Source/Engine/IO/Pad/Pad.h"

void zPlayerInputPadMgr::StartUp() {}
void zPlayerInputPadMgr::zPlayerInputUpdate() {}

bool zPlayerInputPadMgr::AcquirePad(IO::Pad* pad) {
    if (!pad) return false;
    for (IO::Pad* held : acquiredPads)
        if (held == pad) return false;
    for (IO::Pad*& held : acquiredPads) {
        if (!held) {
            held = pad;
            pad->isActive = true;
            return true;
        }
    }
    return false;
}

bool zPlayerInputPadMgr::ReleasePad(IO::Pad* pad) {
    for (IO::Pad*& held : acquiredPads) {
        if (pad && held == pad) {
            held = nullptr;
            return true;
        }
    }
    return false;
}

namespace zPlayerInputNS {

zPlayerInputPadMgr* GetPadManager() {
    static zPlayerInputPadMgr manager;
    return &manager;
}

int GetGamePort(const zPlayerInput* input) {
    const zPlayerInputPadMgr* manager = GetPadManager();
    for (int slot = 0; slot < zPlayerInputPadMgr::kPlayers; ++slot)
        if (input && manager->inputs[slot] == input) return manager->gamePorts[slot];
    return -1;
}

zPlayerInput* GetPadAtGamePort(int port) {
    if (port < 0 || port >= zPlayerInputPadMgr::kPlayers) return nullptr;
    return GetPadManager()->inputs[port];
}

bool UserSceneReset() {
    const zPlayerInputPadMgr* manager = GetPadManager();
    for (int player = 0; player < zPlayerInputPadMgr::kPlayers; ++player) {
        zPlayerInput* input = manager->inputs[player];
        if (input && !manager->ai[player] && input->UserSceneReset()) return true;
    }
    return false;
}

} // namespace zPlayerInputNS
