#pragma once
// The aim target of a player who shoots by pointing the remote at the screen: its six marker images,
// the input that drives it, the physics world it casts into and the camera and source frames its
// owner writes.
//
// Waits for Hazards and projectiles: moving the crosshair, choosing the marker shown and casting the
// aim ray; until then it keeps what its owner gives it, so that the owners' set-up is real and can be
// checked.

#include "Engine/Core/x/xMat.h"

class xBase;
class xEnt;
class zPlayerInput;
class zUIImage;
namespace PhysicsKit {
class PhysicsWorld;
} // namespace PhysicsKit

class zTarget {
public:
    /// Keeps the input and the six images and serves the given split-screen viewport.
    zTarget(int viewport, zPlayerInput* input, zUIImage* green, zUIImage* red, zUIImage* irWarning, zUIImage* irError,
            zUIImage* health, zUIImage* scope);

    /// Back to the resting state: markers enabled, nothing hit, not the second player's.
    void Reset();
    /// The crosshair is on its way back to the centre of the view; only ever under a tail camera.
    bool IsAutoReturning() const;

    zPlayerInput* pad = nullptr;
    zUIImage* markerGreen = nullptr;
    zUIImage* markerRed = nullptr;
    zUIImage* markerIRWarning = nullptr;
    zUIImage* markerIRError = nullptr;
    zUIImage* markerHealth = nullptr;
    zUIImage* view = nullptr;
    int viewportIndex = 0;
    PhysicsKit::PhysicsWorld* havokWorld = nullptr; ///< set by the owner at each of its resets
    xMat4x3 targetSourceMatrix{};                   ///< the frame shots leave from; written by the owner
    xMat4x3 cameraMatrix{};                         ///< the camera the aim ray starts at; written by the owner
    xBase* owner = nullptr;
    xEnt* pHitEnt = nullptr;
    xBase* pHitBase = nullptr;
    bool markersEnabled = true;
    bool autoReturning = false;
    bool hitDetected = false;
    bool secondPlayer = false;
};
