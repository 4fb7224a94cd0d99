#pragma once
// An icon that hangs in the world over a device: it fades in while a player comes near, stays at
// least a moment, fades out when the player walks away, and is drawn as an upright square that
// turns about the vertical axis to face the camera. Its owner embeds it, writes `enabled` and
// updates it once a frame.

#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xVec3.h"

#include <cstdint>

namespace World {
class ImmediatePrototypeEntity;
}

/// The icon's fade state.
enum eFadeState : int {
    eFadeState_Off = 0,
    eFadeState_In = 1,
    eFadeState_On = 2,
    eFadeState_Out = 3,
    eFadeState_Dying = 4, ///< fading out for good
    eFadeState_Dead = 5,
    eFadeState_Swap = 6,  ///< fading out before `newImmModel` takes over
    eFadeState_Total = 7,
};

class zInWorldIcon {
public:
    /// Off and enabled, fully faded, showing the picture registered under `nameHash` (none when
    /// nothing is), at `useThisPos` with side `useThisScale`; the radii are kept squared.
    void Setup(uint32_t nameHash, const xVec3* useThisPos, float useThisScale, float useThisOuterRadius, float useThisInnerRadius);
    /// The picture registered under `nameHash` takes over after a fade out; nothing changes when no
    /// picture goes by the name.
    void SwapIcon(uint32_t nameHash);
    /// Off again and enabled, fully faded.
    void Reset();
    /// Dead at once when off, else fades out for good.
    void Kill();
    /// The frame's fade by the players' distances, and the square drawn when the state shows it.
    void UpdateAndRender(float dt);

    eFadeState state = eFadeState_Off;
    World::ImmediatePrototypeEntity* immModel = nullptr;    ///< the picture, or null
    World::ImmediatePrototypeEntity* newImmModel = nullptr; ///< the picture a swap fades to
    uint32_t imageNameHash = 0; ///< the name of the picture last asked for, resolved or not
    xVec3 pos{};
    float iconScale = 0.0f;    ///< side of the square, world units
    float alphaT = 0.0f;       ///< opacity, 0 to 1
    float outerRadius2 = 0.0f; ///< the squared distances between which a player is in range
    float innerRadius2 = 0.0f;
    float minOnTime = 0.0f;    ///< seconds before a fully shown icon may fade out
    bool enabled = false;      ///< written by the owner every frame: the icon may show at all

private:
    /// Enabled and a visible player strictly between the radii.
    bool Wanted() const;
    void RenderIconInWorld() const;
    /// The `hud` trace line of a state change.
    void TraceChange(eFadeState before) const;
};

/// The corners of an upright square of side `scale` centred on `pos` that turns about the vertical
/// axis to face the camera: pos + w + v, pos − w + v, pos + w − v, pos − w − v, w the half width
/// across the camera's view and v the half height straight up.
void zInWorldIconCorners(const xVec3& pos, float scale, const xMat4x3& camera, xVec3 corners[4]);
/// The alpha byte of an opacity: 255 × `alphaT`, truncated.
uint32_t zInWorldIconAlphaByte(float alphaT);
