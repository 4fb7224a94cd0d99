#pragma once
// A trigger phantom: a level volume (axis-aligned box, box, sphere or capsule) that puts one phantom
// into the physics world and turns what enters and leaves it into events on itself (and so along
// its links), with reply links to the object itself, count and weight thresholds, include and
// exclude lists, a physics action on what is inside and damage over time to players inside.
//
// The axis-aligned kind learns of entries and exits from the phantom's overlap callbacks inside the
// world step; the shaped kinds compare the phantom's penetrations with their own list once per
// update. Events sent from the callbacks run there; every world change they cause waits for the
// step's end (the world queues it).

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Schema/LogicRecords.h"
#include "Platform/Physics/PhysicsListener.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsQuery.h"

#include <cstdint>

namespace PhysicsKit {
class PhysicsBody;
class PhysicsShape;
} // namespace PhysicsKit

/// Type index of trigger phantoms.
constexpr uint32_t kTriggerPhantomTypeIndex = 79;
/// Type indices a trigger tells apart.
constexpr uint32_t kTriggerProjectileTypeIndex = 74;
constexpr uint32_t kTriggerPooledObjectTypeIndex = 100;

/// Shape kinds of the record's `Type`.
enum TriggerPhantomType : uint8_t { TRIGGER_AABBOX = 0, TRIGGER_BOX = 1, TRIGGER_SPHERE = 2, TRIGGER_CAPSULE = 3 };
/// Physics actions of the record's `Action`.
enum TriggerAction : uint32_t {
    TRIGGER_ACTION_NONE = 0,
    TRIGGER_ACTION_VELOCITY_TRIGGER = 1,
    TRIGGER_ACTION_VELOCITY_POINT = 2,
    TRIGGER_ACTION_IMPULSE_TRIGGER = 3,
    TRIGGER_ACTION_IMPULSE_POINT = 4,
    TRIGGER_ACTION_FORCE_TRIGGER = 5,
    TRIGGER_ACTION_FORCE_POINT = 6,
};

/// Events a trigger sends.
constexpr unsigned int kEventEnterAnyTrigger = 0x8A812DD8;
constexpr unsigned int kEventExitAny = 0x36599286;
constexpr unsigned int kEventEnterReply = 0xD6BC5172;
constexpr unsigned int kEventExitReply = 0x83B16590;
constexpr unsigned int kEventEnterP1 = 0x22475DE5; ///< P2 to P4 follow
constexpr unsigned int kEventExitP1 = 0xDD3D4B1F;  ///< P2 to P4 follow
constexpr unsigned int kEventEnterAll = 0x8A812CC5;
constexpr unsigned int kEventExitAll = 0x36599173;
constexpr unsigned int kEventEnterThreshold = 0x02CA28A3;
constexpr unsigned int kEventExitThreshold = 0x0B28DA21;
constexpr unsigned int kEventEnterWeightThreshold = 0xDE922C1B;
constexpr unsigned int kEventExitWeightThreshold = 0x4DE9E9E9;
constexpr unsigned int kEventEnterCamera = 0xDEFDA6F1;
constexpr unsigned int kEventExitCamera = 0x6066F24B;
/// Events a trigger answers besides Reset and the debug reset.
constexpr unsigned int kEventTriggerDriveAttach = 0x3FE52B13;
constexpr unsigned int kEventTriggerDrivenbyDestroy = 0xF9090A3B;
constexpr unsigned int kEventTriggerDrivenbyOn = 0x3954A566;
constexpr unsigned int kEventTriggerDrivenbyOff = 0x56509F60;
constexpr unsigned int kEventTriggerEnable = 0x5568A8C3;
constexpr unsigned int kEventTriggerDisable = 0x52183048;

/// World object properties of triggers and the camera.
constexpr uint32_t kPropertyTriggerPhantom = 7777;
constexpr uint32_t kPropertyCameraPhantom = 8888;

/// Room in the lists of a trigger.
constexpr int kTriggerMaxPenetrations = 100;
constexpr int kTriggerMaxDotTargets = 8;

class TriggerPhantom;

/// The overlap callbacks of a trigger's phantom: the axis-aligned kind reports from them, a shaped
/// kind ignores them (its update asks the world).
class TriggerPhantomCollector : public PhysicsKit::PhysicsPhantomListener {
public:
    void addOverlappingCollidable(PhysicsKit::PhysicsPhantom* phantom, const PhysicsKit::PhysicsCollidable& other) override;
    void removeOverlappingCollidable(PhysicsKit::PhysicsPhantom* phantom, const PhysicsKit::PhysicsCollidable& other) override;

    TriggerPhantom* owner = nullptr;
    /// Collidables accepted into an axis-aligned phantom's overlaps.
    uint32_t overlapCount = 0;
};

