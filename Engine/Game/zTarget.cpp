#include "Engine/Game/zTarget.h"

#include "Engine/Game/zCamera.h"
#include "Engine/Game/zViewport.h"

zTarget::zTarget(int viewport, zPlayerInput* input, zUIImage* green, zUIImage* red, zUIImage* irWarning, zUIImage* irError,
                 zUIImage* health, zUIImage* scope)
    : pad(input), markerGreen(green), markerRed(red), markerIRWarning(irWarning), markerIRError(irError), markerHealth(health),
      view(scope), viewportIndex(viewport) {}

void zTarget::Reset() {
    markersEnabled = true;
    hitDetected = false;
    secondPlayer = false;
}

bool zTarget::IsAutoReturning() const {
    const zCam* cam = zViewportGetCamera(viewportIndex);
    const xCam* primary = cam ? cam->camGroup.primary : nullptr;
    return primary && (primary->flags & kCamTail) && autoReturning;
}
