/*
 * Runs a plant hazard that warns, snaps shut on players, listed objects or listed NPCs, holds them
 * and lets them go. Setup must run before TimeStep, because it builds the object list, physics
 * body, animation and leaf spheres that detection reads. Each TimeStep acts on currentStatus:
 * detection runs in Ready, Warning and Prone, while the other states count down timers or only
 * animate. The Catch methods move a victim to plantPosition and take it out of collision; Release,
 * SpitCheck and Reset undo that. Events can force a status at any time, so the timers and flags
 * must agree with it.
 */
#include "Engine/Game/zManEatingPlant.h"

#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xModelBone.h"
#include "Engine/Core/x/xRenderedPhysicsModel.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zGrabHazard.h"
#include "Engine/Game/zHazardBodies.h"
#include "Engine/Game/zHitParameters.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zRecordCheck.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Game/zVyrnFloatingObjectGenerator.h"
#include "Engine/Schema/HazardRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Source/Engine/Math/Quaternion.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/xOGModel.h"

#include <cmath>

namespace {

constexpr uint32_t kPlantFloorFlag = 8;
constexpr int kPlantCollideAll = 0; // eCollisionALL: a filter info of 0 meets everything
// The radii are squared here because PlantDistance2 returns squared distances, which spares a
// square root per test. Balloons are noticed one unit further out than players.
constexpr float kPlantBalloonRadius2 = (1.0f + zManEatingPlant::kWarnRadius) * (1.0f + zManEatingPlant::kWarnRadius);
constexpr float kPlantWarnRadius2 = zManEatingPlant::kWarnRadius * zManEatingPlant::kWarnRadius;
constexpr float kPlantCapture2 = zManEatingPlant::kCaptureRadius * zManEatingPlant::kCaptureRadius;
constexpr float kPlantObjectCapture2 = (1.5f + zManEatingPlant::kCaptureRadius) * (1.5f + zManEatingPlant::kCaptureRadius);
constexpr float kPlantInnerLeaf2 = zManEatingPlant::kLeafRadius * zManEatingPlant::kLeafRadius;
// Dividing the square by 1.44 divides the radius by 1.2, so a leaf radius of 1.2 gives outer
// spheres of radius 1.
constexpr float kPlantOuterLeaf2 = kPlantInnerLeaf2 / 1.44f;
constexpr float kPlantLeafTurn = 1.2566371f; // 2π / 5
constexpr float kPlantSpitRise = 0.5f;
constexpr float kPlantGravity = 9.8f;

/// The trap-enter parameter record: the plant's position and the trap type.
struct PlantTrapEnterParams : Zozu::EventAny {
    // Big-endian like the asset records, so assign through BE rather than copying raw floats in.
    BE<float> x, y, z;
    uint8_t trapType;
    uint8_t pad[3];
};

const char* const kPlantStateNames[] = {"PLANT_Unknown",  "PLANT_Ready",    "PLANT_Warning", "PLANT_Snapping", "PLANT_Chewing", "PLANT_Hurting",
                                        "PLANT_Releasing", "PLANT_Spitting", "PLANT_Spitted", "PLANT_Prone",    "PLANT_Disabled"};

// The division is done in double so that the 32-bit value keeps its precision until the final
// narrowing to float.
float PlantRandom() { return static_cast<float>(static_cast<double>(xrand_GenRandInt32()) / 4294967296.0); }

xVec3 PlantVec(const Zozu::vec3& v) { return {v.x.Get(), v.y.Get(), v.z.Get()}; }

float PlantDistance2(const xVec3& a, const xVec3& b) {
    const xVec3 d = xVec3Difference(a, b);
    return xVec3Dot(d, d);
}

// Names the first field that cannot be used, or returns an empty fault. The size test comes first
// because the later ones read the record's fields.
Util::RecordFault PlantRecordFault(const World::EntityHandleBase* handle, const Zozu::zManEatingPlantAsset* r) {
    if (!World::xOGEntityRecordFits(handle, r)) return {"record", "shorter than a man-eating plant's record"};
    for (const Util::RecordFault fault : {zRecordNotFinite("plantPosition", r->plantPosition), zRecordNotFinite("plantOrientation", r->plantOrientation),
                                          zRecordNotFinite("Scale", r->Scale)})
        if (fault) return fault;
    const World::BlobSpan blob = World::BlobSpan::Of(handle);
    // Each id takes 8 bytes, so a count of 3 needs 24 bytes inside the blob.
    if (!blob.Holds(r->SimpleObjects.data.Get(), r->SimpleObjects.count.Get(), sizeof(uint64_t))) return {"SimpleObjects", "its ids run past its blob"};
    if (!blob.Holds(r->NPC.data.Get(), r->NPC.count.Get(), sizeof(uint64_t))) return {"NPC", "its ids run past its blob"};
    return {};
}

// Gives 0 for an index past the list or a list without data. Ids are packed big-endian, so index 2
// is read from byte 16.
uint64_t PlantListedId(const World::ArrayMember& list, uint32_t index) {
    if (index >= list.count.Get() || !list.data.Get()) return 0;
    return Shared::LoadBE<uint64_t>(list.data.Get() + index * sizeof(uint64_t));
}

} // namespace

