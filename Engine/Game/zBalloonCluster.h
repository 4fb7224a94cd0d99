#pragma once
// One balloon bunch of the generator's pool: a keyframed balloon body on the free end of a spring
// string. Its holder anchors the cord and calls Update once a frame while it holds it.

#include "Engine/Core/x/xRenderedPhysicsModel.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zVyrnSpring.h"

#include <cstdint>

class zBalloonCluster {
public:
    /// The holder of a cluster, told when its balloon pops or is given back.
    class AttachedObject {
    public:
        virtual void Notify_BalloonPopped() = 0;
        virtual void Notify_BalloonDeactivated() {}

        uint64_t ownerId = 0; ///< the id of the object holding the interface, for traces; 0 for none

    protected:
        ~AttachedObject() = default;
    };

    /// Counts its life; while active, tells the owner of a pop (asked for, or the lifespan past, every
    /// update until the owner gives it back), simulates the cord and sets the balloon on its end.
    void Update(float dt);
    /// The body's position plus `localAttachPoint`: where the cord meets the balloon.
    xVec3 GetCurrentAbsAttachPoint() const;
    /// Puts the body at p.
    void SetPosition(const xVec3& p);

    bool isActive = false;
    RenderedPhysicsModel rpModel;
    zVyrnSpring cord;
    xVec3 localAttachPoint{0.0f, 0.0f, 0.0f};
    AttachedObject* attachedTo = nullptr;
    float lifeSpan = 0.0f;
    float lifeTimer = 0.0f;
    uint8_t index = 0;
    bool die = false;
    // Where the body was last put, kept also while the cluster has no body (before the generator
    // has bound the models).
    xVec3 position{0.0f, 0.0f, 0.0f};
    unsigned int group = 0; ///< the group it was handed out for
};
