#pragma once
// The overhead prompt that asks a person to mash a button or shake the remote: two icons over the
// player's head take turns every few tenths of a second.

#include <cstdint>

class zPlayerInput;
class zVYRNPlayer;

struct zButtonMashIcon {
    /// Prepares the prompt of a kind (0 to 5) for the player; unless hidden or the player is the
    /// computer's, its first icon shows.
    void Setup(zVYRNPlayer* prompted, int kind, float switchTime, bool hidden);
    /// A frame of the prompt: the icons take turns every iconSwitchTime seconds, the rest carried
    /// over; only a person's player shows them.
    void UpdateAndRender(float dt);
    /// A frame of a mash of `needed` presses, counted in `pressed`: a press of the activity button
    /// counts one and a shake that `shaken` accepts counts them all; the prompt plays while the
    /// player's state carries `promptFlag`, `prompting` holds and presses are still wanted.
    void Mash(float dt, int& pressed, int needed, bool (*shaken)(zPlayerInput& input), uint32_t promptFlag, bool prompting = true);

    zVYRNPlayer* player = nullptr;
    bool iconMashUp = true;     ///< which of the two icons shows
    float iconSwitchTime = 0.0f; ///< seconds between icon flips
    float currentTime = 0.0f;
    uint32_t StrHashButtonUp = 0, StrHashButtonDown = 0; ///< texture ids of the two icons; 0 for none
};
