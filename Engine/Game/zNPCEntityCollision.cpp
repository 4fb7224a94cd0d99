// An NPC body's collision: the shape its template asks for, on a character proxy or a fixed body,
// and taking it all out of the world again.
#include "Engine/Core/x/xAnimEffects.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokPackedSystem.h"
#include "Engine/Core/x/xHavokTransform.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Game/zNPCCharacterProxyCinfo.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCCollisionListener.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Schema/NPCAsset.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Source/Engine/World/CollisionMeshBlobEntity.h"
#include "Source/Engine/World/ModelPrototypeEntity.h"
#include "Source/Engine/World/xOGModel.h"

#include <algorithm>

namespace {

constexpr uint32_t kBodyPropertyMagneticCharge = 222;
constexpr uint8_t kLastCollisionShape = 6;

PhysicsKit::Vec3 Kit(const xVec3& v) { return {v.x, v.y, v.z}; }

// Reset leaves the frame's rows at unit length, so the axes turned into a rotation here carry no
// scale.
PhysicsKit::Transform Placement(const xMat4x3& m) { return {xHavokTransform::FromAxes(Kit(m.right), Kit(m.up), Kit(m.at)), Kit(m.pos)}; }

} // namespace

// Whatever shape is returned carries one reference that belongs to the caller, and EnableCollision
// releases it. Null means no collision can be built.
PhysicsKit::PhysicsShape* zNPCEntity::MakeShape() const {
    xVec3 a, b;
    float radius = 0.0f;
    switch (bodySettings.CollisionShape) {
    case 0:
    case 1:
        npcBound.GetCapsuleLocal(a, b, radius);
        return PhysicsKit::PhysicsShape::createCapsule(Kit(a), Kit(b), radius);
    case 2:
    case 3:
        // The largest extent becomes the radius: extents of 0.5, 0.9 and 0.4 give a sphere of
        // radius 0.9.
        return PhysicsKit::PhysicsShape::createSphere(std::max({npcBound.extent.x, npcBound.extent.y, npcBound.extent.z}));
    case 4:
    case 5:
        npcBound.GetCylinderLocal(a, b, radius);
        return PhysicsKit::PhysicsShape::createCylinder(Kit(a), Kit(b), radius);
    case kLastCollisionShape: {
        const World::CollisionMeshBlobEntity* mesh = ogModel ? World::CollisionMeshOf(ogModel->mModelArt.protoEnt) : nullptr;
        const PhysicsKit::PhysicsShape* shape = mesh ? xHavokPackedSystem::SingleShapeOf(mesh) : nullptr;
        // This shape belongs to the model's collision mesh and is shared. The added reference
        // balances the caller's release, which would otherwise take away the mesh's own.
        if (shape) shape->addReference();
        return const_cast<PhysicsKit::PhysicsShape*>(shape);
    }
    default:
        OSReport("NPC 0x%016llX: CollisionShape %u is not a shape; the body has no collision\n", static_cast<unsigned long long>(id),
                 bodySettings.CollisionShape);
        return nullptr;
    }
}

