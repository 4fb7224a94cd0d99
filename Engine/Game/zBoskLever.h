#pragma once
// The dog lever: a lever only the dog can pull. It learns from his lever action when his pull has
// begun (its handle may move from then on) and hears the lever-pulled event when it is done, which
// fires its links.

#include "Engine/Game/zInWorldIcon.h"
#include "Engine/Game/zInteractionVYRN.h"

// Waits for Interactive devices: the dog lever itself (its record and models, the handle's motion
// once boskReady, its activity check that links the dog, its animation package); until then a lever
// is only what the dog's lever action reads and writes.
class zBoskLever : public zInteractionVYRN {
public:
    static constexpr int kInteractionType = 29;
    /// eContextActionID_BoskLever.
    static constexpr int kContextID = 27;

    int GetType() override { return kInteractionType; }
    int GetContextID() override { return kContextID; }
    zAnimPackage* GetAnimPackage(ePlayerName name) override { return name == PLAYER_BOSK ? boskAnim : nullptr; }

    bool boskReady = false;          ///< the dog's pull has begun
    zAnimPackage* boskAnim = nullptr; ///< the dog's clips for the pull, or null
    zInWorldIcon icon; ///< the use icon, killed once the dog has pulled
};
