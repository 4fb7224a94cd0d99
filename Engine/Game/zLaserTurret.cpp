/*
 * Runs a placed gun: Init takes the record, Setup builds the gun body and the behaviour tree from
 * it, and Update copies the frame matrix into the body before the tree thinks. Two matrices carry
 * the pose: the frame holds the aim, MatAfterDriven the rest placement, and a driver moves both.
 * Events reach HandleEvent, which changes visible and lifeRemain, and these two gate Update. Hits
 * count down to a kill event the turret sends itself; Reset refills from the record, while
 * DebugReset looks the record up again and runs Setup before Reset.
 */
#include "Engine/Game/zLaserTurret.h"

#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Game/zDeviceDriveAttach.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zLaserTurretAIBTBuilders.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/HazardRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/xOGModel.h"
#include "Source/Shared/ByteOrder.h"

#include <new>

namespace {

constexpr uint32_t kTurretEventShow = 0x27858BA2;
constexpr uint32_t kTurretEventHide = 0xAE72E9E5;
constexpr uint32_t kTurretEventHit = 0x00130037;
constexpr uint32_t kTurretEventReset = 0xA8B93047;
constexpr uint32_t kTurretEventSceneEnd = 0x2DE3146B;
constexpr uint32_t kTurretEventDrivenBy = 0x3FE52B13;
constexpr uint32_t kTurretEventDrivenbyOn = 0x3954A566;
constexpr uint32_t kTurretEventDrivenbyOff = 0x56509F60;
constexpr uint32_t kTurretEventDrivenbyDestroy = 0xF9090A3B;
/// Only a player's "Hit" costs the turret a hit.
constexpr uint32_t kTurretPlayerBaseType = 0x48;
constexpr uint8_t kTurretStartsVisible = 0x01;
constexpr uint8_t kTurretCastsShadow = 0x08;
constexpr float kTurretGunMass = 10.0f;
// Ties the number in the header to the name table, so a change in either one alone stops the
// build.
static_assert(zLaserTurret::kTypeIndex == Util::RTTID_IndexOfName("LaserTurret"));

unsigned long long TurretUid(uint64_t id) { return static_cast<unsigned long long>(id); }

xVec3 TurretAngles(const Zozu::xEntAsset& ent) { return {ent.Orientation[0].Get(), ent.Orientation[1].Get(), ent.Orientation[2].Get()}; }
xVec3 TurretPos(const Zozu::xEntAsset& ent) { return {ent.Pos[0].Get(), ent.Pos[1].Get(), ent.Pos[2].Get()}; }

// Builds a behaviour-tree builder in the main heap and binds it to its client and turret. Null
// when the heap has no room, which leaves the caller's pointer null for the next set-up to try
// again.
template <typename Builder>
Builder* MakeTurretBuilder(zLaserTurret* turret, zBTClient* client) {
    void* block = xMemAlloc(Memory::GlobalHeapMain, sizeof(Builder), alignof(Builder), eMemMgrTag_LaserTurret);
    if (!block) return nullptr;
    auto* builder = new (block) Builder();
    builder->client = client;
    builder->turret = turret;
    return builder;
}

} // namespace

World::Entity* Zozu::zLaserTurretAsset::Create(World::EntityHandleBase* handle, zLaserTurretAsset* asset) {
    return World::xOGEntityCreate<zLaserTurret>(handle, asset, World::xOGEntityRecordFits(handle, asset), "the laser turret record is short");
}

zLaserTurret::~zLaserTurret() {
    // The tasks end first, while the gun body and the rest of the turret they work on still exist.
    LaserTurretAI.Exit();
    turretModel.Destroy();
}

void zLaserTurret::Init(Zozu::zLaserTurretAsset* record) {
    const auto shadow = (record->ent.flags & kTurretCastsShadow) ? World::ModelInstanceArticle::eCastShadow : World::ModelInstanceArticle::eDontCastShadow;
    const World::ModelInstanceAsset& mia = record->ent.modelInstance;
    if (mia.modelPrototypeID.Get() != 0) {
        ogModel = World::xOGModel::Create(mia, shadow, handle);
    } else {
        // A record without a model gets the shared missing-model asset. That asset belongs to
        // another entity, so its own handle goes to Create instead of the turret's.
        const World::EntityHandleBase* owner = nullptr;
        if (const World::ModelInstanceAsset* missing = xUIDMgrFindModelInstanceAsset(xStrHash("MissingModel_ModelReference"), &owner))
            ogModel = World::xOGModel::Create(*missing, shadow, owner);
    }
    zEntInit(this, &record->ent, kTypeIndex);
    turretAsset = record;
    eventFunc = &zLaserTurretEventWrapper;
    linkArray = &record->EventLinksNew;
    visible = (record->ent.flags & kTurretStartsVisible) != 0;
}

