/*
 * Drives a viewport's crosshair and works out what it points at. Update places the marker images
 * from the pad and MarkerStatusUpdate picks the one to show. GetDirection turns the marker
 * position into a ray from the camera, which CastAim and GetTargetLocation test against the
 * physics world. The object found is kept in outputOwner, which SelfAim later reads to choose the
 * marker. Reset sets the screen bounds that both the clamping and the ray calculation depend on.
 */
#include "Engine/Game/zTarget.h"

#include "Engine/Core/x/xBase.h"
#include "Engine/Core/x/xCam.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xHavokQuery.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zSceneLife.h"
#include "Engine/Game/zUIImage.h"
#include "Engine/Game/zViewport.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsWorldObject.h"
#include "Source/Engine/Graphics/Display.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kTargetEdgeInset = 50.0f;
constexpr float kTargetWideBound = 640.0f, kTargetNarrowBound = 480.0f, kTargetHeightBound = 360.0f, kTargetLockedBound = 80.0f;
constexpr float kTargetWideAspect = 1.5f, kTargetNarrowFovScale = 0.75f;
// The cast stops this far inside the world's box; a shorter clipped ray is not cast.
constexpr float kTargetBoxInset = 3.0f, kTargetShortestCast = 3.0001f;
// A point counts as inside the box when the cube of this half-size around it is.
constexpr float kTargetCubeHalf = 1.0f;

void TargetShow(zUIImage* image) {
    if (image) zEntEvent(nullptr, 0, image, kUIImageVisibleEvent, nullptr, FE_NO);
}
void TargetHide(zUIImage* image) {
    if (image) zEntEvent(nullptr, 0, image, kUIImageInvisibleEvent, nullptr, FE_NO);
}
// Has no null check of its own; ForEachMarker skips missing images before calling it.
void TargetMove(zUIImage* image, float x, float y) {
    image->SetX(x);
    image->SetY(y);
}
// Adapts TargetHide to the signature ForEachMarker expects; the coordinates are ignored.
void TargetHideImage(zUIImage* image, float, float) { TargetHide(image); }

// Demands a margin of 1 unit to each face: with boxMax.x at 100, a point at x 99 passes and one at
// 99.5 doesn't.
bool TargetCubeInside(const xVec3& p, const PhysicsKit::WorldInfo& box) {
    return p.x - kTargetCubeHalf >= box.boxMin.x && p.x + kTargetCubeHalf <= box.boxMax.x && p.y - kTargetCubeHalf >= box.boxMin.y &&
           p.y + kTargetCubeHalf <= box.boxMax.y && p.z - kTargetCubeHalf >= box.boxMin.z && p.z + kTargetCubeHalf <= box.boxMax.z;
}

float TargetLength(const xVec3& v) { return std::sqrt(xVec3Dot(v, v)); }

xVec4 TargetPoint(const xVec3& v) { return {v.x, v.y, v.z, 0.0f}; }

// Any index other than a split-screen view's means the full screen, which the first view covers.
int TargetView(int viewport) { return viewport >= 0 && viewport < kViewportCount ? viewport : 0; }

const zCam* TargetCamera(int viewport) { return zViewportGetCamera(TargetView(viewport)); }

} // namespace

zTarget::zTarget(int viewport, zPlayerInput* input, zUIImage* green, zUIImage* red, zUIImage* irWarning, zUIImage* irError, zUIImage* health,
                 zUIImage* scope)
    : pad(input), markerGreen(green), markerRed(red), markerIRWarning(irWarning), markerIRError(irError), markerHealth(health), view(scope) {
    markersEnabled = true;
    enableAutoReturn = false;
    pHitEnt = nullptr;
    pHitBase = nullptr;
    // The marker pointers must already be set, since this writes the visibility mask into each of
    // them.
    SetViewport(viewport);
}

void zTarget::ForEachMarker(void (*act)(zUIImage*, float, float), float x, float y) {
    for (zUIImage* image : {markerGreen, markerRed, markerIRWarning, markerIRError, markerHealth})
        if (image) act(image, x, y);
}

void zTarget::HideMarkers() { ForEachMarker(&TargetHideImage); }

