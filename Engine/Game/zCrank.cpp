/*
 * Builds a crank from its record, answers its events and tells callers which handle is free and
 * who holds one. Init must run before Setup, because it stores the record pointer that nearly
 * everything here reads and computes the platform's origin; Setup then resolves the markers, grab
 * boxes, handle models and icons. The holders, playerA and playerB, decide the results of the
 * queries, the icon swap and the let-go event. The origin, platformMat and direction belong
 * together: Reset first brings the origin back in line with the record's direction, then copies it
 * to the platform.
 */
#include "Engine/Game/zCrank.h"

#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zDeviceDriveAttach.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zRecordCheck.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSoundBankSource.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Schema/InteractionDeviceRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Source/Engine/Graphics/Geometry.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Math/Quaternion.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/xOGModel.h"

#include <cmath>
#include <initializer_list>

namespace {

constexpr uint32_t kTypeDirection = 86;
constexpr float kIconRise = 2.5f;
constexpr float kIconScale = 1.5f;
constexpr float kIconOuterRadius = 10.0f;
constexpr float kIconInnerRadius = 2.0f;
constexpr const char* kUseOsricOrJory = "use_osric_or_jory_reference";
constexpr const char* kUseOsricOrBosk = "use_osric_or_bosk_reference";
constexpr const char* kUseOsric = "use_osric_reference";
constexpr const char* kUseJory = "use_jory_reference";
constexpr const char* kUseBosk = "use_bosk_reference";

// Every number the crank places, scales or moves by: none may carry a non-finite value into the
// physics layer.
Util::RecordFault CrankRecordFault(const World::EntityHandleBase* handle, const Zozu::zCrankAsset* r) {
    // The size test comes first because the field reads below would run past the end of a shorter
    // record.
    if (!World::xOGEntityRecordFits(handle, r)) return {"record", "shorter than a crank's record"};
    // All the checks run while the list is built; the loop then returns the first fault in list
    // order, so a record with several bad fields reports one.
    for (const Util::RecordFault fault :
         {Util::NotFinite("fieldA", &r->fieldA[0][0], 12), Util::NotFinite("fieldB", &r->fieldB[0][0], 12),
          zRecordNotFinite("firstCrankPosition", r->firstCrankPosition), zRecordNotFinite("secondCrankPosition", r->secondCrankPosition),
          zRecordNotFinite("platformPosition", r->platformPosition), zRecordNotFinite("Scale", r->Scale),
          zRecordNotFinite("firstCrankOrientation", r->firstCrankOrientation), zRecordNotFinite("secondCrankOrientation", r->secondCrankOrientation),
          zRecordNotFinite("platformOrientation", r->platformOrientation), Util::NotFinite("CrankSpeed", {r->CrankSpeed}),
          Util::NotFinite("UncrankSpeed", {r->UncrankSpeed}), Util::NotFinite("Height", {r->Height})})
        if (fault) return fault;
    return {};
}

xVec3 CrankAssetVec(const Zozu::vec3& v) { return {v.x.Get(), v.y.Get(), v.z.Get()}; }
// Angles are packed as x = yaw, y = pitch, z = roll, and stay in the record's unit.
xVec3 CrankEuler(const Zozu::Rotation3& r) { return {r.yaw.Get(), r.pitch.Get(), r.roll.Get()}; }

// The box of a record's matrix: columns 0 to 2 its edge vectors, column 3 its centre.
xMat4x3 CrankBoxOf(const BE<float> (&field)[3][4]) {
    auto column = [&field](int c) { return xVec3{field[0][c].Get(), field[1][c].Get(), field[2][c].Get()}; };
    xMat4x3 m{};
    m.right = column(0);
    m.up = column(1);
    m.at = column(2);
    m.pos = column(3);
    return m;
}


// Tests squared lengths, since InGrabBox divides by them. Finite edges can still fail: a tiny one
// squares to zero and a huge one to infinity. The negated comparison also turns away NaN.
bool CrankEdgesHaveLength(const xMat4x3& box) {
    for (const xVec3* edge : {&box.right, &box.up, &box.at}) {
        const float length2 = xVec3Dot(*edge, *edge);
        if (!(length2 > 0.0f) || !std::isfinite(length2)) return false;
    }
    return true;
}

// The larger of the model's X and Z extents, from its first renderable's geometry bounds.
float CrankLengthOf(World::xOGModel* model) {
    // Without a model, a renderable or geometry the length is 0. The bounds are the geometry's
    // own, so the record's Scale is not in the result: X from -2 to 3 and Z from -1 to 1 give 5.
    if (!model) return 0.0f;
    Graphics::Model& drawn = model->mModelArt.model;
    if (drawn.GetRenderableCount() <= 0 || !drawn.GetRenderable(0).geom) return 0.0f;
    const Graphics::BroadBound& b = drawn.GetRenderable(0).geom->bbound;
    const float x = b.upper.GetScalarX() - b.lower.GetScalarX();
    const float z = b.upper.GetScalarZ() - b.lower.GetScalarZ();
    return z > x ? z : x;
}

} // namespace

