/*
 * Works out per viewport how strongly a source shows and passes the visible ones to a drawing
 * hook. Init builds a centre point with a rim around it and looks up prototypes and curves; events
 * switch the flare on and off. UpdateAll walks the scene's flares, and ComputeLensFlare combines
 * the strength at the camera's distance with the ray verdicts of the points on screen. Rays share
 * a budget per pass, so flares past it reuse stored verdicts, and lastIdx moves the starting flare
 * on between passes. screenPt and alpha are overwritten per viewport, so the hook runs right after
 * each successful computation.
 */
#include "Engine/Game/zLensFlare.h"

#include "Engine/Core/x/xHavokQuery.h"
#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zGradientCurve.h"
#include "Engine/Game/zLensFlareDraw.h"
#include "Engine/Game/zLensFlareRayChecker.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/ImmediatePrototypeEntity.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace LensFlare::Local {

/// The flare the next frame's pass starts from, and the rays started in this frame's pass.
uint32_t lastIdx = 0;
int numLensFlareRayCasts = 0;

} // namespace LensFlare::Local

namespace {

// Not null at any time: zLensFlareSetDrawHook turns a null hook into zLensFlareDraw.
zLensFlareDrawHook sLensFlareDrawHook = zLensFlareDraw;

constexpr float kLensFlareTwoPi = 6.28318f;

// Gives null for a zero id, a missing manager, handle or entity, and for another type. The type
// name is compared first because the cast itself checks nothing.
World::ImmediatePrototypeEntity* LensFlarePrototypeOf(uint64_t id) {
    const World::EntityManager* manager = World::GetEntityManager();
    const World::EntityHandleBase* handle = id && manager ? manager->FindHandle(id) : nullptr;
    if (!handle || !handle->entity || handle->typeID != Util::RTTID_IndexOfName("ImmediateModel")) return nullptr;
    return static_cast<World::ImmediatePrototypeEntity*>(handle->entity);
}

// Sample-point and element tables live as long as the scene's memory level.
template <typename T>
T* LensFlareSceneArray(uint64_t count) {
    // Multiplied in 64 bits so that the size cannot wrap before it is tested; the allocation call
    // takes it as an unsigned int.
    const uint64_t bytes = count * sizeof(T);
    if (count == 0 || bytes > UINT32_MAX) return nullptr;
    return static_cast<T*>(xMemAlloc(Memory::GlobalHeapMain, static_cast<unsigned int>(bytes), 0, eMemMgrTag_EntityMisc));
}

xVec3 LensFlareMinus(const xVec3& a, const xVec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float LensFlareDot(const xVec3& a, const xVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

} // namespace

namespace LensFlare::Local {

/// Shows or hides the flare; every other event is ignored.
void LensFlareEventWrapper(xBase*, xBase* to, unsigned int event, Zozu::EventAny*) {
    auto* flare = static_cast<zLensFlareSpawnPt*>(to);
    if (event == zLensFlareSpawnPt::kEventShow) flare->visible = true;
    else if (event == zLensFlareSpawnPt::kEventHide) flare->visible = false;
}

} // namespace LensFlare::Local

void zLensFlareSpawnPt::Init(const Zozu::LensFlareSpawnPt* inAsset) {
    xBaseInit(this, &inAsset->base);
    // Filed with the flares whatever base type the record claims: the pass reads them as flares.
    baseType = kTypeIndex;
    eventFunc = LensFlare::Local::LensFlareEventWrapper;
    asset = inAsset;
    alpha = 0.0f;
    screenPt = {0.0f, 0.0f};
    visible = true;

    const uint32_t spotCount = inAsset->spots.count.Get();
    spots = LensFlareSceneArray<sSpot>(spotCount);
    numSpots = spots ? spotCount : 0;
    const auto* records = reinterpret_cast<const Zozu::LensFlareSpawnPt::Spot*>(inAsset->spots.data.Get());
    for (uint32_t i = 0; i < numSpots; ++i) {
        spots[i].ent = LensFlarePrototypeOf(records[i].prototype.Get());
        spots[i].sizeCurve = ::GradientCurve::zGradientCurve::Find(records[i].sizeCurve.Get());
        spots[i].rotCurve = ::GradientCurve::zGradientCurve::Find(records[i].rotCurve.Get());
    }

    // A negative rim count leaves the centre alone rather than sizing a negative table. The table
    // comes zero-filled: every verdict reads "blocked" until a ray says otherwise.
    const int32_t rim = std::max(inAsset->numPts.Get(), 0);
    points = LensFlareSceneArray<sPoint>(static_cast<uint64_t>(rim) + 1);
    numPoints = points ? static_cast<uint32_t>(rim) + 1 : 0;
    if (!points) OSReport("lens flare 0x%016llX: no room for %lld sample points\n", static_cast<unsigned long long>(id), static_cast<long long>(rim) + 1);
    if (numPoints > 0) {
        const xVec3 center{inAsset->center.x.Get(), inAsset->center.y.Get(), inAsset->center.z.Get()};
        xMat3x3 m;
        xMat3x3Euler(&m, inAsset->direction.yaw.Get(), inAsset->direction.pitch.Get(), inAsset->direction.roll.Get());
        const float radius = inAsset->radius.Get();
        points[0].pos = center;
        // The right row turned about the at row stays in the plane of the right and up rows.
        for (uint32_t k = 1; k < numPoints; ++k) {
            // With rim 8 and k = 3 the angle is 2 * 6.28318 / 8 = 1.5708, a quarter turn, which
            // puts the point at centre + up * radius. rim is at least 1 here, so the division
            // holds.
            const float angle = static_cast<float>(k - 1) * kLensFlareTwoPi / static_cast<float>(rim);
            const float c = std::cos(angle) * radius, s = std::sin(angle) * radius;
            points[k].pos = {center.x + m.right.x * c + m.up.x * s, center.y + m.right.y * c + m.up.y * s, center.z + m.right.z * c + m.up.z * s};
        }
    }
    alphaFalloffCurve = ::GradientCurve::zGradientCurve::Find(inAsset->falloffCurve.Get());
}

// Flares are visited in a ring from lastIdx. With three visible flares that each use up the
// budget, one pass casts for flare 0 and leaves lastIdx at 1, so the next pass begins with flare
// 1. Flares 1 and 2 are still computed and drawn, from their stored verdicts.
void zLensFlareSpawnPt::UpdateAll(float) {
    LensFlare::Local::numLensFlareRayCasts = 0;
    zScene* scene = globals.sceneCur;
    if (!scene) return;
    Util::NodeListBase& list = scene->baseInfo[kTypeIndex].entz;
    uint32_t n = 0;
    for (Util::NodeHeader* node = list.First(); node != list.End(); node = node->next) ++n;
    if (n == 0) return;
    // The list may have changed length since the last pass, and lastIdx may have counted past its
    // end.
    LensFlare::Local::lastIdx %= n;
    Util::NodeHeader* node = list.First();
    for (uint32_t i = 0; i < LensFlare::Local::lastIdx; ++i) node = node->next;
    bool allowRayCasts = true;
    for (uint32_t i = 0; i < n; ++i, node = node->next) {
        if (node == list.End()) node = list.First();
        xBase* object = zSceneObjectOfNode(node);
        if (object->typeID != kTypeIndex) continue;
        auto* flare = static_cast<zLensFlareSpawnPt*>(object);
        if (!flare->visible) continue;
        for (int viewport = kViewportCount - 1; viewport >= 0; --viewport)
            if (flare->ComputeLensFlare(viewport, allowRayCasts) && sLensFlareDrawHook) sLensFlareDrawHook(*flare, viewport, flare->screenPt, flare->alpha);
        if (!allowRayCasts) continue;
        ++LensFlare::Local::lastIdx;
        // Tested after the flare's viewports are done, so a flare finishes the rays it began: with
        // one active viewport and 9 points on screen the count can reach 9 against a budget of 5.
        if (LensFlare::Local::numLensFlareRayCasts >= kRayCastBudget) allowRayCasts = false;
    }
}

// Falloff ends of 10 and 50 put a distance of 30 at t = 20 / 40 = 0.5. Distances beyond the ends
// take the curve's value at 0 or 1.
float zLensFlareSpawnPt::Strength(float distance) const {
    if (!alphaFalloffCurve) return 1.0f;
    const float min = asset->falloffMin.Get();
    const float span = asset->falloffMax.Get() - min;
    // Equal ends make a step at that distance instead of a division by zero.
    float t = span != 0.0f ? (distance - min) / span : (distance < min ? 0.0f : 1.0f);
    // Written as a negation so that a NaN also becomes 0.
    if (!(t >= 0.0f)) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    return alphaFalloffCurve->Evaluate(t);
}

bool zLensFlareSpawnPt::CastIsClear(const xVec3& from, const xVec3& to) const {
    // The world refuses a ray without length; nothing lies between a camera and a point it sits on.
    if (from.x == to.x && from.y == to.y && from.z == to.z) return true;
    zLensFlareRayChecker checker;
    xHavok_TestRayInSimWorld(xVec4{from.x, from.y, from.z, 0.0f}, xVec4{to.x, to.y, to.z, 0.0f}, checker, 0, nullptr);
    return !checker.blocked;
}

// An inactive viewport, a source behind the camera and one too weak at its distance are turned
// away first, so no rays are spent on them. After a false return alpha and screenPt may be left
// from an earlier viewport or half computed, and must not be used.
bool zLensFlareSpawnPt::ComputeLensFlare(int viewport, bool allowRayCasts) {
    if (viewport < 0 || viewport >= kViewportCount || !zViewportGetIsActive(viewport)) return false;
    const zCam* cam = zViewportGetCamera(viewport);
    if (!cam || numPoints == 0) return false;
    const xMat4x3& view = cam->camGroup.mat;
    const xVec3 toSource = LensFlareMinus(points[0].pos, view.pos);
    if (LensFlareDot(view.at, toSource) < 0.0f) return false;
    const float strength = Strength(std::sqrt(LensFlareDot(toSource, toSource)));
    if (!(strength > 0.003f)) return false;

    alpha = 0.0f;
    // Each point carries an equal share: of 9 points, one at screen position (0.5, 0.2) adds 1/9 *
    // (1 - 0.5), about 0.056.
    const float weight = 1.0f / static_cast<float>(numPoints);
    for (uint32_t k = 0; k < numPoints; ++k) {
        sPoint& point = points[k];
        xVec2 s{};
        // A point without a screen position adds nothing and spends no ray; its stored verdict
        // stays.
        if (!zViewportWorldToScreen(viewport, point.pos, s)) continue;
        if (allowRayCasts) {
            ++LensFlare::Local::numLensFlareRayCasts;
            // Stored per viewport, since each camera has its own line of sight, and read again in
            // passes where this flare gets no rays.
            point.lastRayCastValue[viewport] = CastIsClear(view.pos, point.pos);
        }
        if (!point.lastRayCastValue[viewport]) continue;
        if (asset->alphaType == 1) {
            alpha = 1.0f;
            // One clear point gives full alpha, so the remaining points spend no rays.
            break;
        }
        // Points near the screen's edge count less.
        alpha += weight * (1.0f - std::max(std::fabs(s.x), std::fabs(s.y)));
    }
    if (!(alpha >= 0.00001f)) return false;
    alpha *= strength;
    return zViewportWorldToScreen(viewport, points[0].pos, screenPt);
}

int zLensFlareSpawnPt::RayCastCount() { return LensFlare::Local::numLensFlareRayCasts; }

zLensFlareDrawHook zLensFlareSetDrawHook(zLensFlareDrawHook hook) {
    const zLensFlareDrawHook previous = sLensFlareDrawHook;
    sLensFlareDrawHook = hook ? hook : zLensFlareDraw;
    return previous;
}

World::Entity* Zozu::LensFlareSpawnPt::Create(World::EntityHandleBase* handle, LensFlareSpawnPt* asset) {
    return World::xOGEntityCreate<zLensFlareSpawnPt>(handle, asset, World::xOGEntityRecordFits(handle, asset), "the lens flare record is short");
}
