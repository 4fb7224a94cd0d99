/*
 * Launches a projectile from its record, moves its model with a physics body and ends it on
 * timeout, contact or explosion. Initialize comes first: it sets the record, works out the launch
 * velocity, loads the model, builds the body and looks up the effects. Each Update then ages the
 * projectile, lets UpdateLifetime decide whether it ends and has UpdateBodyAndRender show the
 * outcome. ProcessCollision places the bounce effect and decal but only flags the contact, which
 * UpdateLifetime acts on later. The flag projectileDied marks the end, and Cleanup gives back
 * model, body and sounds.
 */
#include "Engine/Game/zProjectile.h"

#include "Engine/Core/x/xBase.h"
#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xParabola.h"
#include "Engine/Game/xBSP.h"
#include "Engine/Game/zBombManager.h"
#include "Engine/Game/zDecal.h"
#include "Engine/Game/zEntSimpleObj.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zSoundSourcesPhysics.h"
#include "Engine/Schema/EntityRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsCollidable.h"
#include "Platform/Physics/PhysicsQuery.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/EntityHandleBase.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kProjectileRecordType = Util::RTTID_IndexOfName("ProjectileAsset");
constexpr float kProjectileArcGravity = 9.8f;
constexpr float kProjectileAddedGravityEpsilon = 1e-5f;
// A normal whose y exceeds this in size lies within about 26 degrees of vertical and counts as
// floor or ceiling.
constexpr float kProjectileFlatSurfaceLimit = 0.9f;
constexpr float kProjectileDecalLift = 0.5f;
// In radians and rounded slightly up, so an angle of exactly 90 degrees still passes the test in
// ComputeTargetLaunchVector.
constexpr float kProjectileRightAngle = 1.5708f;
// Compared with a squared length, not a length.
constexpr float kProjectileParallelEpsilon = 1e-6f;
constexpr uint32_t kProjectileExplosionHitFlags = 1;
constexpr char kProjectileSpawnLabel[] = "zProjectile";

