/*
 * Runs pickups that bob and spin in place until a player comes near, then steer their position to
 * that player and grant a reward. Create and Init make an object from its record, Setup finds its
 * effects and model, and Reset gives it its starting state. Update runs UpdateIdle until
 * toBeCollected is set and UpdateToBeCollected from then until collected is set. Present derives
 * what is shown from collected, visible and the enabled state. The scene functions at the end look
 * up the effects that the collectibles share, drive the updates and release what was taken.
 */
#include "Engine/Game/zFloatingCollectible.h"

#include "Engine/Core/x/xHavokPackedSystem.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xSerial.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zBiplanePlayer.h"
#include "Engine/Game/zCheats.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zDeviceDriveAttach.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zFXScriptSpawnPtMgr.h"
#include "Engine/Game/zFXParticleData.h"
#include "Engine/Game/zFXParticleSystem.h"
#include "Engine/Game/zFXParticleSystemInstance.h"
#include "Engine/Game/zRecordCheck.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNeoDrivenLink.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSceneLife.h"
#include "Engine/Game/zVyrnWiimoteSoundHelper.h"
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/CollisionMeshBlobEntity.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/ModelPrototypeEntity.h"
#include "Source/Engine/World/xOGModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace Zozu;

// Shared by all collectibles and looked up by zFloatingCollectibleSceneSetup. Either is null when
// its reference is not found, and PopBalloon then shows no effect.
FX::zFXSpawn* zFloatingCollectible::balloonPopScriptAsset = nullptr;
FX::zFXSpawn* zFloatingCollectible::balloonPopCheatScriptAsset = nullptr;

// The particle instance every collectible of the scene emits its generic idle particles through.
FX::Particles::SystemInstance* sGenericIdleFX = nullptr;

namespace {

// With these two values the offset needs 0.4 / 0.3, about 1.33 seconds, from one end to the other,
// so a full bob lasts about 2.67 seconds.
constexpr float kFloatingCollectibleBobAmplitude = 0.2f;
constexpr float kFloatingCollectibleBobSpeed = 0.3f;
constexpr float kFloatingCollectibleSpinRate = 4.712389f; // three quarters of a turn per second
constexpr float kFloatingCollectibleFlightSpeed = 50.0f;
constexpr float kFloatingCollectibleFlightAcceleration = 10.0f;
constexpr float kFloatingCollectibleTurnRate = 1.5707964f; // a quarter turn per second
constexpr float kFloatingCollectibleReach2 = 1.0f;
constexpr float kFloatingCollectibleBalloonBelow = 0.4f;
constexpr float kFloatingCollectibleBalloonAbove = 3.5f;
constexpr float kFloatingCollectibleDefaultBound = 0.25f;
constexpr float kFloatingCollectiblePi = 3.14159265f;
constexpr uint32_t kFloatingCollectiblePlaneFallAction = 0x15;
constexpr int kFloatingCollectibleItemsFull = 5;
constexpr const char* kFloatingCollectiblePoolLabel = "FloatingCollectible";
constexpr const char* kFloatingCollectiblePopLabel = "FLOATING_COLLECTIBLE_BALLOON_POP";

// What keeps the record from making a collectible: too short, or a position that is not finite.
Util::RecordFault FloatingCollectibleRecordFault(const World::EntityHandleBase* handle, const zFloatingCollectibleAsset* r) {
    // The length test comes first, because Position may only be read from a record that is long
    // enough.
    if (!World::xOGEntityRecordFits(handle, r)) return {"record", "shorter than a floating collectible's record"};
    return zRecordNotFinite("Position", r->Position);
}

void FloatingCollectibleEventWrapper(xBase* from, xBase* to, unsigned int event, EventAny* params) {
    if (to) static_cast<zFloatingCollectible*>(to)->HandleEvent(from, event, params);
}

// Brings an angle into the range -pi to pi by whole turns, so that a difference of headings names
// the shorter way round: 4.0 becomes about -2.28.
float FloatingCollectibleWrap(float a) {
    while (a > kFloatingCollectiblePi) a -= 2.0f * kFloatingCollectiblePi;
    while (a < -kFloatingCollectiblePi) a += 2.0f * kFloatingCollectiblePi;
    return a;
}

// Heading about the y axis: 0 along +z and a quarter turn along +x.
float FloatingCollectibleHeading(const xVec3& v) { return FloatingCollectibleWrap(std::atan2(v.x, v.z)); }

void FloatingCollectibleNormalise(xVec3& v) {
    const float l2 = v.x * v.x + v.y * v.y + v.z * v.z;
    // A vector shorter than 1e-5 is left as it is, which avoids a division by zero; callers cannot
    // count on unit length then.
    if (l2 >= 1e-10f) v = xVec3Scaled(v, 1.0f / std::sqrt(l2));
}

// A player's frame position, or its kept one without a frame.
xVec3 FloatingCollectiblePlayerAt(const zPlayer* p) { return p->frame ? p->frame->mat.pos : p->Position(); }

// The largest half extent of the model prototype's collision mesh; the default without one.
float FloatingCollectibleBound(const World::ModelInstanceAsset* model) {
    const PhysicsKit::PhysicsShape* shape =
        model ? xHavokPackedSystem::SingleShapeOf(World::CollisionMeshOf(World::FindModelPrototype(model->modelPrototypeID.Get()))) : nullptr;
    if (!shape) return kFloatingCollectibleDefaultBound;
    PhysicsKit::Transform identity;
    PhysicsKit::Vec3 lo, hi;
    shape->getAabb(identity, 0.0f, lo, hi);
    return 0.5f * std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
}

// The placed spawn point named by a UID reference, or null.
FX::zFXSpawn* FloatingCollectibleEffectOfReference(const char* name) {
    const uint64_t id = xUIDMgrFindUID(xStrHash(name));
    return id ? FX::zFXSpawn::Of(zSceneFindObject(id)) : nullptr;
}

FX::zFXSpawn* FloatingCollectibleEffectOf(uint64_t id) { return id ? FX::zFXSpawn::Of(zSceneFindObject(id)) : nullptr; }

// The balloon variant the record's model stands for, or null when it names none of the three.
const World::ModelInstanceAsset* FloatingCollectibleBalloonVariant(uint64_t prototype, const World::EntityHandleBase** owner) {
    struct Family {
        const char* name;
        const char* variant;
        int count;
    };
    static constexpr Family kFamilies[] = {{"BalloonB", "BalloonB%d", 5}, {"BalloonS", "BalloonS%d", 3}, {"BalloonG", "BalloonG%d", 1}};
    for (const Family& family : kFamilies) {
        const World::ModelInstanceAsset* reference = xUIDMgrFindModelInstanceAsset(xStrHash(family.name));
        // The family is recognised by prototype ID and not by name: the record's model must share
        // the prototype of the family's reference.
        if (!reference || reference->modelPrototypeID.Get() != prototype) continue;
        const double r = static_cast<double>(xrand_GenRandInt32()) * (1.0 / 4294967296.0);
        char name[16];
        // The cast cuts off the fraction: with 5 variants and r = 0.5, 2.5 becomes 2 and the name
        // is BalloonB3.
        std::snprintf(name, sizeof name, family.variant, static_cast<int>(family.count * r) + 1);
        return xUIDMgrFindModelInstanceAsset(xStrHash(name), owner);
    }
    return nullptr;
}

} // namespace

