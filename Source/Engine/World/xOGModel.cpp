// Waits for the animation subsystem: no model is queued, so an update has nothing to do, and the
// fast heap is made when models exist. Showing, hiding and the render update keep the instance's
// own record; putting renderables into the scene graph waits for instances built from their articles.
#include "Source/Engine/World/xOGModel.h"

namespace World {

xOGModelUpdater g_modelUpdateDefault;

void xOGModelUpdater::DoUpdate() {}
void xOGModel::WiiFastHeapInit(unsigned int, unsigned int, unsigned int) {}

void xOGModel::Show() {
    if (lodScale == 0.0f) lodScale = 1.0f;
    disableVisibilityAnim = false;
    visCount = 0;
    shown = true;
    inUpdaterList = true;
    UpdateRender();
}

void xOGModel::Hide() {
    disableVisibilityAnim = true;
    shown = false;
    inUpdaterList = false;
}

void xOGModel::UpdateRender() { ++renderUpdates; }

void xOGModel::DeferDestroy() {}

} // namespace World
