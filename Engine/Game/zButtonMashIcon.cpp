#include "Engine/Game/zButtonMashIcon.h"

#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zVYRNPlayer.h"

#include <cmath>

namespace {

// An icon stays up a little longer than its turn, so that the next one replaces it without a gap.
constexpr float kMashIconHoldFactor = 1.01f;

// The released and pressed pictures of each prompt kind; the kinds past the first two show one
// steady picture.
struct MashIconPair {
    uint32_t up, down;
};
constexpr MashIconPair kMashIconPairs[] = {{0xA410BB4Au, 0xE0991231u}, {0xF28BC265u, 0xD5C86324u}, {0xA410BB4Au, 0xA410BB4Au},
                                           {0xF28BC265u, 0xF28BC265u}, {0x55BDF3A8u, 0x55BDF3A8u}, {0xC708FDD3u, 0xC708FDD3u}};
constexpr int kMashIconKinds = static_cast<int>(sizeof(kMashIconPairs) / sizeof(kMashIconPairs[0]));

} // namespace

void zButtonMashIcon::Setup(zVYRNPlayer* prompted, int kind, float switchTime, bool hidden) {
    iconMashUp = true;
    currentTime = 0.0f;
    player = prompted;
    iconSwitchTime = switchTime;
    // An unknown kind keeps the pictures it had.
    if (kind >= 0 && kind < kMashIconKinds) {
        StrHashButtonUp = kMashIconPairs[kind].up;
        StrHashButtonDown = kMashIconPairs[kind].down;
    }
    if (!hidden && player && !player->IsAI()) player->SetOverheadImageTexture(StrHashButtonUp, kMashIconHoldFactor * iconSwitchTime);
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
    // Without a period there is nothing to take turns with: the first picture stays.
    if (iconSwitchTime <= 0.0f || currentTime <= iconSwitchTime) return;
    currentTime = std::fmod(currentTime, iconSwitchTime);
    iconMashUp = !iconMashUp;
    if (!player || player->IsAI()) return;
    player->SetOverheadImageTexture(iconMashUp ? StrHashButtonUp : StrHashButtonDown, kMashIconHoldFactor * iconSwitchTime);
}
