// Waits for the save system: there are no save requests yet, so start-up and the frame step have
// nothing to do, the system is never busy and saving stays disabled.
#include "Source/Engine/TRC/SaveLoad.h"

namespace TRC {

void SaveLoad::Startup() {}
void SaveLoad::Update() {}
bool SaveLoad::IsSaveSystemBusy() const { return false; }

} // namespace TRC
