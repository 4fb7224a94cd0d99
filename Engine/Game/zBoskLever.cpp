/*
 * Runs a lever with a swinging handle and a fixed casing that a PLAYER_BOSK player can pull. Setup
 * builds the bodies, models and icons from the record and ends in Reset, which restores the rest
 * pose and works out where the player must stand. ContextCheckForActivity binds the player and
 * winds handleMoveTimer up, and TimeStep turns that clock into the handle's angle. The clock's
 * sign carries the phase: positive while the handle is pulled, negative while it returns, zero
 * when it stands still.
 */
#include "Engine/Game/zBoskLever.h"

#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokTransform.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zBoskPlayer.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zRecordCheck.h"
#include "Engine/Game/zVYRNContextAction.h"
#include "Engine/Schema/InteractionDeviceRecords.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/xOGModel.h"

#include <cmath>

namespace {

// The handle turns about this model-space point, about the model's X axis.
constexpr xVec3 kBoskHandleOrigin{-0.43f, 0.9f, -0.65f};
// The dog stands this far in front of the casing, within this squared distance of the spot.
constexpr float kBoskStandBack = 2.4f;
constexpr float kBoskStandReach2 = 1.0f;
constexpr float kBoskAtRest = 0.00001f;
constexpr float kBoskIconRise = 2.5f, kBoskIconScale = 3.0f, kBoskIconOuter = 10.0f, kBoskIconInner = 2.0f;
// bit 0x8 of the dog's player flags, cleared as he takes the lever
constexpr uint32_t kBoskFloorReady = 0x8;

xVec3 BoskVec(const Zozu::vec3& v) { return {v.x.Get(), v.y.Get(), v.z.Get()}; }
xVec3 BoskEuler(const Zozu::Rotation3& r) { return {r.yaw.Get(), r.pitch.Get(), r.roll.Get()}; }

// Returns the first field that holds a value that is not finite, or an empty fault. Both Create
// and the asset reload ask it before a record is used.
Util::RecordFault BoskLeverNotFinite(const Zozu::zBoskLeverAsset* r) {
    for (const Util::RecordFault fault :
         {zRecordNotFinite("leverPosition", r->leverPosition), zRecordNotFinite("Scale", r->Scale), zRecordNotFinite("casingPosition", r->casingPosition),
          zRecordNotFinite("leverOrientation", r->leverOrientation), zRecordNotFinite("casingOrientation", r->casingOrientation),
          Util::NotFinite("IconOffset", r->base.IconOffset, 3)})
        if (fault) return fault;
    return {};
}

PhysicsKit::Vec3 BoskKit(const xVec3& v) { return {v.x, v.y, v.z}; }

// Strips the scale from a matrix row; a row too short to normalise becomes the Y axis instead of
// causing a division by zero.
xVec3 BoskUnitRow(const xVec3& row) {
    const float length = std::sqrt(xVec3Dot(row, row));
    return length > 0.00001f ? xVec3Scaled(row, 1.0f / length) : xVec3{0.0f, 1.0f, 0.0f};
}

} // namespace

World::Entity* Zozu::zBoskLeverAsset::Create(World::EntityHandleBase* handle, zBoskLeverAsset* asset) {
    const Util::RecordFault fault =
        World::xOGEntityRecordFits(handle, asset) ? BoskLeverNotFinite(asset) : Util::RecordFault{"record", "shorter than a dog lever's record"};
    return World::xOGEntityCreate<zBoskLever>(handle, asset, "dog lever", fault);
}

zBoskLever::~zBoskLever() {
    DestroyModels();
    if (ogModel) ogModel->DeferDestroy();
    ogModel = nullptr;
}

// Clears the body pointer after removal, so it can be called again: Setup uses it before each
// rebuild and the destructor uses it at the end.
void zBoskLever::DestroyModels() {
    casingModel.Destroy();
    if (leverHandleRigidBody) xHavok_RemoveFromSimWorld(leverHandleRigidBody);
    leverHandleRigidBody = nullptr;
}

