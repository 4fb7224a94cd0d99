/*
 * Keeps one sorted table of the scene's widgets and walks it for set-up, update, drawing and exit.
 * zUIMgrInit fills and sorts it before any widget is set up or reset. zUIMgrUpdate first refreshes
 * the state that the widgets' input pass reads, such as lastFocus, afterTimer and the select
 * switch, and then updates the widgets. zUIMgrRender walks backwards, so the smallest depths are
 * drawn last. uiAnyActive lets idle frames skip the widget loop, so code that makes a widget need
 * updates again must set it.
 */
#include "Engine/Game/zUIMgr.h"

#include "Engine/Core/x/xScreenFade.h"
#include "Engine/Core/x/xST.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSceneLife.h"
#include "Engine/Game/zUI.h"
#include "Engine/Game/zUIInput.h"
#include "Engine/Game/zUIMgrPointer.h"
#include "Engine/Game/zUIMotion.h"
#include "Engine/Game/zUIText.h"
#include "Engine/Schema/UIWidget.h"
#include "Platform/Console/OS/OS.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace UIMgr {
unsigned int activeUIPads = 0xFFFFFFFFu;
int uiDisabledWhenPadMissing = 0;
bool returningToTitle = false;
bool alreadyPaused = false;
} // namespace UIMgr

zUI* uiElements[kUIMgrMaxElements] = {};
int uiElementCount = 0;
bool uiAnyActive = true;
bool uiHDREnabled = false;
bool screenLetterBoxActive = false;
float afterTimer = 0.0f;
bool zSystemUIShowing = false;
bool zPausedBeforeSystemUIShowing = false;
bool zSystemUIShowingChanged = false;

namespace {

// The widget kinds in the order their objects enter the table: text, image, model, box, user
// string, controller, UI movie.
constexpr uint32_t kGatherOrder[] = {192, 194, 195, 196, 193, 197, 198};
constexpr uint16_t kKoreanLanguage = 0x12;
constexpr uint8_t kKoreanGrey = 223;

// Drawing order: depth ascending, then sort key descending. A depth that is not a number goes
// last, so that a bad record cannot break the order the sort relies on.
bool DrawsBefore(const zUI* a, const zUI* b) {
    // Two NaN depths count as equal and go on to the sort key. Depths 1, 2 and 2 with keys 5, 3
    // and 9 sort as 1/5, 2/9, 2/3.
    const float za = a->current.position.data.z, zb = b->current.position.data.z;
    const bool aNaN = std::isnan(za), bNaN = std::isnan(zb);
    if (aNaN != bNaN) return bNaN;
    if (!aNaN && za != zb) return za < zb;
    return a->GetSortKey() > b->GetSortKey();
}

bool Gather(zScene* scene) {
    bool full = false;
    for (uint32_t type : kGatherOrder) {
        zSceneForEachOfType(scene, type, [&full](xBase* object) {
            // The callback has no way to stop the iteration, so full makes the remaining calls do
            // nothing and the report appear once.
            if (full) return;
            if (uiElementCount == kUIMgrMaxElements) {
                OSReport("zUIMgr: more than %d widgets in the scene; widget 0x%016llX and those after it are left out\n", kUIMgrMaxElements,
                         static_cast<unsigned long long>(object->id));
                full = true;
                return;
            }
            uiElements[uiElementCount++] = static_cast<zUI*>(object);
        });
        if (full) break;
    }
    return !full;
}

bool KoreanBlue(uint8_t r, uint8_t g, uint8_t b) { return (r == 95 || r == 97) && g == 197 && b == 255; }

// Korean text reads badly on the light blue of the menus' colour motions: they fade from grey.
void GreyKoreanColorMotions() {
    const uint16_t language = xSTGetLocalizationEnum();
    // 0x0412 keeps 0x12 in its low ten bits, so a language id with higher bits set matches as well
    // as the bare 0x12.
    if ((language & 0xFFFF) != kKoreanLanguage && (language & 0x3FF) != kKoreanLanguage) return;
    using Command = Zozu::UIMotionCommandAsset;
    unsigned int size = 0;
    for (int index = 0;; ++index) {
        auto* motion = static_cast<Zozu::UI_Motion*>(xSTFindAssetByType(kUIMotionTypeIndex, index, &size));
        if (!motion) break;
        if (size < sizeof(Zozu::UI_Motion)) continue;
        // The size check above keeps this subtraction from wrapping; room then caps cmdCount, so a
        // count larger than the asset holds cannot read past its end.
        const size_t room = (size - sizeof(Zozu::UI_Motion)) / sizeof(Command);
        auto* commands = reinterpret_cast<Command*>(motion + 1);
        for (size_t i = 0; i < std::min<size_t>(motion->cmdCount, room); ++i) {
            if (commands[i].type.Get() != Command::Color) continue;
            auto& color = *reinterpret_cast<Command::ColorData*>(commands[i].data);
            // The asset is changed in place. Grey 223 no longer matches, so running this again at
            // the next scene set-up changes nothing.
            if (KoreanBlue(color.startRed, color.startGreen, color.startBlue)) color.startRed = color.startGreen = color.startBlue = kKoreanGrey;
            if (KoreanBlue(color.endRed, color.endGreen, color.endBlue)) color.endRed = color.endGreen = color.endBlue = kKoreanGrey;
        }
    }
}

bool Drawn(const zUI* w) {
    if (!w->visible || w->current.color.a == 0) return false;
    if (globals.runningCinematic && !(w->baseFlags & zUI::kBaseDrawnInCinematics)) return false;
    return !const_cast<zUI*>(w)->IsForceHDR();
}

} // namespace

