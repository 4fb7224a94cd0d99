#pragma once
// The table that ties each skin joint of a model to the rigid body of a copied physics system that
// drives it, worked out once per collision mesh by the first object built from it with a skeleton
// and shared by reference with every later one.

#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Platform/Physics/PhysicsArray.h"
#include "Platform/Physics/PhysicsReferenced.h"
#include "Source/Engine/Math/Matrix.h"

#include <cstdint>

namespace Graphics {
class Skeleton;
struct SkinCluster;
} // namespace Graphics

struct xHavokPhysicsObject::PhysicsJointRelativeTransforms : public PhysicsKit::PhysicsReferenced {
    enum TransformSpace : uint32_t { PARENT_JOINT_RELATIVE = 0, RIGID_BODY_RELATIVE = 1, ROOT_RIGID_BODY_JOINT_RELATIVE = 2 };
    struct RelativeJointEntry {
        Math::Matrix43 mat;
        int32_t rigidBodyIndex;
        TransformSpace transformSpace;
    };

    /// One entry per joint of the skin, none yet driven by a body.
    explicit PhysicsJointRelativeTransforms(int jointCount);

    PhysicsKit::PhysicsArray<RelativeJointEntry> bodyRelativeJointTransforms;
    Math::Matrix43 rootJointInvBindMat = Math::_matIdentity;
    int32_t rootRigidBodyJointIndex = 0;
};

namespace xHavokJointTable {

using Table = xHavokPhysicsObject::PhysicsJointRelativeTransforms;

/// The table of a collision mesh, or null.
Table* Find(const World::CollisionMeshBlobEntity* blob);
/// A new table of `jointCount` entries under the mesh (the map is made with its first table).
Table* Insert(const World::CollisionMeshBlobEntity* blob, int jointCount);
/// Drops one holder's reference; the last holder takes the table out of the map, and the map goes
/// with its last table.
void Release(const World::CollisionMeshBlobEntity* blob, Table* table);
/// Tables alive in the map (0 when there is no map).
int Count();

/// The first skin cluster of a skeleton, or null.
const Graphics::SkinCluster* FirstSkin(const Graphics::Skeleton* skeleton);
/// A joint's inverse bind matrix, respectively its bind matrix (the inverse of that).
Math::Matrix43 InvBind(const Graphics::SkinCluster& skin, int joint);
Math::Matrix43 Bind(const Graphics::SkinCluster& skin, int joint);

} // namespace xHavokJointTable