void zBoskLever::Init(Zozu::zBoskLeverAsset* record) {
    // Without a prototype ID no model is made and ogModel stays as it was, which is why later uses
    // test it for null.
    if (record->leverModel.modelPrototypeID.Get() != 0)
        ogModel = World::xOGModel::Create(record->leverModel, World::ModelInstanceArticle::eCastSimpleShadow, handle);
    InitDevice(record->base.base, record->EventLinksNew);
    // Setup, Reset, CanStart, TimeStep and HandleEvent's own part do nothing while asset is null,
    // so the lever comes to life here.
    asset = record;
    type = kInteractionType;
}

void zBoskLever::SetupHandleBody() {
    PhysicsKit::BodyInfo info;
    RenderedPhysicsModel::SetupDefaultHavokInfo(info, &asset->leverModel, BoskVec(asset->leverPosition), BoskEuler(asset->leverOrientation));
    info.filterInfo = 0;
    // Keyframed, because TimeStep sets the handle's pose from its clock and forces are not meant
    // to move it.
    info.motionType = PhysicsKit::MotionType::Keyframed;
    info.quality = PhysicsKit::MotionQuality::Keyframed;
    info.mass = 1.0f;
    leverHandleRigidBody = xHavok_CreateRigidBody(info, 0);
    if (!leverHandleRigidBody) return;
    // The cast to xBase comes before the one to an integer, so that a reader who casts back to
    // xBase gets the right address.
    leverHandleRigidBody->setUserData(reinterpret_cast<uintptr_t>(static_cast<xBase*>(this)));
    xHavok_AddToSimWorld(leverHandleRigidBody, PhysicsKit::Activation::Activate);
    xHavok_SetCollisionFilterInfo(leverHandleRigidBody, 0);
}

void zBoskLever::SetupModel() {
    xMat3x3 rotation{};
    xMat3x3Euler(&rotation, asset->leverOrientation.yaw.Get(), asset->leverOrientation.pitch.Get(), asset->leverOrientation.roll.Get());
    const xVec3 scale = BoskVec(asset->Scale);
    // Each axis row takes its own scale, so this matrix suits drawing; PlaceHandleBody has to
    // strip the scale again for the body.
    handleMat.right = xVec3Scaled(rotation.right, scale.x);
    handleMat.up = xVec3Scaled(rotation.up, scale.y);
    handleMat.at = xVec3Scaled(rotation.at, scale.z);
    handleMat.pos = BoskVec(asset->leverPosition);
    ShowHandle();
    PhysicsKit::BodyInfo info;
    RenderedPhysicsModel::SetupDefaultHavokInfo(info, &asset->casingModel, BoskVec(asset->casingPosition), BoskEuler(asset->casingOrientation));
    info.mass = 1.0f;
    info.motionType = PhysicsKit::MotionType::Keyframed;
    info.quality = PhysicsKit::MotionQuality::Keyframed;
    casingModel.Setup(&asset->casingModel, info, 0, reinterpret_cast<uintptr_t>(static_cast<xBase*>(this)), true,
                      World::ModelInstanceArticle::eCastShadow, handle);
    // Kept as the rest pose: Reset returns to it, and TimeStep measures each swing from it.
    originalMatrixForHandle = handleMat;
}

void zBoskLever::ShowHandle() {
    if (!ogModel) return;
    *xModelMat(ogModel) = handleMat;
    ogModel->Show();
}

// The order matters. Old bodies go before new ones are made, the icons need the casing's centre,
// and Reset needs the casing, the handle body and the saved rest matrix.
void zBoskLever::Setup() {
    if (!asset) return;
    DestroyModels();
    SetupHandleBody();
    SetupModel();
    boskLeverAnim = zAnimPackageFindPackage(asset->boskLeverAnim.Get());
    SetupIcons();
    Reset();
}

