// Waits for the cameras: no screen fade runs yet.
#include "Engine/Game/ScreenFade.h"

int ScreenFade::GlobalData::cnt_fadesInProgress = 0;