float zTarget::Aspect() {
    const int height = Graphics::Display::GetScreenHeight();
    // A zero screen height gives aspect 0, which the functions below treat as a narrow screen.
    return height != 0 ? static_cast<float>(Graphics::Display::GetScreenWidth()) / static_cast<float>(height) : 0.0f;
}

float zTarget::HorizontalBound(float aspect) { return aspect >= kTargetWideAspect ? kTargetWideBound : kTargetNarrowBound; }

// Half the field of view as a slope, narrowed on screens below 1.5. A 90 degree view gives tan(45)
// = 1 on a wide screen and 0.75 on a 4:3 one.
float zTarget::AimTangent(float fov, float aspect) {
    const float t = std::tan(0.5f * fov);
    return aspect < kTargetWideAspect ? t * kTargetNarrowFovScale : t;
}

void zTarget::SetViewport(int index) {
    viewportIndex = index;
    // Each of the four views has its own bit, reached by shifting the first view's. Any other
    // index makes the markers use the general UI mask. The scope image isn't touched.
    const uint32_t mask = index >= 0 && index < 4 ? VISIBILITY_MASK_UI_VIEW1 << index : VISIBILITY_MASK_UI;
    for (zUIImage* image : {markerGreen, markerRed, markerIRWarning, markerIRError, markerHealth})
        if (image) image->UIViewportMask = mask;
}

void zTarget::Reset() {
    marker = nullptr;
    ForEachMarker(&TargetMove);
    // Read after the markers have been moved, so these hold the position the green marker was
    // reset to.
    cMarkerX = markerGreen ? markerGreen->GetX() : 0.0f;
    cMarkerY = markerGreen ? markerGreen->GetY() : 0.0f;
    // The range is centred on 0: 640 to each side on wide screens, 480 on narrow ones, and 360 up
    // and down on both.
    xMax = HorizontalBound(Aspect());
    xMin = -xMax;
    yMax = kTargetHeightBound;
    yMin = -kTargetHeightBound;
    xMaxLocked = yMaxLocked = kTargetLockedBound;
    xMinLocked = yMinLocked = -kTargetLockedBound;
    xCenter = yCenter = 0.0f;
    overThresholdX = overThresholdY = autoReturning = aimAtCameraCenter = aimWithPlayerFacing = enableAutoReturn = hitDetected = false;
    markersEnabled = true;
    secondPlayer = false;
    elapsed = WAIT_BEFORE_RETURN;
    HideMarkers();
}

void zTarget::Update(float) {
    // Leaves everything as it is, including the two aim mode flags, until markers are enabled
    // again.
    if (!markersEnabled) return;
    if (zGameModeGet() == eGameMode_Pause) {
        HideMarkers();
        if (view && view->visible) TargetHide(view);
        return;
    }
    if (!marker) marker = markerGreen;
    // The aim modes last for one update; a caller that wants one must set it again afterwards,
    // before asking for a direction.
    aimAtCameraCenter = aimWithPlayerFacing = false;
    if (pad && !pad->IsPadDisabled()) {
        const xVec2 p = pad->GetIRToScreen(targetStatus, zPlayerInputNS::PADTYPE_GAME);
        // Keeps the marker 50 units from the edge, so with a bound of 640 it stays within -590 to
        // 590. std::clamp requires the low limit not to exceed the high one, so Reset's bounds, or
        // others at least 100 apart, must be in place.
        const float x = std::clamp(p.x, xMin + kTargetEdgeInset, xMax - kTargetEdgeInset);
        const float y = std::clamp(p.y, yMin + kTargetEdgeInset, yMax - kTargetEdgeInset);
        ForEachMarker(&TargetMove, x, y);
    } else {
        ForEachMarker(&TargetMove);
    }
    MarkerStatusUpdate();
}

bool zTarget::SelfAim() const {
    // With outputOwner known to be set, a missing phantom pointer below can't match by both being
    // null.
    if (!outputOwner || !owner) return false;
    const PhysicsKit::PhysicsWorldObject* hit = outputOwner;
    if (xBaseIsA(owner, kSceneTypeNPCBase)) {
        // For an NPC owner, pointing at the first player counts as well as pointing at the NPC
        // itself. A player owner matches only its own phantom.
        const zPlayer* first = globals.players.numPlayers > 0 ? globals.players.playerArray[0] : nullptr;
        const zNPCEntity* ent = static_cast<const zNPCBase*>(owner)->npcEntity;
        return (first && hit == first->pPhantomObject) || (ent && hit == ent->pPhantomObject);
    }
    return xBaseIsA(owner, kPlayerTypeIndex) && hit == static_cast<const zPlayer*>(owner)->pPhantomObject;
}