World::Entity* Zozu::zCrankAsset::Create(World::EntityHandleBase* handle, zCrankAsset* asset) {
    return World::xOGEntityCreate<zCrank>(handle, asset, "crank", CrankRecordFault(handle, asset));
}

// The bodies leave the simulation before the platform's model is handed over for deferred
// destruction.
zCrank::~zCrank() {
    soundThud.Stop(true);
    HavokRelease();
    if (ogModel) ogModel->DeferDestroy();
    ogModel = nullptr;
}

void zCrank::HavokRelease() {
    DestroyOtherModels();
    if (body) {
        xHavok_RemoveFromSimWorld(body);
        // Clearing the pointer makes a second call skip the removal, as when the destructor
        // follows an earlier release, and lets SetupOtherModels create a body again.
        body = nullptr;
    }
}

void zCrank::Init(const Zozu::zCrankAsset* record) {
    // A prototype id of 0 means a crank without a platform model, which is why later uses of
    // ogModel test it for null.
    if (record->platformModel.modelPrototypeID.Get() != 0)
        ogModel = World::xOGModel::Create(record->platformModel, World::ModelInstanceArticle::eCastSimpleShadow, handle);
    InitDevice(record->base.base, record->EventLinksNew);
    // Must be set before SetupMainModel, which reads the record through this member; the model
    // must exist by then too, because its length is measured there.
    asset = record;
    type = kInteractionType;
    SetupMainModel();
    maxTilt = kMaxTilt;
    zSoundAssetInitFromSource(soundThud, record->SoundThud, handle);
}

bool zCrank::Dual() const { return asset->Dual != 0; }

// Computes the origin transform with the scale baked into the rows: a Scale.x of 2 gives a right
// row of length 2. Code that needs a pure rotation has to normalise the rows first.
void zCrank::SetupMainModel() {
    const xVec3 scale = CrankAssetVec(asset->Scale);
    xMat3x3 rotation{};
    xMat3x3Euler(&rotation, asset->platformOrientation.yaw.Get(), asset->platformOrientation.pitch.Get(), asset->platformOrientation.roll.Get());
    original_matrix.right = xVec3Scaled(rotation.right, scale.x);
    original_matrix.up = xVec3Scaled(rotation.up, scale.y);
    original_matrix.at = xVec3Scaled(rotation.at, scale.z);
    original_matrix.pos = CrankAssetVec(asset->platformPosition);
    original_pos = original_matrix.pos;
    platformLength = CrankLengthOf(ogModel);
}