bool ProjectileFinite(const xVec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float ProjectileLength(const xVec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

xVec3 ProjectileCross(const xVec3& a, const xVec3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// A zero vector comes back unchanged instead of being divided by zero. This happens for a target
// straight above or below the launch point.
xVec3 ProjectileNormalised(const xVec3& v) {
    const float length = ProjectileLength(v);
    return length > 0.0f ? xVec3{v.x / length, v.y / length, v.z / length} : v;
}

// A null point counts as not running, so an effect that has not been spawned yet may start.
bool ProjectileSpawnRunning(const FX::zFXSpawn* point) { return point && point->IsRunning(); }

} // namespace

zProjectile::zProjectile() { renderEntity.ownerProjectile = this; }

// The qualified call names this class's own Cleanup, as the parts of a derived class are already
// gone here.
zProjectile::~zProjectile() { zProjectile::Cleanup(); }

// The downward pull for the arc solver. Added gravity points up when positive, so it is
// subtracted: 3 leaves 6.8 and -2 gives 11.8.
float zProjectile::ArcGravity() const {
    const float added = projectileAsset ? projectileAsset->ProjectilePhysicsData.addedGravity.Get() : 0.0f;
    return kProjectileArcGravity - added;
}

bool zProjectile::Initialize(World::EntityHandleBase* projectileHandle, const zProjectileLaunchData& launchData, xBase* newOwner) {
    // Type, data and size are all checked before the record is cast to a ProjectileAsset below.
    const bool isRecord = projectileHandle && projectileHandle->typeID == kProjectileRecordType && projectileHandle->Record().data &&
                          projectileHandle->Record().bytes >= sizeof(Zozu::ProjectileAsset);
    // The state of an earlier launch is cleared before anything can fail. Both failure exits then
    // set projectileDied, so a failed launch counts as ended.
    owner = newOwner;
    currentAge = 0.0f;
    projectileCollided = false;
    projectileDied = false;
    decalCast = false;
    if (!isRecord) {
        OSReport("zProjectile: 0x%016llX is not a projectile record; nothing is launched\n",
                 projectileHandle ? static_cast<unsigned long long>(projectileHandle->blobUID) : 0ull);
        projectileDied = true;
        return false;
    }
    projectileAsset = reinterpret_cast<Zozu::ProjectileAsset*>(projectileHandle->Record().data);
    const Zozu::ProjectileAsset& asset = *projectileAsset;

    xVec3 launchVector{};
    if (launchData.launchType == zProjectileLaunchData::TO_TARGET) {
        // The result is not needed here: launchVector is filled by the fallback as well as by a
        // solved arc.
        ComputeTargetLaunchVector(launchData.mat, launchData.targetPosition, launchData.targetVelocity, launchData.launchSpeed, launchVector);
    } else {
        launchVector = xVec3Scaled(launchData.launchDirection, launchData.launchSpeed);
    }
    if (!ProjectileFinite(launchVector)) {
        OSReport("zProjectile: projectile 0x%016llX has no finite launch velocity; it starts at rest\n",
                 static_cast<unsigned long long>(projectileHandle->blobUID));
        launchVector = {};
    }
    // With the flag already set, Update skips its overlap test against the owner unless the flag
    // is cleared after this point.
    projectileSpawnComplete = true;

    zProjectileHavokCreateInfo info;
    info.projectileModel = launchData.modelOverride ? launchData.modelOverride : &asset.ModelInstance;
    info.launchVector = launchVector;
    info.initialTransform = launchData.mat;
    info.collisionLayer = launchData.havokCollLayer;

    renderEntity.ownerProjectile = this;
    renderEntity.LoadModel(info.projectileModel, projectileHandle);
    renderEntity.matrix = launchData.mat;
    // Both matrices start at the launch pose, so the first frame shows no jump from an earlier
    // place.
    renderEntity.prevMatrix = launchData.mat;

    if (!physicsEntity.Setup(this, projectileHandle->blobUID, info)) {
        projectileDied = true;
        return false;
    }
    const float addedGravity = asset.ProjectilePhysicsData.addedGravity.Get();
    // The value is multiplied by the mass: an added gravity of 3 on a mass of 2 adds 6 to y.
    // Values within 0.00001 of zero are left out.
    if (addedGravity < -kProjectileAddedGravityEpsilon || addedGravity > kProjectileAddedGravityEpsilon)
        physicsEntity.permenantAcceleration.y += addedGravity * asset.ProjectilePhysicsData.physicsData.mass.Get();

    const Zozu::SoundSourcesPhysics& sounds = asset.ProjectilePhysicsData.physicsData.SoundsPhysics;
    const World::BlobSpan blob = World::BlobSpan::Of(projectileHandle);
    // Sounds are optional: with invalid assets or no free instance the launch still succeeds,
    // silently.
    if (zSoundSourcesPhysics::ValidateAssets(sounds, blob)) {
        soundSourcesPhysics = zSoundSourcesPhysics::GetInstance();
        if (soundSourcesPhysics) soundSourcesPhysics->Init(sounds, blob);
    }
    FindAssetFX();
    return true;
}

// Everything is cleared first, so a second launch keeps no effect of the previous record. The
// timeout and explosion effects are looked up only if the record uses them, and later code takes a
// null pointer as no effect.
void zProjectile::FindAssetFX() {
    timeoutFXAsset = explosionFXAsset = bounceFXAsset = muzzleFXAsset = nullptr;
    decalGenerator = nullptr;
    if (!projectileAsset) return;
    const Zozu::ProjectileAsset& asset = *projectileAsset;
    if (asset.lifetimeType.Get() == Zozu::ProjectileAsset::e_Lifetime_Finite)
        timeoutFXAsset = zFXScriptSpawnPtMgr::FindTemplate(asset.lifetime.TimeoutFXSpawnID.Get());
    if (asset.explosionType.Get() == Zozu::ProjectileAsset::e_Explosion_Explodes)
        explosionFXAsset = zFXScriptSpawnPtMgr::FindTemplate(asset.explosionBehavior.ExplosionFXSpawnID.Get());
    bounceFXAsset = zFXScriptSpawnPtMgr::FindTemplate(asset.BounceFXSpawnID.Get());
    muzzleFXAsset = zFXScriptSpawnPtMgr::FindTemplate(asset.MuzzleFlashFXSpawnID.Get());
    decalGenerator = zDecal::Find(asset.DecalGenID.Get());
}

// Tries to find an arc to the target within the launch speed and returns true if it can be used.
// Otherwise it still fills launchVector with a lob towards the target and returns false. The
// target's velocity plays no part.
bool zProjectile::ComputeTargetLaunchVector(const xMat4x3& launchMat, const xVec3& targetPos, const xVec3&, float maxLaunchSpeed,
                                            xVec3& launchVector) {
    const xVec3& from = launchMat.pos;
    const xVec3 flat = ProjectileNormalised(xVec3{targetPos.x - from.x, 0.0f, targetPos.z - from.z});
    xParabola parabola{};
    // A record whose added gravity cancels the pull (or reverses it) has no arc down to a target.
    const float gravity = ArcGravity();
    // The gravity test comes first, so the solver is never called with a zero or negative pull.
    const bool solved =
        gravity > 0.0f && xParabola::GenerateParabolaFromLaunchVelocity(parabola, from, targetPos, maxLaunchSpeed, gravity, true, true);
    if (solved && ProjectileFinite(parabola.initVel)) {
        const xVec3 launchDir = ProjectileNormalised(parabola.initVel);
        // Rounding can push the product of two unit vectors just past 1, where acos would return
        // NaN.
        const float dot = std::clamp(flat.x * launchDir.x + flat.y * launchDir.y + flat.z * launchDir.z, -1.0f, 1.0f);
        // An arc that sets off away from the target, more than 90 degrees from the flat direction
        // to it, is dropped for the fallback.
        if (std::acos(dot) <= kProjectileRightAngle) {
            launchVector = parabola.initVel;
            return true;
        }
    }
    // Adding 1 to the flat unit direction aims 45 degrees upwards: (1, 0, 0) at speed 10 becomes
    // about (7.07, 7.07, 0). With no flat direction at all, the shot goes straight up.
    launchVector = xVec3Scaled(ProjectileNormalised(xVec3{flat.x, flat.y + 1.0f, flat.z}), maxLaunchSpeed);
    return false;
}

// Returns null when the pool has no point to give. The callers store that null, which counts as
// not running, so the effect can be tried again at the next chance.
FX::zFXSpawn* zProjectile::EmitEffect(FX::zFXSpawn* fx, const xMat4x3& mat, bool follow) {
    FX::zFXSpawn* point = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint(kProjectileSpawnLabel);
    if (!point) return nullptr;
    // Reclaimable: a projectile does not hand its points back, so the pool may take them again. A
    // placed effect keeps a copy of its position: the caller's matrix does not outlive the call.
    point->Init(fx, nullptr, nullptr, -1, follow ? GetPos() : nullptr, nullptr, follow ? nullptr : &mat.pos, &mat, true);
    return point;
}

// Places a probe with the body's shape, pose and filter in the world and looks for the owner among
// the bodies it overlaps. A missing body, shape, world or owner gives false, which lets Update
// finish the spawn.
bool zProjectile::IsSpawnInProgress() const {
    PhysicsKit::PhysicsBody* body = Body();
    const PhysicsKit::PhysicsWorld* world = xHavok_GetWorld();
    if (!body || !body->shape() || !world || !owner) return false;
    PhysicsKit::Transform placement;
    placement.rotation = body->rotation();
    placement.translation = body->position();
    const PhysicsKit::PhysicsCollidable probe(body->shape(), placement, body->filterInfo());
    if (!probe.valid()) return false;
    PhysicsKit::AllCdBodyPairCollector pairs;
    world->getPenetrations(probe, pairs);
    for (int i = 0; i < pairs.pairCount(); ++i) {
        const PhysicsKit::PhysicsCollidable* other = pairs.pair(i).b;
        const PhysicsKit::PhysicsWorldObject* object = other ? other->owner() : nullptr;
        // The projectile's own body overlaps the probe and is passed over. An object belongs to
        // the owner when its user data is the owner's pointer.
        if (object && object != body && reinterpret_cast<xBase*>(object->userData()) == owner) return true;
    }
    return false;
}

// Needs a record, which Update checks before calling.
void zProjectile::UpdateLifetime(bool explodeOnContact) {
    const Zozu::ProjectileAsset& asset = *projectileAsset;
    const bool explodes = asset.explosionType.Get() == Zozu::ProjectileAsset::e_Explosion_Explodes;
    if (asset.lifetimeType.Get() == Zozu::ProjectileAsset::e_Lifetime_Finite) {
        const float lifetime = asset.lifetime.lifetime.Get();
        // The timeout effect starts ahead of the end: with a lifetime of 5 and a lead time of 1 it
        // begins at age 4. While it runs it is not spawned again.
        if (timeoutFXAsset && currentAge >= lifetime - asset.lifetime.TimeFXLeadTime.Get() && !ProjectileSpawnRunning(timeoutFXScriptSpawnPoint))
            timeoutFXScriptSpawnPoint = EmitEffect(timeoutFXAsset, renderEntity.matrix, false);
        if (currentAge >= lifetime) {
            if (explodes && asset.explosionBehavior.explodesOnTimeout) Explode();
            projectileDied = true;
        }
    }
    if (explodeOnContact && projectileCollided) {
        if (explodes && asset.explosionBehavior.explodesOnContact) Explode();
        // The contact is used up even when it causes no explosion, so one hit is not handled again
        // on the next frame.
        projectileCollided = false;
    }
}

void zProjectile::UpdateBodyAndRender(float dt) {
    // A dead projectile is hidden and its body moved to the layer without collisions. Neither is
    // released here; that is left to Cleanup.
    if (projectileDied) {
        renderEntity.Hide();
        if (Body()) xHavok_SetCollisionFilterInfo(Body(), static_cast<int>(kNoCollisionLayer));
        return;
    }
    xMat4x3 transform = renderEntity.matrix;
    physicsEntity.GetTransform(&transform, nullptr, nullptr);
    // The body's pose is taken before physicsEntity.Update runs, so the model shows the body as it
    // stood before that call.
    renderEntity.SetMatAndSavePrev(&transform);
    renderEntity.Render(false);
    physicsEntity.Update(dt);
}

void zProjectile::Update(float dt) {
    if (!projectileAsset) return;
    currentAge += dt;
    if (!projectileSpawnComplete && !IsSpawnInProgress()) {
        projectileSpawnComplete = true;
        SpawnCompleteCB();
    }
    // The lifetime is settled before the body and model, so a projectile that ends in this frame
    // is hidden in the same frame.
    UpdateLifetime(true);
    UpdateBodyAndRender(dt);
}

void zProjectile::ProcessCollision(const ProjectileCollisionDetails& details) {
    projectileCollided = true;
    const xVec3& n = details.contactNormal;
    if (bounceFXAsset && !ProjectileSpawnRunning(bounceFXScriptSpawnPoint)) {
        // A normal along X has no side against X: Z serves as the reference instead.
        xVec3 side = ProjectileCross(n, xVec3{1.0f, 0.0f, 0.0f});
        // The limit catches normals almost along X. For (1, 0, 0) the first cross product is zero
        // and the second gives (0, -1, 0); a floor normal of (0, 1, 0) keeps the first, (0, 0,
        // -1).
        if (side.x * side.x + side.y * side.y + side.z * side.z < kProjectileParallelEpsilon) side = ProjectileCross(n, xVec3{0.0f, 0.0f, 1.0f});
        xMat4x3 m{};
        m.right = ProjectileCross(n, side);
        m.up = n;
        m.at = side;
        m.pos = details.contactPosition;
        bounceFXScriptSpawnPoint = EmitEffect(bounceFXAsset, m, false);
    }
    // Only one decal is placed for each launch; Initialize clears the flag again.
    if (!decalGenerator || decalCast) return;
    decalGenerator->setowner(this);
    xMat4x3 m{};
    // The decal starts half a unit off the surface along its normal.
    m.pos = {details.contactPosition.x + kProjectileDecalLift * n.x, details.contactPosition.y + kProjectileDecalLift * n.y,
             details.contactPosition.z + kProjectileDecalLift * n.z};
    // Near the vertical, the cross product with world up used for walls would shrink towards zero,
    // so floors and ceilings get a fixed frame.
    if (std::fabs(n.y) > kProjectileFlatSurfaceLimit) {
        m.right = {1.0f, 0.0f, 0.0f};
        m.up = {0.0f, 0.0f, 1.0f};
        m.at = {0.0f, -1.0f, 0.0f};
    } else {
        // On walls the decal looks against the normal. For a normal of (0, 0, 1), at is (0, 0,
        // -1), up is (1, 0, 0) and right is (0, -1, 0).
        m.at = {-n.x, -n.y, -n.z};
        m.up = ProjectileNormalised(ProjectileCross(m.at, xVec3{0.0f, 1.0f, 0.0f}));
        const xVec3 right = ProjectileNormalised(ProjectileCross(m.up, m.at));
        m.right = {-right.x, -right.y, -right.z};
    }
    xBase* hit = details.hitObject;
    // A contact without a known object leaves decalCast false, so a later hit can still place the
    // decal.
    if (!hit) return;
    // On simple objects and platforms the decal is emitted with the object's model, and without a
    // model none is placed. On BSP it is emitted by position alone. Other types get no decal.
    if (xBaseIsA(hit, kSimpleObjTypeIndex) || xBaseIsA(hit, kPlatformTypeIndex)) {
        World::xOGModel* model = static_cast<xEnt*>(hit)->GetAttachModel();
        if (model) {
            decalGenerator->emit(m, model);
            decalCast = true;
        }
    } else if (xBaseIsA(hit, kBSPTypeIndex)) {
        decalGenerator->emit(m);
        decalCast = true;
    }
}

// Damages the surroundings, spawns the effect and ends the projectile. The damage needs a record
// and the effect a template that is not already running, but projectileDied is set in every case.
void zProjectile::Explode() {
    if (projectileAsset) {
        const Zozu::Explodes_Struct& explosion = projectileAsset->explosionBehavior;
        // Only an entity can be in the sphere: an owner that is none has nothing to spare.
        xEnt* excluded = explosion.damagesOwner || !owner || !(owner->baseFlags & kBaseIsEntity) ? nullptr : static_cast<xEnt*>(owner);
        const float damage = explosion.damage.Get();
        // The same damage value fills all three damage arguments. A null `excluded` spares no one,
        // which is how the record's damagesOwner lets the blast reach the owner.
        sphere_damage(excluded, *GetPos(), explosion.explosionRadius.Get(), damage, damage, damage, kExplosionAwayKnockback, kExplosionUpKnockback,
                      GetExplosionHitSource(), zHT_GENERAL, kProjectileExplosionHitFlags, nullptr);
    }
    if (explosionFXAsset && !ProjectileSpawnRunning(explosionFXScriptSpawnPoint))
        explosionFXScriptSpawnPoint = EmitEffect(explosionFXAsset, renderEntity.matrix, false);
    projectileDied = true;
}

void zProjectile::Cleanup() {
    renderEntity.ReleaseModel();
    // The listener goes with the body.
    physicsEntity.Release();
    if (soundSourcesPhysics) soundSourcesPhysics->ScheduleForDelete();
    // Cleared so that a second Cleanup, such as the destructor's after an explicit one, does not
    // schedule the same object again.
    soundSourcesPhysics = nullptr;
}