void zTarget::MarkerStatusUpdate() {
    const bool selfAim = SelfAim();
    if (!zViewportNS::viewports[TargetView(viewportIndex)].isActive) {
        HideMarkers();
        return;
    }
    // Red is the fallback with a working pad: it stays if the status matches no case below, and is
    // otherwise replaced at once.
    if (pad && !pad->IsPadDisabled()) EnableMarker(markerRed);
    switch (targetStatus) {
    // A hit on the owner's own side shows the health marker, another hit green, and no hit red.
    case zPlayerInputNS::IR_VALID: EnableMarker(hitDetected && selfAim ? markerHealth : hitDetected ? markerGreen : markerRed); break;
    case zPlayerInputNS::IR_WARNING: EnableMarker(markerIRWarning); break;
    case zPlayerInputNS::IR_ERROR: EnableMarker(markerIRError); break;
    }
}

// Hides all markers first, so at most one image is visible unless two slots share it. A null
// argument leaves them all hidden, and the next running Update falls back to green.
void zTarget::EnableMarker(zUIImage* m) {
    HideMarkers();
    for (zUIImage* image : {markerGreen, markerRed, markerIRWarning, markerIRError, markerHealth})
        if (image && image == m) TargetShow(m);
    marker = m;
}

void zTarget::ToggleMarkers(bool on) {
    markersEnabled = on;
    // Switching on shows nothing by itself; the next Update does.
    if (!on) HideMarkers();
}

bool zTarget::IsAutoReturning() const {
    const zCam* cam = TargetCamera(viewportIndex);
    const xCam* primary = cam ? cam->camGroup.primary : nullptr;
    // The flag counts only while the view's primary camera has kCamTail set; with no camera the
    // answer is false.
    return primary && (primary->flags & kCamTail) && autoReturning;
}

int zTarget::CastAim(const xVec3& end, xVec3& dir, float& dist, const PhysicsKit::PhysicsCollidable* shape,
                     const PhysicsKit::PhysicsWorldObject* const* list, int length) {
    const xVec3& from = cameraMatrix.pos;
    xVec3 hit{};
    if (GetTargetLocation(from, end, hit, dist, shape, list, length)) {
        // The ray starts at the camera, but direction and distance are measured from the aim
        // source, so a shot from there meets the point under the crosshair. With the source at
        // (1,0,0) and a hit at (1,0,10), dir is (0,0,1) and dist 10.
        dir = xVec3Difference(hit, targetSourceMatrix.pos);
        dist = TargetLength(dir);
        dir = xVec3UnitOrSelf(dir);
        return 1;
    }
    // Without a hit there is no point to converge on, so the camera ray's own direction is used.
    dir = xVec3UnitOrSelf(xVec3Difference(end, from));
    return 0;
}

int zTarget::GetDirection(xVec3& dir, float& dist, const PhysicsKit::PhysicsCollidable* shape, const PhysicsKit::PhysicsWorldObject* const* list,
                          int length) {
    const xMat4x3& m = cameraMatrix;
    if (aimAtCameraCenter) return CastAim(xVec3Sum(m.pos, xVec3Scaled(m.at, MAX_RAY_DISTANCE)), dir, dist, shape, list, length);
    if (aimWithPlayerFacing) {
        // No ray is cast in this mode, so dist and the stored hit objects keep their earlier
        // values.
        dir = targetSourceMatrix.at;
        return 0;
    }
    const float mx = markerGreen ? markerGreen->GetX() : 0.0f, my = markerGreen ? markerGreen->GetY() : 0.0f;
    const zCam* cam = TargetCamera(viewportIndex);
    // Without a camera the tangent becomes 0 and the ray runs straight along the camera matrix's
    // at axis.
    const float fov = cam && cam->camGroup.primary ? cam->camGroup.primary->fov : 0.0f;
    const float t = AimTangent(fov, Aspect());
    // Both screen axes are divided by the horizontal bound: the crosshair's units are square.
    const float across = xMax != 0.0f ? -t * mx / xMax : 0.0f, up = xMax != 0.0f ? t * my / xMax : 0.0f;
    const xVec3 d = xVec3UnitOrSelf(xVec3Sum(xVec3Sum(xVec3Scaled(m.right, across), xVec3Scaled(m.up, up)), m.at));
    return CastAim(xVec3Sum(m.pos, xVec3Scaled(d, MAX_RAY_DISTANCE)), dir, dist, shape, list, length);
}