void zCrank::Setup() {
    initialWait = 1.0f;
    megaDrop = 0;
    stopRot = false;
    forceMove = false;
    Alive = asset->Alive != 0;
    radsPlatformRotated = 0.01f;
    crankARot = crankBRot = 0.0f;
    // Fills the live and the rest copy of a handle's grab point and facing from one marker; the
    // facing is the at row of the marker's rotation. When the marker is not found, all four
    // vectors keep their previous values.
    auto marker = [this](const char* field, uint64_t markerId, xVec3& dir, xVec3& dirRest, xVec3& pos, xVec3& posRest) {
        // The type is part of the request because the result is cast straight to zDirection below.
        xBase* found = zRecordObject("crank", id, field, markerId, kTypeDirection, "direction marker");
        if (!found) return;
        const auto* direction = static_cast<const zDirection*>(found);
        xMat3x3 rotation{};
        const Rotation3* r = direction->GetRotation();
        xMat3x3Euler(&rotation, r->yaw, r->pitch, r->roll);
        dir = dirRest = rotation.at;
        pos = posRest = *direction->GetLocation();
    };
    marker("DirIDA", asset->DirIDA.Get(), dirA, dirAo, posA, posAo);
    if (Dual()) marker("DirIDB", asset->DirIDB.Get(), dirB, dirBo, posB, posBo);
    // At run time the direction is a sign, so that it can be multiplied in: a record value of 1
    // gives 1 and anything else gives -1.
    direction = asset->direction == 1 ? 1 : -1;
    // Starts slightly off zero on the side of travel, 0.01 for direction 1 and -0.01 for direction
    // -1. Reset has to restore the same value.
    heightRaised = 0.01f * static_cast<float>(direction);
    failResponses = 0;
    osricCrankAnim = zAnimPackageFindPackage(asset->OsricCrankAnim.Get());
    joryCrankAnim = zAnimPackageFindPackage(asset->JoryCrankAnim.Get());
    boskCrankAnim = zAnimPackageFindPackage(asset->BoskCrankAnim.Get());
    // The box in use and its rest copy start out equal.
    frameA.mat = frameAo.mat = CrankBoxOf(asset->fieldA);
    if (Dual()) frameB.mat = frameBo.mat = CrankBoxOf(asset->fieldB);
    // Taking a point into a box divides by each edge's squared length.
    const bool boxesUsable = CrankEdgesHaveLength(frameAo.mat) && (!Dual() || CrankEdgesHaveLength(frameBo.mat));
    if (!boxesUsable) OSReport("crank 0x%016llX: a grab box has an edge of no length; nobody grabs there\n", static_cast<unsigned long long>(id));
    // Copies the origin into platformMat, so it comes before the platform update.
    SetupOtherModels();
    if (!asset->NoPlat) UpdatePlatform(0.0f);
    // The icons are placed over frameA and frameB, so this has to follow the box assignments
    // above.
    SetupIcons();
}

void zCrank::DestroyOtherModels() {
    crankModelA.Destroy();
    crankModelB.Destroy();
}

void zCrank::SetupOtherModels() {
    auto handleModel = [this](RenderedPhysicsModel& model, const Zozu::vec3& pos, const Zozu::Rotation3& rot, const World::ModelInstanceAsset& mia,
                              bool fixed, xQuat& quat) {
        // A fixed handle's body carries no owner. Otherwise the crank is converted to xBase*
        // before it becomes an integer, so the number can be turned back into an xBase* whatever
        // the class layout.
        const uintptr_t owner = fixed ? 0 : reinterpret_cast<uintptr_t>(static_cast<xBase*>(this));
        model.Setup(&mia, CrankAssetVec(pos), CrankEuler(rot), 0, owner, true, World::ModelInstanceArticle::eCastShadow, handle);
        // Handles collide with nothing; grabbing is decided by the grab boxes, not by contact.
        if (model.physicsRigidBody) xHavok_SetCollisionFilterInfo(model.physicsRigidBody, eNoCollisionLayer);
        // Keyframed bodies are moved by code and do not react to forces, which suits handles whose
        // pose the crank dictates.
        model.SetMotionKeyframed();
        model.SetQualityKeyframed();
        // Keeps the handle's orientation from the record as a quaternion, the rest pose that its
        // turning starts from.
        Math::Quaternion q;
        q.MakeEuler(rot.yaw.Get(), rot.pitch.Get(), rot.roll.Get());
        quat = xQuat{{q.v.data.x, q.v.data.y, q.v.data.z}, q.v.data.w};
    };
    handleModel(crankModelA, asset->firstCrankPosition, asset->firstCrankOrientation, asset->firstCrankModel, asset->FieldAFixed != 0, quatA);
    if (Dual())
        handleModel(crankModelB, asset->secondCrankPosition, asset->secondCrankOrientation, asset->secondCrankModel, asset->FieldBFixed != 0, quatB);
    // The test on body matters on an asset reload, which rebuilds the handles but keeps the
    // platform's existing body instead of adding a second one to the world.
    if (!asset->NoPlat && !body) {
        PhysicsKit::BodyInfo info;
        RenderedPhysicsModel::SetupDefaultHavokInfo(info, &asset->platformModel, CrankAssetVec(asset->platformPosition), CrankEuler(asset->platformOrientation));
        info.filterInfo = 0;
        info.motionType = PhysicsKit::MotionType::Keyframed;
        info.quality = PhysicsKit::MotionQuality::Keyframed;
        info.mass = 1.0f;
        body = xHavok_CreateRigidBody(info, 0);
        if (body) {
            body->setUserData(reinterpret_cast<uintptr_t>(static_cast<xBase*>(this)));
            // The world holds the only reference: a crank leaves before its scene's world is
            // rebuilt, and a world released at shutdown takes the body with it.
            xHavok_AddToSimWorld(body, PhysicsKit::Activation::Activate);
        }
    }
    // Copied even when there is no platform model, since passengers and attached effects are given
    // platformMat itself.
    platformMat = original_matrix;
    if (ogModel) *xModelMat(ogModel) = platformMat;
    if (!asset->NoPlat) ShowPlatformModel();
}

