// A pooled physics prop: its body, its lifetime and fade, its placement and its reaction to a hit.
#include "Engine/Game/zPhysicsObject.h"

#include "Engine/Core/x/CHavokShapeBuilder.h"
#include "Engine/Core/x/xEntCollisionListener.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokPackedSystem.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xHavokTransform.h"
#include "Engine/Game/zPOWGroup.h"
#include "Engine/Game/zPOWManager.h"
#include "Engine/Game/zSoundSourcesPhysics.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Source/Engine/World/CollisionMeshBlobEntity.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/ModelPrototypeEntity.h"
#include "Source/Engine/World/xOGModel.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPropMaxLinearVelocity = 100.0f;
constexpr float kPropMaxAngularVelocity = 10.0f;
constexpr float kPropFadeSeconds = 1.0f;
constexpr float kPropDefaultBoundRadius = 0.25f;
// The least time between two hit sounds, and between two ripple bursts, of a prop's body.
constexpr float kPropHitSoundInterval = 0.25f;
constexpr float kPropRippleInterval = 0.25f;

const World::CollisionMeshBlobEntity* PropCollisionMesh(const World::xOGModel* model) {
    return World::CollisionMeshOf(model ? model->mModelArt.protoEnt : nullptr);
}

// A row of unit length stays, a vanishing one becomes the up axis, others are made unit.
PhysicsKit::Vec3 PropUnitRow(const xVec3& row) {
    // The squared length decides the case, so a unit row needs no root. Row (0, 0, 2) gives 4 and
    // becomes (0, 0, 1); a row 0.003 long gives 0.000009 and becomes the up axis.
    const float sq = row.x * row.x + row.y * row.y + row.z * row.z;
    if (std::fabs(sq - 1.0f) <= 0.00001f) return {row.x, row.y, row.z};
    if (std::fabs(sq) <= 0.00001f) return {0.0f, 1.0f, 0.0f};
    const float l = std::sqrt(sq);
    return {row.x / l, row.y / l, row.z / l};
}

// The rows are made unit first because a quaternion carries no scale; a scaled matrix would
// otherwise give a wrong rotation.
PhysicsKit::Quat PropRotation(const xMat4x3& m) { return xHavokTransform::FromAxes(PropUnitRow(m.right), PropUnitRow(m.up), PropUnitRow(m.at)); }

void SetPropViewportMask(World::xOGModel* model, uint32_t mask) {
    // A model created without a shadow keeps the mask it has, so neither a new body nor
    // EnableShadow can make it cast one.
    if (!model || model->castShadow == World::ModelInstanceArticle::eDontCastShadow) return;
    Graphics::Model& m = model->mModelArt.model;
    for (int r = 0; r < m.GetRenderableCount(); ++r) m.GetRenderable(r).SetViewportVisibleMask(mask);
}

// The model's collision shape scaled 1, or a sphere of the bound radius when the model has none.
PhysicsKit::PhysicsShape* PropShape(const zPhysicsObjectEntity* entity) {
    CHavokShapeBuilder* builder = CHavokShapeBuilder::GetInstance();
    if (!builder) return nullptr;
    const PhysicsKit::PhysicsShape* master = xHavokPackedSystem::SingleShapeOf(PropCollisionMesh(entity ? entity->modelRenderData : nullptr));
    if (master) return builder->getShape(master, xVec4{1.0f, 1.0f, 1.0f, 0.0f});
    // A missing entity or a radius of 0 falls back to 0.25, so the sphere never gets a zero scale.
    const float r = entity && entity->boundRadius > 0.0f ? entity->boundRadius : kPropDefaultBoundRadius;
    return xHavok_DefaultSphereShape() ? builder->getShape(xHavok_DefaultSphereShape(), xVec4{r, r, r, 0.0f}) : nullptr;
}

} // namespace

void zPhysicsObjectEntity::LoadModel(const World::ModelInstanceAsset* asset, const World::EntityHandleBase* owner) {
    modelInstanceAsset = asset;
    modelRenderData = asset ? World::xOGModel::Create(*asset, World::ModelInstanceArticle::eCastSimpleShadow, owner) : nullptr;
    // Set before the model is checked, so the fallback sphere has a radius even when no model
    // could be made.
    boundRadius = kPropDefaultBoundRadius;
    if (!modelRenderData) return;
    // No updater refreshes the model, because Render writes its matrix and calls UpdateRender
    // itself.
    modelRenderData->MoveToUpdater(&World::g_modelUpdateNone);
    modelRenderData->Show();
    if (const World::CollisionMeshBlobEntity* mesh = PropCollisionMesh(modelRenderData)) {
        const float* e = mesh->triMesh.AABBExtents;
        // The largest extent is taken: 0.5, 0.2 and 0.3 give a radius of 0.5.
        boundRadius = std::max({e[0], e[1], e[2]});
    }
}

