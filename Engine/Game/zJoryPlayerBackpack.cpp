// The boy's backpack: a chain of ten bodies whose last is held at his back, put back there at rest
// after every teleport, shown and hidden with him.
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xModelBone.h"
#include "Engine/Core/x/xQuat.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zEntSimpleObj.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zSceneServices.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/World/WorldPrivate.h"
#include "Source/Engine/World/xOGModel.h"

namespace {

// The bone of his back, and where on it the backpack hangs: behind it and a little up.
constexpr int kJoryBackBone = 59;
// Both distances are applied along the bone's own axes, so the hanging place turns and tilts with
// his back.
constexpr float kBackpackBehind = 0.28f;
constexpr float kBackpackUp = 0.075f;
// The chain's bodies; the last is the one held at his back.
constexpr int kBackpackBodies = 10;
constexpr int kBackpackHeldBody = kBackpackBodies - 1;

} // namespace

void zJoryPlayer::ShowPlayer() {
    zVYRNHumanPlayer::ShowPlayer();
    if (backpack) xEntShow(backpack);
}

// Works on renderable 0 of the model and not on the entity, which ShowPlayer and
// ShowOrHideBackpack handle. The count is tested because index 0 is valid only when the model has
// a renderable.
void zJoryPlayer::ShowBackpackModel() {
    World::xOGModel* model = backpack ? backpack->ogModel : nullptr;
    Graphics::Scene* scene = World::WorldPrivate::primaryScene;
    if (!model || !scene || !model->mModelArt.HasModel() || model->mModelArt.model.GetRenderableCount() == 0) return;
    model->mModelArt.model.ShowRenderable(scene, 0);
}

void zJoryPlayer::HideBackpackModel() {
    World::xOGModel* model = backpack ? backpack->ogModel : nullptr;
    Graphics::Scene* scene = World::WorldPrivate::primaryScene;
    if (!model || !scene || !model->mModelArt.HasModel() || model->mModelArt.model.GetRenderableCount() == 0) return;
    model->mModelArt.model.HideRenderable(scene, 0);
}

// The two fast events are looked up by name once, on the first call, and their ids kept. An event
// that is none of the four leaves the backpack as it is.
void zJoryPlayer::ShowOrHideBackpack(unsigned int event) {
    static const uint32_t kEventFastVisible = xWMLTypesEventID("Fast Visible");
    static const uint32_t kEventFastInvisible = xWMLTypesEventID("Fast Invisible");
    if (!backpack) return;
    if (event == kEventVisible || event == kEventFastVisible) xEntShow(backpack);
    else if (event == kEventInvisible || event == kEventFastInvisible) xEntHide(backpack);
}

// Decides whether BackpackUpdate may run at all. That method uses body indices 0 to 9 without
// testing them, so nine bodies leave backpackHeld_ false, and so does a model without the back
// bone.
void zJoryPlayer::CheckBackpack() {
    backpackHeld_ = false;
    if (!backpack) return;
    const int bodies = backpack->physicsObject.GetRigidBodyCount();
    if (bodies < kBackpackBodies) {
        OSReport("zJoryPlayer: player %d: his backpack has %d bodies, not %d; it is not held at his back\n", playerIndex, bodies,
                 kBackpackBodies);
        return;
    }
    backpackHeld_ = ModelHasBone(kClassName, kJoryBackBone, "the backpack held at his back");
}

// Builds the hanging place from the back bone, then either resets the whole chain after a teleport
// or drives the held body alone, and finally poses the rendered model from the bodies.
void zJoryPlayer::BackpackUpdate(float dt) {
    if (!backpack || !backpackHeld_ || !ogModel) return;
    xMat4x3 back;
    xModelGetBoneMatNoScale(&back, ogModel, kJoryBackBone);
    xMat4x3MoveLocalAt(&back, kBackpackBehind);
    xMat4x3MoveLocalUp(&back, kBackpackUp);
    xQuat q;
    xQuatFromMat(&q, &back);
    const PhysicsKit::Vec3 at{back.pos.x, back.pos.y, back.pos.z};
    xHavokPhysicsObject& physics = backpack->physicsObject;
    if (backpackTeleported) {
        // Cleared at once, so one teleport causes one reset and the next update drives the held
        // body again.
        backpackTeleported = false;
        physics.SetMotionType(PhysicsKit::MotionType::Keyframed, xHavokPhysicsObject::APPLY_ANCHOR_BODIES);
        zEntEvent(backpack, kEventCollisionOff, nullptr);
        // Every body of the chain goes to the same point with no speed left. Otherwise the jump in
        // position would leave the bodies far apart, still carrying their old motion.
        for (int i = 0; i < kBackpackBodies; ++i) {
            PhysicsKit::PhysicsBody* body = physics.GetRigidBody(i);
            body->setPosition(at);
            body->activate();
            body->setLinearVelocity({0.0f, 0.0f, 0.0f});
            body->setAngularVelocity({0.0f, 0.0f, 0.0f});
        }
    } else {
        // Only body 9 is driven, toward the bone's position and rotation over this step; the other
        // nine are left to the physics.
        xHavok_UpdateRigidBodyMotion(physics.GetRigidBody(kBackpackHeldBody), at, {q.v.x, q.v.y, q.v.z, q.s}, dt);
    }
    // Comes after both branches, so the model is drawn from where the bodies were put in this
    // update.
    physics.MatchRenderedModelToPhysics(backpack->GetAttachModel(), 1.0f, JointTransformSpace::MODEL_SPACE, false);
}

void zJoryPlayer_BackpackUpdate(float dt) {
    if (zJoryPlayer* jory = zJoryPlayer::GetInstance()) jory->BackpackUpdate(dt);
}