void zCrank::ShowPlatformModel() {
    if (ogModel) ogModel->Show();
}

// Shifts both copies of the origin position by the same vector so that they stay equal. Travel is
// along world Y, where a height of -4 takes y from 10 to 6, or with ZPlat along the platform's at
// row, whose length includes the Z scale.
void zCrank::MoveOrigin(float height) {
    const xVec3 axis = asset->ZPlat ? xVec3Scaled(platformMat.at, height) : xVec3{0.0f, height, 0.0f};
    original_pos = xVec3Sum(original_pos, axis);
    original_matrix.pos = xVec3Sum(original_matrix.pos, axis);
}

void zCrank::Reset() {
    zInteractionVYRN::Reset();
    soundThud.Stop(false);
    initialWait = 1.0f;
    failResponses = 0;
    forceMove = false;
    Alive = asset->Alive != 0;
    const float height = asset->Height.Get();
    // Undoes a reversed direction. With a record direction of 1, a Height of 4 and a running
    // direction of -1, the origin drops by 4 and the direction becomes 1 again; the other branch
    // mirrors this. When the two already agree, nothing moves, so repeated resets do not drift.
    if (asset->direction == 1 && direction == -1) {
        MoveOrigin(-height);
        direction = 1;
    } else if (asset->direction == 0 && direction == 1) {
        MoveOrigin(height);
        direction = -1;
    }
    // Has to follow the origin correction above, or the platform would be put at the wrong end of
    // its travel.
    platformMat = original_matrix;
    if (ogModel) *xModelMat(ogModel) = platformMat;
    radsPlatformRotated = 0.01f;
    crankARot = crankBRot = 0.0f;
    heightRaised = 0.01f * static_cast<float>(direction);
    xBaseReset(this, &asset->base.base);
    // Only the players on this crank let go of it; a handle whose player was let go is free again.
    for (zPlayer* holder : {playerA, playerB}) {
        // Comparing crankHold with this crank keeps a player who holds a different crank by now
        // from losing that hold.
        if (holder && Allowed(holder) && static_cast<zVYRNPlayer*>(holder)->crankHold == this) static_cast<zVYRNPlayer*>(holder)->crankHold = nullptr;
    }
    playerA = playerB = nullptr;
    ResetIcons();
}

