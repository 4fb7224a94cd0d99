#pragma once
// The game's contact collectors, which the physics layer calls once per contact point it finds:
// one that also records the level triangles a probe touches, one that walks through triggers and
// inactive body parts while remembering which it touched, and one that keeps only the closest point.

#include "Engine/Core/x/xVec3.h"

#include "Platform/Physics/PhysicsArray.h"
#include "Platform/Physics/PhysicsQuery.h"

#include <cfloat>
#include <cstdint>

namespace PhysicsKit {
class PhysicsWorldObject;
}

/// Body property keys that decide how a contact collector treats what it touches.
constexpr uint32_t kBodyPropertyTrigger = 7777;            ///< a trigger volume: identified, never a contact
constexpr uint32_t kBodyPropertyActivePart = 6666;         ///< 1: an active character body part
constexpr uint32_t kBodyPropertyActivePartOverride = 9999; ///< when present, decides instead of 6666

/// The world object that owns a collidable (null for a collidable of its own, such as a probe).
PhysicsKit::PhysicsWorldObject* xHavok_OwnerOf(const PhysicsKit::PhysicsCollidable* collidable);

/// One triangle touched by a probe of the level geometry.
struct CollectedTriangle {
    /// The touched mesh triangle's shape key; 0 for a triangle made up from a primitive's contact.
    int32_t index;
    /// The corners in world space (fourth components 0).
    xVec4 verts[3];
    /// The contact distance, negative when penetrating.
    float dist;
};

/// Keeps every contact point and, for up to kMaxTriangles of them, the triangle touched.
class TrianglePointCollector : public PhysicsKit::AllCdPointCollector {
public:
    static constexpr int kMaxTriangles = 256;
    void addCdPoint(const PhysicsKit::CdPoint& point) override;
    PhysicsKit::PhysicsArray<CollectedTriangle> m_triangles;
};

/// The triangle standing for a contact with a primitive: equilateral, of circumradius 2 around the
/// contact position, in the contact plane, wound counter-clockwise around the normal.
void xHavok_SynthesiseContactTriangle(const PhysicsKit::Vec3& position, const PhysicsKit::Vec3& normal, xVec4 verts[3]);

/// Lets contacts with triggers and inactive body parts pass (they do not become contact points) and
/// lists each such object once, with the first contact made with it.
class TriggerIdentifyingPointCollector : public PhysicsKit::AllCdPointCollector {
public:
    struct Contact {
        xVec4 position;
        /// The separating normal, the distance in w.
        xVec4 separatingNormal;
    };
    TriggerIdentifyingPointCollector() { earlyOutDistance = FLT_MAX; }
    void addCdPoint(const PhysicsKit::CdPoint& point) override;

    PhysicsKit::PhysicsArray<const PhysicsKit::PhysicsWorldObject*> m_objectsWeHit;
    /// One per entry of m_objectsWeHit, in the same order.
    PhysicsKit::PhysicsArray<Contact> m_contacts;
};

/// Whether a contact collector passes through this object: a trigger, or a body part whose deciding
/// activity value is not 1.
bool xHavok_IsPassedThrough(const PhysicsKit::PhysicsWorldObject& object);

/// Keeps the point of least distance. Unlike the layer's closest collector it never lowers its
/// early-out distance, so the query still reports every point.
class ClosestPointCollector : public PhysicsKit::CdPointCollector {
public:
    void addCdPoint(const PhysicsKit::CdPoint& point) override;
    bool hasHit() const { return closest < FLT_MAX; }

    float closest = FLT_MAX;
    xVec4 position{};
    /// The distance in w.
    xVec4 normal{};
};