void zBoskLever::SetupIcons() {
    zInteractionVYRNWithIcons::SetupIcons();
    xVec3 at = casingModel.GetCenter();
    at = xVec3Sum(at, {asset->base.IconOffset[0].Get(), asset->base.IconOffset[1].Get() + kBoskIconRise, asset->base.IconOffset[2].Get()});
    icon.Setup(xStrHash("use_bosk_reference"), &at, kBoskIconScale, kBoskIconOuter, kBoskIconInner);
}

void zBoskLever::UnbindDogs() {
    globals.players.ForEach([this](zPlayer* p) {
        // The name test must come before the cast, since only a player with this name is taken to
        // be a zBoskPlayer.
        if (p->eName != PLAYER_BOSK) return;
        auto* dog = static_cast<zBoskPlayer*>(p);
        // Only links to this lever are cut; a player bound to another lever keeps it.
        if (dog->leverLink == this) dog->leverLink = nullptr;
    });
}

void zBoskLever::Reset() {
    if (!asset) return;
    zInteractionVYRN::Reset();
    Alive = asset->Alive != 0;
    boskReady = false;
    xMat4x3 casing{};
    // Without a casing body the record's position and a forward of +Z stand in, so the standing
    // spot is still defined.
    if (casingModel.physicsRigidBody) casingModel.GetPhysicsMatrix(&casing);
    else casing.at = {0.0f, 0.0f, 1.0f}, casing.pos = BoskVec(asset->casingPosition);
    const xVec3 centre = casingModel.physicsRigidBody ? casingModel.GetCenter() : casing.pos;
    // For a centre of (0, 1, 0) and a forward of (0, 0, 1) the spot is (0, 1, -2.4). Its height is
    // then replaced by the casing's own.
    dirLoc = xVec3Difference(centre, xVec3Scaled(casing.at, kBoskStandBack));
    dirLoc.y = casing.pos.y;
    xVec3 facing = xVec3Difference(centre, dirLoc);
    facing.y = 0.0f;
    const float length = std::sqrt(xVec3Dot(facing, facing));
    // If the casing's forward axis is vertical the spot lies right above or below the centre and
    // leaves no horizontal direction, so the axis itself is used.
    dirRot = length < 0.00001f ? casing.at : xVec3Scaled(facing, 1.0f / length);
    xBaseReset(this, &asset->base.base);
    casingModel.RenderOn();
    UnbindDogs();
    handleMoveTimer = 0.0f;
    handleMat = originalMatrixForHandle;
    ShowHandle();
    // The body takes its rest pose straight from the record, without the scale that handleMat
    // carries.
    if (leverHandleRigidBody) {
        xMat4x3 rest{};
        xMat3x3Euler(&rest, asset->leverOrientation.yaw.Get(), asset->leverOrientation.pitch.Get(), asset->leverOrientation.roll.Get());
        rest.pos = BoskVec(asset->leverPosition);
        PlaceHandleBody(rest);
    }
    ResetIcons();
}

void zBoskLever::PlaceHandleBody(const xMat4x3& m) {
    if (!leverHandleRigidBody) return;
    leverHandleRigidBody->setPosition(BoskKit(m.pos));
    leverHandleRigidBody->setRotation(
        xHavokTransform::Normalized(xHavokTransform::FromAxes(BoskKit(BoskUnitRow(m.right)), BoskKit(BoskUnitRow(m.up)), BoskKit(BoskUnitRow(m.at)))));
}

bool zBoskLever::CanStart(zPlayer* p) {
    if (!asset || !zInteractionVYRN::CanStart(p)) return false;
    const xVec3 off = xVec3Difference(p->GetInteractionTestPos(kInteractionType), dirLoc);
    // Three things must hold: the player within one unit of the spot, the handle's clock at rest,
    // and Alive set.
    return xVec3Dot(off, off) < kBoskStandReach2 && std::fabs(handleMoveTimer) <= kBoskAtRest && Alive;
}

