// The screen fade: a UI movie of the scene ("ScreenFade_reference") that animates to black and back,
// each way over one second, with the sound fading along.
#include "Engine/Game/zScaleform.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSoundModule.h"
#include "Source/Engine/Scaleform/SFWrap.h"

namespace {

constexpr float kFadeSeconds = 1.0f;

// The fade movie, when the scene names one and it is a UI movie object.
zScaleform* FindFadeMovie() {
    xBase* object = zSceneFindEntity("ScreenFade_reference");
    return xBaseIsA(object, kScaleformTypeIndex) ? static_cast<zScaleform*>(object) : nullptr;
}

void Animate(zScaleform* movie, const char* function) { Scaleform::SFWrap_InvokeASFunc(movie, function, 0, nullptr); }

void StartFadeIn() {
    if (sceneFade.movie) Animate(sceneFade.movie, "_root.AnimateOut");
    sceneFade.state = SceneFade::kFadingIn;
    GlobalGetSoundModule()->SetMasterFade(1.0f, true, false);
}

} // namespace

SceneFade sceneFade;

void zScreenFadeSetup() {
    sceneFade.movie = FindFadeMovie();
    sceneFade.fadeOutCB = nullptr;
    if (sceneFade.movie && !sceneFade.movie->moviePlaying) sceneFade.movie->Play();
    sceneFade.state = SceneFade::kIdle;
    sceneFade.timer = 0.0f;
    if (sceneFade.movie) StartFadeIn();
}

// Without a movie a screen left black (or going black) by a fade-out still comes back over its second,
// so that the next fade-out, a portal's, takes its own second instead of calling back at once.
void zSceneFadeIn() {
    if (sceneFade.state == SceneFade::kFadingIn) return;
    if (sceneFade.movie || sceneFade.state != SceneFade::kIdle) StartFadeIn();
}

// Without a movie the fade still runs its second, so its callback (a portal's switch) comes.
void zSceneFadeOut(void (*cb)(), bool isFadeOutSound) {
    if (sceneFade.state == SceneFade::kFadingOut) {
        if (cb) sceneFade.fadeOutCB = cb;
        return;
    }
    if (sceneFade.state == SceneFade::kBlack) {
        if (cb) cb();
        return;
    }
    if (sceneFade.movie) Animate(sceneFade.movie, "_root.AnimateIn");
    sceneFade.fadeOutCB = cb;
    sceneFade.timer = 0.0f;
    sceneFade.state = SceneFade::kFadingOut;
    if (isFadeOutSound) GlobalGetSoundModule()->SetMasterFade(1.0f, false, false);
}

void zSceneBlackAndResetRightAway() {
    // Without a movie there is nothing to animate; the rest still makes the next update reset.
    if (sceneFade.movie) Animate(sceneFade.movie, "_root.AnimateIn");
    sceneFade.fadeOutCB = &zSceneReset;
    sceneFade.timer = kFadeSeconds;
    sceneFade.state = SceneFade::kFadingOut;
    GlobalGetSoundModule()->SetMasterFade(-1.0f, false, false);
}

// A fade runs to its end even without a movie: a black-and-reset asked for in a scene without one
// still resets, and the game does not wait for a fade that never ends.
void zSceneFadeUpdate(float dt) {
    if (sceneFade.state == SceneFade::kFadingOut) {
        sceneFade.timer += dt;
        if (sceneFade.timer < kFadeSeconds) return;
        sceneFade.timer = 0.0f;
        sceneFade.state = SceneFade::kBlack;
        void (*cb)() = sceneFade.fadeOutCB;
        sceneFade.fadeOutCB = nullptr;
        if (cb) cb();
    } else if (sceneFade.state == SceneFade::kFadingIn) {
        sceneFade.timer += dt;
        if (sceneFade.timer < kFadeSeconds) return;
        sceneFade.timer = 0.0f;
        sceneFade.state = SceneFade::kIdle;
    }
}

bool zSceneIsNotFading() { return sceneFade.state == SceneFade::kIdle; }
