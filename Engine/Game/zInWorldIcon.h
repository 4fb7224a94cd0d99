#pragma once
// An icon that hangs in the world over a device: it fades in while a player comes near, shows the
// image of a referenced object, can swap that image and dies away when the device is spent.

#include "Engine/Core/x/xVec3.h"

#include <cstdint>

class xBase;

/// The icon's fade state.
enum zInWorldIconState : int {
    eInWorldIconOff = 0,
    eInWorldIconFadeIn,
    eInWorldIconOn,
    eInWorldIconFadeOut,
    eInWorldIconSwap,  ///< fading over to `newImmModel`
    eInWorldIconDying, ///< fading out for good
    eInWorldIconDead,
};

// Waits for Text, UI widgets and HUD: the fade by the players' distances and the drawing in each
// viewport (UpdateAndRender); until then the icon keeps its image, place, fade state and switches.
class zInWorldIcon {
public:
    /// Off, showing the image of the object registered under `nameHash` (none when nothing is), at
    /// `position` with `scale`; the radii are kept squared.
    void Setup(uint32_t nameHash, const xVec3* position, float scale, float outerRadius, float innerRadius);
    /// Off again, fully faded, its timer reset.
    void Reset();
    /// The image of the object registered under `nameHash` takes over through the swap state;
    /// nothing when no object is registered under it.
    void SwapIcon(uint32_t nameHash);
    /// Dies away when showing, else is dead at once.
    void Kill();
    /// The frame's fade and drawing, while `enabled`.
    void UpdateAndRender(float) {}
    bool Showing() const { return state >= eInWorldIconFadeIn && state <= eInWorldIconSwap; }

    zInWorldIconState state = eInWorldIconOff;
    xBase* immModel = nullptr;    ///< the object whose image the icon shows, or null
    xBase* newImmModel = nullptr; ///< the image a swap fades to
    xVec3 pos{};
    float iconScale = 0.0f;
    float alphaT = 0.0f;       ///< fade, 0 invisible to 1 full
    float outerRadius2 = 0.0f; ///< squared distances at which it starts and ends fading in
    float innerRadius2 = 0.0f;
    float minOnTime = 0.0f;    ///< seconds it has been on, counted up to a minimum before it may fade
    bool enabled = false;      ///< its owner lets it show
};
