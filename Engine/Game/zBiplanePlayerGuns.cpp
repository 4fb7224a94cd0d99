// The biplane's guns and special weapons: auto-aim at the nearest enemy ahead, the shot clock, the
// muzzles and the spread, the gun's ray and the damage of what it hits, the aim target's shots in
// the story levels, and the balloons, tennis balls, mines and turrets.
#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xHavokQuery.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zBiplanePlayer.h"
#include "Engine/Game/zBiplanePlayerFlyAndShoot.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zCheats.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zEntSimpleObj.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayerHud.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zTarget.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Game/zVyrnWiimoteSoundHelper.h"
#include "Engine/Schema/BiplaneEventParams.h"
#include "Engine/Schema/EventAny.h"
#include "Platform/Physics/PhysicsCollidable.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsWorldObject.h"

#include <algorithm>
#include <cmath>

namespace {

// The hit goes to the entity struck, the chase to other players, the target hit to the HUD's
// entities and the available maneuver through SendHud; the rest are events the plane sends to
// itself.
constexpr uint32_t kGunEventBiplaneHit = 0xB1BA1C35;
constexpr uint32_t kGunEventShotEntity = 0x2C842F1C;
constexpr uint32_t kGunEventTargetHit = 0x6C3360AA;
constexpr uint32_t kGunEventWeaponChase = 0x3E69D3F7;
constexpr uint32_t kGunEventManeuverAvailable = 0xD9E94474;
constexpr uint32_t kGunEventBallFired = 0xF3EC7DF5;
constexpr uint32_t kGunEventBalloonFired = 0x648C143C;
constexpr uint32_t kGunEventMineFired = 0x587C4516;
constexpr uint32_t kGunEventTurretFired = 0x56428D3B;
// The gun's rays test this collision layer.
constexpr auto kGunRayLayer = static_cast<E_HAVOK_COLLIDE_FILTER_LAYER>(5);
// The muzzles: ahead of the plane's centre, to either side, below.
constexpr float kGunMuzzleAhead = 4.5f;
// With the plane at the origin, facing +z with +y up, the muzzle lies at (side, -0.5, 4.5), where
// side changes sign from shot to shot.
constexpr float kGunMuzzleBelow = 0.5f;
// An impact's effect stands this far back along the ray from the surface.
constexpr float kGunImpactPullBack = 3.0f;
// The aim target's streak starts this far out along its aim.
constexpr float kGunPipperStreakOut = 30.0f;
constexpr float kGunPipperDamage = 1.0f;
// The heavy dart multiplies a shot's damage, less in multiplayer levels.
constexpr float kGunHeavyDartMultiplayer = 1.5f;
constexpr float kGunHeavyDart = 2.0f;
// An enemy closer than this has no direction to aim along.
constexpr float kGunTinySq = 1e-10f;

// Damage of one shot before the heavy dart's factor. It depends on the shooter's model, and for
// Quib on the target too: 1.0 against platforms and simple objects, 0.75 against the rest. An
// unlisted model does 1.0.
float GunDamageOf(eBiplaneModelType model, const xBase* hit) {
    switch (model) {
    case eBMT_Osric: return 1.5f;
    case eBMT_Quib: return xBaseIsA(hit, kPlatformTypeIndex) || xBaseIsA(hit, kSimpleObjTypeIndex) ? 1.0f : 0.75f;
    case eBMT_Alpha: return 2.0f;
    case eBMT_Beta: return 2.0f;
    case eBMT_Grell: return 2.0f;
    default: return 1.0f;
    }
}

bool GunPlayerOrNPC(const xBase* hit) { return hit && (xBaseIsA(hit, kPlayerTypeIndex) || xBaseIsA(hit, kNPCEntityTypeIndex)); }

// A one-shot effect at a place or on the plane.
void GunEffect(const char* label, FX::zFXSpawn* script, xEnt* on, const xVec3* at, const xVec3* direction) {
    // A missing script or an empty pool only loses the effect; the shot itself goes on.
    if (!script) return;
    FX::zFXSpawn* point = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint(label);
    if (!point) return;
    // A one-shot point goes back to the pool by itself once its effect has played; it keeps a copy of
    // the place, which the caller's frame does not outlive.
    point->Init(script, on, on ? on->ogModel : nullptr, -1, nullptr, direction, at, nullptr, true);
}

int GunRadarEnemies(zBiplanePlayer* plane, xVec3* out) { return plane->GetEnemyPositions(out); }

} // namespace

