/*
 * Turns a blob's checked records into live kit objects: shapes first, in table order, then
 * systems, whose bodies pick shapes by index and whose constraints pick bodies by index. Finished
 * containers join a singly linked list searched by blob address, so loading the same blob again
 * returns the first result. A system holds its bodies and constraints, and the container holds the
 * shapes and systems. A failed load and a release both end in Destroy.
 */
#include "Source/Engine/Physics/PhysicsDataContainer.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsConstraint.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsMemory.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsSystem.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Source/Engine/Physics/ConstraintData.h"
#include "Source/Engine/Physics/PhysicsData.h"

#include <cmath>

namespace Physics {

namespace {

using namespace PhysicsKit;

hkRootLevelContainer* gContainers = nullptr;


// An index into `made` equals the record's index, because loading stops at the first shape that
// fails and so never leaves a gap.
PhysicsShape* MakeShape(const PhysicsDataDesc& d, const PhysicsShapeRecord& s, const PhysicsArray<PhysicsShape*>& made) {
    const float radius = s.radius.Get();
    switch (static_cast<PhysicsShapeKind>(s.kind.Get())) {
    case PhysicsShapeKind::Sphere: return PhysicsShape::createSphere(radius);
    case PhysicsShapeKind::Box: return PhysicsShape::createBox(KitVec3(s.a), radius);
    case PhysicsShapeKind::Capsule: return PhysicsShape::createCapsule(KitVec3(s.a), KitVec3(s.b), radius);
    case PhysicsShapeKind::Cylinder: return PhysicsShape::createCylinder(KitVec3(s.a), KitVec3(s.b), radius);
    case PhysicsShapeKind::ConvexVertices:
    case PhysicsShapeKind::TriangleMesh: {
        PhysicsArray<Vec3> vertices;
        for (uint32_t i = 0; i < s.count.Get(); ++i) vertices.push(KitVec3(d.Vertices(s)[i].xyz));
        if (static_cast<PhysicsShapeKind>(s.kind.Get()) == PhysicsShapeKind::ConvexVertices)
            return PhysicsShape::createConvexVertices(vertices.begin(), vertices.size(), radius);
        // Two triangles give six indices here, while the count passed on stays 2; shape keys and
        // materials remain in the records.
        PhysicsArray<uint32_t> indices;
        for (uint32_t t = 0; t < s.triangleCount.Get(); ++t) {
            for (int k = 0; k < 3; ++k) indices.push(d.Triangles(s)[t].vertex[k].Get());
        }
        return PhysicsShape::createTriangleMesh(vertices.begin(), vertices.size(), indices.begin(), static_cast<int>(s.triangleCount.Get()));
    }
    case PhysicsShapeKind::ConvexTransform:
        return PhysicsShape::createConvexTransform(made[static_cast<int>(s.child.Get())], Transform{KitQuat(s.rotation), KitVec3(s.a)});
    case PhysicsShapeKind::List: {
        PhysicsArray<PhysicsShape*> children;
        for (uint32_t i = 0; i < s.count.Get(); ++i) children.push(made[static_cast<int>(d.Children(s)[i].Get())]);
        return PhysicsShape::createList(children.begin(), children.size());
    }
    }
    return nullptr;
}

MotionType MotionOf(uint32_t motion) {
    switch (static_cast<PhysicsMotion>(motion)) {
    case PhysicsMotion::Keyframed: return MotionType::Keyframed;
    case PhysicsMotion::Fixed: return MotionType::Fixed;
    case PhysicsMotion::Dynamic: break;
    }
    return MotionType::Dynamic;
}

PhysicsBody* MakeBody(const PhysicsBodyRecord& b, PhysicsShape* shape, int layer) {
    BodyInfo info;
    info.shape = shape;
    info.position = KitVec3(b.position);
    info.rotation = KitQuat(b.rotation);
    info.friction = b.friction.Get();
    info.restitution = b.restitution.Get();
    info.linearDamping = b.linearDamping.Get();
    info.angularDamping = b.angularDamping.Get();
    info.motionType = MotionOf(b.motion.Get());
    const uint32_t word = b.collisionFilterInfo.Get();
    // A word of 0x00030005 gives sub-system 3, which does not collide with sub-system 5.
    info.filterInfo = PhysicsFilter::calcFilterInfo(layer, 0, static_cast<int>(word >> 16), static_cast<int>(word & 0xFFFF));
    // Mass properties come from the shape for dynamic bodies only, so the motion type must be set
    // first; for the others the record's mass goes unused.
    if (info.motionType == MotionType::Dynamic) SetShapeVolumeMassProperties(info, shape, b.mass.Get());
    return PhysicsBody::create(info);
}

// The system of one record; null when a member cannot be made.
PhysicsSystem* MakeSystem(const PhysicsDataDesc& d, const PhysicsSystemRecord& r, const PhysicsArray<PhysicsShape*>& shapes, int layer) {
    PhysicsSystem* system = PhysicsSystem::create();
    // Constraints number bodies from the start of their system: with a first body of 10, index 2
    // is table record 12 and entry 2 here.
    PhysicsArray<PhysicsBody*> bodies;
    bool whole = true;
    for (uint32_t i = 0; i < r.bodyCount.Get() && whole; ++i) {
        const PhysicsBodyRecord& b = d.bodies[r.firstBody.Get() + i];
        PhysicsBody* body = MakeBody(b, shapes[static_cast<int>(b.shape.Get())], layer);
        whole = body != nullptr;
        if (!body) break;
        system->addBody(body);
        bodies.push(body);
        // The system keeps the body alive from here on, so the pointer in `bodies` stays good for
        // the constraints below.
        body->removeReference();
    }
    for (uint32_t i = 0; i < r.constraintCount.Get() && whole; ++i) {
        const PhysicsConstraintRecord& c = d.constraints[r.firstConstraint.Get() + i];
        const int32_t bIndex = c.bodyB.Get();
        PhysicsBody* b = bIndex == kPhysicsWorldBody ? nullptr : bodies[bIndex];
        PhysicsConstraint* constraint = CreateConstraint(ConstraintDataOf(c), bodies[static_cast<int>(c.bodyA.Get())], b);
        whole = constraint != nullptr;
        if (!constraint) break;
        system->addConstraint(constraint);
        constraint->removeReference();
    }
    if (whole) return system;
    // Dropping the creation reference of the unfinished system lets go of the members already
    // added.
    system->removeReference();
    return nullptr;
}

void Destroy(hkRootLevelContainer* c) {
    for (PhysicsSystem* system : c->systems) {
        // The first body stands for the whole system: if it is in a world, the system is removed
        // from there before its reference goes. An empty system skips this.
        if (system->bodyCount() > 0 && system->body(0)->world()) system->body(0)->world()->removeSystem(system);
        system->removeReference();
    }
    for (PhysicsShape* shape : c->shapes) shape->removeReference();
    DestroyInHeap(c);
}

} // namespace

// Compares addresses, not contents, so a container must be released before its blob's memory is
// reused, or the new blob would be given the old shapes.
const hkRootLevelContainer* FindPhysicsContainer(const void* blob) {
    for (hkRootLevelContainer* c = gContainers; c; c = c->next) {
        if (c->blob == blob) return c;
    }
    return nullptr;
}

const hkRootLevelContainer* LoadPhysicsContainer(const void* blob, const PhysicsDataDesc& desc, int layer) {
    // A hit ignores `desc` and `layer`: the bodies keep the layer of the first load.
    if (const hkRootLevelContainer* found = FindPhysicsContainer(blob)) return found;
    hkRootLevelContainer* c = MakeInHeap<hkRootLevelContainer>();
    c->blob = blob;
    c->desc = desc;
    const char* fault = nullptr;
    for (uint32_t i = 0; i < desc.shapeCount && !fault; ++i) {
        PhysicsShape* shape = MakeShape(desc, desc.shapes[i], c->shapes);
        if (shape) c->shapes.push(shape);
        else fault = "a shape";
    }
    for (uint32_t i = 0; i < desc.systemCount && !fault; ++i) {
        PhysicsSystem* system = MakeSystem(desc, desc.systems[i], c->shapes, layer);
        if (system) c->systems.push(system);
        else fault = "a body or constraint";
    }
    if (fault) {
        OSReport("physics data: %s cannot be made; the blob has no physics data\n", fault);
        Destroy(c);
        return nullptr;
    }
    // Linked only once whole, so a lookup never meets a partial container and the failure path
    // above has nothing to unlink.
    c->next = gContainers;
    gContainers = c;
    return c;
}

void ReleasePhysicsContainer(const hkRootLevelContainer* container) {
    // `link` is the pointer that leads to the current container, so the head and later entries
    // unlink the same way; a container not in the list changes nothing.
    for (hkRootLevelContainer** link = &gContainers; *link; link = &(*link)->next) {
        if (*link == container) {
            hkRootLevelContainer* c = *link;
            *link = c->next;
            Destroy(c);
            return;
        }
    }
}

// Each pass unlinks the head, so the loop ends with the list empty.
void ReleaseAllPhysicsContainers() {
    while (gContainers) ReleasePhysicsContainer(gContainers);
}

} // namespace Physics
