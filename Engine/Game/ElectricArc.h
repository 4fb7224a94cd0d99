#pragma once
// An electric arc: animated geometries (bolts, laser tubes, mapped bolts, spot cones) stretched
// between two electric points. Switched on and off with an optional grow-in and shrink-out; tells
// its links when the first player comes near the segment; casts a ray along the segment and, by
// its mode, damages what crosses it and fires "Activate", or only fires "Activate". NPC behaviours
// build private arcs from a placed arc's record and feed bone positions into the mapped geometries.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Core/x/xVec3.h"

#include <cstdint>

class ElectricCylinder;
class ElectricPoint;
namespace World {
class ImmediatePrototypeEntity;
}
namespace Zozu {
struct ElectricArcAsset;
struct EventAny;
} // namespace Zozu

class ElectricArc : public World::xOGEntity {
public:
    static constexpr uint32_t kTypeIndex = 91;
    enum enMode : uint32_t {
        enMode_ElectricArc = 0,
        enMode_SecurityLaser = 1,
        enMode_ElectricityMapped = 2,
        enMode_ElectricityVolume = 3,
        enMode_LaserMapped = 4,
        enMode_SpotLight = 5,
        END_enMode_ENUM = 6
    };
    /// What `Detect` reports when the position is not beside the segment.
    static constexpr float kFar = 100000.0f;

    ~ElectricArc() override;
    void Init(Zozu::ElectricArcAsset* record);
    /// Off, timers cleared, points found, geometries built. A record whose geometries cannot be
    /// built (see the messages) builds none: the arc then switches and hits but draws nothing.
    void Setup();
    void Update(float dt);
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* param);
    /// Geometry i; null past the last one.
    ElectricCylinder* GetGeom(int i) const { return i >= 0 && i < builtGeoms ? cGeoms[i] : nullptr; }
    /// Frees the geometries and the model table; a second call does nothing.
    void Release();

    /// The squared distance of `position` from the segment between the points, or kFar when it
    /// is not strictly between them or a point is missing.
    float Detect(const xVec3* position) const;
    /// Casts the segment's ray and processes what it hits.
    void CheckForHit();
    void ProcessCollision(xBase* obj);
    /// 1 when the kind of object `type` is excluded by `flags`, else 0.
    static int CheckFlags(uint32_t type, uint32_t flags);
    /// Draws the geometries from `start` toward `end`, shortened during a grow-in or shrink-out.
    void Render(const xVec3* start, const xVec3* end);

    static void EventCB(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);

    const Zozu::ElectricArcAsset* asset = nullptr;
    ElectricPoint* p1 = nullptr;
    ElectricPoint* p2 = nullptr;
    bool active = false;
    float detectedTimer = 0.0f;
    float damageTimer = 0.0f;
    int geomsCount = 0;
    ElectricCylinder** cGeoms = nullptr;
    World::ImmediatePrototypeEntity** iModels = nullptr;
    float t = 0.0f;
    float activateTimer = 0.0f;
    float deactivateTimer = 0.0f;
    int builtGeoms = 0;        ///< geometries that Setup built (0 or geomsCount)
    float tracedLength = 0.0f; ///< the drawn length last printed by the `fx` trace

private:
    /// The points named by the record, looked up again.
    void FindPoints();
    /// Why geometry i of the record cannot be built, or null.
    const char* GeomFault(int i) const;
    /// Prints the drawn length when it changed.
    void TraceLength(float length);
};