// One source of enemy positions shared by all planes. Whatever is put here must return offsets
// from the plane, not world positions, and write at most kMaxEnemies of them, since it is given no
// size. With null, AutoAim finds no target.
zBiplaneEnemyPositionsFn zBiplanePlayerFlyAndShoot::enemyPositions = GunRadarEnemies;

// Needed before each cast: a fraction left from an earlier ray would turn away hits farther out
// than the old one.
void zBiplanePlayerFlyAndShoot::zRayHitCollector::Reset() {
    earlyOutFraction = 1.0f;
    hitIt = false;
    hitObject = nullptr;
    hitNormal = {0.0f, 0.0f, 0.0f};
    nearestFraction = 1.0f;
}

// Keeps the nearest hit, in whatever order the query reports them. Hits at 0.6, 0.3 and 0.5 leave
// 0.3; of two at the same fraction the first stays.
void zBiplanePlayerFlyAndShoot::zRayHitCollector::addRayHit(const PhysicsKit::RayHit& hit) {
    const PhysicsKit::PhysicsWorldObject* owner = hit.collidable ? hit.collidable->owner() : nullptr;
    // The body's user data is read as an xBase without a check of its type, so a body that the
    // gun's rays can meet must hold an xBase there or null.
    auto* object = owner ? reinterpret_cast<xBase*>(owner->userData()) : nullptr;
    // The hitIt test lets a first hit at the very end of the ray count, although its fraction of
    // 1.0 is not below the starting value.
    if (hit.fraction >= nearestFraction && hitIt) return;
    hitIt = true;
    nearestFraction = hit.fraction;
    // Lets the query pass over whatever lies farther away than this hit.
    earlyOutFraction = hit.fraction;
    hitNormal = {hit.normal.x, hit.normal.y, hit.normal.z};
    // The world stops the ray: nothing behind it is hit, and it is no target.
    hitObject = object && (object->baseFlags & kBaseIsEntity) ? static_cast<xEnt*>(object) : nullptr;
}

// Picks the nearest enemy that is both within the gun's range and inside the aiming cone. The
// result is targetIndex, a place in the enemy list and not a player number. Without a target it is
// -1 and autoTargetDirection keeps its old value, so readers must test the index first.
void zBiplanePlayerFlyAndShoot::AutoAim() {
    zBiplanePlayer* plane = Plane();
    plane->targetIndex = -1;
    if (!plane->frame || !enemyPositions) return;
    xVec3 enemies[zBiplaneFlyNS::kMaxEnemies];
    const int count = std::min(enemyPositions(plane, enemies), zBiplaneFlyNS::kMaxEnemies);
    const xVec3& forward = plane->frame->mat.at;
    // Starting at the squared range lets one comparison serve for both range and nearness. Enemies
    // in range at 30 and then 20 give 900 and then 400, so the second wins.
    float best = zBiplaneFlyNS::kGunRange * zBiplaneFlyNS::kGunRange;
    for (int i = 0; i < count; ++i) {
        const float distanceSq = xVec3Dot(enemies[i], enemies[i]);
        if (distanceSq >= best || distanceSq < kGunTinySq) continue;
        const xVec3 direction = xVec3Scaled(enemies[i], 1.0f / std::sqrt(distanceSq));
        // A larger cosine means a smaller angle off the nose. best changes only after this test,
        // so a near enemy outside the cone does not hide a farther one inside it.
        if (xVec3Dot(direction, forward) <= zBiplaneFlyNS::kAutoAimCos) continue;
        best = distanceSq;
        autoTargetDirection = direction;
        plane->targetIndex = i;
    }
}

// Meant to be called every frame while firing, since both paths add the frame's time to their own
// clock and decide themselves whether a shot is due. An AI plane uses the gun even with the aim
// target enabled.
void zBiplanePlayerFlyAndShoot::Shoot() {
    zBiplanePlayer* plane = Plane();
    if (plane->pipperEnabled && !plane->IsAI()) PipperShot();
    else GunShot();
}

