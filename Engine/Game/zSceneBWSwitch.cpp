// The scene's switch between colour and black and white: it starts the renderer's effect and sets
// the fade that the scene update runs.
#include "Engine/Game/zScene.h"
#include "Source/Engine/Graphics/GlobalBWSettings.h"

float BWSwitchTime = 0.0f;
float BWSwitchTimerTick = 0.0f;
bool BWSwitchReversed = false;

void zSceneResetBWSwitch() {
    Graphics::GlobalBWSettings::Enabled = false;
    BWSwitchTime = 0.0f;
    BWSwitchTimerTick = 0.0f;
    BWSwitchReversed = false;
}

void zSceneSetBWSwitchParams(float time, bool reversed) {
    // Only a change starts a fade: to grey from colour, or back to colour from grey.
    if (Graphics::GlobalBWSettings::Enabled != reversed) return;
    BWSwitchTime = time;
    BWSwitchTimerTick = time;
    BWSwitchReversed = reversed;
    Graphics::GlobalBWSettings::Enabled = true;
}