void zCrank::HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) {
    zInteractionVYRNWithIcons::HandleEvent(sender, event, parameters);
    switch (event) {
    case kEventAssetReload: {
        const World::EntityManager* manager = World::GetEntityManager();
        // When the manager has no record for this id, the old one stays in use.
        if (auto* record = manager ? static_cast<const Zozu::zCrankAsset*>(manager->FindAsset(id)) : nullptr) asset = record;
        // The links lie inside the record, so this pointer must change along with asset.
        linkArray = &asset->EventLinksNew;
        DestroyOtherModels();
        SetupMainModel();
        SetupOtherModels();
        Reset();
        break;
    }
    case kEventDisable:
        // Reset sets Alive from the record, so the event's own value has to be written after it,
        // here and for the enable event.
        Reset();
        Alive = false;
        break;
    case kEventEnable:
        Reset();
        Alive = true;
        break;
    case kEventShow:
        if (ogModel) ogModel->Show();
        break;
    case kEventHide:
        if (ogModel) ogModel->Hide();
        break;
    case kEventCollisionOn:
        // A crank set up with NoPlat has no body, so both collision events do nothing there.
        if (body) xHavok_SetCollisionFilterInfo(body, eKeyFrameObjLayer);
        break;
    case kEventCollisionOff:
        if (body) xHavok_SetCollisionFilterInfo(body, eNoCollisionLayer);
        break;
    case kEventAttachPassenger: {
        uint32_t flags = 0;
        if (World::xOGEntity* passenger = zDevicePassengerOf("crank", id, sender, parameters, flags, passengerReported)) DriveAttach(passenger, flags);
        break;
    }
    case kEventHold: stopRot = true; break;
    case kEventReleaseHold: stopRot = false; break;
    // Leaves the number of holders, 0 to 2, in failResponses; Setup and Reset clear it.
    case kEventCountHolders: failResponses = (playerA ? 1 : 0) + (playerB ? 1 : 0); break;
    case kEventLetGo:
        if (playerA) ReleasePlayer(playerA);
        if (playerB) ReleasePlayer(playerB);
        break;
    case kEventDrivenbyOn: DriveOn(); break;
    case kEventDrivenbyOff: DriveOff(); break;
    case kEventDrivenbyDestroy: DriveDetach(); break;
    default: break;
    }
}

void zCrank::DriveAttach(World::xOGEntity* passenger, uint32_t flags) { zDeviceDriveAttach(this, platformMat, passenger, flags); }

zAnimPackage* zCrank::GetAnimPackage(ePlayerName name) {
    switch (name) {
    case PLAYER_OSRIC: return osricCrankAnim;
    case PLAYER_JORY: return joryCrankAnim;
    case PLAYER_BOSK: return boskCrankAnim;
    default: return nullptr;
    }
}

bool zCrank::Allowed(const zPlayer* p) const {
    switch (p->eName) {
    case PLAYER_OSRIC: return asset->OsricAllowed != 0;
    case PLAYER_JORY: return asset->JoryAllowed != 0;
    case PLAYER_BOSK: return asset->BoskAllowed != 0;
    default: return false;
    }
}

xVec3 zCrank::GetPos(const zPlayer* p) const {
    // The null test is needed because an empty handle is null too: without it, a null player would
    // match a free handle and receive its grab point. GetDir follows the same rule.
    if (p && p == playerA) return posA;
    if (p && p == playerB) return posB;
    return {};
}

xVec3 zCrank::GetDir(const zPlayer* p) const {
    if (p && p == playerA) return dirA;
    if (p && p == playerB) return dirB;
    return {};
}

// Offers handle A before handle B, and B only on a dual crank. When it returns false, the outputs
// are left untouched.
bool zCrank::GetFreePosAndDir(xVec3* pos, xVec3* dir) const {
    if (!pos || !dir) return false;
    if (!playerA) {
        *pos = posA;
        *dir = dirA;
        return true;
    }
    if (Dual() && !playerB) {
        *pos = posB;
        *dir = dirB;
        return true;
    }
    return false;
}

bool zCrank::InGrabBox(const xEntFrame& box, const xVec3& point) {
    if (!CrankEdgesHaveLength(box.mat)) return false;
    const xVec3 d = xVec3Difference(point, box.mat.pos);
    for (const xVec3* edge : {&box.mat.right, &box.mat.up, &box.mat.at}) {
        // Gives the point's position along the edge as a fraction of the edge's full length,
        // measured from the centre, hence the limits of one half. For an edge (4, 0, 0), an offset
        // of 1.5 gives 6 / 16 = 0.375, inside; 2 gives 0.5, on the face and still inside; 2.1
        // gives 0.525, outside.
        const float u = xVec3Dot(*edge, d) / xVec3Dot(*edge, *edge);
        if (!(u >= -0.5f && u <= 0.5f)) return false;
    }
    return true;
}

bool zCrank::IsInFreeBox(const xVec3* pos, const zPlayer* p) const {
    // Comes before the test on pos, so a holder passes even with a null position.
    if (p && (p == playerA || p == playerB)) return true;
    if (!pos) return false;
    // Only the first free handle counts: while A is free, a point that lies in B's box alone gives
    // false.
    if (!playerA) return InGrabBox(frameA, *pos);
    if (Dual() && !playerB) return InGrabBox(frameB, *pos);
    return false;
}