// A status outside Ready to Disabled gets the first name, which keeps the table lookup in bounds.
const char* zManEatingPlantStateName(int32_t status) {
    return status >= PLANT_Ready && status <= PLANT_Disabled ? kPlantStateNames[status] : kPlantStateNames[0];
}

World::Entity* Zozu::zManEatingPlantAsset::Create(World::EntityHandleBase* handle, zManEatingPlantAsset* asset) {
    return World::xOGEntityCreate<zManEatingPlant>(handle, asset, "man-eating plant", PlantRecordFault(handle, asset));
}

zManEatingPlant::~zManEatingPlant() {
    if (body) {
        // The body carries a pointer to this plant as user data, so it must leave the simulation
        // before the plant is gone.
        xHavok_RemoveFromSimWorld(body);
        body = nullptr;
    }
    if (ogModel) ogModel->DeferDestroy();
    ogModel = nullptr;
}

void zManEatingPlant::Init(const Zozu::zManEatingPlantAsset* record) {
    // A record with prototype id 0 has no model, so ogModel may stay null and its users test for
    // that.
    if (record->plantModel.modelPrototypeID.Get() != 0)
        ogModel = World::xOGModel::Create(record->plantModel, World::ModelInstanceArticle::eDontCastShadow, handle);
    InitDevice(record->base, record->EventLinksNew);
    asset = record;
    type = kInteractionType;
    attach.Bind(this, this);
    plantPosition = PlantVec(record->plantPosition);
    warn = false;
    CaptureTimeLeft = 0.0f;
    npcBeingEaten = nullptr;
    lastPlayerToHitUs = nullptr;
    // A random start of up to about 2 seconds. With keepProne set, TimeStep holds the model update
    // until this runs out, so neighbouring plants need not move in step.
    CooldownTimeLeft = 2.0f * PlantRandom();
    currentStatus = PLANT_Prone;
    keepProne = record->Prone != 0;
}

void zManEatingPlant::SetStatus(int32_t status) {
    // Setting the current status again does nothing, so the trace shows changes only.
    if (status == currentStatus) return;
    currentStatus = status;
    zGrabHazardTraceStatus(id, zManEatingPlantStateName(status));
}

// Looks the id up on each call, so the result may be null. The flag is tested before the downcast
// because an id can name something that is not an entity.
xEnt* zManEatingPlant::ListedObject(uint32_t index) const {
    xBase* found = zSceneFindObject(PlantListedId(asset->SimpleObjects, index));
    return found && (found->baseFlags & kBaseIsEntity) ? static_cast<xEnt*>(found) : nullptr;
}

// Accepts a found object only if its type derives from NPC_Base, which is what makes the downcast
// valid.
zNPCBase* zManEatingPlant::ListedNPC(uint32_t index) const {
    xBase* found = zSceneFindObject(PlantListedId(asset->NPC, index));
    constexpr uint32_t kPlantNPCType = Util::RTTID_IndexOfName("NPC_Base");
    return found && Util::RTTID_DerivesFrom(found->typeID, kPlantNPCType) ? static_cast<zNPCBase*>(found) : nullptr;
}

// Builds simpObjListInfo, which runs parallel to the record's SimpleObjects: entry j holds the
// collision layer to give back to object j and whether the plant has swallowed it.
void zManEatingPlant::PrepareObjects() {
    simpObjCount = asset->SimpleObjects.count.Get();
    simpObjListInfo = nullptr;
    if (simpObjCount == 0) return;
    simpObjListInfo = static_cast<bitePair*>(xMemAlloc(Memory::GlobalHeapMain, simpObjCount * sizeof(bitePair), alignof(bitePair), eMemMgrTag_Physics));
    if (!simpObjListInfo) {
        OSReport("man-eating plant 0x%016llX: no memory for its %u objects; it is disabled\n", static_cast<unsigned long long>(id), simpObjCount);
        // A count of 0 keeps every loop over simpObjCount away from the null list.
        simpObjCount = 0;
        SetStatus(PLANT_Disabled);
        return;
    }
    for (uint32_t j = 0; j < simpObjCount; ++j) {
        simpObjListInfo[j] = {0, false};
        xEnt* object = ListedObject(j);
        PhysicsKit::PhysicsBody* first = object ? object->physicsObject.GetRigidBody(0) : nullptr;
        // One object that is missing, has no body or cannot move disables the plant, but the loop
        // goes on so that the other entries still get their layers.
        if (!first || first->motionType() == PhysicsKit::MotionType::Fixed) {
            SetStatus(PLANT_Disabled);
            continue;
        }
        // Only the low 16 bits are kept: a filter info of 0x00030005 is stored as layer 5.
        simpObjListInfo[j].collLayer = static_cast<int16_t>(first->filterInfo() & 0xFFFFu);
    }
}

