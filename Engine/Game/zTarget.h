#pragma once
// The aim target of a player who shoots by pointing the remote at the screen: it moves the crosshair
// images to the pointer, picks the one that shows (on a target, on nothing, pointer warning, pointer
// lost, aiming at oneself) and turns the crosshair into a world-space aim: a ray from the camera
// through the crosshair, cast into the physics world, whose first hit gives the shot's direction,
// distance and the entity aimed at. A plain object owned by its player, not a level entity.

#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zPlayerInput.h"

class xBase;
class xEnt;
class zUIImage;
namespace PhysicsKit {
class PhysicsWorld;
class PhysicsWorldObject;
class PhysicsCollidable;
} // namespace PhysicsKit

class zTarget {
public:
    /// Length of the aim ray.
    static constexpr float MAX_RAY_DISTANCE = 1000.0f;
    /// What Reset puts in `elapsed`.
    static constexpr float WAIT_BEFORE_RETURN = 0.5f;
    /// The viewport masks of the crosshair images: views 1 to 4, else the whole screen.
    static constexpr uint32_t VISIBILITY_MASK_UI = 0x2;
    static constexpr uint32_t VISIBILITY_MASK_UI_VIEW1 = 0x10;

    /// Keeps the pad and the six images, markers enabled, nothing hit, serving the viewport.
    zTarget(int viewport, zPlayerInput* input, zUIImage* green, zUIImage* red, zUIImage* irWarning, zUIImage* irError,
            zUIImage* health, zUIImage* scope);

    /// Images to the centre and hidden, bounds from the screen's aspect, flags cleared but the markers'.
    void Reset();
    /// Moves the crosshair to the pointer (or the centre) and picks the image shown.
    void Update(float dt);
    void MarkerStatusUpdate();
    /// Hides the five images and shows `m` when it is one of them.
    void EnableMarker(zUIImage* m);
    void ToggleMarkers(bool on);
    void SetHitDetected(bool hit) { hitDetected = hit; }
    void SetViewport(int index);
    /// The crosshair is on its way back to the centre of the view; only ever under a tail camera.
    bool IsAutoReturning() const;
    /// The aim: 1 with the direction and distance from the source to what the ray hit, else 0 with
    /// the ray's direction (or the source's facing). `shape` null casts a plain ray.
    int GetDirection(xVec3& dir, float& dist, const PhysicsKit::PhysicsCollidable* shape, const PhysicsKit::PhysicsWorldObject* const* list,
                     int length);
    /// The cast from start toward end, kept 3 units inside the world's box: 1 with the hit point and
    /// its distance, else 0.
    int GetTargetLocation(const xVec3& start, const xVec3& end, xVec3& hit, float& dist, const PhysicsKit::PhysicsCollidable* shape,
                          const PhysicsKit::PhysicsWorldObject* const* list, int length);

    /// The crosshair's horizontal bound for a screen aspect: wide screens get more room.
    static float HorizontalBound(float aspect);
    /// The tangent of half the field of view that maps the bound to the view's edge.
    static float AimTangent(float fov, float aspect);

    xVec3 targetPosLocked{}, targetDirLocked{};
    float toHitDistLocked = 0.0f;
    zPlayerInput* pad = nullptr;
    zUIImage* marker = nullptr; ///< the image shown now
    zUIImage* markerGreen = nullptr;
    zUIImage* markerRed = nullptr;
    zUIImage* markerIRWarning = nullptr;
    zUIImage* markerIRError = nullptr;
    zUIImage* markerHealth = nullptr;
    zUIImage* view = nullptr; ///< the scope overlay, only hidden in a pause
    int viewportIndex = 0;
    PhysicsKit::PhysicsWorld* havokWorld = nullptr; ///< set by the owner at each of its resets
    float xMin = 0.0f, xMax = 0.0f, yMin = 0.0f, yMax = 0.0f;
    float xCenter = 0.0f, yCenter = 0.0f, xMinLocked = 0.0f, xMaxLocked = 0.0f, yMinLocked = 0.0f, yMaxLocked = 0.0f;
    float cMarkerX = 0.0f, cMarkerY = 0.0f, elapsed = 0.0f;
    xMat4x3 targetSourceMatrix{}; ///< the frame shots leave from; written by the owner
    xMat4x3 cameraMatrix{};       ///< the camera the aim ray starts at; written by the owner
    xBase* owner = nullptr;
    PhysicsKit::PhysicsWorldObject* outputOwner = nullptr; ///< what the last cast hit
    xEnt* pHitEnt = nullptr;
    xBase* pHitBase = nullptr;
    bool overThresholdX = false, overThresholdY = false;
    bool markersEnabled = true;
    bool autoReturning = false;
    bool aimAtCameraCenter = false;
    bool aimWithPlayerFacing = false;
    bool enableAutoReturn = false;
    bool hitDetected = false;
    bool secondPlayer = false;
    zPlayerInputNS::IRStatus targetStatus = zPlayerInputNS::IR_VALID;

private:
    void ForEachMarker(void (*act)(zUIImage*, float, float), float x = 0.0f, float y = 0.0f);
    void HideMarkers();
    /// The screen's width over its height; 0 for a screen without height.
    static float Aspect();
    bool SelfAim() const;
    int CastAim(const xVec3& end, xVec3& dir, float& dist, const PhysicsKit::PhysicsCollidable* shape,
                const PhysicsKit::PhysicsWorldObject* const* list, int length);
};
