#pragma once
// A screen fade: a placed object that "Start Fade" runs from transparent to its colour, holds the
// colour and returns to transparent, telling itself "Fade Down Done" and "Fade Up Done" so that its
// links pass the ends on. A count of the fades running, global to every fade, tells the interface
// and the console rules that the screen is fading. The scene advances the fades while the game runs
// (or a cinematic plays) and draws them as a box over the whole screen every frame.

#include "Engine/Core/x/xColor.h"
#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Schema/ScreenFade.h"

#include <cstdint>

/// Type index of screen fades.
constexpr uint32_t kScreenFadeTypeIndex = 206;

constexpr unsigned int kEventStartFade = 0x8BA8870E;
constexpr unsigned int kEventFadeDownDone = 0xE3F74304;
constexpr unsigned int kEventFadeUpDone = 0xBDA54EFD;

namespace World {
class ImmediatePrototypeEntity;
}

class xScreenFade : public World::xOGEntity {
public:
    using asset_type = Zozu::ScreenFade;

    enum eScreenFadeState : int {
        eScreenFadeStateOff = 0,
        eScreenFadeStateFadeDown = 1,
        eScreenFadeStateWait = 2,
        eScreenFadeStateFadeUp = 3,
        eScreenFadeStateMax = 4,
    };

    /// The base from the record, off, no owner; a negative time in the record becomes 2 seconds there.
    void load(asset_type& record);
    /// One step of the running phase; nothing while off.
    void update(float dt);
    /// Jumps to the held colour at once (the fade counts as running); no event.
    void CompleteFadeDownNow();
    /// Jumps past the hold to the fade-up at once; no event.
    void CompleteFadeWaitNow();

    static void cb_dispatch(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);
    /// Every fade of the current scene, in list order.
    static void update_all(float dt);
    /// Draws every fade of the current scene, unless the game is paused without a cinematic or in
    /// the title mode.
    static void render_all();
    /// Finds the immediate model the fades draw with ("ScreenFade_Imm2sModelRef").
    static void SceneInit();
    /// One quad of the colour from (x0, y0) to (x1, y1) in screen space for this frame; nothing
    /// without the draw model or when the frame's memory has no room.
    static void DrawBox(float x0, float y0, float x1, float y1, xColor color, bool);

    asset_type* asset = nullptr;
    eScreenFadeState state = eScreenFadeStateOff;
    xColor current_color{0, 0, 0, 0};
    float time_passed = 0.0f; ///< seconds in the current phase
    xBase* owner = nullptr;   ///< who started the fade
    bool enableRenderingOnPause = false;

    static World::ImmediatePrototypeEntity* sFadeEntity;
};

namespace ScreenFade {
struct GlobalData {
    static int cnt_fadesInProgress; ///< screen fades running, never below 0
};
} // namespace ScreenFade

/// Some screen fade runs.
bool xScreenFade_FadeInProgress();
