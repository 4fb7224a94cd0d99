// Waits for Cameras: screen fades (none runs yet, so the count stays 0).
#include "Engine/Game/ScreenFade.h"

int ScreenFade::GlobalData::cnt_fadesInProgress = 0;
