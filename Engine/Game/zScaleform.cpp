// Waits for the UI movie layer: no movie plays, so a movie object reports stopped (a movie that is
// started ends at once), and pausing the movies only records that they are paused.
#include "Engine/Game/zScaleform.h"

bool zScaleform::moviesPausedForTRC = false;
bool zScaleform::firstBoot = false;

void zScaleform::PauseMoviesForTRC(bool pause) { moviesPausedForTRC = pause; }
void zScaleform::SetFirstBoot() { firstBoot = true; }

void zScaleform_Init(zScaleform* object, const void* asset) {
    if (object) object->asset = asset;
}

void zScaleform::DoSetup() {}
void zScaleform::Play() {
    moviePlaying = false;
    stopped = true;
}
void zScaleform::Stop() {
    moviePlaying = false;
    stopped = true;
}
void zScaleform::DoUpdate(float) {}
void zScaleform::DoExit() { moviePlaying = false; }
