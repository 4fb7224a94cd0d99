#pragma once
// What an entity's owner hears of its ragdoll: the transitions, and the steps around each pose of
// the render model from the bodies.

class xEnt;

class RagdollCallbackListener {
public:
    virtual ~RagdollCallbackListener() = default;
    virtual void RagdollFullyOn(xEnt*) {}
    virtual void RagdollFullyOff(xEnt*) {}
    virtual void RagdollTransitioningOn(xEnt*) = 0;
    virtual void RagdollTransitioningOff(xEnt*) {}
    /// Before the pose; may change its weight. By default: an entity blending out (or off) stands
    /// upright where its body came to rest; otherwise the render root takes the model matrix.
    virtual void RagdollPreRenderableUpdate(xEnt* ent, float& blend);
    virtual void RagdollPostRenderableUpdate(xEnt*) {}
};