void zLaserTurret::Setup() {
    if (!turretAsset) return;
    zEntSetup(this);
    dartRemain = turretAsset->MaxDart.Get();
    lifeRemain = turretAsset->HealthPoint.Get();
    xMat4x3 placement{};
    const xVec3 angles = TurretAngles(turretAsset->ent);
    xMat3x3Euler(&placement, &angles);
    placement.pos = TurretPos(turretAsset->ent);
    if (frame) frame->mat = placement;
    // Until a driver moves the turret, the rest matrix equals the placement; only the frame's copy
    // is turned when aiming.
    MatAfterDriven = placement;
    SetupGunBody();
    // The limits are ordered in a copy: the loaded record stays as it came from the disc.
    vUpperAngle = turretAsset->VUpperAngle.Get();
    vLowerAngle = turretAsset->VLowerAngle.Get();
    // Limits given the wrong way round are swapped: an upper of 10 and a lower of 30 become 30 and
    // 10.
    if (vUpperAngle < vLowerAngle) {
        const float upper = vLowerAngle;
        vLowerAngle = vUpperAngle;
        vUpperAngle = upper;
    }
    // Comes after the placement, gun body and limits because it starts the tree, which works from
    // them.
    SetupClient();
    xEntHide(this);
    if (!visible) turretModel.RenderOff();
}

void zLaserTurret::SetupGunBody() {
    const Zozu::xEntAsset& ent = turretAsset->ent;
    PhysicsKit::BodyInfo info;
    RenderedPhysicsModel::SetupDefaultHavokInfo(info, &ent.modelInstance, TurretPos(ent), TurretAngles(ent));
    info.mass = kTurretGunMass;
    // Keyframed, so the simulation does not push the gun about; its pose comes from the matrix
    // Update hands over.
    info.motionType = PhysicsKit::MotionType::Keyframed;
    // The physics kit's keyframed quality reports contacts as the reporting one would.
    info.quality = PhysicsKit::MotionQuality::Keyframed;
    // The pointer becomes an xBase* before it becomes a number, because readers of such user data
    // turn it straight back into an xBase*; a derived pointer could hold a different address. The
    // gun casts a shadow whatever the record's flag says, as that flag reaches only the entity
    // model.
    turretModel.Setup(&ent.modelInstance, info, kOwnerTurret, reinterpret_cast<uintptr_t>(static_cast<xBase*>(this)), true,
                      World::ModelInstanceArticle::eCastShadow, handle);
    if (turretModel.physicsRigidBody) xHavok_SetCollisionFilterInfo(turretModel.physicsRigidBody, eFixedNoCamLayer);
}

void zLaserTurret::SetupClient() {
    // A second set-up (the debug reset) ends the tasks of the first before the client starts over,
    // and keeps the builders it made.
    LaserTurretAI.Exit();
    LaserTurretAI.turret = this;
    LaserTurretAI.SetupClient(turretAsset->AIBehavior.Get());
    // Made once and reused by later set-ups; both builders must be in place before StartBehavior
    // runs the tree.
    if (!LaserTurretAI.actionBuilder) LaserTurretAI.actionBuilder = MakeTurretBuilder<zLaserTurretAIBTActionBuilder>(this, &LaserTurretAI);
    if (!LaserTurretAI.conditionBuilder) LaserTurretAI.conditionBuilder = MakeTurretBuilder<zLaserTurretAIBTConditionBuilder>(this, &LaserTurretAI);
    LaserTurretAI.Reset();
    LaserTurretAI.StartBehavior();
}

void zLaserTurret::Update(float dt) {
    // Show alone does not wake a killed turret: its health stays 0, and the tree stays still,
    // until a reset refills it.
    if (!visible || lifeRemain == 0) return;
    // The body follows the frame before the tree runs, so a turn the tree makes now reaches the
    // body at the next Update.
    if (frame && turretModel.physicsRigidBody) {
        turretModel.SetPhysicsMatrix(&frame->mat);
        turretModel.PositionUpdate();
    }
    LaserTurretAI.Update(dt);
}

void zLaserTurret::Reset() {
    if (!turretAsset) return;
    zEntReset(this);
    dartRemain = turretAsset->MaxDart.Get();
    lifeRemain = turretAsset->HealthPoint.Get();
    LaserTurretAI.Reset();
    LaserTurretAI.StartBehavior();
    // Read from the record again, since show, hide and kill events overwrite the running value.
    visible = (turretAsset->ent.flags & kTurretStartsVisible) != 0;
    xEntHide(this);
    // A turret killed or hidden before the reset comes back drawn when it comes back visible, unless
    // its room is switched off: otherwise it would shoot while nobody can see it.
    if (!visible) turretModel.RenderOff();
    else if (!(baseFlags & kBaseRoomHidden)) turretModel.RenderOn();
}

void zLaserTurret::SetBSPVisible(bool on) {
    if (on) turretModel.RenderOn();
    else turretModel.RenderOff();
}

void zLaserTurret::SetBSPCollision(bool on) {
    if (on) turretModel.PhysicsOn();
    else turretModel.PhysicsOff();
}

int zLaserTurret::Owner() const {
    const int32_t owner = turretAsset ? turretAsset->OwnerIndex.Get() : 0;
    // Values outside 1 to 4 count as no owner: 4 stays 4, while 5 and -1 both give 0.
    return owner >= 1 && owner <= 4 ? owner : 0;
}

