/*
 * Fires one shot per run: Update does everything in a single call and then completes, hit or miss.
 * It announces the shooter to the HUD, plays the flash and bullet effects, casts a randomly spread
 * ray from the muzzle, and on a hit plays impact effects and sends damage to the entity struck.
 * The collector reduces the ray's hits to one result. Setup looks up the effect scripts
 * beforehand, and a null script is simply not played.
 */
#include "Engine/Game/zNPCBiplaneBTAttackFireAction.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xHavokQuery.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zBiplanePlayerFlyAndShoot.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zNPCBiplane.h"
#include "Engine/Game/zNPCBiplaneActiveArray.h"
#include "Engine/Game/zPlayerHud.h"
#include "Engine/Schema/BiplaneEventParams.h"
#include "Platform/Physics/PhysicsCollidable.h"
#include "Platform/Physics/PhysicsQuery.h"
#include "Platform/Physics/PhysicsWorldObject.h"

#include <cmath>

static_assert(zNPCBiplaneBTAttackFireAction::kTypeID == 0x96538BDB);

namespace {

constexpr auto kBiplaneFireRayLayer = static_cast<E_HAVOK_COLLIDE_FILTER_LAYER>(5);
constexpr float kBiplaneMuzzleBelow = 0.5f;
constexpr float kBiplaneMuzzleAhead = 2.5f;
constexpr float kBiplaneFireTinySq = 1e-10f;

FX::zFXSpawn* BiplaneFireScript(const char* name) { return zFXScriptSpawnPtMgr::FindTemplate(xUIDMgrFindUID(xStrHash(name))); }

/// Keeps the nearest hit and its game object; a hit on a body without one blocks the rest of the ray.
class BiplaneFireRayCollector final : public PhysicsKit::RayHitCollector {
public:
    void addRayHit(const PhysicsKit::RayHit& hit) override {
        const PhysicsKit::PhysicsWorldObject* owner = hit.collidable ? hit.collidable->owner() : nullptr;
        xBase* object = owner ? reinterpret_cast<xBase*>(owner->userData()) : nullptr;
        if (!object) {
            // The impact lies on that body, not at the end of the ray.
            hitIt = true;
            hitObj = nullptr;
            if (hit.fraction < nearDist) nearDist = hit.fraction;
            earlyOutFraction = 0.0f;
            return;
        }
        // A fraction is the share of the ray travelled, so the smaller one is nearer. Lowering
        // earlyOutFraction with it lets the query skip what lies behind this hit.
        if (hit.fraction < nearDist) {
            hitIt = true;
            hitObj = object;
            nearDist = earlyOutFraction = hit.fraction;
        }
    }

    bool hitIt = false;
    xBase* hitObj = nullptr;
    float nearDist = 1.0f;
};

/// Starts a one-shot effect from a pool point; the pool takes the point back when it needs it.
void BiplaneFireEffect(const char* label, FX::zFXSpawn* script, const xVec3& at, const xMat3x3& rotation) {
    // Tested before the pool is asked, so a missing script does not use up a spawn point.
    if (!script) return;
    if (FX::zFXSpawn* point = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint(label))
        point->Init(script, nullptr, nullptr, -1, nullptr, nullptr, &at, &rotation, true);
}

uint32_t BiplaneActiveIndex(const zNPCBiplane* plane) {
    // GetElement returns null past the last plane, which ends the loop. A plane that is not listed
    // gets 0, the same index as the first one.
    for (uint32_t i = 0; const zNPCBiplane* listed = zNPCBiplaneActiveArray::GetElement(i); ++i)
        if (listed == plane) return i;
    return 0;
}

// Maps 0 to 1 onto -1 to 1: 0.25 becomes -0.5.
float BiplaneFireRandomSigned() { return 2.0f * xrand_GenRandFloatBetweenZeroOne() - 1.0f; }

} // namespace

