/*
 * Ties a physics body to a drawn model and keeps the two in step. The Setup forms fill a BodyInfo,
 * or take one ready made, and meet in SetupBody, which makes the model if there is none, replaces
 * the body and links the object into a list shared by the objects that hold one. The body then
 * drives the model: PositionUpdate copies its transform into the model's matrix. physicsOff_
 * records whether the world holds the body, so that adding and removing stay paired, and
 * ReleaseBody undoes the body's share of all this.
 */
#include "Engine/Core/x/xRenderedPhysicsModel.h"

#include "Engine/Core/x/CHavokShapeBuilder.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokPackedSystem.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xHavokTransform.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Schema/RenderedPhysicsModelAsset.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Source/Engine/Math/Quaternion.h"
#include "Source/Engine/World/CollisionMeshBlobEntity.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/ModelInstanceAsset.h"
#include "Source/Engine/World/ModelPrototypeEntity.h"
#include "Source/Engine/World/xOGModel.h"

namespace {

using PhysicsKit::BodyInfo;
using PhysicsKit::Vec3;

constexpr uint32_t kRenderedPhysicsModelFilter = 13; // the player's layer, system group 0

const World::ModelInstanceAsset* MissingModel(const World::EntityHandleBase** owner) {
    const World::ModelInstanceAsset* missing = xUIDMgrFindModelInstanceAsset(xStrHash("MissingModel_ModelReference"), owner);
    if (!missing) OSReport("RenderedPhysicsModel: no model and no \"MissingModel_ModelReference\" model\n");
    return missing;
}

// The model itself unless it names no prototype, else the stand-in model.
const World::ModelInstanceAsset* DrawnModel(const World::ModelInstanceAsset* model, const World::EntityHandleBase** owner) {
    *owner = nullptr;
    // For the model itself owner stays null; SetupBody then puts in the handle its caller gave.
    return model && model->modelPrototypeID.Get() != 0 ? model : MissingModel(owner);
}

// Goes from the instance's prototype ID to the prototype, its collision mesh and that mesh's
// single shape. A null result sends SetupDefaultHavokInfo to the sphere.
const PhysicsKit::PhysicsShape* PrototypeShape(const World::ModelInstanceAsset* model) {
    if (!model) return nullptr;
    return xHavokPackedSystem::SingleShapeOf(World::CollisionMeshOf(World::FindModelPrototype(model->modelPrototypeID.Get())));
}

PhysicsKit::Quat EulerRotation(const xVec3& rot) {
    Math::Quaternion q;
    q.MakeEuler(rot.x, rot.y, rot.z);
    return {q.v.data.x, q.v.data.y, q.v.data.z, q.v.data.w};
}

// Asset floats are stored as BE<float>, so each component is read through Get before it is used.
xVec3 AssetVec(const BE<float> (&v)[3]) { return {v[0].Get(), v[1].Get(), v[2].Get()}; }

Vec3 Kit(const xVec3& v) { return {v.x, v.y, v.z}; }

} // namespace

void RenderedPhysicsModel::SetupDefaultHavokInfo(BodyInfo& cinfo, const World::ModelInstanceAsset* model, const xVec3& initialPos,
                                                 const xVec3& initialRot) {
    // Only the model matters here, for its shape; SetupBody resolves it again and uses the owner
    // for drawing.
    const World::EntityHandleBase* owner = nullptr;
    model = DrawnModel(model, &owner);
    // Everything the caller had in cinfo is wiped, so overrides such as the asset's mass must be
    // written after this call.
    cinfo = BodyInfo{};
    cinfo.mass = 1.0f;
    cinfo.friction = 1.0f;
    cinfo.restitution = 0.0f;
    cinfo.linearDamping = 0.1f;
    cinfo.angularDamping = 0.05f;
    cinfo.maxLinearVelocity = 100.0f;
    cinfo.maxAngularVelocity = 10.0f;
    cinfo.motionType = PhysicsKit::MotionType::Dynamic;
    cinfo.filterInfo = kRenderedPhysicsModelFilter;
    cinfo.quality = PhysicsKit::MotionQuality::Moving;
    const PhysicsKit::PhysicsShape* shape = PrototypeShape(model);
    CHavokShapeBuilder* cache = CHavokShapeBuilder::GetInstance();
    // The shape comes from the shape builder at scale 1 on each axis; without a shape or a builder
    // the sphere below stands in.
    PhysicsKit::PhysicsShape* scaled = shape && cache ? cache->getShape(shape, xVec4{1.0f, 1.0f, 1.0f, 0.0f}) : nullptr;
    if (scaled) {
        cinfo.shape = scaled;
        PhysicsKit::SetShapeVolumeMassProperties(cinfo, shape, 1.0f);
    } else {
        // The physics layer's unit sphere; a body only adds a reference of its own to its shape.
        cinfo.shape = const_cast<PhysicsKit::PhysicsShape*>(xHavok_DefaultSphereShape());
        cinfo.mass = 1.0f;
    }
    cinfo.position = Kit(initialPos);
    cinfo.rotation = EulerRotation(initialRot);
}