// Returns false if the table, the head bone or the animation set-up fails, and Setup then marks
// the plant unusable. The bone is required because TimeStep tracks its position.
bool zManEatingPlant::FindAnimation() {
    xAnimTable* table = zGrabHazardFindTable(TableList(), asset->AnimationSetID.Get(), "man-eating plant", id);
    if (!table) return false;
    if (!zHazardModelHasBone(ogModel, kHeadBone)) {
        OSReport("man-eating plant 0x%016llX: its model has no head bone %d; it stays off\n", static_cast<unsigned long long>(id), kHeadBone);
        return false;
    }
    return zGrabHazardSetupAnim(ogModel, static_cast<xEffectAttachIntf*>(&attach), table, "man-eating plant", id);
}

void zManEatingPlant::Setup() {
    attach.Bind(this, this);
    firstWarn = false;
    waitForProne = false;
    // The number of candidates one detection pass can look at, for example 2 players, 1 NPC and 3
    // objects make 6. InWarningBand uses it to decide when the band is empty.
    checkCount = globals.players.numPlayers + static_cast<int32_t>(asset->NPC.count.Get()) + static_cast<int32_t>(asset->SimpleObjects.count.Get());
    PrepareObjects();
    unusable = !FindAnimation();
    // An existing body is kept, so running Setup again does not add a second one to the world.
    if (!body && xHavok_GetWorld()) {
        PhysicsKit::BodyInfo info;
        const xVec3 rot{asset->plantOrientation.yaw.Get(), asset->plantOrientation.pitch.Get(), asset->plantOrientation.roll.Get()};
        RenderedPhysicsModel::SetupDefaultHavokInfo(info, &asset->plantModel, plantPosition, rot);
        info.mass = 1.0f;
        info.filterInfo = 0;
        // A keyframed body pushes others but is not moved by forces or contacts, so the plant
        // stays rooted.
        info.motionType = PhysicsKit::MotionType::Keyframed;
        info.quality = PhysicsKit::MotionQuality::Keyframed;
        body = xHavok_CreateRigidBody(info, 0);
        if (body) {
            // The cast to xBase comes first because a base may sit at another address than the
            // whole object; readers must turn the value back into an xBase pointer.
            body->setUserData(reinterpret_cast<uintptr_t>(static_cast<xBase*>(this)));
            xHavok_AddToSimWorld(body, PhysicsKit::Activation::Activate);
        }
    }
    SetBodyLayer(kPlantCollideAll);
    firstLoop = 0;
    boskAnimPlant = zAnimPackageFindPackage(asset->BoskPlantAnim.Get());
    quibAnimPlant = zAnimPackageFindPackage(asset->QuibPlantAnim.Get());
    osricAnimPlant = zAnimPackageFindPackage(asset->OsricPlantAnim.Get());
    joryAnimPlant = zAnimPackageFindPackage(asset->JoryPlantAnim.Get());
    Alive = asset->Alive != 0;
    Strength = kOriginalStrength;
    waitToBite = 0.0f;
    SetupModel();
    holdingSpittableObject = 0;
    // Done last so that nothing earlier in Setup can overwrite the disabled status.
    if (unusable) SetStatus(PLANT_Disabled);
}

// Rebuilds the matrix and the leaf centres from the record, so it must run again whenever asset
// changes, as DebugReset does.
void zManEatingPlant::SetupModel() {
    plantPosition = PlantVec(asset->plantPosition);
    xMat3x3 rotation{};
    xMat3x3Euler(&rotation, asset->plantOrientation.yaw.Get(), asset->plantOrientation.pitch.Get(), asset->plantOrientation.roll.Get());
    const xVec3 scale = PlantVec(asset->Scale);
    plantMat.right = xVec3Scaled(rotation.right, scale.x);
    plantMat.up = xVec3Scaled(rotation.up, scale.y);
    plantMat.at = xVec3Scaled(rotation.at, scale.z);
    plantMat.pos = plantPosition;
    if (ogModel) {
        *xModelMat(ogModel) = plantMat;
        ogModel->Show();
    }
    // The axis is already scaled, so the rings grow with scale.z: a scale of 2 puts the inner
    // centres 2 units and the outer ones 3 units from the plant.
    xVec3 d = xVec3Scaled(plantMat.at, -1.0f);
    const float c = std::cos(kPlantLeafTurn), s = std::sin(kPlantLeafTurn);
    for (int i = 0; i < 5; ++i) {
        leaves[i] = xVec3Sum(plantPosition, d);
        leaves[5 + i] = xVec3Sum(plantPosition, xVec3Scaled(d, 1.5f));
        // Turns the offset by 72 degrees about the vertical axis, so five steps close the ring.
        // From (0, 0, -1) the next offset is about (-0.951, 0, -0.309).
        d = {d.x * c + d.z * s, d.y, d.z * c - d.x * s};
    }
}

