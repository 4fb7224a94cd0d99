#pragma once
// Which player takes which input, as the controller rules, the start-up and the game frame ask about
// it; and the controllers the human inputs hold, so that no two inputs hold the same one. Until the
// players fill it, no slot has an input.

#include "Engine/Game/zPlayerInput.h"

namespace IO {
class Pad;
}

class zPlayerInputPadMgr {
public:
    static constexpr int kPlayers = 4;
    /// The player is driven by the AI.
    bool IsAI(unsigned int playerIndex) const { return playerIndex < kPlayers && ai[playerIndex]; }
    /// Starts the manager.
    static void StartUp();
    /// The manager's frame step: reads every input.
    static void zPlayerInputUpdate();

    /// Lets a human input hold a controller: false for null, for one already held and when four are held;
    /// else the controller is marked active.
    bool AcquirePad(IO::Pad* pad);
    /// Takes a controller off the held list; whether it was there.
    bool ReleasePad(IO::Pad* pad);

    zPlayerInput* inputs[kPlayers] = {}; ///< each player's input, null for none
    int gamePorts[kPlayers] = {-1, -1, -1, -1}; ///< the controller port each player's input reads
    bool ai[kPlayers] = {};
    bool updatePadStatus = true;
    IO::Pad* acquiredPads[kPlayers] = {}; ///< controllers held by a human input
};

namespace zPlayerInputNS {
zPlayerInputPadMgr* GetPadManager();
/// The controller port a player's input reads, -1 for none.
int GetGamePort(const zPlayerInput* input);
/// The input of a game port, or null.
zPlayerInput* GetPadAtGamePort(int port);
/// The input of a player who is not driven by the AI asks to restart the scene.
bool UserSceneReset();
} // namespace zPlayerInputNS