bool RenderedPhysicsModel::Setup(const Zozu::RenderedPhysicsModelAsset* rpmAsset, int owner, uintptr_t userData, bool doRenderPhysicsOn,
                                 World::ModelInstanceArticle::eShadow shadowOption) {
    BodyInfo cinfo;
    SetupDefaultHavokInfo(cinfo, &rpmAsset->modelInstance, AssetVec(rpmAsset->pos), AssetVec(rpmAsset->orientation));
    // Written after the defaults, which set the mass themselves.
    cinfo.mass = rpmAsset->mass.Get();
    // No owner handle goes along, so SetupBody makes no render model from the asset's own
    // instance; one that is already set, as by UseOGModel, is kept.
    return SetupBody(&rpmAsset->modelInstance, cinfo, owner, userData, doRenderPhysicsOn, shadowOption, nullptr);
}

bool RenderedPhysicsModel::Setup(const Zozu::RenderedPhysicsModelAsset* rpmAsset, const rpmHavokSetupInfo* rpmInfo, int owner, uintptr_t userData,
                                 bool doRenderPhysicsOn, World::ModelInstanceArticle::eShadow shadowOption) {
    BodyInfo cinfo;
    SetupDefaultHavokInfo(cinfo, &rpmAsset->modelInstance, AssetVec(rpmAsset->pos), AssetVec(rpmAsset->orientation));
    cinfo.mass = rpmInfo->mass;
    // Restitution, angular damping and the angular speed limit are not part of the setup info and
    // keep their defaults.
    cinfo.friction = rpmInfo->friction;
    cinfo.linearDamping = rpmInfo->linDamping;
    cinfo.maxLinearVelocity = rpmInfo->maxLinVelocity;
    return SetupBody(&rpmAsset->modelInstance, cinfo, owner, userData, doRenderPhysicsOn, shadowOption, nullptr);
}

bool RenderedPhysicsModel::Setup(const World::ModelInstanceAsset* model, const xVec3& initialPos, const xVec3& initialRot, int owner,
                                 uintptr_t userData, bool doRenderPhysicsOn, World::ModelInstanceArticle::eShadow shadowOption,
                                 const World::EntityHandleBase* modelOwner) {
    BodyInfo cinfo;
    SetupDefaultHavokInfo(cinfo, model, initialPos, initialRot);
    return SetupBody(model, cinfo, owner, userData, doRenderPhysicsOn, shadowOption, modelOwner);
}

bool RenderedPhysicsModel::Setup(const World::ModelInstanceAsset* model, const BodyInfo& havokCinfo, int owner, uintptr_t userData,
                                 bool doRenderPhysicsOn, World::ModelInstanceArticle::eShadow shadowOption, const World::EntityHandleBase* modelOwner) {
    return SetupBody(model, havokCinfo, owner, userData, doRenderPhysicsOn, shadowOption, modelOwner);
}

