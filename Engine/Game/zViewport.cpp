// Waits for the cameras and the renderer: viewport 0 shows with its camera, the split-screen switch
// and layout are recorded, and no renderer viewport exists to attach, give shadows or scenes to.
#include "Engine/Game/zViewport.h"

namespace {
iCamera gCameras[kViewportCount];
zCam gCams[kViewportCount] = {zCam(&gCameras[0]), zCam(&gCameras[1]), zCam(&gCameras[2]), zCam(&gCameras[3])};
} // namespace

namespace zViewportNS {
zViewport viewports[kViewportCount] = {{&gCams[0], true}, {&gCams[1], false}, {&gCams[2], false}, {&gCams[3], false}};
int splitscreenCount = 1;
bool splitScreensEnabled = false;
} // namespace zViewportNS

void zViewportInit(Graphics::ScreenView*) {}
void zViewportAttach() {}
void zViewportAdd3DShadowCaster(Graphics::ProjectShadowView*, int) {}
void zViewportEnableSplitScreens() { zViewportNS::splitScreensEnabled = true; }
void zViewportDisableSplitScreens() { zViewportNS::splitScreensEnabled = false; }

void zViewportSetSplitScreenMode(int count, zViewportOrientation) {
    zViewportNS::splitscreenCount = count < 1 ? 1 : (count > kViewportCount ? kViewportCount : count);
}

void zViewportSceneEnter(zScene*) {}
void zViewportSceneExit() {}