void zBiplanePlayerFlyAndShoot::PlayShotEffects(const xVec3& at) const {
    zBiplanePlayer* plane = Plane();
    const bool heavy = plane->swType == SW_HEAVY_DART;
    GunEffect("Biplane_OutgoingBullet", heavy ? heavyBulletStreakFXScript : outgoingBulletStreakFXScript, nullptr, &at, nullptr);
    // The cheat's sound goes before the heavy dart's, while the streak above still shows the heavy
    // dart.
    FX::zFXSpawn* sound = gGameCheats.vyrnShootingDogBark ? bulletSoundCheatFXScript : heavy ? bulletSoundHeavyFXScript : bulletSoundFXScript;
    GunEffect("Biplane_BulletSound", sound, plane, nullptr, nullptr);
}

void zBiplanePlayerFlyAndShoot::PlayImpact(const xVec3& at, const xEnt* hit) const {
    if (GunPlayerOrNPC(hit)) {
        GunEffect("Biplane_ImpactSpark", impactSparkBiplaneFXScript, nullptr, &at, nullptr);
        return;
    }
    // Also reached with a null hit, which is how the world's own surfaces arrive here.
    GunEffect("Biplane_ImpactSpark", impactSparkFXScript, nullptr, &at, nullptr);
    GunEffect("Biplane_ImpactSmoke", impactSmokeFXScript, nullptr, &at, nullptr);
}

// Moves the aim target with the camera and looks for what lies under it. PipperShot reads the
// matrix and the hit stored here and casts no ray of its own, so this must run before it.
void zBiplanePlayerFlyAndShoot::UpdateAimTarget() {
    zBiplanePlayer* plane = Plane();
    zTarget* target = plane->target;
    if (!target) return;
    target->ToggleMarkers(plane->controlOff == 0);
    if (!target->markersEnabled) return;
    // A plane without a valid viewport gets no camera, and the target then keeps its last
    // matrices.
    const zCam* cam = plane->viewportIndex >= 0 && plane->viewportIndex < kViewportCount ? zViewportGetCamera(plane->viewportIndex) : nullptr;
    if (cam) target->cameraMatrix = target->targetSourceMatrix = cam->camGroup.mat;
    target->Update(globals.update_dt);
    // The aim ray passes through these two objects, so they cannot become the target.
    const PhysicsKit::PhysicsWorldObject* ignored[2] = {plane->shootFilterList[0], plane->shootFilterList[1]};
    xVec3 direction{};
    float distance = 0.0f;
    target->SetHitDetected(target->GetDirection(direction, distance, nullptr, ignored, 2) != 0);
}

void zBiplanePlayerFlyAndShoot::PipperShot() {
    zBiplanePlayer* plane = Plane();
    zTarget* target = plane->target;
    gun.pipperClock += globals.update_dt;
    if (!target) return;
    // A frame fires one shot at most. The interval is subtracted rather than the clock zeroed, so
    // the surplus counts toward the next shot and the rate does not depend on the frame rate.
    if (gun.pipperClock < zBiplaneFlyNS::kShotInterval) return;
    gun.pipperClock -= zBiplaneFlyNS::kShotInterval;
    const xMat4x3& aim = target->cameraMatrix;
    PlayShotEffects(xVec3Sum(aim.pos, xVec3Scaled(aim.at, kGunPipperStreakOut)));
    ++gun.shots;
    xEnt* hit = target->hitDetected ? target->pHitEnt : nullptr;
    const zPlayer* primary = globals.players.numPlayers > 0 ? globals.players.playerArray[0] : nullptr;
    // The streak, the sound and the shot count have already happened; only the damage is withheld
    // from a miss or from the first player.
    if (!hit || hit == primary) return;
    Zozu::EventActionBiplaneHit params{};
    params.damage = kGunPipperDamage;
    params.source = eHitSourceDART_GUN;
    zEntEvent(plane, 0, hit, kGunEventBiplaneHit, &params, FE_NO);
    // The effect stands at the entity's own position, not where the aim line met its surface.
    if (hit->frame) PlayImpact(hit->frame->mat.pos, hit);
}

