// Waits for the player framework: no player exists until it fills the pad manager, and an input
// reads no controller, so it shows no action and its sticks rest.
#include "Engine/Game/zPlayerInput.h"

bool zPlayerInput::On(zPlayerInputNS::Action, bool, bool) { return false; }
bool zPlayerInput::Pressed(zPlayerInputNS::Action, bool, bool) { return false; }
void zPlayerInput::GetStickOffset(int, zPadType, float offset[2]) { offset[0] = offset[1] = 0.0f; }
bool zPlayerInput::IsPadDisabled() { return false; }
bool zPlayerInput::UserSceneReset() { return false; }

void zPlayerInputPadMgr::StartUp() {}
void zPlayerInputPadMgr::zPlayerInputUpdate() {}

namespace zPlayerInputNS {

zPlayerInputPadMgr* GetPadManager() {
    static zPlayerInputPadMgr manager;
    return &manager;
}

int GetGamePort(const zPlayerInput* input) { return input ? input->gamePort : -1; }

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
