// Waits for the UI movie layer: no movie plays, so a movie object reports stopped until the layer
// starts it, and pausing the movies only records that they are paused.
#include "Engine/Game/zScaleform.h"

bool zScaleform::moviesPausedForTRC = false;
bool zScaleform::firstBoot = false;

void zScaleform::PauseMoviesForTRC(bool pause) { moviesPausedForTRC = pause; }
void zScaleform::SetFirstBoot() { firstBoot = true; }