// Returns whether a shot was fired, not whether it hit; the caller reads that from the collector,
// which must come in freshly reset.
bool zBiplanePlayerFlyAndShoot::GunRayCast(zRayHitCollector& collector) {
    gun.clock += globals.update_dt;
    if (gun.clock < zBiplaneFlyNS::kShotInterval) return false;
    gun.clock -= zBiplaneFlyNS::kShotInterval;
    zBiplanePlayer* plane = Plane();
    if (!plane->frame) return false;
    const xMat4x3& m = plane->frame->mat;
    // Flipping the sign makes the shots leave from the two sides in turn; the size of side is the
    // distance from the centre.
    gun.side = -gun.side;
    const xVec3 muzzle = xVec3Sum(xVec3Sum(m.pos, xVec3Scaled(m.at, kGunMuzzleAhead)),
                                  xVec3Sum(xVec3Scaled(m.right, gun.side), xVec3Scaled(m.up, -kGunMuzzleBelow)));
    PlayShotEffects(muzzle);
    const xVec3 direction = plane->targetIndex >= 0 ? autoTargetDirection : m.at;
    if (zSceneIsMultiplayerLevel() && plane->targetIndex >= 0) {
        Zozu::EventActionBiplaneTargetHit indices{};
        const int own = plane->playerIndex;
        // The enemy list leaves out the plane itself, so places from its own number upward move by
        // one. For player 1, places 0, 1 and 2 mean players 0, 2 and 3.
        indices.target = plane->targetIndex >= own ? plane->targetIndex + 1 : plane->targetIndex;
        indices.shooter = own > plane->targetIndex ? -1 : own;
        zEntEventAllOfType(nullptr, 0, kGunEventTargetHit, &indices, kHudBaseType, FE_NO);
    }
    xVec3 end = xVec3Sum(muzzle, xVec3Scaled(direction, zBiplaneFlyNS::kGunRange));
    // After kSpreadShots stray shots comes one that flies exactly along the aim and starts the
    // count again, so the cycle is kSpreadShots + 1 shots long.
    if (gun.strayShots < zBiplaneFlyNS::kSpreadShots) {
        const float reach = zBiplaneFlyNS::kGunSpread * zBiplaneFlyNS::kGunRange;
        const float r1 = xurand(), r2 = xurand();
        // Each draw is mapped from 0..1 to -1..1, so 0.75 moves the end half of reach to the
        // right. As reach grows with the range, kGunSpread is the largest sideways drift per unit
        // of distance on either axis.
        end = xVec3Sum(end, xVec3Scaled(xVec3Sum(xVec3Scaled(m.right, 2.0f * r1 - 1.0f), xVec3Scaled(m.up, 2.0f * r2 - 1.0f)), reach));
        ++gun.strayShots;
    } else {
        gun.strayShots = 0;
    }
    gun.muzzle = muzzle;
    gun.end = end;
    ++gun.shots;
    xHavok_TestRayInSimWorldPerFace({muzzle.x, muzzle.y, muzzle.z, 1.0f}, {end.x, end.y, end.z, 1.0f}, collector, kGunRayLayer);
    if (collector.hitIt) {
        // Left at full length because the hit's fraction is measured over the whole segment. On a
        // ray 100 long, a fraction of 0.5 is 50 from the muzzle, and the effect stands at 47.
        const xVec3 ray = xVec3Difference(end, muzzle);
        const xVec3 back = xVec3Scaled(xVec3UnitOrSelf(ray), -kGunImpactPullBack);
        lastHitPos = xVec3Sum(xVec3Sum(muzzle, xVec3Scaled(ray, collector.nearestFraction)), back);
        // Null after a hit on the world. A miss leaves both this and lastHitPos from the earlier
        // hit.
        lastHitObject = collector.hitObject;
        PlayImpact(lastHitPos, collector.hitObject);
    }
    return true;
}

// Turns a due shot into damage. firing is set even on frames where the clock allows no shot, and
// the streak, sound and impact have played by the time the target is judged.
void zBiplanePlayerFlyAndShoot::GunShot() {
    zBiplanePlayer* plane = Plane();
    plane->firing = true;
    zRayHitCollector collector;
    collector.Reset();
    if (!GunRayCast(collector)) return;
    xEnt* hit = collector.hitObject;
    if (!hit || !(hit->baseFlags & kBaseIsEntity)) return;
    float damage = GunDamageOf(plane->modelType, hit);
    // An Osric shot of 1.5 becomes 3.0, or 2.25 in a multiplayer level.
    if (plane->swType == SW_HEAVY_DART) damage *= zSceneIsMultiplayerLevel() ? kGunHeavyDartMultiplayer : kGunHeavyDart;
    // The tests must stay in this order: the type check allows the cast to zPlayer, and eName the
    // cast to zBiplanePlayer. A team mate gets neither the damage event nor the report below.
    if (zSceneIsTeamMatch() && xBaseIsA(hit, kPlayerTypeIndex) && static_cast<zPlayer*>(hit)->eName == PLAYER_BIPLANE &&
        static_cast<zBiplanePlayer*>(hit)->teamNumber == plane->teamNumber)
        return;
    Zozu::EventActionBiplaneHit params{};
    params.damage = damage;
    params.source = eHitSourceDART_GUN;
    zEntEvent(plane, 0, hit, kGunEventBiplaneHit, &params, FE_NO);
    if (GunPlayerOrNPC(hit)) {
        Zozu::EventActionEnt shot{};
        // The plane tells itself whom it shot, by id; platforms and other objects are not
        // reported.
        shot.id = hit->id;
        zEntEvent(plane, 0, plane, kGunEventShotEntity, &shot, FE_NO);
    }
}