World::Entity* zFloatingCollectibleAsset::Create(World::EntityHandleBase* handle, zFloatingCollectibleAsset* record) {
    if (const Util::RecordFault fault = FloatingCollectibleRecordFault(handle, record)) {
        Util::ReportRecordFault("floating collectible", handle->blobUID, fault, "not made");
        return nullptr;
    }
    auto* object = World::xOGEntityNew<zFloatingCollectible>(handle);
    if (!object) return nullptr;
    object->dynamic = true;
    object->Init(record);
    return object;
}

void zFloatingCollectible::Init(zFloatingCollectibleAsset* record) {
    xBaseInit(this, &record->base);
    eventFunc = &FloatingCollectibleEventWrapper;
    baseType = kTypeIndex;
    linkArray = &record->EventLinksNew;
    // The record is kept by pointer and not copied; SetPosition writes into it and resets read it
    // again.
    asset = record;
    dynamic = false;
    matrix = {};
    matrix.right = {1.0f, 0.0f, 0.0f};
    matrix.up = {0.0f, 1.0f, 0.0f};
    matrix.at = {0.0f, 0.0f, 1.0f};
    position = {record->Position.x.Get(), record->Position.y.Get(), record->Position.z.Get()};
}

uint32_t zFloatingCollectible::ItemType() const { return asset ? asset->uGameName.Get() : END_eVYRNFloatingItemType_ENUM; }

// Squared radii, so callers compare without a square root: 20 units in a biplane scene, otherwise
// 2 units for types after Separator5 and 1.5 for the rest.
float zFloatingCollectible::CollectDistance2(uint32_t itemType, bool biplaneScene) {
    if (biplaneScene) return 400.0f;
    return itemType > eVYRNFloatingItemType_Separator5 ? 4.0f : 2.25f;
}