void zManEatingPlant::SetBodyLayer(int layer) {
    if (body) xHavok_SetCollisionFilterInfo(body, layer);
}

// Tests a point against the leaf spheres, whose centres are shifted by kSphereOffset in height
// just as Detect shifts the plant's centre. A point exactly on a surface counts as outside.
bool zManEatingPlant::inSpheres(const xVec3& point) const {
    const xVec3 drop{0.0f, kSphereOffset, 0.0f};
    for (int i = 0; i < kLeafCount; ++i)
        if (PlantDistance2(point, xVec3Difference(leaves[i], drop)) < (i < 5 ? kPlantInnerLeaf2 : kPlantOuterLeaf2)) return true;
    return false;
}

// Runs when something enters an empty warning band or a warn event arrives. A prone plant keeps
// its status and sets waitForProne instead, which stops later detection passes until a reset
// clears it.
void zManEatingPlant::WarningStep() {
    warn = true;
    if (currentStatus == PLANT_Prone) waitForProne = true;
    else SetStatus(PLANT_Warning);
    zEntEvent(this, 0, this, kEventWarningStarts, nullptr, FE_NO);
    // The first-warning event is sent once, until Setup or Reset clears the flag.
    if (!firstWarn) {
        firstWarn = true;
        zEntEvent(this, 0, this, kEventFirstWarning, nullptr, FE_NO);
    }
    inWarnRad = true;
    // The delay is armed only when it has run out, so repeated warnings cannot keep postponing the
    // bite.
    if (waitToBite <= 0.0f) waitToBite = kTimeToBite;
}

// True with no first player, with that player's controls on, or when it is an AI. TimeStep freezes
// the bite, capture and release timers otherwise.
bool zManEatingPlant::GameRunning() {
    zPlayer* first = globals.players.numPlayers > 0 ? globals.players.playerArray[0] : nullptr;
    return !first || first->controlOff == 0 || first->IsAI();
}

void zManEatingPlant::TimeStep(float dt) {
    if (!Alive || unusable) return;
    const bool running = GameRunning();
    if (waitToBite > 0.0f && running) waitToBite -= dt;
    switch (currentStatus) {
    case PLANT_Ready:
    case PLANT_Warning:
    case PLANT_Prone:
        // A catch ends the step here, before the model update and the head tracking.
        if (Detect(dt)) return;
        break;
    case PLANT_Chewing:
        // Struggling can free a victim before the hold time is over, because each hit or struggle
        // event takes one off Strength.
        if (Strength <= 0) Release();
        if (CaptureTimeLeft > 0.0f && running) {
            CaptureTimeLeft -= dt;
            if (CaptureTimeLeft <= 0.0f) {
                CaptureTimeLeft = 0.0f;
                Release();
            }
        }
        break;
    case PLANT_Releasing:
        if (CooldownTimeLeft > 0.0f && running) CooldownTimeLeft -= dt;
        if (CooldownTimeLeft <= 0.0f) {
            // Clamped because the last step overshoots: 0.1 left and a step of 0.25 would leave
            // -0.15.
            CooldownTimeLeft = 0.0f;
            SetStatus(PLANT_Ready);
            Strength = kOriginalStrength;
        }
        break;
    case PLANT_Spitting:
        // Unlike the release countdown, this one also runs while GameRunning is false. Spitted is
        // the status SpitCheck waits for.
        if (CooldownTimeLeft > 0.0f) CooldownTimeLeft -= dt;
        if (CooldownTimeLeft <= 0.0f) {
            CooldownTimeLeft = 0.0f;
            SetStatus(PLANT_Spitted);
        }
        break;
    default: break;
    }
    if (ogModel) {
        // Only the update is held back while the plant is kept prone; the pose is still evaluated
        // below.
        if (!(keepProne && CooldownTimeLeft > 0.0f)) xModelUpdate(ogModel, dt);
        if (ogModel->Anim) xAnimPlayEval(ogModel->Anim, &ogModel->visModel);
    }
    // The head's movement needs two samples. The first step reports zero, the second only records
    // plantPos, and from the third on plantPosDelta is the change since the step before.
    if (firstLoop == 0) {
        firstLoop = 1;
        plantPosDelta = {0.0f, 0.0f, 0.0f};
        return;
    }
    xMat4x3 head{};
    if (ogModel) xModelGetBoneMatNoScale(&head, ogModel, kHeadBone);
    else head.pos = plantPosition;
    if (firstLoop == 1) firstLoop = 2;
    else plantPosDelta = xVec3Difference(head.pos, plantPos);
    plantPos = head.pos;
}