void zPhysicsObjectEntity::EnableShadow() { SetPropViewportMask(modelRenderData, Graphics::VISIBILITY_MASK_DEFAULT | Graphics::VISIBILITY_MASK_SHADOW); }

void zPhysicsObject::CreatePhysicsObject(const xVec3& position, const zPhysicsObjectParams& p) {
    // The event function and enabled bit are set before anything can fail, so a prop left without
    // a body still takes events; HandleEvent then ignores a hit.
    eventFunc = zPhysicsObjectEventWrapper;
    baseFlags |= kBaseEnabled;
    PhysicsKit::PhysicsShape* shape = PropShape(entity);
    if (!shape) {
        OSReport("zPhysicsObject 0x%016llX: no shape for the body; the prop stays without one\n", static_cast<unsigned long long>(id));
        return;
    }
    PhysicsKit::PhysicsBody* body = xHavok_CreateRigidBody(shape, PhysicsKit::MotionType::Dynamic, p.mass, p.friction, p.elasticity, kPOWLayer, -1.0f, -1.0f);
    if (!body) return;
    body->setLinearDamping(p.linearDamping);
    body->setAngularDamping(p.angularDamping);
    World::xOGModel* model = entity ? entity->modelRenderData : nullptr;
    // Disabled collision wins over the requested layer and also takes the model out of the shadow
    // viewports.
    if (p.collisionDisabled) {
        initialCollisionLayer = kPOWNoCollisionLayer;
        SetPropViewportMask(model, Graphics::VISIBILITY_MASK_DEFAULT);
    } else {
        // The value 0x20 asks for layer 6; any other value is used as the layer number itself.
        initialCollisionLayer = p.collisionLayer == kPOWDefaultCollision ? kPOWLayer : static_cast<int>(p.collisionLayer);
        SetPropViewportMask(model, Graphics::VISIBILITY_MASK_DEFAULT | Graphics::VISIBILITY_MASK_SHADOW);
    }
    // Replaces the layer the body was created with, which does not know about the prop's own
    // parameters.
    body->setFilterInfo(static_cast<uint32_t>(initialCollisionLayer));
    // The body points back at the prop, so the body must leave the world before the prop's memory
    // is given back; Update keeps that order.
    body->setUserData(reinterpret_cast<uintptr_t>(this));
    EntCollisionListener::Create(body, kPropHitSoundInterval, kPropRippleInterval);
    body->setQuality(PhysicsKit::MotionQuality::Debris);
    // The property holds 1 for attract and -1, widened to 64 bits, for repel. A neutral prop gets
    // no property at all, so a reader has to handle its absence.
    if (p.magnetBehavior == kMagAttract) body->addProperty(kBodyPropertyMagnetic, 1);
    else if (p.magnetBehavior == kMagRepel) body->addProperty(kBodyPropertyMagnetic, static_cast<uint64_t>(int64_t{-1}));
    body->setMaxLinearVelocity(kPropMaxLinearVelocity);
    body->setMaxAngularVelocity(kPropMaxAngularVelocity);
    body->setPosition({position.x, position.y, position.z});
    body->setRotation(entity ? PropRotation(entity->matrix) : PhysicsKit::Quat{});
    body->activate();
    body->setLinearVelocity({0.0f, 0.0f, 0.0f});
    body->activate();
    body->setAngularVelocity({0.0f, 0.0f, 0.0f});
    pRigidBody = body;
    // The body enters the world last, with its layer, pose and zero velocities already in place.
    // The activation argument decides whether it starts awake there.
    xHavok_AddToSimWorld(body, p.noActivateOnAdd ? PhysicsKit::Activation::DoNotActivate : PhysicsKit::Activation::Activate);
}

void zPhysicsObject::RemoveBody() {
    if (!pRigidBody) return;
    PhysicsKit::PhysicsBody* body = pRigidBody;
    // The member is cleared first, so a second call finds nothing to do. A body in the world is
    // let go by its removal; one outside it has its reference dropped directly.
    pRigidBody = nullptr;
    if (xHavok_InSimWorld(body)) xHavok_RemoveFromSimWorld(body);
    else body->removeReference();
}

