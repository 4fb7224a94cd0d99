#include "Engine/Game/zCamPlaced.h"

// Waits for Cameras: the camera pools and the placed-camera objects that borrow from them.
bool zCamPlacedActivate(xBase&, int, const xCamTransitionParams*, bool, bool&) { return false; }
