// Waits for the cinematic objects: nothing plays, so pausing only records that the cinematic is paused.
#include "Engine/Game/zCinematic.h"

void zCinematic::Pause() { paused = true; }
void zCinematic::Unpause() { paused = false; }
