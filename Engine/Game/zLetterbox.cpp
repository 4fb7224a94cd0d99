/*
 * Starts and ends the movie of the bars and tells the HUD to hide or show with it. SceneSetup must
 * run first, since the other calls work through letterbox_ref, and moviePlaying decides whether
 * the bars count as in. A refused call to bring them in leaves the HUD alone too.
 */
#include "Engine/Game/zLetterbox.h"

#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zPlayerHud.h"
#include "Engine/Game/zScaleform.h"
#include "Engine/Game/zScene.h"
#include "Source/Engine/Scaleform/SFWrap.h"

zScaleform* zLetterbox::letterbox_ref = nullptr;

namespace {

// The bars may come in: there are bars, they are not in, and the game plays a single-player level.
zScaleform* BarsToBringIn() {
    zScaleform* bars = zLetterbox::letterbox_ref;
    if (!bars || gGameState != eGameState_Playing || zSceneIsMultiplayerLevel() || bars->moviePlaying) return nullptr;
    return bars;
}

zScaleform* BarsShown() {
    zScaleform* bars = zLetterbox::letterbox_ref;
    return bars && bars->moviePlaying ? bars : nullptr;
}

void LetterboxTellHud(unsigned int event) { zEntEventAllOfType(event, kHudBaseType); }

} // namespace

void zLetterbox::SceneSetup() {
    xBase* object = zSceneFindEntity("LetterBox_reference");
    // An object of that name but another type counts as no letterbox, since the cast itself checks
    // nothing.
    letterbox_ref = xBaseIsA(object, kScaleformTypeIndex) ? static_cast<zScaleform*>(object) : nullptr;
}

void zLetterbox::AnimateIn() {
    zScaleform* bars = BarsToBringIn();
    if (!bars) return;
    bars->Play();
    LetterboxTellHud(kEventHudInvisible);
}

void zLetterbox::AnimateInPop() {
    zScaleform* bars = BarsToBringIn();
    if (!bars) return;
    bars->Play();
    Scaleform::SFWrap_InvokeASFunc(bars, "_root.AnimateInPop", 0, nullptr);
    LetterboxTellHud(kEventHudInvisible);
}

// Unlike AnimateOutPop, this does not stop the movie, because the slide-out is played by the movie
// itself.
void zLetterbox::AnimateOut() {
    if (zScaleform* bars = BarsShown()) Scaleform::SFWrap_InvokeASFunc(bars, "_root.AnimateOut", 0, nullptr);
    LetterboxTellHud(kEventHudVisible);
}

void zLetterbox::AnimateOutPop() {
    if (zScaleform* bars = BarsShown()) bars->Stop();
    LetterboxTellHud(kEventHudVisible);
}