/// Hears of the phantom leaving the world other than by its trigger (a world rebuilt or shut down
/// first): the trigger lets go of the phantom and of what it listed.
class TriggerPhantomLife : public PhysicsKit::PhysicsEntityListener {
public:
    void entityRemovedCallback(PhysicsKit::PhysicsWorldObject* object) override;

    TriggerPhantom* owner = nullptr;
};

class TriggerPhantom : public World::xOGEntity {
public:
    ~TriggerPhantom() override;

    void Init(const Zozu::TriggerPhantomAsset* record);
    /// Finds its record again by id, takes its links and lists again, then Reset.
    void DebugReset();
    /// A new phantom, the record's enabled state, every list empty; nothing is reported for what was inside.
    void Reset();
    void HandleEvent(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);
    /// The frame's tracking, then damage over time when enabled with a positive amount and period.
    void Update(float dt);
    /// The record's position.
    void getPos(float out[3]) const;

    bool Notify(const xBase* object) const;
    /// Sends the event's reply links to the object.
    void Listen(xBase* object, unsigned int event);
    static bool CanPenetrate(const PhysicsKit::PhysicsCollidable& collidable);
    /// A whole number: the mass, a player's weight, 1000 for an NPC's phantom, else 0.
    static float getCollidableWeight(const PhysicsKit::PhysicsCollidable& collidable);
    bool NotifyThresholdEnter(uint32_t count) const { return count >= Asset->Threshold.Get(); }
    bool NotifyThresholdExit(uint32_t count) const { return count == Asset->Threshold.Get() - 1u; }
    bool NotifyWeightThresholdEnter(float weight, float previous) const;
    bool NotifyWeightThresholdExit(float weight, float previous) const;

    // Actions and damage over time.
    void ApplyTriggerPhysics(const PhysicsKit::PhysicsCollidable& collidable, bool entering);
    bool IsDotTarget(const xBase* object) const;
    void AddToDotTargetList(xBase* object);
    void RemoveFromDotTargetList(const xBase* object);
    void DealDotDamage(float dt);
    /// The frame the actions work in: rotation and position.
    PhysicsKit::Transform getTransform() const;

    /// Sends an event to itself, so along its links.
    void Send(unsigned int event);
    /// The `physics` trace of a counted entry or exit.
    void TraceChange(const char* what, const xBase* owner, int count, float weight) const;

    PhysicsKit::PhysicsShape* shape = nullptr;
    PhysicsKit::PhysicsPhantom* collector = nullptr;
    PhysicsKit::PhysicsBody* rigidBody = nullptr;
    const Zozu::TriggerPhantomAsset* Asset = nullptr;
    const PhysicsKit::PhysicsCollidable* penetrationList[kTriggerMaxPenetrations] = {};
    float weightList[kTriggerMaxPenetrations] = {};
    uint32_t baseTypeList[kTriggerMaxPenetrations] = {};
    int penetrationCount = 0;
    float penetrationWeight = 0.0f;
    float prevPenetrationWeight = 0.0f;
    uint64_t* includedEnt = nullptr;
    uint64_t* excludedEnt = nullptr;
    uint32_t includedEntCount = 0;
    uint32_t excludedEntCount = 0;
    bool enabled = false;
    xBase* dotTargetList[kTriggerMaxDotTargets] = {};
    float dotTimerList[kTriggerMaxDotTargets] = {};
    int dotTargetCount = 0;
    bool formSwitch = false;
    uint32_t playersEnteredFlag = 0;
    TriggerPhantomCollector listener;
    TriggerPhantomLife life;

private:
    friend class TriggerPhantomLife;
    void CreateCollector();
    void AddToWorld();
    void RemoveFromWorld();
    void ClearLists();
    void CopyIds(const World::ArrayMember& ids, uint64_t*& array, uint32_t& count);
    void UpdatePenetrations();
    void ExitPass(const PhysicsKit::AllCdBodyPairCollector& hits);
    void EntryPass(const PhysicsKit::AllCdBodyPairCollector& hits);
    void Exit(int index);
    void Enter(const PhysicsKit::PhysicsCollidable& hit);
    bool IsListed(const PhysicsKit::PhysicsCollidable* collidable) const;
    void Add(const PhysicsKit::PhysicsCollidable& collidable);
    void Remove(int index);
    /// Empties the list without events.
    void ReleaseListed();
    void SendExitThresholds();

    bool fullReported_ = false;
};

/// The owner object of a collidable: the user data of its body or phantom (may be null).
xBase* TriggerCollidableOwner(const PhysicsKit::PhysicsCollidable& collidable);
/// False for a kit object whose active-part property is present and not 1.
bool CheckForActiveBodyPartProperty(const PhysicsKit::PhysicsWorldObject* object);
void TriggerPhantomEventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);