// Effects and model are found before Reset, whose first run leaves out the usual Present; the
// scene-enter event can present the collectible later. A model that is already built is kept.
void zFloatingCollectible::Setup() {
    fxSpawnPtIdle_Asset = FloatingCollectibleEffectOf(asset->VFXSpawn.Get());
    fxSpawnPtCollect_Asset = FloatingCollectibleEffectOf(asset->VFXCollectSpawn.Get());
    if (!ogModel) BuildModel();
    Reset(true);
}

// Picks the model in three steps: the record's own, a random balloon variant in its place when
// HasBalloon is set and the family is known, and the missing-model reference when the prototype ID
// is 0.
void zFloatingCollectible::BuildModel() {
    const World::ModelInstanceAsset* model = &asset->ModelInstance;
    const World::EntityHandleBase* owner = handle;
    if (asset->HasBalloon) {
        const World::EntityHandleBase* variantOwner = nullptr;
        // The model and its owner change together, since Create is given the handle that goes with
        // the chosen model record.
        if (const World::ModelInstanceAsset* variant = FloatingCollectibleBalloonVariant(model->modelPrototypeID.Get(), &variantOwner))
            model = variant, owner = variantOwner;
    }
    if (model->modelPrototypeID.Get() == 0) {
        model = xUIDMgrFindModelInstanceAsset(xStrHash("MissingModel_ModelReference"), &owner);
        if (!model) OSReport("floating collectible 0x%016llX: no model and no \"MissingModel_ModelReference\"\n", static_cast<unsigned long long>(id));
    }
    boundRadius = kFloatingCollectibleDefaultBound;
    if (!model) return;
    ogModel = World::xOGModel::Create(*model, World::ModelInstanceArticle::eCastSimpleShadow, owner);
    if (!ogModel) return;
    // The collectible moves and draws its model itself.
    ogModel->MoveToUpdater(&World::g_modelUpdateNone);
    boundRadius = FloatingCollectibleBound(model);
}

void zFloatingCollectible::Reset(bool first) {
    hiddenByBSP = false;
    dPos = {};
    // A globally persistent collectible keeps its collected state over resets.
    if (!(baseFlags & kBaseGlobalPersistent)) {
        xBaseReset(this, &asset->base);
        collected = false;
    }
    collector = nullptr;
    toBeCollected = reachedCollector = bypass = false;
    visible = true;
    collectDist2 = CollectDistance2(ItemType(), globals.sceneCur && zSceneIsBiplaneScene(globals.sceneCur->sceneID));
    collectVel = kFloatingCollectibleFlightSpeed;
    // The points are let go before Present below, which starts an idle effect only while
    // fxSpawnPtIdle is null.
    ReleaseSpawnPoints();
    // origPos counts as set when one of its coordinates is more than 0.0001 away from zero.
    // Otherwise the record's position is used, so an origPos at the world origin has no effect.
    const bool home = std::fabs(origPos.x) > 0.0001f || std::fabs(origPos.y) > 0.0001f || std::fabs(origPos.z) > 0.0001f;
    position = home ? origPos : xVec3{asset->Position.x.Get(), asset->Position.y.Get(), asset->Position.z.Get()};
    matrix.right = {0.0f, 0.0f, -1.0f};
    matrix.up = {0.0f, 1.0f, 0.0f};
    matrix.at = {1.0f, 0.0f, 0.0f};
    matrix.pos = position;
    floatOffset = 0.0f;
    floatUp = true;
    if (asset->DriveType == 1) {
        xBase* driver = zSceneFindObject(asset->DriverObject.Get());
        if (driver && driver != this && Util::RTTID_DerivesFrom(driver->typeID, kSceneTypeGameObject))
            static_cast<World::xOGEntity*>(driver)->DriveAttach(this, 0);
    }
    if (!first) Present();
    if (asset->InitiallyHidden) {
        hiddenByBSP = false;
        if (visible) {
            visible = false;
            Present();
        }
    }
    // A random heading and bob offset keep neighbouring collectibles from moving in step. The
    // offset lies within 0.2 either way, and the lowest bit of a second random number picks its
    // sign.
    const float turn = xrand_GenRandFloatLessThanOne();
    xMat3x3RMulRotY(&matrix, &matrix, 2.0f * kFloatingCollectiblePi * (0.5f * kFloatingCollectiblePi * turn));
    floatOffset = kFloatingCollectibleBobAmplitude * xrand_GenRandFloatLessThanOne();
    if (xrand_GenRandInt32() & 1) floatOffset = -floatOffset;
}

void zFloatingCollectible::DebugReset() {
    const World::EntityManager* manager = World::GetEntityManager();
    auto* record = manager ? static_cast<zFloatingCollectibleAsset*>(manager->FindAsset(id)) : nullptr;
    // A record found again is taken only when it passes the same test as in Create; otherwise the
    // old one stays in use. linkArray has to follow, as it points into the record.
    if (record && !FloatingCollectibleRecordFault(handle, record)) asset = record;
    linkArray = &asset->EventLinksNew;
    Reset(false);
}