void zLaserTurret::Damage() {
    // Health already at 0 takes no more hits, so the kill event goes out once per life. With a
    // health of 3 the hits leave 2, 1 and 0, and the third one sends it.
    if (lifeRemain <= 0) return;
    // Sent as an event instead of handled here, so that the turret's links can respond as well;
    // HandleEvent then hides the gun.
    if (--lifeRemain == 0) zEntEvent(this, 0, this, kEventKill, nullptr, FE_NO);
}

void zLaserTurret::HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params) {
    if (!turretAsset) return;
    switch (event) {
    case kTurretEventShow:
        visible = true;
        turretModel.RenderOn();
        return;
    case kTurretEventHide:
        visible = false;
        turretModel.RenderOff();
        return;
    case kTurretEventHit:
        if (from && xBaseIsA(from, kTurretPlayerBaseType)) Damage();
        return;
    // Costs one hit whoever sent it and whatever the parameters hold, unlike the player-only hit
    // above.
    case kEventDamage: Damage(); return;
    case kEventKill:
        lifeRemain = 0;
        visible = false;
        turretModel.RenderOff();
        return;
    case kTurretEventReset: Reset(); return;
    case kEventDebugReset: DebugReset(); return;
    case kTurretEventSceneEnd: LaserTurretAI.Exit(); return;
    case kTurretEventDrivenBy: DrivenBy(from, params); return;
    case kTurretEventDrivenbyOn: DriveOn(); return;
    case kTurretEventDrivenbyOff: DriveOff(); return;
    case kTurretEventDrivenbyDestroy: DriveDetach(); return;
    default: return;
    }
}

void zLaserTurret::DebugReset() {
    World::EntityManager* manager = World::GetEntityManager();
    World::EntityHandleBase* own = manager ? manager->FindHandle(id) : nullptr;
    auto* record = own ? static_cast<Zozu::zLaserTurretAsset*>(manager->FindAsset(id)) : nullptr;
    // Record and links are replaced together, and only by a record that passes the size check, so
    // the links never point into a different record from turretAsset.
    if (record && World::xOGEntityRecordFits(own, record)) {
        turretAsset = record;
        linkArray = &record->EventLinksNew;
    } else {
        OSReport("laser turret 0x%016llX: no whole record to reload; keeps the one it has\n", TurretUid(id));
    }
    Setup();
    Reset();
}

void zLaserTurret::DrivenBy(xBase* from, const Zozu::EventAny* params) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(params);
    // The first three bytes become bits 0 to 2, any non-zero byte counting as set: 1, 0, 1 gives
    // 5. The driver's id follows at byte 8, big-endian.
    const uint32_t flags = bytes ? (bytes[0] ? 1u : 0u) | (bytes[1] ? 2u : 0u) | (bytes[2] ? 4u : 0u) : 0u;
    const uint64_t driverId = bytes ? reinterpret_cast<const BE<uint64_t>*>(bytes + 8)->Get() : 0;
    // Only a live scene entity carries the turret: an id naming record data alone attaches nothing.
    xBase* driver = driverId ? zSceneFindObject(driverId) : from;
    if (!driver || !(driver->baseFlags & kBaseIsEntity) || driver == this) {
        if (!reportedDriver_)
            OSReport("laser turret 0x%016llX: driver 0x%016llX is no live entity; not attached\n", TurretUid(id),
                     TurretUid(driverId ? driverId : (from ? from->id : 0)));
        reportedDriver_ = true;
        return;
    }
    // The driver does the attaching, with this turret as passenger; DriveAttach below is the
    // opposite case, where the turret itself is the driver.
    static_cast<World::xOGEntity*>(driver)->DriveAttach(this, flags);
}

void zLaserTurret::DriveAttach(World::xOGEntity* passenger, uint32_t flags) {
    if (frame) zDeviceDriveAttach(this, frame->mat, passenger, flags);
}

void zLaserTurret::DriveCauseMove(xMat4x3* driverMat, xMat4x3* relMat, xMat4x3* lastMat, xMat4x3* originalMat, bool, bool, float, float) {
    if (!frame || !driverMat || !relMat || !originalMat) return;
    // The change of the driver since the last carry turns and moves the aim; the rest matrix is the
    // placement at attachment carried by the driver's whole move since then.
    xMat4x3 step{};
    xMat4x3Mul(&step, lastMat ? lastMat : &g_I3, driverMat);
    // The step is applied on top of the present aim, so turns the tree has made since the last
    // carry are kept.
    xMat4x3Mul(&frame->mat, &frame->mat, &step);
    xMat4x3 carried{};
    xMat4x3Mul(&carried, relMat, driverMat);
    xMat4x3Mul(&MatAfterDriven, originalMat, &carried);
    // The position comes from the rest matrix, which is worked out afresh from the attachment each
    // time, so the small errors of the accumulated steps cannot make the turret drift off its
    // driver.
    frame->mat.pos = MatAfterDriven.pos;
}

void zLaserTurretEventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
    if (to) static_cast<zLaserTurret*>(to)->HandleEvent(from, event, params);
}
