// Waits for rumble: no emitter exists, so nothing ever rumbles and a frame step has nothing to do.
#include "Engine/Core/x/xRumble.h"

namespace xRumble {

Manager* Manager::Get() {
    static Manager manager;
    return &manager;
}

void Manager::Reset() {}
void Manager::StopRumbling() {}
void Manager::Update(zPlayerInput*, const float*, float, bool) {}

} // namespace xRumble