// Takes a point from the pool and starts the effect on the model. The generation is written only
// on success; it is kept beside the pointer and handed over with it when the point goes back. Null
// means the pool gave none, and a later Present tries again for the idle effect.
FX::zFXSpawn* zFloatingCollectible::StartPooledEffect(FX::zFXSpawn* effect, const xVec3* driverDPos, uint32_t& generation) {
    FX::zFXSpawn* point = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint(kFloatingCollectiblePoolLabel);
    if (!point) return nullptr;
    generation = point->mGeneration;
    point->Init(effect, nullptr, ogModel, -1, nullptr, driverDPos, nullptr, nullptr, false);
    point->SetForcedAgeRate(3.0f);
    return point;
}

void zFloatingCollectible::ReturnSpawnPoints() {
    zFXScriptSpawnPtMgr::ReturnPoolSpawnPoint(fxSpawnPtIdle, idleGeneration);
    zFXScriptSpawnPtMgr::ReturnPoolSpawnPoint(fxSpawnPtCollect, collectGeneration);
    fxSpawnPtIdle = fxSpawnPtCollect = nullptr;
}

void zFloatingCollectible::ReleaseSpawnPoints() {
    zFXScriptSpawnPtMgr::ReleasePoolSpawnPoint(fxSpawnPtIdle, idleGeneration);
    zFXScriptSpawnPtMgr::ReleasePoolSpawnPoint(fxSpawnPtCollect, collectGeneration);
    fxSpawnPtIdle = fxSpawnPtCollect = nullptr;
}

void zFloatingCollectible::ShowModel() {
    if (ogModel) ogModel->Show();
}

void zFloatingCollectible::HideModel() {
    if (ogModel) ogModel->Hide();
}

// Brings effects and model in line with the state flags. Repeated calls do no harm, as a running
// idle effect is not started again. A disabled object takes the hiding path even while visible is
// still true.
void zFloatingCollectible::Present() {
    if (!collected && IsEnabled() && visible) {
        if (fxSpawnPtIdle_Asset && !fxSpawnPtIdle) fxSpawnPtIdle = StartPooledEffect(fxSpawnPtIdle_Asset, &dPos, idleGeneration);
        ShowModel();
        return;
    }
    ReturnSpawnPoints();
    HideModel();
}

void zFloatingCollectible::SetVisible(bool show, bool byLevelGeometry) {
    // Level geometry may only undo its own hiding. If an event hid the item, hiddenByBSP is false
    // and a show request from level geometry ends here.
    if (show && byLevelGeometry && !hiddenByBSP) return;
    const bool wasHiddenHere = !show && visible;
    hiddenByBSP = wasHiddenHere && byLevelGeometry;
    if (show == visible) return;
    visible = show;
    if (show) {
        // UpdateIdle goes on turning matrix while the item is hidden, but Render does not copy it
        // then. The pending bob step and the copy bring the model up to date before it is shown.
        matrix.pos.y += dfloatOffset;
        if (ogModel) *xModelMat(ogModel) = matrix;
    }
    Present();
}

void zFloatingCollectible::SetPosition(const xVec3& p) {
    // Writing to the record too makes later resets come back to this place, unless origPos is set.
    asset->Position.x = p.x;
    asset->Position.y = p.y;
    asset->Position.z = p.z;
    position = p;
    matrix.pos = p;
}

void zFloatingCollectible::Render() {
    matrix.pos.y += dfloatOffset;
    if (!ogModel) return;
    *xModelMat(ogModel) = matrix;
    ogModel->UpdateRender();
}

void zFloatingCollectible::Update(float dt) {
    if (collected) return;
    // Kept from before the step, because Collect clears visible: the update that collects the item
    // still passes through Render.
    const bool wasVisible = visible;
    // A flight goes on while the object is culled or its room is hidden; only the idle motion
    // stops.
    if (toBeCollected) UpdateToBeCollected(dt);
    else if (baseFlags & (kBaseCulled | kBaseRoomHidden)) return;
    else UpdateIdle(dt);
    if (wasVisible && ogModel) Render();
}

// Called once per bob. It emits through the one instance that the collectibles share, and does
// nothing when that instance could not be made, the record does not ask for it or the item is
// hidden.
void zFloatingCollectible::EmitGenericIdle() const {
    if (!sGenericIdleFX || !asset->UseGeneric || !visible) return;
    // Turned a quarter about z and lifted a little off the drawn model's origin.
    xMat4x3 local{};
    local.right = {0.0f, 1.0f, 0.0f};
    local.up = {-1.0f, 0.0f, 0.0f};
    local.at = {0.0f, 0.0f, 1.0f};
    local.pos = {0.18f, 0.22f, 0.0f};
    xMat4x3 at{};
    xMat4x3Mul(&at, &local, &matrix);
    sGenericIdleFX->mSystem->Emit(1.0f, at, sGenericIdleFX->GetPoolIdx());
}

