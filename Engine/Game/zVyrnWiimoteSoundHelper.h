#pragma once
// The game's named sounds for a remote's own speaker (a swish, a splat, a creak): each name finds its
// speaker-sound object in the scene, and playing a name queues that object's samples on a remote.

#include <cstdint>

class zPlayer;
class zSoundWiimoteSpeaker;

enum eVyrnWiimoteSoundName : int32_t {
    eNoWiimoteSound = -1, ///< none asked for
    eBalloonBlow = 0,
    eBottledWater = 1,
    eBugle = 2,
    eBugCatch = 3,
    eBugSplat = 4,
    eButtonAccept = 5,
    eButtonDeny = 6,
    eButtonOff = 7,
    eButtonOn = 8,
    eCharacterSwitch = 9,
    eCrank = 10,
    eHearingAid = 11,
    eItemDeploy = 12,
    eItemPU = 13,
    ePlaneLowhealth = 14,
    ePry = 15,
    eRopeCut = 16,
    eSwipe = 17,
    eVyrnWiimoteSoundCount = 18,
};

class zVyrnWiimoteSoundHelper {
public:
    static constexpr uint32_t kRemotes = 4;

    static zVyrnWiimoteSoundHelper* GetInstance();
    /// Finds the object of every name in the scene (null where the scene has none).
    void SceneSetup();
    /// Queues the named sound on remote channel `remote` (0..3; others do nothing).
    void Play(eVyrnWiimoteSoundName name, int remote);
    /// The same on the remote of the player's input port.
    void Play(eVyrnWiimoteSoundName name, zPlayer* player);
    /// The latest sound asked of the remote (eNoWiimoteSound when none, or for a port beyond the four).
    eVyrnWiimoteSoundName Latest(uint32_t port) const { return port < kRemotes ? latest_[port] : eNoWiimoteSound; }
    /// Forgets every sound asked for (a new scene, a test).
    void Reset();

    zSoundWiimoteSpeaker* SoundList[eVyrnWiimoteSoundCount] = {};

private:
    eVyrnWiimoteSoundName latest_[kRemotes] = {eNoWiimoteSound, eNoWiimoteSound, eNoWiimoteSound, eNoWiimoteSound};
};