bool zCrank::HasFreeSpot(const zPlayer* p) const { return (p && (p == playerA || p == playerB)) || !playerA || (Dual() && !playerB); }

bool zCrank::IsOtherPlayerCranking(const zPlayer* p) const {
    // A player holding neither handle has no partner, so the answer is false; the same goes for a
    // holder whose other handle is empty.
    const zPlayer* other = !p ? nullptr : p == playerA ? playerB : p == playerB ? playerA : nullptr;
    return other && static_cast<const zVYRNPlayer*>(other)->crankSpeed > 0.01f;
}

// Chooses the picture from the characters the record allows. Osric with one partner has a picture
// on single and dual cranks, while a lone character has one only on a single crank. Other
// combinations, such as all three, or Jory with Bosk, find no picture and leave before either icon
// is set up.
void zCrank::SetupIcons() {
    zInteractionVYRNWithIcons::SetupIcons();
    iconBEnabled = true;
    playerInA = playerInB = false;
    const bool osric = asset->OsricAllowed != 0, jory = asset->JoryAllowed != 0, bosk = asset->BoskAllowed != 0;
    const char* picture = nullptr;
    if (osric && jory && !bosk) picture = kUseOsricOrJory;
    else if (osric && bosk && !jory) picture = kUseOsricOrBosk;
    else if (!Dual() && osric && !jory && !bosk) picture = kUseOsric;
    else if (!Dual() && jory && !osric && !bosk) picture = kUseJory;
    else if (!Dual() && bosk && !osric && !jory) picture = kUseBosk;
    if (!picture) return;
    const xVec3 at = IconPlace(frameA);
    icon.Setup(xStrHash(picture), &at, kIconScale, kIconOuterRadius, kIconInnerRadius);
    if (!Dual()) return;
    const xVec3 atB = IconPlace(frameB);
    iconB.Setup(xStrHash(picture), &atB, kIconScale, kIconOuterRadius, kIconInnerRadius);
}

// Adds the record's offset and a fixed rise to the box centre: a centre at y = 1 with an offset of
// 0.5 puts the icon at 1 + 0.5 + 2.5 = 4.
xVec3 zCrank::IconPlace(const xEntFrame& box) const {
    return {box.mat.pos.x + asset->base.IconOffset[0].Get(), box.mat.pos.y + asset->base.IconOffset[1].Get() + kIconRise,
            box.mat.pos.z + asset->base.IconOffset[2].Get()};
}

void zCrank::UpdateIcons(float dt) {
    // Recomputed on each update so that the icon follows the grab box when the box moves.
    icon.pos = IconPlace(frameA);
    zInteractionVYRNWithIcons::UpdateIcons(dt);
    if (!Dual()) return;
    iconB.pos = IconPlace(frameB);
    // The second icon is a member of this class, so the base update cannot reach it; it is placed,
    // switched and drawn here. It needs both its own flag and the event-controlled one.
    iconB.enabled = iconBEnabled && iconEventEnabled;
    iconB.UpdateAndRender(dt);
}

void zCrank::ResetIcons() {
    zInteractionVYRNWithIcons::ResetIcons();
    iconB.Reset();
    // Brings back the picture chosen from the record, which SwapIcons may have replaced on one of
    // the icons.
    SetupIcons();
}

// While exactly one handle of a dual crank is held, the free handle's icon shows who should take
// it. With nobody on the crank the icons return to their initial state, and with both handles held
// there is no free icon to change.
void zCrank::SwapIcons() {
    if (!Dual()) return;
    if (!playerA && !playerB) return ResetIcons();
    if (playerA && playerB) return;
    const zPlayer* holder = playerA ? playerA : playerB;
    zInWorldIcon& free = playerA ? iconB : icon;
    // A holder other than Osric needs Osric as partner. When Osric holds, Jory is preferred if
    // allowed, else Bosk: Osric on handle A with Jory not allowed puts Bosk's picture on iconB.
    const char* partner = holder->eName != PLAYER_OSRIC ? kUseOsric : asset->JoryAllowed ? kUseJory : kUseBosk;
    free.SwapIcon(xStrHash(partner));
}