// Moves the bob offset between -0.2 and 0.2, turns the item and then looks for a player to fly to.
// Setting toBeCollected and collector hands the item over to UpdateToBeCollected, which takes over
// at the next update.
void zFloatingCollectible::UpdateIdle(float dt) {
    position.y = matrix.pos.y;
    const float prev = floatOffset;
    const float step = kFloatingCollectibleBobSpeed * dt;
    if (floatUp) {
        floatOffset += step;
        if (floatOffset > kFloatingCollectibleBobAmplitude) floatOffset = kFloatingCollectibleBobAmplitude, floatUp = false;
    } else {
        floatOffset -= step;
        if (floatOffset < -kFloatingCollectibleBobAmplitude) {
            floatOffset = -kFloatingCollectibleBobAmplitude;
            // The drawn height moves against floatOffset, so this lower end of the offset is the
            // top of the visible bob.
            floatUp = true;
            EmitGenericIdle();
        }
    }
    // Previous minus new: going from 0.10 to 0.11 gives -0.01, and Render lowers the model by that
    // much.
    dfloatOffset = prev - floatOffset;
    position.y += floatOffset;
    dPos = {0.0f, dfloatOffset, 0.0f};
    xMat3x3RMulRotY(&matrix, &matrix, dt * kFloatingCollectibleSpinRate);
    if (!visible || collectDist2 < 0.0f) return;
    zPlayer* player = NearestCollector();
    if (!player || !Collectable(player) || toBeCollected) return;
    zFXScriptSpawnPtMgr::ReturnPoolSpawnPoint(fxSpawnPtIdle, idleGeneration);
    fxSpawnPtIdle = nullptr;
    if (fxSpawnPtCollect_Asset && !fxSpawnPtCollect) fxSpawnPtCollect = StartPooledEffect(fxSpawnPtCollect_Asset, nullptr, collectGeneration);
    toBeCollected = true;
    collector = player;
    // The flight compares its direction with the one of the update before, so its first step needs
    // this start value: the unit vector from the player to the item.
    prevTargetDirection = xVec3Difference(position, FloatingCollectiblePlayerAt(player));
    FloatingCollectibleNormalise(prevTargetDirection);
}

zPlayer* zFloatingCollectible::NearestCollector() const {
    const xVec3 at = matrix.pos;
    const bool balloon = asset->HasBalloon != 0;
    float best = 1e38f;
    zPlayer* found = nullptr;
    globals.players.ForEach([&](zPlayer* p) {
        if (p->eName == PLAYER_QUIB || p->cheatMode || p->hidden) return;
        const xVec3 pos = FloatingCollectiblePlayerAt(p);
        const float dx = pos.x - at.x, dy = pos.y - at.y, dz = pos.z - at.z;
        // A balloon is reached as an upright column: height is left out of the distance and tested
        // on its own below.
        const float d2 = balloon ? dx * dx + dz * dz : dx * dx + dy * dy + dz * dz;
        if (d2 > collectDist2 || d2 >= best) return;
        if (balloon) {
            const float top = pos.y + static_cast<zCommonPlayer*>(p)->GetCapsuleHeight();
            // With the item at height 10, the player's top must be above 9.6 and the player's own
            // position below 13.5.
            if (!(top > at.y - kFloatingCollectibleBalloonBelow) || !(pos.y < at.y + kFloatingCollectibleBalloonAbove)) return;
        }
        best = d2;
        found = p;
    });
    return found;
}

// A refusal leaves the item idle, and the test is made again at later updates while a player is in
// reach, so a full stock only delays the pickup until there is room.
bool zFloatingCollectible::Collectable(const zPlayer* player) const {
    if (bypass) return false;
    if (globals.sceneCur && zSceneIsBiplaneScene(globals.sceneCur->sceneID) &&
        const_cast<zPlayer*>(player)->actionManager.GetCurrentActionID() == kFloatingCollectiblePlaneFallAction)
        return false;
    const zPlayerInventory& party = zPlayer::inventory;
    switch (ItemType()) {
    case eVYRNFloatingItemType_SpecialTank: return party.numTank != kFloatingCollectibleItemsFull;
    case eVYRNFloatingItemType_SpecialBattery: return party.numBattery != kFloatingCollectibleItemsFull;
    case eVYRNFloatingItemType_SpecialCanteen: return party.numCanteen != kFloatingCollectibleItemsFull;
    case eVYRNFloatingItemType_SpecialSheetMusic: return party.numSheetMusic != kFloatingCollectibleItemsFull;
    default: return true;
    }
}

