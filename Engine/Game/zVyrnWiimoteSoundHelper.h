#pragma once
// Short sounds on a remote's own speaker (a swish, a splat, a creak), asked for by the player
// actions. The console's speaker has no platform layer yet, so a sound asked for stays noted as the
// remote's latest one, which is all anyone can learn of it until the speaker can play it.

#include <cstdint>

class zPlayer;

enum eVyrnWiimoteSoundName : int32_t {
    eNoWiimoteSound = 0,
    eBottledWater = 1,
    eBugCatch = 3,
    eBugSplat = 4,
    eCharacterSwitch = 9,
    eItemDeploy = 12,
    ePry = 15,
    eRopeCut = 16,
    eSwipe = 17,
};

class zVyrnWiimoteSoundHelper {
public:
    static constexpr uint32_t kRemotes = 4;

    static zVyrnWiimoteSoundHelper* GetInstance();
    /// The sound for the remote of the player's input port; nothing for an input that serves no
    /// remote or while the game's sound effects are off.
    void Play(eVyrnWiimoteSoundName name, zPlayer* player);
    /// The latest sound asked of the remote (eNoWiimoteSound when none, or for a port beyond the four).
    eVyrnWiimoteSoundName Latest(uint32_t port) const { return port < kRemotes ? latest_[port] : eNoWiimoteSound; }
    /// Forgets every sound asked for (a new scene, a test).
    void Reset();

private:
    eVyrnWiimoteSoundName latest_[kRemotes] = {};
};