// More than a test: it also starts the warning and counts misses, so call it once per candidate
// and pass. With a checkCount of 6, a hit sets the counter to 6, and six misses without another
// hit clear inWarnRad, after which the next entry warns again.
bool zManEatingPlant::InWarningBand(const xVec3& point) {
    const xVec3 centre{plantPosition.x, plantPosition.y - kSphereOffset, plantPosition.z};
    if (PlantDistance2(point, centre) < kPlantWarnRadius2) {
        if (!inWarnRad) WarningStep();
        numObjectsInWarningRadius = checkCount;
        return true;
    }
    if (numObjectsInWarningRadius > 0) {
        --numObjectsInWarningRadius;
        if (numObjectsInWarningRadius <= 0) inWarnRad = false;
    }
    return false;
}

// The caller must have checked that the player is Osric, because the cast here is unchecked. The
// first balloon in range is popped by zeroing its timer and ends the search.
bool zManEatingPlant::DetectBalloons(zPlayer* p) {
    xBase* generator = static_cast<zOsricPlayer*>(p)->generator;
    if (!xBaseIsA(generator, zVyrnFloatingObjectGenerator::kBaseType)) return false;
    const xVec3 centre{plantPosition.x, plantPosition.y - kSphereOffset, plantPosition.z};
    for (zVyrnFloatingObject& object : static_cast<zVyrnFloatingObjectGenerator*>(generator)->pool) {
        if (!object.isActive || !object.balloonAnimal) continue;
        // Written as a negated less-than so that a NaN position is skipped too.
        if (!(PlantDistance2(object.rpModel.GetPhysicsPosition(), centre) < kPlantBalloonRadius2)) continue;
        CooldownTimeLeft = -1.0f;
        // A prone plant is only warned by a balloon; in the other detecting states it snaps shut
        // with no victim.
        if (currentStatus == PLANT_Prone) {
            WarningStep();
        } else {
            SetBodyLayer(kPlantCollideAll);
            SetStatus(PLANT_Snapping);
            zEntEvent(this, 0, this, kEventSnapped, nullptr, FE_NO);
            CaptureTimeLeft = kHoldTime;
        }
        object.popTimer = 0.0f;
        return true;
    }
    return false;
}

bool zManEatingPlant::Detect(float dt) {
    // Warning lasts for one step only: it falls back to Ready here, and a new entry into the band
    // raises it again.
    if (currentStatus == PLANT_Warning) SetStatus(PLANT_Ready);
    if (CooldownTimeLeft > 0.0f) {
        CooldownTimeLeft -= dt;
        if (CooldownTimeLeft < 0.0f) CooldownTimeLeft = 0.0f;
    }
    // The cooldown above still runs down while detection is suspended.
    if (waitForProne) return false;
    const xVec3 centre{plantPosition.x, plantPosition.y - kSphereOffset, plantPosition.z};
    for (int i = 0; i < globals.players.numPlayers && i < kMaxPlayers; ++i) {
        auto* p = static_cast<zVYRNPlayer*>(globals.players.playerArray[i]);
        if (!p || zGrabHazardIsHolding(p)) continue;
        // Balloons are looked at before the cheat test, so they still attract the plant when Osric
        // himself is exempt.
        if (p->eName == PLAYER_OSRIC && DetectBalloons(p)) return true;
        if (p->cheatMode) {
            p->plantLink = 0;
            p->holdingPlant = nullptr;
            continue;
        }
        // Quib is neither warned about nor caught.
        if (p->eName == PLAYER_QUIB) continue;
        const xVec3 at = zGrabHazardPlayerPos(p);
        if (!InWarningBand(at)) continue;
        // Entering the band has just armed waitToBite, so a player who runs straight into the
        // centre still has kTimeToBite to get out. Objects and NPCs get no such delay.
        if (waitToBite <= 0.0f && (PlantDistance2(at, centre) < kPlantCapture2 || inSpheres(at))) {
            CatchPlayer(p);
            return true;
        }
    }
    // Both limits matter: simpObjCount is 0 after a failed allocation, and DebugReset can replace
    // the asset while the list keeps its old size.
    for (uint32_t j = 0; j < asset->SimpleObjects.count.Get() && j < simpObjCount; ++j) {
        xEnt* object = ListedObject(j);
        if (!object) continue;
        const xVec3 at = object->ogModel ? xModelMat(object->ogModel)->pos : object->frame ? object->frame->mat.pos : xVec3{};
        // There is no return after a catch, so one pass can swallow several objects;
        // holdingSpittableObject then names the last.
        if (InWarningBand(at) && (PlantDistance2(at, centre) < kPlantObjectCapture2 || inSpheres(at))) CatchObject(j, object);
    }
    for (uint32_t k = 0; k < asset->NPC.count.Get(); ++k) {
        zNPCBase* npc = ListedNPC(k);
        // CatchNPC uses the entity and its frame without testing them, so both must be checked
        // here.
        if (!npc || !npc->alive || !npc->activated || !npc->npcEntity || !npc->npcEntity->frame) continue;
        const xVec3 at = npc->npcEntity->frame->mat.pos;
        if (InWarningBand(at) && (PlantDistance2(at, centre) < kPlantCapture2 || inSpheres(at))) {
            CatchNPC(npc);
            return true;
        }
    }
    return false;
}

