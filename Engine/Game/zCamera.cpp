// Waits for the cameras: no camera moves, so a frame update, entering, leaving and setting up a
// scene do nothing; the renderer camera keeps what it is given.
#include "Engine/Game/zCamera.h"

void iCamera::SetFOV(float radians) { fov = radians; }
void iCamera::SetMatrix(const xMat4x3& m) { matrix = m; }

void zCam::zCamUpdate(float) {}
void zCam::SceneEnter(zScene*) {}
void zCam::SceneExit() {}
void zCam::zCamSceneSetup() {}

void zCameraTweakGlobal_Init() {}
