/*
 * Answers support, bounds and inertia queries by passing them to a child shape through a stored
 * rigid placement. The child is kept as a plain pointer with no ownership, so it has to outlive
 * its use here.
 */
#include "Platform/Physics/PhysicsTransformedConvex.h"

namespace PhysicsKit {

TransformedConvexShape::TransformedConvexShape(const btConvexShape* child, const btTransform& placement)
    : child_(child), placement_(placement) {
    m_shapeType = CUSTOM_CONVEX_SHAPE_TYPE;
    setChild(child, placement);
}

void TransformedConvexShape::setChild(const btConvexShape* child, const btTransform& placement) {
    child_ = child;
    placement_ = placement;
    // The margin is a copy, so a later change to the child's own margin shows only after another
    // setChild. A null child is accepted here, but the support and bounds queries dereference it.
    m_collisionMargin = child != nullptr ? child->getMargin() : 0.0f;
}

btVector3 TransformedConvexShape::localGetSupportingVertexWithoutMargin(const btVector3& direction) const {
    // The child's support in the child's frame, for the direction turned into that frame.
    return placement_ * child_->localGetSupportingVertexWithoutMargin(direction * placement_.getBasis());
}

void TransformedConvexShape::batchedUnitVectorGetSupportingVertexWithoutMargin(const btVector3* directions, btVector3* out,
                                                                               int count) const {
    for (int i = 0; i < count; ++i) {
        out[i] = localGetSupportingVertexWithoutMargin(directions[i]);
    }
}

void TransformedConvexShape::calculateLocalInertia(btScalar mass, btVector3& inertia) const {
    // The inertia of the box that bounds the shape in its owner's frame.
    btVector3 aabbMin, aabbMax;
    getAabb(btTransform::getIdentity(), aabbMin, aabbMax);
    const btVector3 size = aabbMax - aabbMin;
    const btScalar x2 = size.x() * size.x(), y2 = size.y() * size.y(), z2 = size.z() * size.z();
    // For example, a bounding box of 2 by 4 by 6 with mass 12 gives (52, 40, 20).
    inertia.setValue(mass / 12 * (y2 + z2), mass / 12 * (x2 + z2), mass / 12 * (x2 + y2));
}

void TransformedConvexShape::getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const {
    // The placement applies first, then the owner's transform.
    child_->getAabb(t * placement_, aabbMin, aabbMax);
}

} // namespace PhysicsKit
