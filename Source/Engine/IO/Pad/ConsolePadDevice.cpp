// Stand-in until the pad layer is built: no controller exists yet, so no motor can be running.
#include "Source/Engine/IO/Pad/ConsolePadDevice.h"

namespace IO {

void ConsolePadDevice::StopAllRumble() {}

} // namespace IO