// Steers position to the collector along an arc towards the side the collector faces. The place is
// rebuilt on each step from the player's current position, a direction and a shrinking distance,
// so a moving player is followed. Coming within one unit only sets reachedCollector; the reward is
// given on the next call.
void zFloatingCollectible::UpdateToBeCollected(float dt) {
    if (!visible || !collector) return;
    const xVec3 start = position;
    const xVec3 P = FloatingCollectiblePlayerAt(collector);
    const xVec3 A = collector->frame ? collector->frame->mat.at : xVec3{0.0f, 0.0f, 1.0f};
    xVec3 dir = xVec3Difference(position, P);
    FloatingCollectibleNormalise(dir);
    const float facing = FloatingCollectibleHeading(A);
    // The signed turn that would bring the item's direction onto the collector's facing; a
    // positive value raises the heading.
    float delta = FloatingCollectibleWrap(facing - FloatingCollectibleHeading(dir));
    const float deltaPrev = FloatingCollectibleWrap(facing - FloatingCollectibleHeading(prevTargetDirection));
    // It keeps circling from the side already closer to the collector's front.
    if (std::fabs(deltaPrev) < std::fabs(delta)) dir = prevTargetDirection, delta = deltaPrev;
    if (reachedCollector) {
        Collect();
        PopBalloon();
    } else {
        // Straight above or below the player there is no heading to turn from, so the item is put
        // on the facing side.
        if (dir.x * dir.x + dir.z * dir.z < 1e-5f) {
            dir = A;
        } else {
            // Turns by at most 1.57 radians per second, about 0.052 in a step of 1/30 second, and
            // never past the facing direction.
            const float t = std::copysign(std::min(kFloatingCollectibleTurnRate * dt, std::fabs(delta)), delta);
            const float c = std::cos(t), s = std::sin(t);
            dir = {dir.x * c + dir.z * s, dir.y, dir.z * c - dir.x * s};
        }
        // The step uses the speed before this update's gain: 50 units per second give about 1.67
        // units in 1/30 second, and after one second of flight the speed is 60.
        const float step = collectVel * dt;
        collectVel += kFloatingCollectibleFlightAcceleration * dt;
        const float hx = position.x - P.x, hz = position.z - P.z;
        // Clamped at 0 so that a long step cannot carry the item out on the other side: 5 units
        // away and a step of 1.67 leave 3.33.
        const float h = std::max(0.0f, std::sqrt(hx * hx + hz * hz) - step);
        const float dy = P.y - position.y;
        const float rise = std::copysign(std::min(step, std::fabs(dy)), dy);
        position = {P.x + dir.x * h, position.y + rise, P.z + dir.z * h};
        const xVec3 left = xVec3Difference(position, P);
        if (xVec3Dot(left, left) < kFloatingCollectibleReach2) reachedCollector = true;
    }
    prevTargetDirection = dir;
    dPos = xVec3Difference(position, start);
}

void zFloatingCollectible::PopBalloon() {
    if (!asset->HasBalloon) return;
    FX::zFXSpawn* pop = gGameCheats.vyrnBalloonExplode ? balloonPopCheatScriptAsset : balloonPopScriptAsset;
    if (!pop) return;
    // The point is placed by position and rotation instead of being tied to the model, which
    // Collect has hidden by then. Its generation is not kept, so this class does not give the
    // point back.
    FX::zFXSpawn* point = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint(kFloatingCollectiblePopLabel);
    if (!point) return;
    const xMat4x3& model = ogModel ? *xModelMat(ogModel) : matrix;
    const xVec3 at{model.pos.x, model.pos.y + kFloatingCollectibleBalloonAbove, model.pos.z};
    const xMat3x3 rotation = model;
    point->Init(pop, nullptr, nullptr, -1, nullptr, nullptr, &at, &rotation, false);
}

// The collector is null when kEventCollectNow arrives without a flight. Outside a biplane scene
// the reward is still granted then; in a biplane scene GrantReward returns at once. Clearing
// visible at the end keeps a second collect event from paying again.
void zFloatingCollectible::Collect() {
    const uint32_t type = ItemType();
    if (collector)
        Host::TracePrint(Host::Trace::Pickup, "pickup collect 0x%016llX type=%u collector=0x%016llX", static_cast<unsigned long long>(id), type,
                         static_cast<unsigned long long>(collector->id));
    else
        Host::TracePrint(Host::Trace::Pickup, "pickup collect 0x%016llX type=%u collector=none", static_cast<unsigned long long>(id), type);
    GrantReward();
    zEntEvent(collector, 0, this, kEventCollected, nullptr, FE_YES);
    collected = true;
    ReturnSpawnPoints();
    HideModel();
    visible = false;
}

