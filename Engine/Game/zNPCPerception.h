#pragma once
// An NPC's senses: for each of up to four targets, whether the NPC can reach, charge, attack, see or
// shoot it now, as its perception record's shapes, wall-net tests and line of sight decide. Answers
// are worked out at most once a frame and only when asked; rays are cached for half a second.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zCreatorI.h"
#include "Engine/Game/zNPCComponent.h"

#include <cstdint>

class xEnt;
class zNPCEntity;
class zNPCPerception;
class zWallNet;
namespace Zozu {
struct NPCPerceptionAsset;
struct PerceptionNode;
struct PerceptionType;
}

enum eNPCPerceptionType : int {
    eNPCPerception_TargetReachable = 0,
    eNPCPerception_TargetChargable = 1,
    eNPCPerception_TargetAttackable = 2,
    eNPCPerception_TargetVisible = 3,
    eNPCPerception_TargetShootable = 4,
    END_eNPCPerception_ENUM = 5, ///< any type, to `GetTargetIndexClosestMatching`
};

/// One target of an NPC's perception and what the NPC last made of it.
struct zNPCPerceptionTarget {
    /// One perception type's last answer for the target.
    struct zPerceptionType {
        const Zozu::PerceptionType* typeAsset = nullptr; ///< null when the record has no such type
        zNPCPerceptionTarget* ownerTarget = nullptr;
        float perceivedTimer = 3.402823e38f; ///< seconds since the last success
        bool isDirty = true;
        bool isPerceived = false;
    };
    /// The last line-of-sight answer, kept until its timer runs out.
    struct zLOSCache {
        /// The cached answer unless `force` or the timer ran out; else casts anew and keeps it 0.5 s.
        bool CheckLineOfSight(zNPCEntity* npcEntity, xEnt* target, bool force);
        float LOSTimer = -0.1f;
        bool isInLOS = false;
    };

    xEnt* targetEnt = nullptr; ///< null for an empty slot
    zNPCPerception* ownerNpcPerc = nullptr;
    zPerceptionType types[END_eNPCPerception_ENUM];
    zLOSCache losCache;
};

class zNPCPerception : public zNPCComponent {
public:
    static constexpr int kMaxTargets = 4;
    enum eStatus : int { Normal = 0, Never = 1, Always = 2 };
    static constexpr uint32_t kLOSRequired = 0x1;
    static constexpr uint32_t kInsideWallNet = 0x2;
    static constexpr uint32_t kPathClear = 0x4;
    /// Bodies and phantoms with this integer property never block a line of sight.
    static constexpr uint32_t kSeeThroughProperty = 7777;

    /// Takes the character's default perception unless one was given, works out the angular
    /// shapes' tangents and binds the filled slots to the record's types (first record of a type wins).
    void Attached(const zNPCStatus* status) override;
    /// The wall net the NPC record names, when it is a live wall net.
    void AllAttached() override;
    /// Forgets the record and empties the slots.
    void Detached(zNPCStatus* status) override;
    /// Ages the timers and marks every answer for recomputing.
    void PostUpdate(float dt) override;
    /// "Switch WallNet" and the three status events; 0 for every event (they stay offered to the
    /// other components), as the switch answers 1 only when nothing switched.
    int SystemEvent(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) override;

    /// Whether the slots of `mask` perceive by `type`: all of them, or any one.
    bool AreTargetsPerceived(uint32_t mask, eNPCPerceptionType type, bool all);
    /// The occupied slot closest to the NPC whose answer for `type` equals `wanted` (any occupied
    /// slot for END_eNPCPerception_ENUM); -1 when none.
    int32_t GetTargetIndexClosestMatching(eNPCPerceptionType type, bool wanted);
    /// Whether a ray on the players' layer from `from` to `to` meets nothing but the two given
    /// entities and see-through objects.
    static bool CheckLineOfSight(const xVec3& from, const xVec3& to, zNPCEntity* npcEntity, xEnt* targetEnt);
    /// Puts an entity into a slot (null empties it); the next `Attached` binds it.
    void SetTarget(int slot, xEnt* target);

    zWallNet* npcWallNet = nullptr;
    Zozu::NPCPerceptionAsset* perceptionAsset = nullptr;
    zNPCPerceptionTarget targets[kMaxTargets];
    uint32_t targetBitMask = 0;
    eStatus status = Normal;

private:
    bool IsPerceived(int slot, eNPCPerceptionType type);
    bool NodeAccepts(const Zozu::PerceptionNode& node, zNPCPerceptionTarget& target, bool enlarged);
    bool ShapeAccepts(const Zozu::PerceptionNode& node, const xVec3& centre, const xVec3& point, xEnt* target, float scale) const;
    bool InsideWallNet(const xVec3& point) const;
    bool PathClear(const xVec3& point) const;
    zNPCEntity* NPCEntity() const;
};

/// The NPC's centre: its entity's model matrix applied to its bound's centre (else the NPC's position).
xVec3 zNPCPerceptionCentre(const zNPCBase* npc);
/// Where the NPC looks at a target: a player's bone 0, the frame position of an NPC entity,
/// platform or simple object, else the origin.
xVec3 zNPCPerceptionTargetPoint(xEnt* target);

/// Makes perception components from the NPC manager's factory.
class zNPCPerceptionCreator : public zCreatorI {
public:
    zNPCComponent* Create(zFactory* factory) override;
};
