#pragma once
// An invisible vertical prism: a polygon in the horizontal plane raised by a height from its lowest
// vertex. It gives polygon triggers their shape and answers point and segment tests.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Schema/LogicRecords.h"

/// The prism of a polygonal volume record, with its own copy of the outline laid on the floor.
class zPolygonalVolume : public World::xOGEntity {
public:
    virtual void Init(Zozu::zPolygonalVolumeAsset* record);
    /// Takes the height from the record and builds the outline.
    virtual void Setup();
    /// Rebuilds the outline copy, the floor and the bounds from the record.
    virtual void Reset();
    /// Takes the record again from the entity manager and rebuilds from it.
    virtual void DebugReset();
    virtual void HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params);

    /// Whether the point lies in the prism (floor and ceiling included).
    bool IsPointInVolume(const xVec3* p) const;
    /// Whether the segment touches the prism; `inside` tells whether `end` lies in it.
    bool RayHitsVolume(const xVec3& start, const xVec3& end, bool& inside) const;

    Zozu::zPolygonalVolumeAsset* asset = nullptr;
    int vertexCount = 0;
    xVec3* vertices = nullptr;
    float minY = 0.0f;
    float height = 0.0f;
    xVec3 upper{};
    xVec3 lower{};

private:
    bool PlaneHit(const xVec3& s, const xVec3& e, const xVec3& onPlane, const xVec3& normal) const;
    bool AllocateVertices(uint32_t count);
};

/// The volume's event callback: hands the event to the receiver's HandleEvent.
void zPolygonalVolumeEventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);