void zNPCEntity::BuildCharacterProxy(PhysicsKit::PhysicsShape* shape) {
    // The layer decides whether the player is blocked; SetPhantomLayer can change it later.
    const int layer = bodySettings.CollideWithPlayer ? eNPCLayer : eNPCNoPlayerLayer;
    pPhantomObject = PhysicsKit::PhysicsPhantom::createShape(shape, PhysicsKit::Transform{}, PhysicsKit::PhysicsFilter::calcFilterInfo(layer));
    if (!pPhantomObject) return;
    // Stored as xBase*, so code reading the user data must cast to xBase* first and only then to
    // the body.
    pPhantomObject->setUserData(reinterpret_cast<uintptr_t>(static_cast<xBase*>(this)));
    xHavok_AddToSimWorld(pPhantomObject);
    const xVec3 at = frame ? frame->mat.pos : xVec3{0.0f, 0.0f, 0.0f};
    // The phantom was made at the identity transform; the NPC's position comes in here through the
    // proxy's construction info.
    pCharacterProxy = PhysicsKit::PhysicsCharacterProxy::create(zNPCCharacterProxyCinfo::ForNPC(at, pPhantomObject).KitInfo());
    const uint8_t charge = asset ? asset->physicsData.magnetic_Charge : 0;
    // A charge of 0 means not magnetic, and no property is added.
    if (charge != 0) pPhantomObject->addProperty(kBodyPropertyMagneticCharge, charge);
    if (pCharacterProxy) {
        // Hands over the listeners registered before the proxy existed; later ones are added by
        // RegisterCollisionListener itself.
        for (zNPCCollisionListener* l : collisionListeners) {
            if (l) pCharacterProxy->addListener(l);
        }
    }
    const World::CollisionMeshBlobEntity* mesh = ogModel ? World::CollisionMeshOf(ogModel->mModelArt.protoEnt) : nullptr;
    // A model with physics data also gets its packed bodies beside the proxy. They sit on the
    // no-collision layer and end up with fixed motion, so the proxy alone deals with contacts. If
    // they cannot be made, the proxy still stands.
    if (mesh && mesh->physicsDataContainer &&
        physicsObject.CreateFromPackedData(&ogModel->mModelArt.model, mesh, PhysicsKit::Transform{}, 100.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                                           PhysicsKit::MotionQuality::Moving, PhysicsKit::MotionType::Dynamic, eNoCollisionLayer,
                                           PhysicsKit::Vec3{1.0f, 1.0f, 1.0f}, &id)) {
        physicsObject.SetOwner(static_cast<xBase*>(this));
        if (physicsObject.physicsSystem) xHavok_AddToSimWorld(physicsObject.physicsSystem);
        physicsObject.SetCollisionFilter(eNoCollisionLayer);
        physicsObject.SetMotionType(PhysicsKit::MotionType::Fixed);
    }
}

void zNPCEntity::BuildFixedBody(PhysicsKit::PhysicsShape* shape) {
    const xMat4x3 at = frame ? frame->mat : g_I3;
    // The body is placed once, at the frame's current matrix, with fixed motion, so the simulation
    // does not move it.
    if (!physicsObject.CreateFromCollisionShape(shape, PhysicsKit::Vec3{1.0f, 1.0f, 1.0f}, Placement(at), PhysicsKit::PhysicsFilter::calcFilterInfo(eFixedLayer),
                                                PhysicsKit::MotionType::Fixed, 0.0f, 0.0f, 1.0f, 0.0f, 0.05f, PhysicsKit::MotionQuality::Fixed, &id)) {
        return;
    }
    physicsObject.SetOwner(static_cast<xBase*>(this));
    if (physicsObject.physicsSystem) xHavok_AddToSimWorld(physicsObject.physicsSystem);
    const uint8_t charge = asset ? asset->physicsData.magnetic_Charge : 0;
    // The property goes on the first rigid body, which is checked because the system may hold
    // none.
    if (PhysicsKit::PhysicsBody* body = physicsObject.GetRigidBody(0); body && charge != 0) body->addProperty(kBodyPropertyMagneticCharge, charge);
}

void zNPCEntity::EnableCollision() {
    collisionType = static_cast<eNPCEntityCollType>(bodySettings.CollisionType);
    if (collisionType == eNPCEntityCollType_None) return;
    // The shape is made before the old physics is removed, so when no shape can be made, physics
    // already built by the entity set-up stays in place.
    PhysicsKit::PhysicsShape* shape = MakeShape();
    if (!shape) return;
    // The entity set-up may have built physics from the model already; the body's own replaces it.
    if (physicsObject.physicsSystem) xHavok_RemoveFromSimWorld(physicsObject.physicsSystem);
    // The system leaves the world first and is cleaned up after, so the world does not keep a
    // system whose owner has let it go.
    physicsObject.Cleanup();
    if (collisionType == eNPCEntityCollType_CharacterProxy) BuildCharacterProxy(shape);
    else if (collisionType == eNPCEntityCollType_Fixed) BuildFixedBody(shape);
    // The proxy's phantom or the body holds the shape now.
    shape->removeReference();
}

