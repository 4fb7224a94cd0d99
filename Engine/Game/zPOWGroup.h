#pragma once
// A physics object group: a number of identical pooled props laid out in a box, a sphere or at one
// point, possibly hidden in a destructible object until it breaks, knocked away from the first
// player, settled after a time, given a lifetime once hit, and rebuilt at a reset.

#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"
#include "Source/Engine/World/BlobSpan.h"

#include <cstdint>

class zPhysicsObject;
class zEntSimpleObj;
class xEnt;

/// Events a group answers.
constexpr unsigned int kEventPOWDebugReset = 0x389E01C0;
constexpr unsigned int kEventPOWReset = 0xA8B93047;
constexpr unsigned int kEventPOWEnable = 0x2C9D0683;
constexpr unsigned int kEventPOWDestroy = 0x8662F06A;
constexpr unsigned int kEventPOWWake = 0x90A29826;
constexpr unsigned int kEventPOWSettle = 0xCE1BA8CF;
/// The link event that names the object driving the group.
constexpr unsigned int kEventPOWDriveAttach = 0x3FE52B13;
/// Events a group sends to the trigger volumes its props enter and leave.
constexpr unsigned int kEventPOWEnterAny = 0x8A812DD8;
constexpr unsigned int kEventPOWExitAny = 0x36599286;
/// The type index of groups, and of every prop.
constexpr uint32_t kPOWGroupTypeIndex = 101;
constexpr uint32_t kPOWPropBaseType = 100;

/// Whether a trigger volume holds a point; registered by the trigger code (none: no trigger events).
using zPOWTriggerPointTest = bool (*)(xBase* trigger, const xVec3& point);
void zPOWGroup_SetTriggerPointTest(zPOWTriggerPointTest test);
/// Whether a simple object's destructible part is still whole; registered by the destructible code
/// (none: every group's objects collide from the start).
using zPOWDestructibleTest = bool (*)(const zEntSimpleObj* object);
void zPOWGroup_SetDestructibleTest(zPOWDestructibleTest test);

enum positionDestination { CurrentPosition = 0, OriginalPosition = 1 };

class zPOWGroup : public World::xOGEntity {
public:
    /// Zero-filled from the main heap, bound to the handle and initialised from the record.
    static zPOWGroup* Create(World::EntityHandleBase* handle, const Zozu::zPOWGroupAsset* record);

    virtual void Init(const Zozu::zPOWGroupAsset* record);
    virtual void Reset();
    virtual void DebugReset();
    virtual void Setup();
    virtual void Update(float dt);
    virtual void HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params);
    virtual void SceneExit();

    void Activate();
    void Unactivate();
    void ResetPhysObj();
    void SetMatrix();
    void UpdatePositions(int destination, const xMat4x3* frame);
    void GetBoundSphere(xVec3& centre, float& radius) const;
    /// Pushes the props within the squared radius of the position away from the first player.
    void Combat(const xVec3& position, float squaredRadius);
    void Settle();
    void Wake();
    void SetupDrivenBy();
    void SetLifetimeSet() { lifetimeSet = 1; }
    /// Destroys every prop (bodies out of the world, models released, records back to the factory).
    void DestroyObjects();
    /// Empties the slot that holds the prop (it expired).
    void ForgetObject(const zPhysicsObject* object);

    const Zozu::zPOWGroupAsset* asset;
    zEntSimpleObj* destObj;
    bool collisionDisabled;
    int32_t countdownToActivation;
    xMat4x3 mat;
    zPhysicsObject** objPtrs;
    int32_t numObjs;
    int32_t collidedWithPlayer;
    int32_t collidedWithPlayerHandled;
    int32_t lifetimeSet;
    int32_t infiniteLife;
    float autoSettleTimer;
    xBase** triggers;
    xEnt* driver;
    xMat4x3 driveInfoMat;
    bool driveMode;
    bool wasEnabled;
    const Zozu::zPOWObjectAsset* powObjAsset;
    World::BlobSpan powObjBlob; ///< the bytes of the object record's blob, which its sound names and index lists must lie in

private:
    /// Finds the object record the group's record names, with its blob.
    void FindObjectAsset();
    bool DestructibleActive() const;
    void MakeBodies(bool fresh);
    void TakeSounds(zPhysicsObject* object) const;
};

/// The event function of every group.
void POWGroupEventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);