// Takes the player out of collision before moving them into the plant, then writes the position to
// the frame and model as well, so that all copies agree. Release restores the layer and the floor
// flag.
void zManEatingPlant::CatchPlayer(zVYRNPlayer* p) {
    SetBodyLayer(kPlantCollideAll);
    zHazardPutPhantomOnLayer(p->pCharacterProxy, eNoCollisionLayer);
    SetStatus(PLANT_Snapping);
    zGrabHazardHurt(p, this, kBite, eHitSourcePLANT);
    p->Rumble(3);
    p->zPlayerFlags &= ~kPlantFloorFlag;
    zGrabHazardPlacePlayer(p, plantPosition);
    if (p->frame) p->frame->mat.pos = plantPosition;
    if (p->ogModel) xModelMat(p->ogModel)->pos = plantPosition;
    p->holdingPlant = this;
    // -1 marks a held player; Release and the cheat path set it back to 0.
    p->plantLink = -1;
    p->interactionManager.StopCurrentInteraction();
    zEntEvent(this, 0, p, kEventHidePlayer, nullptr, FE_NO);
    zEntEvent(this, 0, this, kEventSnapped, nullptr, FE_NO);
    // TimeStep counts this down only in Chewing, so the time spent snapping is not taken from the
    // hold.
    CaptureTimeLeft = kHoldTime;
}

// The index must be below simpObjCount. The object is hidden, stops colliding, is fixed and
// detached from its drive, and only then moves to the plant; ReturnObject reverses this.
void zManEatingPlant::CatchObject(uint32_t index, xEnt* object) {
    SetBodyLayer(kPlantCollideAll);
    simpObjListInfo[index].inBelly = true;
    xEntHide(object);
    object->physicsObject.SetCollisionFilter(eNoCollisionLayer);
    object->physicsObject.SetMotionType(PhysicsKit::MotionType::Fixed, xHavokPhysicsObject::APPLY_ANCHOR_BODIES);
    object->DriveDetach();
    object->physicsObject.SetPosition({plantPosition.x, plantPosition.y, plantPosition.z});
    zEntEvent(this, 0, this, kEventSwallowedObject, nullptr, FE_NO);
    SetStatus(PLANT_Snapping);
    // Stored as index plus one so that 0 can mean nothing to spit: object 0 is kept as 1.
    holdingSpittableObject = static_cast<int32_t>(index) + 1;
    chewCount = kTotalChewCycles;
}

void zManEatingPlant::CatchNPC(zNPCBase* npc) {
    SetBodyLayer(kPlantCollideAll);
    zNPCEntity* entity = npc->npcEntity;
    zHazardPutPhantomOnLayer(entity->GetCharacterProxy(), eNoCollisionLayer);
    // Copies the whole matrix so that the teleport changes the position but keeps the NPC's
    // facing.
    xMat4x3 placed = entity->frame->mat;
    placed.pos = plantPosition;
    entity->Teleport(placed);
    SetStatus(PLANT_Snapping);
    // While this is set, Release returns early, so the plant keeps an NPC even when the hold time
    // ends.
    npcBeingEaten = npc;
    PlantTrapEnterParams params{};
    params.x = plantPosition.x;
    params.y = plantPosition.y;
    params.z = plantPosition.z;
    params.trapType = 0;
    zEntEventInternal(this, 0, npc, kEventTrapEnter, &params, FE_NO);
    zEntEvent(this, 0, this, kEventSwallowedNPC, nullptr, FE_NO);
    CaptureTimeLeft = kHoldTime;
}

