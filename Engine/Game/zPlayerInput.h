#pragma once
// The player framework's inputs and pad manager, as the controller rules ask about them.

/// One player's input.
class zPlayerInput {
public:
    int gamePort = -1; ///< the controller port the input reads
};

/// Which player takes which pad.
class zPlayerInputPadMgr {
public:
    static constexpr int kPlayers = 4;
    /// The player is driven by the AI.
    bool IsAI(unsigned int playerIndex) const { return playerIndex < kPlayers && ai[playerIndex]; }

    zPlayerInput* inputs[kPlayers] = {}; ///< each player's input, null for none
    bool ai[kPlayers] = {};
    bool updatePadStatus = true;
};

namespace zPlayerInputNS {
zPlayerInputPadMgr* GetPadManager();
/// The controller port a player's input reads.
int GetGamePort(const zPlayerInput* input);
} // namespace zPlayerInputNS