void zNPCBiplaneBTAttackFireAction::Setup(const Zozu::ActionBase*) {
    impactSparkFXScript = BiplaneFireScript("Biplane_ImpactSpark_reference");
    impactSparkBiplaneFXScript = BiplaneFireScript("Biplane_ImpactSpark_Biplane_reference");
    impactSmokeFXScript = BiplaneFireScript("Biplane_ImpactSmoke_reference");
    muzzleFlashFXScript = BiplaneFireScript("Biplane_MuzzleFlashSingle_reference");
    bulletFXScript = BiplaneFireScript("Biplane_ProjectileDart_reference");
}

eTaskState zNPCBiplaneBTAttackFireAction::Update(float) {
    zNPCBiplane* plane = Plane();
    const xMat4x3* frame = Frame();
    if (!plane || !frame) return eTaskState_Complete;

    // Sent before the ray is cast, so the HUD is told of a miss too. The shooter is a position in
    // the active list, which shifts down when an earlier plane is removed.
    Zozu::EventActionBiplaneTargetHit announce{};
    announce.target = 0;
    announce.shooter = static_cast<int32_t>(BiplaneActiveIndex(plane));
    zEntEventAllOfType(nullptr, 0, kHudFlashArrowEvent, &announce, kHudBaseType, FE_NO);

    // For a level plane at (0, 10, 0) with up along y and at along z, the muzzle is (0, 9.5, 2.5).
    const xVec3 muzzle = xVec3Sum(xVec3Sum(frame->pos, xVec3Scaled(frame->up, -kBiplaneMuzzleBelow)), xVec3Scaled(frame->at, kBiplaneMuzzleAhead));
    BiplaneFireEffect("Biplane_MuzzleFlashSingle", muzzleFlashFXScript, muzzle, *frame);
    BiplaneFireEffect("Biplane_Bullet", bulletFXScript, muzzle, *frame);

    const float range = zBiplanePlayerFlyAndShoot::GetMaxFiringRange();
    const float u = BiplaneFireRandomSigned(), v = BiplaneFireRandomSigned();
    // The two random factors are independent, so shots scatter over a square around the nose
    // direction, not a circle. The offset is added before scaling by range, so it widens with
    // distance: at the ray's end each axis is off by up to kSpread times range.
    const xVec3 spread = xVec3Scaled(xVec3Sum(xVec3Scaled(frame->right, u), xVec3Scaled(frame->up, v)), kSpread);
    const xVec3 end = xVec3Sum(muzzle, xVec3Scaled(xVec3Sum(frame->at, spread), range));
    BiplaneFireRayCollector collector;
    xHavok_TestRayInSimWorldPerFace({muzzle.x, muzzle.y, muzzle.z, 1.0f}, {end.x, end.y, end.z, 1.0f}, collector, kBiplaneFireRayLayer);
    // A miss ends here, with the flash and bullet effects already started.
    if (!collector.hitIt) return eTaskState_Complete;

    xVec3 direction = xVec3Sum(frame->at, spread);
    const float direction2 = xVec3Dot(direction, direction);
    if (direction2 >= kBiplaneFireTinySq) direction = xVec3Scaled(direction, 1.0f / std::sqrt(direction2));
    const xVec3 impact = xVec3Sum(frame->pos, xVec3Scaled(direction, range * collector.nearDist));
    xBase* hit = collector.hitObj;
    // Players and NPCs get one spark effect; whatever else was struck, including a body without a
    // game object, gets a spark and smoke.
    if (hit && (xBaseIsA(hit, kPlayerTypeIndex) || xBaseIsA(hit, kNPCEntityTypeIndex))) {
        BiplaneFireEffect("Biplane_ImpactSpark_Biplane", impactSparkBiplaneFXScript, impact, g_I3);
    } else {
        BiplaneFireEffect("Biplane_ImpactSpark", impactSparkFXScript, impact, g_I3);
        BiplaneFireEffect("Biplane_ImpactSmoke", impactSmokeFXScript, impact, g_I3);
    }
    // The object can still be null here, because the ray may have stopped on a body without one.
    // Only entities are sent damage, with the firing plane as the sender.
    if (hit && (hit->baseFlags & kBaseIsEntity)) {
        Zozu::EventActionBiplaneHit damage{};
        damage.damage = kDamage;
        damage.source = 0;
        zEntEvent(plane, 0, hit, kBiplaneEventDamage, &damage, FE_NO);
    }
    return eTaskState_Complete;
}