// The common end of the Setup forms. On failure it returns false with no body held and the object
// out of the list, but a render model made or found here stays until Destroy.
bool RenderedPhysicsModel::SetupBody(const World::ModelInstanceAsset* model, const BodyInfo& cinfo, int owner, uintptr_t userData,
                                     bool doRenderPhysicsOn, World::ModelInstanceArticle::eShadow shadowOption,
                                     const World::EntityHandleBase* modelOwner) {
    // A model from an earlier set-up or from UseOGModel is kept, and the model argument is then
    // ignored.
    if (!renderModel) {
        const World::EntityHandleBase* drawnOwner = nullptr;
        const World::ModelInstanceAsset* drawn = DrawnModel(model, &drawnOwner);
        if (drawn == model) drawnOwner = modelOwner;
        // A model instance is checked against the blob that holds its record: one that comes without
        // it keeps its body but is not drawn.
        if (drawn && !drawnOwner) {
            OSReport("RenderedPhysicsModel: the model of 0x%016llX comes without its record; it is not drawn\n",
                     static_cast<unsigned long long>(drawn->modelPrototypeID.Get()));
            drawn = nullptr;
        }
        renderModel = drawn ? World::xOGModel::Create(*drawn, shadowOption, drawnOwner) : nullptr;
        // Ownership follows from having made the model here; Destroy leaves a borrowed one alone.
        isOwnedModel = renderModel != nullptr;
        // The model gets its placement from the body, through PositionUpdate.
        if (renderModel) renderModel->MoveToUpdater(&World::g_modelUpdateNone);
    }
    ReleaseBody(); // a second set-up makes a new body
    physicsRigidBody = xHavok_CreateRigidBody(cinfo, owner);
    if (!physicsRigidBody) {
        OSReport("RenderedPhysicsModel: no body could be made\n");
        return false;
    }
    physicsRigidBody->setUserData(userData);
    // PhysicsOn returns early unless this is set, and ReleaseBody would otherwise take the body
    // out of a world it never entered.
    physicsOff_ = true; // out of the world, on our reference alone
    // Put at the head of the list. prevWithBody_ is already null, as ReleaseBody clears it and it
    // starts that way.
    nextWithBody_ = firstWithBody_;
    if (firstWithBody_) firstWithBody_->prevWithBody_ = this;
    firstWithBody_ = this;
    if (doRenderPhysicsOn) {
        PhysicsOn();
        RenderOn();
    }
    // Read back from the body, whichever way cinfo was filled. Reset does not use it: it takes the
    // placement from the asset.
    initialTransform = physicsRigidBody->transform();
    return true;
}

void RenderedPhysicsModel::RenderOn() {
    if (renderModel) renderModel->Show();
}

void RenderedPhysicsModel::RenderOff() {
    if (renderModel) renderModel->Hide();
}

// Does nothing if the body is already in the world, so repeated calls add one reference and one
// entry, not two.
void RenderedPhysicsModel::PhysicsOn() {
    if (!physicsRigidBody || !physicsOff_) return;
    physicsRigidBody->addReference(); // the world's, taken over by the adding
    xHavok_AddToSimWorld(physicsRigidBody, PhysicsKit::Activation::Activate);
    physicsOff_ = false;
}

void RenderedPhysicsModel::PhysicsOff() {
    if (!physicsRigidBody || physicsOff_) return;
    xHavok_RemoveFromSimWorld(physicsRigidBody);
    physicsOff_ = true;
}

void RenderedPhysicsModel::PositionUpdate() {
    // The model is tested first, so an object without one returns quietly and only a missing body
    // is reported.
    if (!renderModel || NoBody("PositionUpdate")) return;
    // Writes straight into the model's own matrix; UpdateRender then has to run for the new
    // placement to be drawn.
    GetPhysicsMatrix(xModelMat(renderModel));
    renderModel->UpdateRender();
}

// Moves the body without adding it to the world or taking it out; physicsOff_ stays as it was.
void RenderedPhysicsModel::Reset(const Zozu::RenderedPhysicsModelAsset* rpmAsset) {
    if (NoBody("Reset")) return;
    physicsRigidBody->setTransform({EulerRotation(AssetVec(rpmAsset->orientation)), Kit(AssetVec(rpmAsset->pos))});
    const PhysicsKit::MotionType motion = physicsRigidBody->motionType();
    // Keyframed and fixed bodies keep their velocities and are not woken. Others are stopped, so
    // that no old motion carries over, and activated, so that a sleeping body reacts at its new
    // place.
    if (motion != PhysicsKit::MotionType::Keyframed && motion != PhysicsKit::MotionType::Fixed) {
        physicsRigidBody->setLinearVelocity({});
        physicsRigidBody->setAngularVelocity({});
        physicsRigidBody->activate();
    }
    // Brings the model along at once instead of at the owner's next frame update.
    PositionUpdate();
}

void RenderedPhysicsModel::DebugReset(const Zozu::RenderedPhysicsModelAsset* rpmAsset, const rpmHavokSetupInfo* setupInfo) {
    if (NoBody("DebugReset")) return;
    physicsRigidBody->setMass(setupInfo->mass);
    physicsRigidBody->setFriction(setupInfo->friction);
    physicsRigidBody->setLinearDamping(setupInfo->linDamping);
    physicsRigidBody->setMaxLinearVelocity(setupInfo->maxLinVelocity);
    Reset(rpmAsset);
}

// The destructor releases only the body, so an owned model has to be given up here. A second call
// finds both pointers null and does nothing.
void RenderedPhysicsModel::Destroy() {
    if (isOwnedModel && renderModel) renderModel->DeferDestroy();
    isOwnedModel = false;
    renderModel = nullptr;
    ReleaseBody();
}

