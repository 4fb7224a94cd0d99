// Waits for the animation subsystem: no model is queued, so an update has nothing to do, and the
// fast heap is made when models exist.
#include "Source/Engine/World/xOGModel.h"

namespace World {

xOGModelUpdater g_modelUpdateDefault;

void xOGModelUpdater::DoUpdate() {}
void xOGModel::WiiFastHeapInit(unsigned int, unsigned int, unsigned int) {}

} // namespace World
