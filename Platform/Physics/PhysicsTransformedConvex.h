#pragma once
// An inner-engine convex shape placed by a rigid transform inside its owner's frame: the layer's
// convex transform shape, and the capsules and cylinders whose axis is not the frame's y axis or
// whose centre is not its origin. Collisions see it through its support function, so every convex
// query and contact works on it unchanged. Only the layer's own sources include this header.

#include <BulletCollision/CollisionShapes/btConvexInternalShape.h>

namespace PhysicsKit {

class TransformedConvexShape : public btConvexInternalShape {
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();

    TransformedConvexShape(const btConvexShape* child, const btTransform& placement);
    void setChild(const btConvexShape* child, const btTransform& placement);
    const btConvexShape* child() const { return child_; }
    const btTransform& placement() const { return placement_; }

    btVector3 localGetSupportingVertexWithoutMargin(const btVector3& direction) const override;
    void batchedUnitVectorGetSupportingVertexWithoutMargin(const btVector3* directions, btVector3* out, int count) const override;
    void calculateLocalInertia(btScalar mass, btVector3& inertia) const override;
    void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override;
    const char* getName() const override { return "TransformedConvex"; }
    int getNumPreferredPenetrationDirections() const override { return 0; }
    void getPreferredPenetrationDirection(int, btVector3&) const override {}

private:
    const btConvexShape* child_;
    btTransform placement_;
};

} // namespace PhysicsKit
