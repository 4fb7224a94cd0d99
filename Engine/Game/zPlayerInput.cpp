// Waits for the player framework: no player exists until it fills the pad manager.
#include "Engine/Game/zPlayerInput.h"

namespace zPlayerInputNS {

zPlayerInputPadMgr* GetPadManager() {
    static zPlayerInputPadMgr manager;
    return &manager;
}

int GetGamePort(const zPlayerInput* input) { return input ? input->gamePort : -1; }

} // namespace zPlayerInputNS
