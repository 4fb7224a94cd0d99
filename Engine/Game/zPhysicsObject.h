#pragma once
// A pooled physics prop: one dynamic body and its drawable side (a model instance refreshed by the
// prop itself), made by a physics object group from the POW manager's factory and given back to it
// when the prop expires.

#include "Engine/Core/x/xBase.h"
#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zEntSimpleObj.h"

#include <cstdint>

class zPOWGroup;
class zSoundSourcesPhysics;
namespace PhysicsKit {
class PhysicsBody;
}
namespace World {
class xOGModel;
struct ModelInstanceAsset;
class EntityHandleBase;
} // namespace World

/// The parameter record of "Hit" (kEventHit) as it lies in a link: the impulse at bytes 8, 12 and 16.
struct zHitParams : Zozu::EventAny {
    uint8_t head[8];
    BE<float> impulse[3];
};
static_assert(sizeof(zHitParams) == 20);

/// The group layer of props, and the layer of props that collide with nothing.
constexpr int kPOWLayer = 6;
constexpr int kPOWNoCollisionLayer = 31;
/// `zPOWGroupAsset::initialCollisionFilter` asking for the group layer.
constexpr unsigned int kPOWDefaultCollision = 0x20;
/// Magnet charges of an object record.
enum zMagCharge : int8_t { kMagRepel = -1, kMagNeutral = 0, kMagAttract = 1 };

/// The drawable side of a prop.
struct zPhysicsObjectEntity {
    /// Makes the model instance (refreshed by the prop only), shows it and measures the bound radius.
    void LoadModel(const World::ModelInstanceAsset* asset, const World::EntityHandleBase* owner);
    /// Every renderable of a shadow-casting model is seen by the default and shadow viewports.
    void EnableShadow();

    World::xOGModel* modelRenderData;
    float boundRadius;
    float alpha;
    bool renderEnabled;
    xMat4x3 matrix;
    xVec3 origPos;
    const World::ModelInstanceAsset* modelInstanceAsset;
};

/// Flag bits of a prop.
constexpr uint8_t kPhysObjKilledByManager = 0x80;
constexpr uint8_t kPhysObjUpdate = 0x40;
constexpr uint8_t kPhysObjVisible = 0x20;
constexpr uint8_t kPhysObjCollidedWithWater = 0x10;
constexpr uint8_t kPhysObjCollidedWithWaterHandled = 0x08;
constexpr uint8_t kPhysObjLifetimeSet = 0x04;
constexpr uint8_t kPhysObjLocked = 0x02;

/// What a prop's body is made with.
struct zPhysicsObjectParams {
    float linearDamping;
    float angularDamping;
    float elasticity;
    float friction;
    float mass;
    bool noActivateOnAdd;
    int magnetBehavior; ///< zMagCharge
    bool collisionDisabled;
    unsigned int collisionLayer; ///< the group record's initialCollisionFilter
};

class zPhysicsObject : public xBase {
public:
    /// Makes the body at `position` with the entity's orientation, gives it its contact listener and
    /// adds it to the world. A model without a collision shape gets a sphere of the entity's bound
    /// radius.
    void CreatePhysicsObject(const xVec3& position, const zPhysicsObjectParams& p);
    /// False when the prop expired and gave itself back to the factory (the caller forgets it).
    bool Update(float dt);
    /// Schedules the prop's physics sounds for deletion and forgets them.
    void ReleaseSounds();
    void SetPos(const xVec3& newPos, float dt);
    void Render();
    /// The entity's position, or null without an entity.
    xVec3* GetPos();
    void SetLifetime(float seconds);
    void HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params);
    /// Takes the body out of the world and releases it; the prop keeps its entity.
    void RemoveBody();
    PhysicsKit::PhysicsBody* Body() const { return pRigidBody; }

    zPhysicsObject* nextPhysicsObject;
    zPOWGroup* owner;
    int initialCollisionLayer;
    float lifetime;
    zPhysicsObjectEntity* entity;
    uint32_t collFilterInfo;
    int32_t count;
    PhysicsKit::PhysicsBody* pRigidBody; ///< the body, held by the world while in it
    uint8_t flags;
    zSoundSourcesPhysics* soundSourcesPhysics = nullptr; ///< hit, scrape and roll sounds from their pool, or none
};

/// The event function of every prop.
void zPhysicsObjectEventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);