bool zPhysicsObject::Update(float dt) {
    // Without the update bit nothing below runs, so a prop marked as killed stays until the bit is
    // set again.
    if (!(flags & kPhysObjUpdate)) return true;
    // The lifetime is tested before this frame's time is taken off. With 0.01 left and a dt of
    // 0.02 the prop survives this call at -0.01 and goes on the next one; exactly 0 is not yet
    // expired.
    const bool expired = ((flags & kPhysObjLifetimeSet) && lifetime < 0.0f) || (flags & kPhysObjKilledByManager);
    if (expired) {
        RemoveBody();
        ReleaseSounds();
        if (entity) {
            if (entity->modelRenderData) entity->modelRenderData->DeferDestroy();
            entity->modelRenderData = nullptr;
            entity->modelInstanceAsset = nullptr;
            zPOWManager::factory.DeallocMem(entity);
            entity = nullptr;
        }
        // The group drops its pointer while the prop is still alive, before the destructor runs.
        if (owner) owner->ForgetObject(this);
        // The memory belongs to the factory, so the destructor is called by hand and the block
        // given back after it. From here on no member may be read, which is why the caller gets
        // false.
        this->~zPhysicsObject();
        zPOWManager::factory.DeallocMem(this);
        return false;
    }
    if (flags & kPhysObjLifetimeSet) {
        lifetime -= dt;
        // During the last second alpha falls by dt a frame and stops at 0: a prop at alpha 1 with
        // half a second left has about 0.5.
        if (entity && lifetime < kPropFadeSeconds) entity->alpha = std::max(entity->alpha - dt, 0.0f);
    }
    PhysicsKit::Transform t;
    // The simulated pose is copied into the entity's matrix, which Render and GetPos read. The
    // axes come from a rotation, so they carry no scale.
    if (entity && xHavok_GetRigidBodyDynamicData(pRigidBody, &t, nullptr, nullptr)) {
        PhysicsKit::Vec3 x, y, z;
        xHavokTransform::ToAxes(t.rotation, x, y, z);
        const xVec3 right{x.x, x.y, x.z}, up{y.x, y.y, y.z}, at{z.x, z.y, z.z};
        xMat3x3Init(&entity->matrix, &right, &up, &at);
        entity->matrix.pos = {t.translation.x, t.translation.y, t.translation.z};
    }
    return true;
}

void zPhysicsObject::SetPos(const xVec3& newPos, float dt) {
    if (!entity) return;
    // The matrix is moved even without a body, so a prop that is only drawn can still be placed.
    entity->matrix.pos = newPos;
    if (!pRigidBody) return;
    const PhysicsKit::Quat q = PropRotation(entity->matrix);
    const PhysicsKit::Vec3 p{newPos.x, newPos.y, newPos.z};
    // A keyframed body is moved towards the pose over dt; any other body is put there at once, and
    // its velocities are not changed here.
    if (pRigidBody->motionType() == PhysicsKit::MotionType::Keyframed) {
        xHavok_UpdateRigidBodyMotion(pRigidBody, p, q, dt);
    } else {
        pRigidBody->setPosition(p);
        pRigidBody->setRotation(q);
    }
}

void zPhysicsObject::Render() {
    if (!entity || !(flags & kPhysObjVisible) || !entity->modelRenderData) return;
    World::xOGModel* model = entity->modelRenderData;
    const xMat4x3& m = entity->matrix;
    // Axes take 0 in the fourth component and the position takes 1, so translation applies to
    // points but not to directions.
    model->Mat[0] = Math::Vector4(m.right.x, m.right.y, m.right.z, 0.0f);
    model->Mat[1] = Math::Vector4(m.up.x, m.up.y, m.up.z, 0.0f);
    model->Mat[2] = Math::Vector4(m.at.x, m.at.y, m.at.z, 0.0f);
    model->Mat[3] = Math::Vector4(m.pos.x, m.pos.y, m.pos.z, 1.0f);
    model->UpdateRender();
    const float a = entity->alpha;
    // An alpha outside 0 to 1 leaves the model's previous multiplier in force; one inside also
    // resets the colour to white.
    if (a >= 0.0f && a <= 1.0f) model->colorMultiplier = Math::Vector4(1.0f, 1.0f, 1.0f, a);
    model->SetColorMulAlpha(model->colorMultiplier.data.w);
}

void zPhysicsObject::ReleaseSounds() {
    if (soundSourcesPhysics) soundSourcesPhysics->ScheduleForDelete();
    soundSourcesPhysics = nullptr;
}

xVec3* zPhysicsObject::GetPos() { return entity ? &entity->matrix.pos : nullptr; }

void zPhysicsObject::SetLifetime(float seconds) {
    // The lifetime counts only together with its flag, and a negative value makes the next running
    // Update expire the prop. A fade already begun is not undone, since alpha is left alone.
    lifetime = seconds;
    flags |= kPhysObjLifetimeSet;
}

void zPhysicsObject::HandleEvent(xBase*, unsigned int event, Zozu::EventAny* params) {
    if (event != kEventHit || !params || !pRigidBody) return;
    const auto* hit = reinterpret_cast<const zHitParams*>(params);
    // The body is woken before the push, so a resting prop reacts to it. The speed gained is the
    // impulse over the mass: 10 on a mass of 2 adds 5 units per second.
    pRigidBody->activate();
    pRigidBody->applyLinearImpulse({hit->impulse[0].Get(), hit->impulse[1].Get(), hit->impulse[2].Get()});
}

void zPhysicsObjectEventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
    // The cast is unchecked, so this function may be installed on props alone.
    static_cast<zPhysicsObject*>(to)->HandleEvent(from, event, params);
}
