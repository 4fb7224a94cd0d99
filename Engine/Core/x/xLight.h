#pragma once
// Dynamic lights: render point and spot lights driven by game rules. Placed lights (xLightEnt) and
// the 16 temporary lights that effect spawn points borrow share one record, xLightData: switched on
// and off with optional fades, given timed colour changes, carried by a followed object, blacked
// out by distance and animated by a light effect.
//
// One intensity rule holds on every path: the colour a light shows and keeps (`lightColor`, the
// node's colour, the transition's ends) is the record's colour times its intensity. Colours that
// come from a record (the asset colour, the colour-change event, a strobe's low colour) are
// multiplied by the intensity once as they enter the light; colours taken from the light itself (a
// flicker's or strobe's kept colour) already carry it and are not multiplied again.

#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xVec3.h"
#include "Source/Engine/Graphics/RenderTarget.h"

#include <cstdint>

class xBase;
class xLightEffectBase;

namespace Graphics {
class LightPointSpot;
}
namespace Zozu {
struct LightAsset;
}

/// xLightData flags.
constexpr uint32_t kLightLit = 0x1;         ///< the per-frame pass processes the light
constexpr uint32_t kLightInScene = 0x2;     ///< the node is in the primary scene
constexpr uint32_t kLightFar = 0x4;         ///< beyond its distance: black, effect and transition frozen
constexpr uint32_t kLightJustOn = 0x8;      ///< switched on since the last distance check
constexpr uint32_t kLightOnFlag = 0x10;     ///< logically on (what "Toggle" tests)
constexpr uint32_t kLightDeferred = 0x20;   ///< switching on only sets kLightOnFlag

/// Temporary lights the effect spawn points can borrow at once.
constexpr int kTempLightCount = 16;

/// A flicker's per-light state.
struct xLightEffectFlickerData {
    Graphics::ColorF initialColor; ///< the colour the flicker dims
    float time;                    ///< seconds to the next change
};

/// A strobe's per-light state.
struct xLightEffectStrobeData {
    Graphics::ColorF maxColor; ///< the high colour
    float time;
    uint8_t stage; ///< 0 at or towards the low colour, 1 at or towards the high colour
};

/// One light's state.
struct xLightData {
    uint32_t flags;
    const Zozu::LightAsset* tasset;
    Graphics::LightPointSpot* ngLight;
    xBase* attachedTo;
    xVec3 attachedOffset; ///< position in the followed object's frame
    Graphics::ColorF startColor;
    Graphics::ColorF endColor;
    float transTimeLeft;
    float totalTransTime;
    xLightEffectBase* lightEffect;
    bool lightEffectRunning;
    float lightEffectSpeed;
    union {
        xLightEffectFlickerData flickerData;
        xLightEffectStrobeData strobeData;
    };
    xVec3 lightPos;
    xVec3 lightDir;
    float lightRadius;
    Graphics::ColorF lightColor; ///< the colour the light returns to
    Graphics::ColorF nodeColor;  ///< the colour last put on the node
};

/// At scene set-up, before the placed lights: tables for the scene's lights and the 16 temporary ones.
void xLightSceneSetup();
/// At scene exit: every node out of the scene and destroyed, the tables gone.
void xLightSceneExit();
/// For each placed light already set up: its followed object and its effect (started with restart).
void xLightResolveLinks();
/// Borrows a temporary light made from the record; null when all 16 are in use, outside a scene, or
/// without a record. The position is not read: callers place the light with xLightSetPos.
xLightData* xLightCreateTempInternal(const Zozu::LightAsset* asset, const xVec3* pos);
/// Gives a temporary light back; anything else is ignored.
void xLightDestroyTempInternal(xLightData* light);
/// Switches the light on or off, fading over `fadeTime` seconds when it is not 0.
void xLightOn(xLightData* light, bool on, float fadeTime);
void xLightSetPos(xLightData* light, const xVec3& pos);
/// Puts the colour on the node and into `lightColor`.
void xLightSetColor(xLightData& light, const Graphics::ColorF& color);
/// Moves the light's colour to `color` over `seconds` (at once when not above 0).
void xLightMoveColor(xLightData& light, const Graphics::ColorF& color, float seconds);
/// The record's intensity; 1 for a light without record.
float xLightIntensity(const xLightData& light);
/// The per-frame pass over every lit light.
void xLightUpdateAll(float dt);
/// Enters a placed light's record in the scene's tables; its index, or -1 when there is no room.
int xLightEnterPlaced(xLightData* light);
/// Takes a placed light's record out of the scene's tables (its node out of the scene).
void xLightForgetPlaced(xLightData* light);
/// Makes or refreshes the node of table index `index` from the record, puts the node in the primary
/// scene; the spot direction the node took.
xVec3 xLightPrepareNode(xLightData& light, int index);
/// Switching by room visibility: on again when logically on; off keeping the logical on.
void xLightSetBSPVisible(xLightData* light, bool visible);
/// The light effect object of that id, or null for none or an object of another kind.
xLightEffectBase* xLightEffectOf(uint64_t id);
