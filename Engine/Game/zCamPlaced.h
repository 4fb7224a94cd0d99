#pragma once
// Placed cameras as other objects reach them: a placed-camera object of any kind activated on a
// viewport, whichever kind it is.

#include "Engine/Core/x/xCam.h"

class xBase;

/// Activates `target` when it is a placed-camera object (fixed, point of interest, curve or minigame):
/// `activated` takes its `Activate` result and the answer is true. Any other object: false, and
/// `activated` is left as it was.
bool zCamPlacedActivate(xBase& target, int viewportIndex, const xCamTransitionParams* params, bool forceRestart, bool& activated);
