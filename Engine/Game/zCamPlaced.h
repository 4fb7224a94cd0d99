#pragma once
// Placed cameras as other objects reach them: a placed-camera object of any kind activated on a
// viewport, and what every kind shares: the "Switch" event and the hand-over of a borrowed camera to
// a viewport's camera group.

#include "Engine/Core/x/xCam.h"
#include "Engine/Schema/EventAny.h"

class xBase;

/// "Switch": a placed-camera object activates a camera of its kind on a viewport.
constexpr unsigned int kEventPlacedCameraSwitch = 0x8CEBAE88;
/// The priority every placed camera writes into its borrowed camera.
constexpr uint8_t kPlacedCameraPriority = 0x81;

/// Activates `target` when it is a placed-camera object (fixed, point of interest, curve or minigame):
/// `activated` takes its `Activate` result and the answer is true. Any other object: false, and
/// `activated` is left as it was.
bool zCamPlacedActivate(xBase& target, int viewportIndex, const xCamTransitionParams* params, bool forceRestart, bool& activated);

/// The viewport and restart of a "Switch" to `to`: word 0 counts viewports from 1 (0 or less: the
/// first), byte 4 non-zero restarts; without parameters the first viewport and no restart. A
/// viewport word above 4 is refused with a message (false).
bool zCamPlacedSwitchParams(const xBase& to, const Zozu::EventAny* params, int& viewportIndex, bool& forceRestart);

/// Whether viewport index `viewportIndex` (0 to 3) can take a placed camera of `owner`; any other
/// index is refused with a message.
bool zCamPlacedViewportValid(const xBase& owner, int viewportIndex);

/// Hands a borrowed camera to the camera group of viewport `viewportIndex` (0 to 3): the group's
/// `transition_to` result (false when the group is not made or already shows this owner's camera).
bool zCamPlacedHandOver(xCam& cam, int viewportIndex, const xCamTransitionParams* params, bool forceRestart);