// Frees the players this plant holds and starts the cooldown that leads back to Ready. With an NPC
// inside, only the bite delay and the warning flag are cleared.
void zManEatingPlant::Release() {
    waitToBite = 0.0f;
    warn = false;
    if (npcBeingEaten) return;
    // The plant's own body stops colliding too, so it does not block the player whose collision is
    // restored below.
    SetBodyLayer(eNoCollisionLayer);
    SetStatus(PLANT_Releasing);
    for (int i = 0; i < globals.players.numPlayers && i < kMaxPlayers; ++i) {
        auto* p = static_cast<zVYRNPlayer*>(globals.players.playerArray[i]);
        if (!p || p->holdingPlant != this) continue;
        p->plantLink = 0;
        p->zPlayerFlags |= kPlantFloorFlag;
        zHazardPutPhantomOnLayer(p->pCharacterProxy, ePlayerLayer);
        zEntEvent(this, 0, this, kEventLetGo, nullptr, FE_NO);
    }
    CooldownTimeLeft = kCooldownTime;
}

// Expects an index below simpObjCount. The saved layer comes back, and the body becomes dynamic
// whatever its motion type was before.
void zManEatingPlant::ReturnObject(uint32_t index, xEnt* object, const xVec3& at) {
    simpObjListInfo[index].inBelly = false;
    object->physicsObject.SetCollisionFilter(simpObjListInfo[index].collLayer);
    object->physicsObject.SetMotionType(PhysicsKit::MotionType::Dynamic, xHavokPhysicsObject::APPLY_ANCHOR_BODIES);
    if (object->frame) object->frame->mat.pos = plantPosition;
    if (object->ogModel) xModelMat(object->ogModel)->pos = plantPosition;
    xEntShow(object);
    object->physicsObject.SetPosition({at.x, at.y, at.z});
    // Clears old motion, so an impulse applied afterwards alone decides the speed.
    object->physicsObject.SetLinearVelocity({0.0f, 0.0f, 0.0f});
}

// Acts only in Spitted and returns false on every path, so the result does not tell whether
// something was spat.
bool zManEatingPlant::SpitCheck() {
    if (currentStatus != PLANT_Spitted) return false;
    const int32_t j = holdingSpittableObject - 1;
    // Only the object caught last is spat; one swallowed before it stays until a reset gives it back.
    holdingSpittableObject = 0;
    xEnt* object = j >= 0 && static_cast<uint32_t>(j) < simpObjCount ? ListedObject(static_cast<uint32_t>(j)) : nullptr;
    if (object) {
        const float m = object->asset ? object->asset->physicsData.mass.Get() : 0.0f;
        const float r1 = xrand_GenRandFloat(), r2 = xrand_GenRandFloat();
        // An impulse is mass times speed, so every object leaves at 9.8 upwards whatever its mass.
        // With a mass of 2 and r1 of 0.75, x is 9.8 * 2 * 0.5 / 8 = 1.225 and y is 19.6. An object
        // without an asset has mass 0 and gets no push.
        const PhysicsKit::Vec3 impulse{kPlantGravity * m * (2.0f * r1 - 1.0f) / 8.0f, kPlantGravity * m, kPlantGravity * m * (2.0f * r2 - 1.0f) / 8.0f};
        ReturnObject(static_cast<uint32_t>(j), object, xVec3Sum(plantPosition, {0.0f, kPlantSpitRise, 0.0f}));
        // Must follow ReturnObject, which makes the body dynamic and zeroes its velocity.
        object->physicsObject.ApplyLinearImpulse(impulse, xHavokPhysicsObject::APPLY_ANCHOR_BODIES);
    }
    zEntEvent(this, 0, this, kEventSpat, nullptr, FE_NO);
    SetBodyLayer(eNoCollisionLayer);
    CooldownTimeLeft = kCooldownTime;
    Release();
    return false;
}

void zManEatingPlant::Reset() {
    // A held player is let go and swallowed objects come back before the plant starts afresh.
    npcBeingEaten = nullptr;
    bool holds = false;
    globals.players.ForEach([this, &holds](zPlayer* p) { holds = holds || static_cast<zVYRNPlayer*>(p)->holdingPlant == this; });
    // This relies on npcBeingEaten having been cleared above, since Release would otherwise return
    // before freeing the player.
    if (holds) Release();
    for (uint32_t j = 0; j < simpObjCount; ++j) {
        if (!simpObjListInfo[j].inBelly) continue;
        if (xEnt* object = ListedObject(j)) ReturnObject(j, object, xVec3Sum(plantPosition, {0.0f, kPlantSpitRise, 0.0f}));
        // Also cleared when the object is no longer found, so a later reset does not look for it
        // again.
        simpObjListInfo[j].inBelly = false;
    }
    zInteractionVYRN::Reset();
    xBaseReset(this, &asset->base);
    firstWarn = false;
    SetBodyLayer(kPlantCollideAll);
    waitForProne = false;
    // Comes after Release, replacing the Releasing status it may have set.
    SetStatus(unusable ? PLANT_Disabled : PLANT_Prone);
    keepProne = asset->Prone != 0;
    zGrabHazardRestartAnim(ogModel);
    Strength = kOriginalStrength;
    warn = false;
    CaptureTimeLeft = 0.0f;
    CooldownTimeLeft = 0.0f;
    Alive = asset->Alive != 0;
    holdingSpittableObject = 0;
}