void zBoskLever::ContextCheckForActivity(zPlayer* p) {
    zBoskLever* bound = p->eName == PLAYER_BOSK ? static_cast<zBoskPlayer*>(p)->leverLink : nullptr;
    // A player already bound to a different lever is turned away until that link is cleared.
    if (p->eName == PLAYER_BOSK && CanStart(p) && (!bound || bound == this)) {
        iconEnabled = false;
        zVyrnContextActionManager& context = p->actionManager.contextManager;
        // When the offer is refused nothing is bound and the clock stays untouched, though the
        // icon is already off for this check.
        if (!context.OfferActivity(p, kContextID, this)) return;
        static_cast<zBoskPlayer*>(p)->leverLink = this;
        p->zPlayerFlags &= ~kBoskFloorReady;
        // The clock is only wound up here; TimeStep does not run it down until boskReady is set.
        handleMoveTimer = kHandleTime;
        Alive = true;
        return;
    }
    if (!starting) iconEnabled = true;
}

// Alive lasts only until the next Update, so CanStart passes again only after something such as
// kEventEnable has set it.
void zBoskLever::Update(float) { Alive = false; }

void zBoskLever::TimeStep(float dt) {
    if (!asset) return;
    UpdateIcons(dt);
    if (ogModel) xModelUpdate(ogModel, dt);
    bool moved = false;
    if (handleMoveTimer < 0.0f) {
        handleMoveTimer += dt;
        moved = true;
        if (handleMoveTimer >= 0.0f) {
            // Back at rest: the reset has put the handle there, where the pull's formula at a clock
            // of 0 would swing it fully down again.
            handleMoveTimer = 0.0f;
            // The end of the return is a full reset, which also frees the bound players and
            // restores the icons.
            Reset();
            moved = false;
        }
    } else if (handleMoveTimer > 0.0f && boskReady) {
        handleMoveTimer -= dt;
        if (handleMoveTimer < 0.0f) handleMoveTimer = 0.0f;
        moved = true;
    }
    if (moved) {
        const float t = handleMoveTimer;
        // The pull runs from 0 at t = kHandleTime to -kHandleSwing at t = 0. The return starts at
        // -kHandleSwing when t = -kHandleTime, is at half the swing when t is half of that, and
        // nears 0 as t does.
        const float angle = t >= -kBoskAtRest ? -kHandleSwing * (kHandleTime - t) / kHandleTime
                                              : -kHandleSwing * (-(kHandleTime + t) / kHandleTime) - kHandleSwing;
        xMat4x3 turn{};
        xMat4x3RotX(&turn, angle, &kBoskHandleOrigin);
        // Built from the rest matrix and not from the last frame's, so rounding errors do not add
        // up over a swing.
        xMat4x3Mul(&handleMat, &turn, &originalMatrixForHandle);
        ShowHandle();
        // The body follows the drawn handle, so the two stay together through the swing.
        PlaceHandleBody(handleMat);
    }
    if (ogModel) xModelUpdate(ogModel, dt);
    if (casingModel.physicsRigidBody) casingModel.PositionUpdate();
}

void zBoskLever::HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) {
    // The base class handles the event first, whether or not a record is set.
    zInteractionVYRNWithIcons::HandleEvent(sender, event, parameters);
    if (!asset) return;
    switch (event) {
    case kEventAssetReload: {
        const World::EntityManager* manager = World::GetEntityManager();
        auto* record = manager ? static_cast<Zozu::zBoskLeverAsset*>(manager->FindAsset(id)) : nullptr;
        // A missing record or one with values that are not finite is passed over, and the rebuild
        // below then uses the old one.
        if (record && !BoskLeverNotFinite(record)) asset = record;
        // The links lie inside the record, so the pointer must move along with asset.
        linkArray = &asset->EventLinksNew;
        Setup();
        return;
    }
    case kEventDisable: Alive = false; return;
    case kEventEnable: Alive = true; return;
    // Starts the return at the fully pulled angle; TimeStep needs no boskReady to carry it
    // through.
    case kEventRelease: handleMoveTimer = -kHandleTime; return;
    default: return;
    }
}