void zUIMgrInit(zScene*) {
    uiElementCount = 0;
    zUITextInitSystem();
    if (globals.sceneCur) Gather(globals.sceneCur);
    GreyKoreanColorMotions();
    std::sort(uiElements, uiElements + uiElementCount, DrawsBefore);
    for (int i = 0; i < uiElementCount; ++i) uiElements[i]->DoSetup();
    // A separate loop, so each reset runs with all widgets already set up.
    for (int i = 0; i < uiElementCount; ++i) uiElements[i]->DoReset();
    uiAnyActive = true;
    UIMgr::pauseEnabled = true;
}

void zUIMgrUpdate(float dt) {
    zUIMgrUpdatePointerTimers(dt);
    zSystemUIShowingChanged = false;
    if (globals.sceneCur && globals.sceneCur->sceneID == kSceneIdMenu) UIMgr::returningToTitle = false;
    if (!uiAnyActive) return;
    // Copied for all widgets before any of them updates; otherwise the table order would decide
    // whether a newly focused widget sees the current press.
    for (int i = 0; i < uiElementCount; ++i) uiElements[i]->lastFocus = uiElements[i]->focus;
    if (afterTimer != 0.0f) {
        afterTimer -= dt;
        // Other code compares the timer with exactly 0, so it must not stay negative: 0.01 left
        // minus a dt of 0.03 becomes 0, not -0.02.
        if (afterTimer <= 0.0f) afterTimer = 0.0f;
    }
    for (bool& allow : gAllowPortActivationThisFrame) allow = true;
    zUI::bAllowSelectInput = !globals.runningCinematic && !globals.runningCameraFly && !xScreenFade_FadeInProgress();
    uiAnyActive = false;
    for (int i = 0; i < uiElementCount; ++i) {
        zUI* w = uiElements[i];
        if (!(w->baseFlags & kBaseEnabled) || !(w->focus || w->visible || w->motion)) continue;
        w->DoUpdate(dt);
        uiAnyActive = true;
    }
}

void zUIMgrRender() {
    if (uiHDREnabled) return;
    for (int i = uiElementCount - 1; i >= 0; --i)
        if (Drawn(uiElements[i])) uiElements[i]->DoRender();
}

void zUIMgrExit() {
    for (int i = 0; i < uiElementCount; ++i) uiElements[i]->DoExit();
    uiElementCount = 0;
}

void zUIMgrEnableHDR(bool enable) { uiHDREnabled = enable; }
bool zUIMgrGetScreenLetterBox() { return screenLetterBoxActive; }
void zUIMgrSetScreenLetterBox(bool active) { screenLetterBoxActive = active; }
void zUIMgrSetActivePadMask(unsigned int mask) { UIMgr::activeUIPads = mask; }
unsigned int zUIMgrGetActivePadMask() { return UIMgr::activeUIPads; }
float zUIGetTimer() { return afterTimer; }
