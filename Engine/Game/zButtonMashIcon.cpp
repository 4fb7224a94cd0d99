#include "Engine/Game/zButtonMashIcon.h"

void zButtonMashIcon::Setup(zVYRNPlayer* prompted, int, float switchTime, bool) {
    player = prompted;
    iconMashUp = true;
    iconSwitchTime = switchTime;
    currentTime = 0.0f;
    // Waits for Text, UI widgets and HUD: the icon ids of the prompt kinds and the first icon shown;
    // until then a prompt has no icons and shows nothing.
    StrHashButtonUp = 0;
    StrHashButtonDown = 0;
}
