#pragma once
// The bird's springboard: a place where the bird bends over so that the others can bounce off its
// back. The device and the bent-over bird talk through one handshake value, quibReady: the device
// asks for a bounce or for the bird to stand up, the bird answers that it plays the bounce, or that
// it waits again. A character landing on the bird's back is armed for a bounce (quibReady 1 normal,
// 2 big, 5 the old man's) to the heights the device keeps; the record names the marker the boy is
// thrown along.
// Waits for Interactive devices: the springboard's creation from its record, its set-up (the bounce
// heights from the record), the presence check that links the bird, checkPlayer's landing test with
// its arming and events, and the boy's icon; until they come only what the bird's springboard action
// and the bounced characters' action read stands here, and nobody is armed for a bounce.

#include "Engine/Game/zInteractionVYRN.h"

class zQuibPlayer;
namespace Zozu {
struct zQuibSpringboardAsset;
}

class zQuibSpringboard : public zInteractionVYRN {
public:
    static constexpr int kInteractionType = 21;
    /// eContextActionID_Springboard.
    static constexpr int kContextID = 17;

    /// The handshake's values.
    enum QuibReady : int {
        kWaiting = 0,          ///< the bird is bent over and waits (written by the bird)
        kBounceDue = 1,        ///< the device asks for a normal bounce
        kBigBounceDue = 2,     ///< ... for a big bounce
        kBouncing = 3,         ///< the bird plays the normal bounce
        kBigBouncing = 4,      ///< ... the big bounce
        kOsricBounceDue = 5,   ///< the device asks for the old man's bounce
        kOsricBouncing = 6,    ///< the bird plays it
        kStandUp = 7,          ///< the device asks the bird to stand up
    };

    zQuibSpringboard() { type = kInteractionType; }

    int GetType() override { return kInteractionType; }
    int GetContextID() override { return kContextID; }
    /// Nobody starts the springboard through an interaction manager; its presence links the bird.
    bool CanStart(zPlayer*) override { return false; }
    /// Waiting again, and the bird it linked lets go of it.
    void Reset() override;
    /// The bird's package; none for anybody else.
    zAnimPackage* GetAnimPackage(ePlayerName name) override;

    /// Whether the player landing on the bent-over bird may bounce; with `commit` it arms the bounce.
    virtual bool checkPlayer(zPlayer*, bool) { return false; }

    int quibReady = kWaiting;
    bool canBigBounce = false;   ///< the boy let go of jump during a bounce: the next may be big
    float bounceHeight = 0.0f;   ///< above the bird, units
    float bigBounceHeight = 0.0f;
    zQuibPlayer* quib = nullptr;                       ///< the bird it linked last
    const Zozu::zQuibSpringboardAsset* asset = nullptr; ///< the record, or null
    zAnimPackage* quibSpringboardAnim = nullptr;
};