// Follows Reset in both reset events, so its non-colliding layer and fresh random cooldown replace
// the values Reset has just set.
void zManEatingPlant::ResetToProne() {
    SetBodyLayer(eNoCollisionLayer);
    if (!unusable) SetStatus(PLANT_Prone);
    CooldownTimeLeft = 2.0f * PlantRandom();
    keepProne = asset->Prone != 0;
}

void zManEatingPlant::DebugReset() {
    const World::EntityManager* manager = World::GetEntityManager();
    const auto* record = manager ? static_cast<const Zozu::zManEatingPlantAsset*>(manager->FindAsset(id)) : nullptr;
    // A new record is taken only if it passes the same checks as at creation; otherwise the plant
    // goes on with the one it has.
    if (record && !PlantRecordFault(handle, record)) asset = record;
    linkArray = &asset->EventLinksNew;
    if (body) {
        Math::Quaternion q;
        q.MakeEuler(asset->plantOrientation.yaw.Get(), asset->plantOrientation.pitch.Get(), asset->plantOrientation.roll.Get());
        const xVec3 at = PlantVec(asset->plantPosition);
        body->setTransform({{q.v.data.x, q.v.data.y, q.v.data.z, q.v.data.w}, {at.x, at.y, at.z}});
    }
    // Restarts the head tracking, so that a moved plant does not report the jump as movement.
    firstLoop = 0;
    boskAnimPlant = zAnimPackageFindPackage(asset->BoskPlantAnim.Get());
    quibAnimPlant = zAnimPackageFindPackage(asset->QuibPlantAnim.Get());
    osricAnimPlant = zAnimPackageFindPackage(asset->OsricPlantAnim.Get());
    joryAnimPlant = zAnimPackageFindPackage(asset->JoryPlantAnim.Get());
    Alive = asset->Alive != 0;
    Strength = kOriginalStrength;
    waitToBite = 0.0f;
    SetupModel();
    Reset();
    ResetToProne();
}

void zManEatingPlant::HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny*) {
    switch (event) {
    case kEventReset:
        Reset();
        ResetToProne();
        return;
    case kEventDebugReset: DebugReset(); return;
    case kEventProne: SetStatus(PLANT_Prone); return;
    case kEventSnap:
        SetBodyLayer(kPlantCollideAll);
        SetStatus(PLANT_Snapping);
        return;
    case kEventWarn:
        if (currentStatus == PLANT_Ready || currentStatus == PLANT_Prone) WarningStep();
        return;
    case kEventHit:
        // A hit counts only from a player, while a struggle event below is accepted from any
        // sender.
        if (!xBaseIsA(sender, kPlayerTypeIndex)) return;
        [[fallthrough]];
    case kEventStruggle:
        // Cleared first, so a blow that is ignored or not from a player leaves no stale name
        // behind.
        lastPlayerToHitUs = nullptr;
        if (currentStatus != PLANT_Chewing && currentStatus != PLANT_Hurting) return;
        if (xBaseIsA(sender, kPlayerTypeIndex)) lastPlayerToHitUs = static_cast<zVYRNPlayer*>(sender);
        SetStatus(PLANT_Hurting);
        --Strength;
        return;
    case kEventActivate:
        SetStatus(PLANT_Prone);
        CooldownTimeLeft = 2.0f * PlantRandom();
        keepProne = asset->Prone != 0;
        return;
    case kEventDeactivate:
        // Release runs first to free the player; Disabled then replaces Releasing, so TimeStep no
        // longer leads the plant back to Ready.
        Release();
        SetStatus(PLANT_Disabled);
        return;
    case kEventRelease: Release(); return;
    default: return;
    }
}

// Prompts only the player this plant holds, and not while it is in Hurting.
void zManEatingPlant::ContextCheckForActivity(zPlayer* p) {
    auto* vp = static_cast<zVYRNPlayer*>(p);
    if (vp->holdingPlant != this || (currentStatus != PLANT_Snapping && currentStatus != PLANT_Chewing)) return;
    p->actionManager.contextManager.DisplayContextActionText(kShakePrompt, p);
}

// Null for any other name, and the lookups behind these pointers are made in Setup and DebugReset.
zAnimPackage* zManEatingPlant::GetAnimPackage(ePlayerName name) {
    switch (name) {
    case PLAYER_OSRIC: return osricAnimPlant;
    case PLAYER_JORY: return joryAnimPlant;
    case PLAYER_BOSK: return boskAnimPlant;
    case PLAYER_QUIB: return quibAnimPlant;
    default: return nullptr;
    }
}
