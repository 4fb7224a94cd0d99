#include "Engine/Game/zButtonMashIcon.h"

#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zVYRNPlayer.h"

#include <cmath>

namespace {

// An icon stays up a little longer than its turn, so that the next one replaces it without a gap.
constexpr float kMashIconHoldFactor = 1.01f;

} // namespace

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

void zButtonMashIcon::Mash(float dt, int& pressed, int needed, bool (*shaken)(zPlayerInput&), uint32_t promptFlag, bool prompting) {
    if (!player) return;
    zPlayerInput* input = player->playerInput;
    if (input && input->Pressed(zPlayerInputNS::GAMEACTION_ACTIVITY, false, true)) ++pressed;
    if (input && shaken(*input)) pressed = needed;
    const xAnimState* state = player->CurrentAnimState();
    if (state && (state->UserFlags & promptFlag) && prompting && pressed < needed) UpdateAndRender(dt);
}

void zButtonMashIcon::UpdateAndRender(float dt) {
    currentTime += dt;
    if (iconSwitchTime <= 0.0f || currentTime <= iconSwitchTime) return;
    currentTime = std::fmod(currentTime, iconSwitchTime);
    iconMashUp = !iconMashUp;
    const uint32_t icon = iconMashUp ? StrHashButtonUp : StrHashButtonDown;
    if (player && icon && !player->IsAI()) player->SetOverheadImageTexture(icon, kMashIconHoldFactor * iconSwitchTime);
}