// In a biplane scene the type selects a weapon or a repair for the plane; elsewhere it selects
// inventory items or health. A type that the scene's branch does not handle gives nothing.
void zFloatingCollectible::GrantReward() {
    const uint32_t type = ItemType();
    if (globals.sceneCur && zSceneIsBiplaneScene(globals.sceneCur->sceneID)) {
        if (!collector) return;
        if (zVyrnWiimoteSoundHelper* remote = zVyrnWiimoteSoundHelper::GetInstance()) remote->Play(eItemPU, collector);
        if (collector->eName != PLAYER_BIPLANE) return;
        auto* plane = static_cast<zBiplanePlayer*>(collector);
        SpecialWeaponType weapon = SW_NONE;
        switch (type) {
        case eVYRNFloatingItemType_Balloon: weapon = SW_BALLOON; break;
        case eVYRNFloatingItemType_HeavyDart: weapon = SW_HEAVY_DART; break;
        case eVYRNFloatingItemType_Mine: weapon = SW_MINE; break;
        case eVYRNFloatingItemType_TennisBall: weapon = SW_TENNIS_BALL; break;
        case eVYRNFloatingItemType_Turret: weapon = SW_TURRET; break;
        case eVYRNFloatingItemType_RandomPickup: {
            const float r = xrand_GenRandFloatBetweenZeroOne();
            // Five equal shares: r = 0.5 fails the first two tests and gives the heavy dart.
            weapon = r < 0.2f ? SW_BALLOON : r < 0.4f ? SW_TENNIS_BALL : r < 0.6f ? SW_HEAVY_DART : r < 0.8f ? SW_MINE : SW_TURRET;
            break;
        }
        case eVYRNFloatingItemType_Health25:
        case eVYRNFloatingItemType_Health50: {
            const float fraction = type == eVYRNFloatingItemType_Health25 ? 0.25f : 1.0f;
            Host::TracePrint(Host::Trace::Pickup, "pickup grant repair %g", static_cast<double>(fraction));
            plane->Repair(fraction);
            return;
        }
        default: return;
        }
        Host::TracePrint(Host::Trace::Pickup, "pickup grant weapon %d", static_cast<int>(weapon));
        plane->SetSpecWeapType(weapon);
        return;
    }
    zPlayerInventory& party = zPlayer::inventory;
    // Only the food types leave the switch by break, with 1, 2 or 4 set here; the other cases
    // return, so a health badge is made for food alone.
    int health = 0;
    switch (type) {
    case eVYRNFloatingItemType_MinorFood: health = 1; break;
    case eVYRNFloatingItemType_MajorFood: health = 2; break;
    case eVYRNFloatingItemType_RareFood: health = 4; break;
    case eVYRNFloatingItemType_SpecialTank: Host::TracePrint(Host::Trace::Pickup, "pickup grant tank 1"); party.CollectTank(1); return;
    case eVYRNFloatingItemType_SpecialBattery: Host::TracePrint(Host::Trace::Pickup, "pickup grant battery 1"); party.CollectBattery(1); return;
    case eVYRNFloatingItemType_SpecialCanteen: Host::TracePrint(Host::Trace::Pickup, "pickup grant canteen 1"); party.CollectCanteen(1); return;
    case eVYRNFloatingItemType_SpecialSheetMusic:
        Host::TracePrint(Host::Trace::Pickup, "pickup grant sheet-music 1");
        party.CollectSheetMusic(1);
        return;
    default:
        // The unique collectibles: the mementos, the cockroach, the dirigibles and the artifacts.
        if (type <= eVYRNFloatingItemType_Articfact21 && type != eVYRNFloatingItemType_Separator1 && type != eVYRNFloatingItemType_Separator2) {
            Host::TracePrint(Host::Trace::Pickup, "pickup grant unique %u", type);
            party.CollectUniqueCollectible(static_cast<int>(type));
        }
        return;
    }
    Host::TracePrint(Host::Trace::Pickup, "pickup grant health-badge %d", health);
    party.CollectBadge(matrix.pos, 0, 0, 0, health, 1.0f);
}

