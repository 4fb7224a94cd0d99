#pragma once
// The scene's one rain: short textured streaks drawn over each active viewport, moving along the fall
// direction as that viewport's camera sees it, and one borrowed splash spawn point per viewport a few
// units in front of its camera. The amount of rain fades toward the target intensity; the look blends
// from the last control's to the new one's at the fade-in rate. Rain controls drive this state.

#include "Engine/Core/x/xColor.h"
#include "Engine/Core/x/xVec3.h"

#include <cstdint>

class xBase;
namespace FX {
struct zFXSpawn;
}
namespace Graphics {
class Texture;
}
namespace World {
class ImmediatePrototypeEntity;
}
namespace Zozu {
struct EventAny;
}

namespace Rain {

/// One look of the rain: world fall direction and the streaks' speed, life, length, half-width and colour.
struct Info {
    xVec3 mDir;
    float mSpeed;
    float mLifetime;
    float mLength;
    float mWidth;
    xColor mColor;
};

/// One streak: screen position (0..1 each), depth factor s (0..1, near and fast at 1) and age in seconds.
struct ScreenLine {
    float x, y, s, age;
};

namespace Local {

/// Viewports the rain serves, the size of the game's viewport table.
constexpr int kViewports = 4;
/// Streaks over all viewports; each of n viewports owns a block of kScreenLines / n.
constexpr uint32_t kScreenLines = 256;
/// Distance of the splash spawn point along the camera's at axis.
constexpr float kSplashDistance = 5.0f;

extern bool sEnabled;
extern float sCurrentAmount;
extern float sIntensity;
extern float sFadeInRate;
extern float sFadeOutRate;
extern float sTransitionAmount;
extern Info sInfo;
extern Info sTargetInfo;
extern uint32_t sNumScreenLines[kViewports];
extern ScreenLine sScreenLines[kScreenLines];
extern float sScreenDirection[kViewports][2];
extern Graphics::Texture* sRainTexture;
extern FX::zFXSpawn* sSpawnResource;
extern FX::zFXSpawn* sSpawnPt[kViewports];
extern World::ImmediatePrototypeEntity* sScreenImmProto;

/// Passes an event and its parameter on to the rain control.
void EventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* param);
/// Gives every held splash spawn point back to the pool and clears the slots.
void ReturnSplashes();
/// Stops the rain at once: off, no amount, no streaks.
void Kill();
/// Draws viewport v's streaks (its block starting at `first`) with the aspect factor a = 4h / 3w.
void DrawStreaks(int v, uint32_t first, float aspect);

} // namespace Local

/// Scene entry: rain off, no amount, no streaks, no resources; the screen prototype looked up.
void OnSceneEnter();
/// Scene exit: the splash spawn points given back, the resources let go.
void OnSceneExit();
/// Fades the amount and the look, places the splashes, moves and draws the streaks.
void OnSceneUpdate(float dt);

} // namespace Rain
