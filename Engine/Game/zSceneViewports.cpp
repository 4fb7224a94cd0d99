// The setters of the screen view's 3-D viewports. The screen view has no viewports yet, and with no
// viewport there is nothing to set.
#include "Engine/Game/zScene.h"

void zSceneSetZPlaneParams(float, float) {}
void zSceneSetFogStartEnd(float, float, uint32_t) {}
void zSceneSetFogColor(float, float, float) {}
void zSceneToggleLOD(bool) {}
