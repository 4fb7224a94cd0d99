#pragma once
// The scaled shape cache. Placed objects are scaled copies of the shapes their models' collision
// data give at one size; the cache builds a scaled copy of a master shape on request, shrinks it by
// its convex radius, and hands the same copy to every later request for that master at (nearly) the
// same scale, so that a level of identically scaled crates shares one shape. Scales are quantised
// down to steps of 0.01 (each axis at least 0.01) and matched within 0.001.
//
// References: the cache holds one reference on every scaled shape it keeps, one on every master
// shape it has a group for (so that a freed master's address never finds another shape's copies),
// and one more on a master it hands out as its own unscaled copy. collectGarbage releases the copies
// nobody else holds, and the groups of masters nobody else holds.

#include "Engine/Core/x/xVec3.h"

#include "Platform/Physics/PhysicsArray.h"
#include "Platform/Physics/PhysicsReferenced.h"

namespace PhysicsKit {
class PhysicsShape;
}

class CHavokShapeBuilder : public PhysicsKit::PhysicsReferenced {
public:
    /// The one builder while the physics layer runs; null before it is created.
    static CHavokShapeBuilder* GetInstance() { return s_instance; }
    /// Drops the one builder at the physics layer's shut-down.
    static void DestroyInstance();

    /// The cached copy of the master at the scale (w ignored), built on first request; the caller
    /// gets no reference of its own. Null (with a message) when the master cannot be scaled.
    PhysicsKit::PhysicsShape* getShape(const PhysicsKit::PhysicsShape* masterShape, const xVec4& scale);
    /// A new copy of the master scaled per axis (one reference, the caller's), or null for a shape
    /// that cannot be scaled or a scale the physics layer refuses.
    PhysicsKit::PhysicsShape* scaleShape(const PhysicsKit::PhysicsShape* masterShape, const xVec4& scale);
    PhysicsKit::PhysicsShape* scaleMoppShape(const PhysicsKit::PhysicsShape* tree, const xVec4& scale);
    PhysicsKit::PhysicsShape* scaleConvexVerticesShape(const PhysicsKit::PhysicsShape* shape, const xVec4& scale);
    /// Releases the copies that only the cache holds (the argument is not used).
    void collectGarbage(unsigned int);
    /// Collects garbage, then forgets every group. The scene exit calls it after the world rebuild.
    void Release();

    /// Groups of master shapes (empty ones included) and the copies in them.
    int groupCount() const { return m_shapeToGroupMap.size(); }
    int scaledShapeCount() const;

private:
    friend CHavokShapeBuilder* hkCreateCHavokShapeBuilder();
    struct ScaledShape {
        PhysicsKit::PhysicsShape* shape;
        xVec4 scale;
    };
    struct Group {
        PhysicsKit::PhysicsShape* master;
        PhysicsKit::PhysicsArray<ScaledShape> shapes;
    };
    CHavokShapeBuilder() = default;
    ~CHavokShapeBuilder() override;
    Group* findGroup(const PhysicsKit::PhysicsShape* master) const;
    void freeGroup(int index);

    PhysicsKit::PhysicsArray<Group*> m_shapeToGroupMap;
    static inline CHavokShapeBuilder* s_instance = nullptr;
};

/// The builder's create function for the physics layer's start-up, which calls it until it gives
/// the builder: the first call only notes that it was asked and gives null, the next one creates it.
CHavokShapeBuilder* hkCreateCHavokShapeBuilder();

/// Scale quantised down to steps of 0.01, every axis at least 0.01, w = 0.
xVec4 CHavokShapeBuilder_QuantiseScale(const xVec4& scale);