void zFloatingCollectible::HandleEvent(xBase* sender, uint32_t event, EventAny* param) {
    switch (event) {
    case kEventCollectNow:
        if (!visible) return;
        Collect();
        PopBalloon();
        return;
    case kEventDebugReset: DebugReset(); return;
    case kEventSceneEnter: Present(); return;
    case kEventReset: Reset(false); return;
    case kEventVisible:
    case kEventShow2:
        if (!IsEnabled()) return;
        hiddenByBSP = false;
        if (visible) return;
        visible = true;
        matrix.pos.y += dfloatOffset;
        if (ogModel) *xModelMat(ogModel) = matrix;
        Present();
        return;
    case kEventInvisible:
    case kEventHide2:
        // An explicit hide takes over from level geometry: with the flag cleared, geometry can no
        // longer bring the item back.
        hiddenByBSP = false;
        if (!visible) return;
        visible = false;
        Present();
        return;
    case kEventDriveAttach: {
        uint32_t flags = 0;
        bool reported = false;
        if (World::xOGEntity* passenger = zDevicePassengerOf("floating collectible", id, sender, param, flags, reported)) DriveAttach(passenger, flags);
        return;
    }
    case kEventDrivenbyOn: DriveOn(); return;
    case kEventDrivenbyOff: DriveOff(); return;
    case kEventDrivenbyDestroy: DriveDetach(); return;
    default: return;
    }
}

// Writes one bit after the base data; Load has to read in the same order.
void zFloatingCollectible::Save(xSerial* s) const {
    xBaseSave(this, s);
    s->Write_b1(collected ? 1 : 0);
}

void zFloatingCollectible::Load(xSerial* s) {
    xBaseLoad(this, s);
    int bit = 0;
    s->Read_b1(&bit);
    collected = bit != 0;
    SetVisible(IsEnabled() && !collected, false);
}

void zFloatingCollectible::SceneExit() { Free(); }

// The effects were started with the model, so they go back before it is destroyed. With ogModel
// cleared, a second call finds no model left to destroy.
void zFloatingCollectible::Free() {
    ReturnSpawnPoints();
    if (!ogModel) return;
    ogModel->DeferDestroy();
    ogModel = nullptr;
}

void zFloatingCollectible::DriveAttach(World::xOGEntity* passenger, uint32_t flags) {
    if (!passenger || passenger == this) return;
    // A singular matrix inverts with its determinant taken as 1 (xMat4x3Invert).
    xMat4x3 inverse{};
    xMat4x3Invert(&inverse, &matrix);
    xVec3 euler{};
    xMat3x3GetEuler(&inverse, &euler);
    zNeoDrivenLink::AddChild(this, passenger, &inverse, flags, euler.x);
}

// Only the position is taken from the driver, so the item keeps its own spin. The transforms apply
// in the order originalMat, relativeMat, driverMat, and the bob offset is added again because the
// product replaces the height.
void zFloatingCollectible::DriveCauseMove(xMat4x3* driverMat, xMat4x3* relativeMat, xMat4x3*, xMat4x3* originalMat, bool, bool, float, float) {
    if (!driverMat || !relativeMat || !originalMat) return;
    xMat4x3 carried{};
    xMat4x3Mul(&carried, originalMat, relativeMat);
    xMat4x3Mul(&carried, &carried, driverMat);
    matrix.pos = carried.pos;
    matrix.pos.y += floatOffset;
}

void zFloatingCollectibleSceneSetup() {
    zFloatingCollectible::balloonPopScriptAsset = FloatingCollectibleEffectOfReference("VyrnBalloonPopSpawnScriptRef");
    zFloatingCollectible::balloonPopCheatScriptAsset = FloatingCollectibleEffectOfReference("VyrnBalloonPopCheatSpawnScriptRef");
    sGenericIdleFX = FX::Particles::Local::CreateSystemInstanceFrom(xUIDMgrFindUID(xStrHash("FloatingCollectible_GenericParticleRef")));
    // Active, so that its particles age, but never emitting by itself: the collectibles emit for it.
    if (sGenericIdleFX) sGenericIdleFX->mIsRunning = true;
}

void zFloatingCollectibleUpdate(float dt) {
    if (!globals.sceneCur) return;
    zSceneForEachOfType(globals.sceneCur, zFloatingCollectible::kTypeIndex, [dt](xBase* object) {
        if (object->IsEnabled()) static_cast<zFloatingCollectible*>(object)->Update(dt);
    });
}

// The collectibles let go of their effects and models before the shared instance is released.
// Unlike the update, this visits disabled ones as well. Clearing the pointer keeps EmitGenericIdle
// from using a released instance.
void zFloatingCollectibleSceneExit() {
    if (globals.sceneCur)
        zSceneForEachOfType(globals.sceneCur, zFloatingCollectible::kTypeIndex,
                            [](xBase* object) { static_cast<zFloatingCollectible*>(object)->SceneExit(); });
    if (!sGenericIdleFX) return;
    sGenericIdleFX->mIsRunning = false;
    FX::Particles::Local::ReleaseSystemInstance(sGenericIdleFX);
    sGenericIdleFX = nullptr;
}