// Releases the carried special weapon. The heavy dart is turned away here because it works through
// the ordinary shots, in GunShot and PlayShotEffects.
void zBiplanePlayerFlyAndShoot::FireSpecialWeapon() {
    zBiplanePlayer* plane = Plane();
    const SpecialWeaponType weapon = plane->swType;
    if (weapon == SW_NONE || weapon == SW_HEAVY_DART || !plane->frame) return;
    const xMat4x3& m = plane->frame->mat;
    if (weapon == SW_TENNIS_BALL || weapon == SW_BALLOON) {
        const float rangeSq = zBiplaneFlyNS::kSpecialWeaponRange * zBiplaneFlyNS::kSpecialWeaponRange;
        for (int i = 0; i < globals.players.numPlayers; ++i) {
            zPlayer* other = globals.players.playerArray[i];
            if (!other || other == plane || !other->frame) continue;
            const xVec3 toShooter = xVec3Difference(m.pos, other->frame->mat.pos);
            if (xVec3Dot(toShooter, toShooter) >= rangeSq) continue;
            const xVec3& ahead = other->frame->mat.at;
            // Only players with the shooter ahead or exactly abeam are sent the chase, judged on
            // the ground plane. For one facing (0, 0, 1), a shooter at (5, 0, 1) counts and one at
            // (5, 0, -1) does not.
            if (toShooter.x * ahead.x + toShooter.z * ahead.z < 0.0f) continue;
            Zozu::EventActionBiplaneChase chase{};
            chase.weapon = weapon;
            // The goal is the shooter's place and the final direction the reverse of its heading,
            // both without height.
            chase.goalX = m.pos.x;
            chase.goalZ = m.pos.z;
            chase.finalX = -m.at.x;
            chase.finalZ = -m.at.z;
            zEntEvent(plane, 0, other, kGunEventWeaponChase, &chase, FE_NO);
        }
    }
    // Looked up once, the first time a weapon gets this far, and kept for all planes.
    static const uint32_t kEventFiredMine = xWMLTypesEventID("Biplane Fired Mine");
    static const uint32_t kEventFiredTurret = xWMLTypesEventID("Biplane Fired Turret");
    switch (weapon) {
    case SW_TENNIS_BALL:
    case SW_BALLOON:
        // The ball makes the downward move available and the balloon the upward one.
        curAvailableMove = weapon == SW_TENNIS_BALL ? eBiplaneSM_Down : eBiplaneSM_Up;
        SendHud(kGunEventManeuverAvailable);
        zEntEvent(plane, 0, plane, weapon == SW_TENNIS_BALL ? kGunEventBallFired : kGunEventBalloonFired, nullptr, FE_NO);
        break;
    case SW_MINE:
        zEntEventAllOfType(plane, 0, kEventFiredMine, nullptr, kDispatcherTypeIndex, FE_NO);
        zEntEvent(plane, 0, plane, kGunEventMineFired, nullptr, FE_NO);
        plane->PlayDialog(eBDG_MineRelease);
        break;
    case SW_TURRET:
        zEntEventAllOfType(plane, 0, kEventFiredTurret, nullptr, kDispatcherTypeIndex, FE_NO);
        zEntEvent(plane, 0, plane, kGunEventTurretFired, nullptr, FE_NO);
        plane->PlayDialog(eBDG_TurretRelease);
        break;
    default: break;
    }
    if (zVyrnWiimoteSoundHelper* remote = zVyrnWiimoteSoundHelper::GetInstance()) remote->Play(eItemDeploy, plane);
    // This is the plane's own method of the same name, not a recursion. It comes after the events,
    // which were chosen from the copy of swType taken at the start.
    plane->FireSpecialWeapon();
}
