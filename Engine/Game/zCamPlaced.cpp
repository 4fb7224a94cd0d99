/*
 * Gives the placed camera kinds one way to be switched in. An object is matched by type name and
 * passed to its class's activation; the other helpers read the switch event, check the viewport
 * and hand the camera to that viewport's group.
 */
#include "Engine/Game/zCamPlaced.h"

#include "Engine/Core/x/xBase.h"
#include "Engine/Game/zCamBinaryPOI.h"
#include "Engine/Game/zCamFixed.h"
#include "Engine/Game/zCamMG2P.h"
#include "Engine/Game/zCameraCurve.h"
#include "Engine/Game/zViewport.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Util/RTTIDTypes.h"

// The result tells whether target is a placed camera at all; activated tells whether it was
// switched in, and is left untouched when the result is false. The casts check nothing, so each
// name must stay paired with its class.
bool zCamPlacedActivate(xBase& target, int viewportIndex, const xCamTransitionParams* params, bool forceRestart, bool& activated) {
    if (xBaseIsA(&target, Util::RTTID_IndexOfName("binary_poi"))) {
        activated = static_cast<zCamBinaryPOI&>(target).Activate(viewportIndex, params, forceRestart);
        return true;
    }
    if (xBaseIsA(&target, Util::RTTID_IndexOfName("CurveCamera"))) {
        activated = static_cast<zCameraCurve&>(target).Activate(viewportIndex, params, forceRestart);
        return true;
    }
    if (xBaseIsA(&target, Util::RTTID_IndexOfName("MG2PCamera"))) {
        activated = static_cast<zCamMG2PWidget&>(target).Activate(viewportIndex, params, forceRestart);
        return true;
    }
    if (!xBaseIsA(&target, Util::RTTID_IndexOfName("Camera"))) return false;
    activated = static_cast<zCamFixed&>(target).Activate(viewportIndex, params, forceRestart);
    return true;
}

bool zCamPlacedSwitchParams(const xBase& to, const Zozu::EventAny* params, int& viewportIndex, bool& forceRestart) {
    viewportIndex = 0;
    forceRestart = false;
    if (!params) return true;
    const auto& s = *static_cast<const Zozu::EventActionSwitch*>(params);
    const int word = s.viewport.Get();
    if (word > kViewportCount) {
        OSReport("placed camera 0x%016llX: \"Switch\" to viewport %d, there are %d; ignored\n", static_cast<unsigned long long>(to.id), word,
                 kViewportCount);
        return false;
    }
    // The event counts viewports from 1: 2 becomes index 1, while 0 and negative numbers mean the
    // first.
    viewportIndex = word > 0 ? word - 1 : 0;
    forceRestart = s.forceRestart != 0;
    return true;
}

// Needed even after the event check, because zCamPlacedActivate passes its index on unchecked.
bool zCamPlacedViewportValid(const xBase& owner, int viewportIndex) {
    if (viewportIndex >= 0 && viewportIndex < kViewportCount) return true;
    OSReport("placed camera 0x%016llX: no viewport %d; not activated\n", static_cast<unsigned long long>(owner.id), viewportIndex);
    return false;
}

// Does not test the index; callers run zCamPlacedViewportValid first.
bool zCamPlacedHandOver(xCam& cam, int viewportIndex, const xCamTransitionParams* params, bool forceRestart) {
    return zViewportGetCamera(viewportIndex)->camGroup.transition_to(cam, params, forceRestart, false);
}
