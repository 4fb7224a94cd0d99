// Waits for the save system: there are no save requests yet, so start-up and the frame step have
// nothing to do.
#include "Source/Engine/TRC/SaveLoad.h"

namespace TRC {

void SaveLoad::Startup() {}
void SaveLoad::Update() {}

} // namespace TRC
