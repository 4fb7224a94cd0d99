#pragma once
// The bird's springboard as the bounced characters' action reads it: the bird bends over, and a
// character landing on its back is armed for a bounce (quibReady 1 normal, 2 big, 5 the old man's)
// to the heights the device keeps; the record names the marker the boy is thrown along.
// Waits for Interactive devices: the springboard's creation from its record, its set-up (the bounce
// heights from the record), the presence check that links the bird, checkPlayer's landing test with
// its arming and events; until they come nobody is armed for a bounce.

#include "Engine/Game/zInteractionVYRN.h"

namespace Zozu {
struct zQuibSpringboardAsset;
}

class zQuibSpringboard : public zInteractionVYRN {
public:
    static constexpr int kInteractionType = 21;

    zQuibSpringboard() { type = kInteractionType; }

    int GetType() override { return kInteractionType; }
    /// Whether the player landing on the bent-over bird may bounce; with `commit` it arms the bounce.
    virtual bool checkPlayer(zPlayer*, bool) { return false; }

    int quibReady = 0;           ///< 0 free, 1 armed, 2 armed for a big bounce, 5 armed for the old man
    bool canBigBounce = false;   ///< the boy let go of jump during a bounce: the next may be big
    float bounceHeight = 0.0f;   ///< above the bird, units
    float bigBounceHeight = 0.0f;
    const Zozu::zQuibSpringboardAsset* asset = nullptr; ///< the record, or null
};
