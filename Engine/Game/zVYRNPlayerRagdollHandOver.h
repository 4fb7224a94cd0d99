#pragma once
// A game-level player in ragdoll is its own ragdoll listener: while the bodies take over, its
// character proxy collides with nothing and follows the bodies; when the ragdoll is fully off, the
// bodies freeze out of the way and the proxy collides again. Whatever the caller asked to hear is
// told after the player has done its part.
//
// The game-level player holds one and hands its ragdoll calls to it.

#include "Engine/Core/x/RagdollCallbackListener.h"

class zPlayer;

class zVYRNPlayerRagdollHandOver : public RagdollCallbackListener {
public:
    explicit zVYRNPlayerRagdollHandOver(zPlayer* owner) : player(owner) {}

    /// The player goes into ragdoll with itself as the listener; `listener` hears it afterwards.
    void SetInRagdoll(float blendIn, RagdollCallbackListener* listener);
    void SetInRagdollForDuration(float blendIn, float blendOutTime, float timeInRagdoll, RagdollCallbackListener* listener);

    void RagdollFullyOff(xEnt* ent) override;
    void RagdollTransitioningOn(xEnt* ent) override;
    void RagdollPreRenderableUpdate(xEnt* ent, float& blend) override;

    zPlayer* player;
    RagdollCallbackListener* nonPlayerRagdollListener = nullptr;
};
