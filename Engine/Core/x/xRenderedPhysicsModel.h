#pragma once
// One rigid body carrying one game model: the model is drawn where the body is. Loose and driven
// props embed it; the owner refreshes the model from the body once per frame (PositionUpdate).

#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xVec3.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Source/Engine/World/ModelInstanceArticle.h"

namespace World {
class xOGModel;
struct ModelInstanceAsset;
} // namespace World
namespace Zozu {
struct RenderedPhysicsModelAsset;
}

class RenderedPhysicsModel {
public:
    RenderedPhysicsModel() = default;
    RenderedPhysicsModel(const RenderedPhysicsModel&) = delete;
    RenderedPhysicsModel& operator=(const RenderedPhysicsModel&) = delete;
    ~RenderedPhysicsModel() { ReleaseBody(); }

    /// Releases the body of every model that holds one: the physics kit stops while the level's
    /// objects still stand when the program ends.
    static void ReleaseAllBodies();

    struct rpmHavokSetupInfo {
        float mass;
        float friction;
        float linDamping;
        float maxLinVelocity;
    };

    /// The default body of the model placed at the position with the Euler angles (yaw, pitch, roll):
    /// mass, friction 1, no restitution, damping 0.1 and 0.05, speed limits 100 and 10, dynamic on
    /// layer 13 with the moving quality, of the prototype's collision shape (mass properties of its
    /// volume) or else a sphere of radius 1. A missing model or one without a prototype is the
    /// "MissingModel_ModelReference" model; when that is not loaded either, the sphere (reported).
    static void SetupDefaultHavokInfo(PhysicsKit::BodyInfo& cinfo, const World::ModelInstanceAsset* model, const xVec3& initialPos,
                                      const xVec3& initialRot);

    /// Default body from the asset's model and placement, with the asset's mass.
    bool Setup(const Zozu::RenderedPhysicsModelAsset* rpmAsset, int owner, uintptr_t userData, bool doRenderPhysicsOn,
               World::ModelInstanceArticle::eShadow shadowOption);
    /// The same, then mass, friction, linear damping and speed limit of the setup info.
    bool Setup(const Zozu::RenderedPhysicsModelAsset* rpmAsset, const rpmHavokSetupInfo* rpmInfo, int owner, uintptr_t userData,
               bool doRenderPhysicsOn, World::ModelInstanceArticle::eShadow shadowOption);
    /// Default body of the model at the placement. `modelOwner` is the handle of the blob that holds
    /// the model's record (as the UID manager gives it), against which the model's tables are checked;
    /// a model without it gets its body but is not drawn (reported).
    bool Setup(const World::ModelInstanceAsset* model, const xVec3& initialPos, const xVec3& initialRot, int owner, uintptr_t userData,
               bool doRenderPhysicsOn, World::ModelInstanceArticle::eShadow shadowOption, const World::EntityHandleBase* modelOwner = nullptr);
    /// The body exactly as given. Every form reuses a model it already has and replaces its body.
    bool Setup(const World::ModelInstanceAsset* model, const PhysicsKit::BodyInfo& havokCinfo, int owner, uintptr_t userData, bool doRenderPhysicsOn,
               World::ModelInstanceArticle::eShadow shadowOption, const World::EntityHandleBase* modelOwner = nullptr);

    void RenderOn();
    void RenderOff();
    void PhysicsOn();
    /// Takes the body out of the world, keeping it (a second call adds no second reference).
    void PhysicsOff();
    /// The model takes the body's placement and is refreshed for drawing.
    void PositionUpdate();
    /// Back to the asset's placement, at rest unless keyframed or fixed.
    void Reset(const Zozu::RenderedPhysicsModelAsset* rpmAsset);
    void DebugReset(const Zozu::RenderedPhysicsModelAsset* rpmAsset, const rpmHavokSetupInfo* setupInfo);
    /// An owned model goes at once; the body leaves the world and is released.
    void Destroy();
    /// Draws this model (not owned) instead of making one.
    void UseOGModel(World::xOGModel* model);

    // Accessors: without a body they report and answer the origin (or do nothing).
    void GetPhysicsPosition(xVec3* out) const;
    xVec3 GetPhysicsPosition() const;
    void SetPhysicsPosition(const xVec3* p);
    void GetPhysicsMatrix(xMat4x3* m) const;
    void SetPhysicsMatrix(const xMat4x3* m);
    /// The centre of the body's box; the origin without a body.
    xVec3 GetCenter() const;
    void SetMotionFixed();
    void SetMotionKeyframed();
    void SetQualityKeyframed();

    bool isOwnedModel = false;
    World::xOGModel* renderModel = nullptr;
    PhysicsKit::PhysicsBody* physicsRigidBody = nullptr;
    PhysicsKit::Transform initialTransform;

private:
    bool SetupBody(const World::ModelInstanceAsset* model, const PhysicsKit::BodyInfo& cinfo, int owner, uintptr_t userData, bool doRenderPhysicsOn,
                   World::ModelInstanceArticle::eShadow shadowOption, const World::EntityHandleBase* modelOwner);
    bool NoBody(const char* what) const;
    void ReleaseBody();

    bool physicsOff_ = false; ///< out of the world by PhysicsOff, holding our reference
    /// The models holding a body, linked while they hold it.
    RenderedPhysicsModel* prevWithBody_ = nullptr;
    RenderedPhysicsModel* nextWithBody_ = nullptr;
    static RenderedPhysicsModel* firstWithBody_;
};
