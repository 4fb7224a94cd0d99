#pragma once
// The player framework's inputs and pad manager, as the controller rules, the start-up and the game
// frame ask about them.

namespace zPlayerInputNS {
/// Actions a player input answers for.
enum Action : int { MISCACTION_ALL = -1, GAMEACTION_PAUSE = 0 };
} // namespace zPlayerInputNS
/// How a stick is read.
enum zPadType : int { PADTYPE_GAME = 0 };

/// One player's input.
class zPlayerInput {
public:
    virtual ~zPlayerInput() = default;
    /// The action is held.
    virtual bool On(zPlayerInputNS::Action action, bool any, bool flag);
    /// The action was pressed this frame.
    virtual bool Pressed(zPlayerInputNS::Action action, bool any, bool flag);
    /// The stick's offset from rest, x and y.
    virtual void GetStickOffset(int stick, zPadType padType, float offset[2]);
    /// The input is switched off.
    virtual bool IsPadDisabled();
    /// The player asks to restart the scene.
    virtual bool UserSceneReset();

    int gamePort = -1; ///< the controller port the input reads
};

/// Which player takes which pad.
class zPlayerInputPadMgr {
public:
    static constexpr int kPlayers = 4;
    /// The player is driven by the AI.
    bool IsAI(unsigned int playerIndex) const { return playerIndex < kPlayers && ai[playerIndex]; }
    /// Starts the manager.
    static void StartUp();
    /// The manager's frame step: reads every input.
    static void zPlayerInputUpdate();

    zPlayerInput* inputs[kPlayers] = {}; ///< each player's input, null for none
    bool ai[kPlayers] = {};
    bool updatePadStatus = true;
};

namespace zPlayerInputNS {
zPlayerInputPadMgr* GetPadManager();
/// The controller port a player's input reads.
int GetGamePort(const zPlayerInput* input);
/// The input of a game port, or null.
zPlayerInput* GetPadAtGamePort(int port);
/// The input of a player who is not driven by the AI asks to restart the scene.
bool UserSceneReset();
} // namespace zPlayerInputNS
