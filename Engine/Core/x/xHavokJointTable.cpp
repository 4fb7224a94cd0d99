/*
 * Keeps one reference-counted joint table per collision mesh in a map shared by the whole program,
 * and reads bind matrices from skin data. A builder calls Find first and Insert only when that
 * gives null; each holder later calls Release once. The functions take no lock, so calls must not
 * overlap across threads.
 */
#include "Engine/Core/x/xHavokJointTable.h"

#include "Platform/Physics/PhysicsMemory.h"
#include "Source/Engine/Graphics/Skeleton.h"

#include <cassert>

using Table = xHavokPhysicsObject::PhysicsJointRelativeTransforms;

namespace {

struct JointTableSlot {
    const World::CollisionMeshBlobEntity* blob;
    Table* table;
};

// Keyed by collision mesh; it exists only while it holds a table.
PhysicsKit::PhysicsArray<JointTableSlot>* gJointRelativeCreationMap = nullptr;

int SlotOf(const World::CollisionMeshBlobEntity* blob) {
    if (!gJointRelativeCreationMap) return -1;
    for (int i = 0; i < gJointRelativeCreationMap->size(); ++i) {
        if ((*gJointRelativeCreationMap)[i].blob == blob) return i;
    }
    return -1;
}

} // namespace

xHavokPhysicsObject::PhysicsJointRelativeTransforms::PhysicsJointRelativeTransforms(int jointCount) {
    bodyRelativeJointTransforms.reserve(jointCount);
    for (int j = 0; j < jointCount; ++j) bodyRelativeJointTransforms.push({Math::_matIdentity, -1, ROOT_RIGID_BODY_JOINT_RELATIVE});
}

namespace xHavokJointTable {

// Adds no reference: a new holder must take its own before it may call Release.
Table* Find(const World::CollisionMeshBlobEntity* blob) {
    const int slot = SlotOf(blob);
    return slot < 0 ? nullptr : (*gJointRelativeCreationMap)[slot].table;
}

Table* Insert(const World::CollisionMeshBlobEntity* blob, int jointCount) {
    // A second entry for the same mesh would stay hidden behind the first, as the search stops at
    // the first match.
    assert(SlotOf(blob) < 0);
    if (!gJointRelativeCreationMap) gJointRelativeCreationMap = PhysicsKit::MakeInHeap<PhysicsKit::PhysicsArray<JointTableSlot>>();
    Table* table = new Table(jointCount);
    gJointRelativeCreationMap->push({blob, table});
    return table;
}

void Release(const World::CollisionMeshBlobEntity* blob, Table* table) {
    const int slot = SlotOf(blob);
    assert(slot >= 0 && (*gJointRelativeCreationMap)[slot].table == table);
    // A count of 1 means the caller is the last holder. The slot goes before the reference does,
    // so the map never holds a pointer to a destroyed table.
    if (table->referenceCount() == 1) {
        gJointRelativeCreationMap->removeAt(slot);
    }
    table->removeReference();
    if (gJointRelativeCreationMap->empty()) {
        PhysicsKit::DestroyInHeap(gJointRelativeCreationMap);
        // Null makes lookups and Count see an empty map, and makes the next Insert build a new
        // one.
        gJointRelativeCreationMap = nullptr;
    }
}

int Count() { return gJointRelativeCreationMap ? gJointRelativeCreationMap->size() : 0; }

const Graphics::SkinCluster* FirstSkin(const Graphics::Skeleton* skeleton) {
    return skeleton && skeleton->skinCount > 0 ? &skeleton->skins[0] : nullptr;
}

Math::Matrix43 InvBind(const Graphics::SkinCluster& skin, int joint) {
    // Each joint takes 12 floats, three rows of four, so joint 2 starts at float 24. The index is
    // not checked against the skin's joint count.
    const BE<float>* f = skin.invBindMat.Get() + 12 * joint;
    Math::Matrix43 m;
    for (int row = 0; row < 3; ++row) m.v[row] = Math::Vector4(f[4 * row], f[4 * row + 1], f[4 * row + 2], f[4 * row + 3]);
    return m;
}

Math::Matrix43 Bind(const Graphics::SkinCluster& skin, int joint) {
    Math::Matrix43 m;
    Math::Invert(m, InvBind(skin, joint), Math::HINT_ORTHOGONAL);
    return m;
}

} // namespace xHavokJointTable