int zTarget::GetTargetLocation(const xVec3& start, const xVec3& end, xVec3& hit, float& dist, const PhysicsKit::PhysicsCollidable* shape,
                               const PhysicsKit::PhysicsWorldObject* const* list, int length) {
    dist = 0.0f;
    // Cleared before anything can fail, so a call that ends before the ray hits leaves no object
    // from an earlier one.
    outputOwner = nullptr;
    // Shared exit for failures: it drops the stored hit pointers but leaves the caller's hit point
    // unwritten.
    const auto miss = [this] {
        pHitEnt = nullptr;
        pHitBase = nullptr;
        return 0;
    };
    if (!havokWorld) return miss();
    const PhysicsKit::WorldInfo& box = havokWorld->info();
    if (!TargetCubeInside(start, box)) return miss();
    xVec3 castEnd = end;
    if (!TargetCubeInside(end, box)) {
        const xVec3 d = xVec3Difference(end, start);
        const float ds[3] = {d.x, d.y, d.z}, s[3] = {start.x, start.y, start.z};
        const float lo[3] = {box.boxMin.x, box.boxMin.y, box.boxMin.z}, hi[3] = {box.boxMax.x, box.boxMax.y, box.boxMax.z};
        float exit = 1.0f;
        for (int axis = 0; axis < 3; ++axis) {
            if (ds[axis] == 0.0f) continue;
            // For each axis the larger quotient is where the ray leaves through the face ahead,
            // and the smallest over the axes is the first exit. From x 0 towards 200 with faces at
            // -100 and 100, the quotients are 0.5 and -0.5, so the ray is cut at half its length.
            exit = std::min(exit, std::max((hi[axis] - s[axis]) / ds[axis], (lo[axis] - s[axis]) / ds[axis]));
        }
        const xVec3 clipped = xVec3Scaled(d, exit);
        const float length = TargetLength(clipped);
        if (length <= kTargetShortestCast) return miss();
        // Also shortens a ray ending inside the box but within 1 unit of a face: from x 0 to 99.5
        // with the face at 100, exit stays 1 and the cast ends at 96.5.
        castEnd = xVec3Sum(start, xVec3Scaled(clipped, (length - kTargetBoxInset) / length));
    }
    xVec4 at{};
    PhysicsKit::PhysicsWorldObject* hitObject = nullptr;
    const uint32_t filter = PhysicsKit::PhysicsFilter::calcFilterInfo(ePlayerLayer);
    if (!HavokRayCastStopFilterCollide(TargetPoint(start), TargetPoint(castEnd), at, dist, &hitObject, list, length, filter)) return miss();
    // Set before the shape test, so it still names the ray's object if that test rejects the hit.
    outputOwner = hitObject;
    if (shape) {
        xVec4 shapeAt{};
        float dist2 = 0.0f;
        PhysicsKit::PhysicsWorldObject* shapeHit = nullptr;
        HavokObjectLinearCastCollide(shape, TargetPoint(start), TargetPoint(castEnd), shapeAt, dist2, &shapeHit, list, length);
        // The shape's cast must agree with the thin ray to within 1: values of 20 and 19.5 pass,
        // while 20 and 18.5 differ by 1.5, square 2.25, and count as a miss.
        if ((dist2 - dist) * (dist2 - dist) > 1.0f) return miss();
    }
    // Relies on each body's user data being an xBase pointer or zero. The entity flag must be
    // checked before the downcast, as not every xBase is an xEnt.
    pHitBase = hitObject ? reinterpret_cast<xBase*>(hitObject->userData()) : nullptr;
    pHitEnt = pHitBase && (pHitBase->baseFlags & kBaseIsEntity) ? static_cast<xEnt*>(pHitBase) : nullptr;
    hit = {at.x, at.y, at.z};
    return 1;
}