// Leaves the object as if it had never had a body: pointer null, flag false, links cleared. That
// lets SetupBody, Destroy and the destructor call it in any state.
void RenderedPhysicsModel::ReleaseBody() {
    if (!physicsRigidBody) return;
    // This must come before our reference is dropped, while the body is sure to exist.
    if (!physicsOff_) xHavok_RemoveFromSimWorld(physicsRigidBody);
    physicsRigidBody->removeReference();
    physicsRigidBody = nullptr;
    physicsOff_ = false;
    (prevWithBody_ ? prevWithBody_->nextWithBody_ : firstWithBody_) = nextWithBody_;
    // The neighbours now point at each other. With C, B, A linked, releasing B leaves C followed
    // by A; releasing C makes B the head.
    if (nextWithBody_) nextWithBody_->prevWithBody_ = prevWithBody_;
    prevWithBody_ = nextWithBody_ = nullptr;
}

RenderedPhysicsModel* RenderedPhysicsModel::firstWithBody_ = nullptr;

// Each ReleaseBody unlinks the head, which is what ends the loop. Destructors that run later find
// no body and make no call into the physics kit.
void RenderedPhysicsModel::ReleaseAllBodies() {
    while (firstWithBody_) firstWithBody_->ReleaseBody();
}

void RenderedPhysicsModel::UseOGModel(World::xOGModel* model) {
    renderModel = model;
    isOwnedModel = false;
    if (model) model->MoveToUpdater(&World::g_modelUpdateNone);
}

bool RenderedPhysicsModel::NoBody(const char* what) const {
    if (physicsRigidBody) return false;
    OSReport("RenderedPhysicsModel::%s: no body\n", what);
    return true;
}

void RenderedPhysicsModel::GetPhysicsPosition(xVec3* out) const { *out = GetPhysicsPosition(); }

xVec3 RenderedPhysicsModel::GetPhysicsPosition() const {
    if (NoBody("GetPhysicsPosition")) return {};
    const Vec3 p = physicsRigidBody->position();
    return {p.x, p.y, p.z};
}

void RenderedPhysicsModel::SetPhysicsPosition(const xVec3* p) {
    if (!NoBody("SetPhysicsPosition")) physicsRigidBody->setPosition(Kit(*p));
}

void RenderedPhysicsModel::GetPhysicsMatrix(xMat4x3* m) const {
    if (NoBody("GetPhysicsMatrix")) return;
    const PhysicsKit::Transform t = physicsRigidBody->transform();
    Vec3 x, y, z;
    xHavokTransform::ToAxes(t.rotation, x, y, z);
    m->right = {x.x, x.y, x.z};
    m->up = {y.x, y.y, y.z};
    m->at = {z.x, z.y, z.z};
    m->pos = {t.translation.x, t.translation.y, t.translation.z};
}

// The axes may carry scale or rounding, so the rotation built from them is normalised before the
// body takes it. The model follows at the next PositionUpdate.
void RenderedPhysicsModel::SetPhysicsMatrix(const xMat4x3* m) {
    if (NoBody("SetPhysicsMatrix")) return;
    physicsRigidBody->setPosition(Kit(m->pos));
    physicsRigidBody->setRotation(xHavokTransform::Normalized(xHavokTransform::FromAxes(Kit(m->right), Kit(m->up), Kit(m->at))));
}

// The box is taken at the body's current transform, so its centre can differ from the body's
// position when the shape is off its origin. Corners (0, 0, 0) and (2, 4, 6) give (1, 2, 3).
// Unlike the other getters it reports nothing without a body.
xVec3 RenderedPhysicsModel::GetCenter() const {
    if (!physicsRigidBody) return {};
    Vec3 lo, hi;
    physicsRigidBody->shape()->getAabb(physicsRigidBody->transform(), 0.0f, lo, hi);
    return {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
}

void RenderedPhysicsModel::SetMotionFixed() {
    if (!NoBody("SetMotionFixed")) physicsRigidBody->setMotionType(PhysicsKit::MotionType::Fixed);
}

void RenderedPhysicsModel::SetMotionKeyframed() {
    if (!NoBody("SetMotionKeyframed")) physicsRigidBody->setMotionType(PhysicsKit::MotionType::Keyframed);
}

// Changes the quality alone; the motion type, which Reset looks at, is set by SetMotionKeyframed.
void RenderedPhysicsModel::SetQualityKeyframed() {
    if (!NoBody("SetQualityKeyframed")) physicsRigidBody->setQuality(PhysicsKit::MotionQuality::Keyframed);
}