// Phantom and proxy pointers are cleared as they are released, so a second call skips both.
void zNPCEntity::RemoveCollision() {
    // The world held the phantom's first reference, the proxy holds the other.
    if (pPhantomObject) {
        xHavok_RemoveFromSimWorld(pPhantomObject);
        pPhantomObject = nullptr;
    }
    if (pCharacterProxy) {
        // Gives back the reference held since create. The proxy goes after its phantom has left
        // the world.
        pCharacterProxy->removeReference();
        pCharacterProxy = nullptr;
    }
    if (physicsObject.physicsSystem) xHavok_RemoveFromSimWorld(physicsObject.physicsSystem);
    physicsObject.Cleanup();
    collisionType = eNPCEntityCollType_None;
}

void zNPCEntity::DisableCollision() {
    RemoveCollision();
    // A pause may have hidden the model already, in which case the flag is clear and nothing is
    // hidden twice. From Detached the model is already gone, and HideModel does nothing.
    if (visible && (flags & kEntVisible)) {
        flags &= static_cast<uint8_t>(~kEntVisible);
        HideModel();
    }
    // Cleared whether or not the model was showing, so a later Resumed does not bring it back.
    visible = false;
    baseFlags &= static_cast<uint16_t>(~kBaseEnabled);
    // Sound and visual effects tied to this body are dropped with it, so none goes on following a
    // body that is no longer active.
    xAnimVFX_RemovePairs(this);
    xAnimSFX_RemovePairs(this);
    enabled = false;
}

void zNPCEntity::RegisterCollisionListener(zNPCCollisionListener* listener) {
    if (!listener) return;
    bool stored = false;
    // Looks through all slots before filling one, so a listener registered twice does not take a
    // second slot.
    for (zNPCCollisionListener* l : collisionListeners) stored = stored || l == listener;
    for (int i = 0; i < kMaxCollisionListeners && !stored; ++i) {
        if (collisionListeners[i]) continue;
        collisionListeners[i] = listener;
        // The listener learns its NPC here, and UnregisterCollisionListener clears it again.
        listener->npc = owner;
        stored = true;
    }
    // The proxy lists a listener once however often it is given.
    if (pCharacterProxy) pCharacterProxy->addListener(listener);
}

void zNPCEntity::UnregisterCollisionListener(zNPCCollisionListener* listener) {
    if (!listener) return;
    for (zNPCCollisionListener*& l : collisionListeners) {
        if (l != listener) continue;
        // The slot is emptied and the others are not moved up; the next registration takes the
        // first free slot.
        l = nullptr;
        listener->npc = nullptr;
    }
    if (pCharacterProxy) pCharacterProxy->removeListener(listener);
}

void zNPCEntity::SetPhantomLayer(int layer) {
    if (!pPhantomObject) return;
    const uint32_t info = PhysicsKit::PhysicsFilter::calcFilterInfo(layer);
    // Compared before the new value is written, since afterwards the two would always be equal.
    const bool changes = pPhantomObject->filterInfo() != info;
    pPhantomObject->setFilterInfo(info);
    // Setting the filter alone does not recheck overlaps the world has already found; this call
    // makes it do so. A phantom outside a world needs none.
    if (PhysicsKit::PhysicsWorld* world = pPhantomObject->world()) world->updateCollisionFilter(pPhantomObject);
    if (changes && Host::TraceOn(Host::Trace::Npc)) {
        const unsigned long long uid = owner ? owner->id : id;
        Host::TracePrint(Host::Trace::Npc, "npc 0x%016llX layer %d", uid, layer);
    }
}

void zNPCEntity::GetAABBCenter(xVec3& out) const {
    if (pPhantomObject) {
        PhysicsKit::Vec3 lo, hi;
        pPhantomObject->getAabb(lo, hi);
        // The middle of the box on each axis: a low x of 1 and a high x of 3 give 2.
        out = {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
        return;
    }
    // Without a phantom the bound's centre is used. It is in the model's space, and without a
    // model it is returned untransformed.
    const xVec3& c = npcBound.center;
    if (!ogModel) {
        out = c;
        return;
    }
    const xMat4x3& m = *xModelMat(ogModel);
    // Turns the centre by the model's axes and adds its position: centre (0, 1, 0) on an
    // unrotated, unscaled model at (5, 0, 2) gives (5, 1, 2).
    out = xVec3Sum(m.pos, xVec3Sum(xVec3Scaled(m.right, c.x), xVec3Sum(xVec3Scaled(m.up, c.y), xVec3Scaled(m.at, c.z))));
}
