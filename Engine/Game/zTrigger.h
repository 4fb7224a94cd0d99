#pragma once
// The level trigger: an invisible entity filling a box, a sphere, a vertical cylinder, a circle or a
// polygonal prism. The players' sweep sends it enter and exit events that its links fan out; other
// code asks it whether a point lies inside or watches its "Enter Any" and "Exit Any" events.

#include "Engine/Game/zEnt.h"
#include "Engine/Game/zPlayerTrigger.h"
#include "Engine/Game/zTriggerObservers.h"
#include "Engine/Schema/EntityRecords.h"

class zPolygonalVolume;

/// A trigger placed by a "Trigger: Player" record (and the base of the entity trigger).
class zTrigger : public zEnt {
public:
    /// Slots of the observer table.
    static constexpr int kObserverSlots = 8;

    /// Readies a zeroed trigger from its record; false (with a report) when its shape is unusable.
    bool Init(Zozu::zTriggerAsset* record);

    /// Whether the point lies inside, by the shape.
    bool PointIntersects(const xVec3& p) const;
    /// Whether the segment touches a box or polygon trigger; `inside` tells whether `end` lies in it.
    /// Other shapes answer false.
    bool RayHits(const xVec3& start, const xVec3& end, bool& inside) const;
    /// Registers the delegate once, in the lowest empty slot.
    void AddObserver(zTriggerObserver* d);
    /// Takes the delegate out of the table; its slot becomes free.
    void RemoveObserver(zTriggerObserver* d);
    /// Calls every observer, slot 0 first.
    void NotifyObservers(unsigned int event, xBase* from) const;
    /// The distance within which the trigger needs updating; negative means always.
    float GetUpdateDistance() const;
    /// The frame matrix from the shape (box and sphere only).
    void SetFrameFromTransform();
    /// The shape kind of the record's `subtype`.
    uint8_t ShapeKind() const { return subType; }
    /// The radius of a sphere, cylinder or circle.
    float Radius() const;
    /// A cylinder's half height.
    float Height() const;
    /// A cylinder's or circle's centre, as the record places it.
    xVec3 AssetCenter() const;
    /// The id of a polygon trigger's bounds object.
    uint64_t BoundsID() const;
    const Zozu::zTriggerAsset* TriggerAsset() const { return reinterpret_cast<const Zozu::zTriggerAsset*>(asset); }

    uint32_t entered = 0;         ///< the players inside, one bit each
    xVec3 trigDir{};              ///< the side a player must come from; zero for any side
    zPolygonalVolume* polygonBounds = nullptr;
    zTriggerObserver** observers = nullptr; ///< kObserverSlots slots

private:
    bool warnedFull_ = false;
};

/// The per-frame update: moves the trigger by its motion.
void zTriggerUpdate(xEnt* ent, xScene* scene, float dt);
/// The trigger's event callback.
void zTriggerEventCB(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);
/// Gives every polygon trigger of the scene its bounds object; called once all objects exist.
void zSceneSetupTriggers();
/// The trigger of the object (a player or an entity trigger), or null when it is none.
zTrigger* zTriggerOf(xBase* object);
/// Hands the players' sweep, the update culling and the power groups the triggers' answers.
void zTriggerRegisterServices();
