// An entity's physics from its model's collision mesh: made at set-up, reset and when an event
// turns its collision on; reset in place when it already exists.
#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xEntCollisionListener.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokTransform.h"
#include "Engine/Core/x/xModel.h"

#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsSystem.h"
#include "Source/Engine/World/CollisionMeshBlobEntity.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/ModelPrototypeEntity.h"
#include "Source/Engine/World/xOGModel.h"

#include <cmath>

namespace {

// The physics-on flags. The entity code writes the collision setting (1 or 2) into the low bits
// and the platforms their own flag into the top ones, so any set bit means physics on.
constexpr uint8_t kPhysicsOnBits = 0xFF;

// The least time between two hit sounds, and between two ripple bursts, of an entity's body.
constexpr float kEntHitSoundInterval = 0.25f;
constexpr float kEntRippleInterval = 0.25f;

const xMat4x3& EntityMatrix(const xEnt* ent) { return ent->frame ? ent->frame->mat : *xModelMat(ent->ogModel); }

xVec3 RowLengths(const xMat4x3& m) { return {m.right.length(), m.up.length(), m.at.length()}; }

// A row of unit length stays, a vanishing one becomes the up axis, others are made unit.
PhysicsKit::Vec3 NormalisedRow(const xVec3& row) {
    const float sq = row.x * row.x + row.y * row.y + row.z * row.z;
    if (std::fabs(sq - 1.0f) <= 0.00001f) return {row.x, row.y, row.z};
    if (sq <= 0.00001f) return {0.0f, 1.0f, 0.0f};
    const float l = std::sqrt(sq);
    return {row.x / l, row.y / l, row.z / l};
}

bool CreateEntityPhysicsObject(xEnt* ent) {
    const float mass = ent->asset->physicsData.mass.Get();
    int layer = ent->chkby == 0 ? eNoCollisionLayer : mass == 0.0f ? eFixedLayer : eDynamicSimpleObjLayer;
    PhysicsKit::MotionQuality quality = mass == 0.0f ? PhysicsKit::MotionQuality::Fixed : PhysicsKit::MotionQuality::Moving;
    PhysicsKit::MotionType motion = mass == 0.0f ? PhysicsKit::MotionType::Fixed : PhysicsKit::MotionType::Dynamic;
    if (xBaseIsA(ent, kPlatformTypeIndex)) {
        layer = eKeyFrameObjLayer;
        quality = PhysicsKit::MotionQuality::Keyframed;
        motion = PhysicsKit::MotionType::Keyframed;
    }
    ent->storedCollisionLayer = layer;
    const World::ModelPrototypeEntity* proto = ent->ogModel->mModelArt.protoEnt;
    if (!proto) return true;
    const World::CollisionMeshBlobEntity* mesh = World::CollisionMeshOf(proto);
    if (mesh && mesh->collFilter == eFixedNoCamLayer && layer == eFixedLayer) ent->storedCollisionLayer = layer = eFixedNoCamLayer;
    if (!mesh) return false;
    const xMat4x3& m = EntityMatrix(ent);
    const xVec3 scale = RowLengths(m);
    const PhysicsKit::Quat rotation = xHavokTransform::FromAxes(NormalisedRow(m.right), NormalisedRow(m.up), NormalisedRow(m.at));
    const PhysicsKit::Transform placement{rotation, {m.pos.x, m.pos.y, m.pos.z}};
    const Zozu::PhysicsDataStruct& p = ent->asset->physicsData;
    const bool made = ent->physicsObject.CreateFromPackedData(&ent->ogModel->mModelArt.model, mesh, placement, mass, p.friction.Get(), p.elasticity.Get(),
                                                              p.linearDamping.Get(), p.angularDamping.Get(), quality, motion,
                                                              static_cast<uint32_t>(layer), {scale.x, scale.y, scale.z}, &ent->id);
    if (made && Host::TraceOn(Host::Trace::Physics)) {
        Host::TracePrint(Host::Trace::Physics, "physics body 0x%016llX layer %d motion %d quality %d mass %.9g", static_cast<unsigned long long>(ent->id),
                         layer, static_cast<int>(motion), static_cast<int>(quality), static_cast<double>(mass));
    }
    return made;
}

// A segmented model's parts (its own copy of the child transforms) go back to the prototype's rest
// layout, each marked changed.
void RestSegments(World::xOGModel* model) {
    if (!model->mModelArt.HasModel()) return;
    Graphics::Model& gm = model->mModelArt.model;
    const Graphics::ModelPrototype* proto = gm.modelProto;
    if (!proto || !proto->desc.segmented) return;
    for (int i = 0; i < gm.GetChildTransformCount(); ++i) gm.SetChildTransform(i, proto->GetChildTransform(i));
}

void ResetBody(xEnt* ent) {
    xHavokPhysicsObject& physics = ent->physicsObject;
    if ((ent->collisionOn & kPhysicsOnBits) == 0) {
        xEntRemovePhysics(ent);
        return;
    }
    if (World::xOGModel* model = ent->ogModel) {
        const xMat4x3 m = EntityMatrix(ent);
        xMat4x3& root = *xModelRoot(model);
        if (xMat4x3DiffersBeyond(m, root, 0.00001f)) {
            root = m;
            model->rootDirty |= 0x1;
        }
        RestSegments(model);
        physics.MatchPhysicsToRenderedModel(model, JointTransformSpace::MODEL_INV_BIND_SPACE);
    }
    physics.SetCollisionFilter(ent->GetSceneInitCollisionFilter());
}

} // namespace

void AddToHavokSimWorld(xEnt* ent) {
    if (xBaseIsA(ent, kNPCEntityTypeIndex) || xBaseIsA(ent, kPlayerTypeIndex)) return;
    xHavokPhysicsObject& physics = ent->physicsObject;
    if (physics.HasSystem()) {
        ResetBody(ent);
        xEntTraceChange(ent);
        return;
    }
    if (ent->collType == 0 || !ent->ogModel || !ent->ogModel->mModelArt.protoEnt || (ent->collisionOn & kPhysicsOnBits) == 0 ||
        !World::CollisionMeshOf(ent->ogModel->mModelArt.protoEnt))
        return;
    const xVec3 scale = RowLengths(EntityMatrix(ent));
    if (!(scale.x * scale.x + scale.y * scale.y + scale.z * scale.z > 0.0f)) return;
    if (!CreateEntityPhysicsObject(ent)) {
        physics.Cleanup();
        ent->collisionOn &= static_cast<uint8_t>(~kPhysicsOnBits);
        return;
    }
    ent->pRigidBodyPostScale = scale;
    physics.SetOwner(ent);
    xHavok_AddToSimWorld(physics.physicsSystem);
    if (ent->asset->physicsData.mass.Get() != 0.0f) {
        for (int i = 0; i < physics.GetRigidBodyCount(); ++i) EntCollisionListener::Create(physics.GetRigidBody(i), kEntHitSoundInterval, kEntRippleInterval);
    }
    xEntTraceChange(ent);
}

void xEntRemovePhysics(xEnt* ent) {
    xHavok_RemoveFromSimWorld(ent->physicsObject.physicsSystem);
    ent->physicsObject.Cleanup();
}
