#pragma once
// A device that owns a pool of ten floating objects: each activation takes a free one, finds it a
// free spot and either hangs it under a balloon cluster (a crate) or, given a launch position, throws
// it as a balloon animal. The old man's blow-balloon action, his helium tank and "Increment" release
// one; "Kill", a pop or the balloon's end give one back.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zBalloonCluster.h"
#include "Engine/Game/zInteractionVYRN.h"
#include "Engine/Game/zVyrnFloatingObject.h"

#include <cstdint>

namespace Zozu {
struct zVyrnFloatingObjectGeneratorAsset;
}

/// The balloon owner of one pooled object: a popped balloon ends the object.
class zVyrnFloatingObject_BalloonAdaptee : public zBalloonCluster::AttachedObject {
public:
    void Notify_BalloonPopped() override;

    zVyrnFloatingObject* floatingObject = nullptr;
};

class zVyrnFloatingObjectGenerator : public zInteractionVYRN {
public:
    static constexpr int kInteractionType = 22;
    static constexpr int kContextID = 6;
    static constexpr int kPoolSize = 10;
    /// The base type of the generator's objects ("VyrnFloatingObjectGenerator").
    static constexpr uint32_t kBaseType = 0x6C;

    zVyrnFloatingObjectGenerator();
    ~zVyrnFloatingObjectGenerator() override;

    void Init(const Zozu::zVyrnFloatingObjectGeneratorAsset* record);
    int GetType() override { return kInteractionType; }
    int GetContextID() override { return kContextID; }
    bool CanStart(zPlayer* player) override;
    void ContextCheckForActivity(zPlayer* player) override;
    /// The old man lets go of the balloon he blew: one object goes.
    void Stop(zPlayer* player) override;
    void Setup() override;
    void Reset() override;
    /// Updates every active object in pool order.
    void TimeStep(float dt) override;
    /// "Increment", "Reset" and the asset reload.
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) override;

    /// Releases the lowest free object: at `position` as a balloon animal thrown along `direction`,
    /// or, without a position, as a crate under a balloon. False when the pool is full, no free spot
    /// is found near it, or no balloon cluster is free.
    bool ActivateNextAvailable(const xVec3* position, const xVec3* direction);
    /// The object goes back to the pool: balloon, listener, physics, drawing and sound off.
    /// Nothing for one that is not active.
    void DeactivateObject(zVyrnFloatingObject& object);

    uint8_t firstInactive = 0; ///< active objects
    zVyrnFloatingObject pool[kPoolSize];
    zVyrnFloatingObject_BalloonAdaptee balloonAdaptees[kPoolSize];
    const Zozu::zVyrnFloatingObjectGeneratorAsset* asset = nullptr;

private:
    bool FreeSpot(zVyrnFloatingObject& object);
};

/// The helium tank's release at the generator `generator` (any other object releases nothing).
void zVyrnFloatingObjectGeneratorActivateNextAvailable(xBase* generator, const xVec3& position, const xVec3& direction);
