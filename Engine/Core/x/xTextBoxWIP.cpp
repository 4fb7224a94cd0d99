// The blinking work-in-progress notice: "TXT_WIP" at the lower right, fading in over half a second,
// held, fading out, and gone for a moment before the next blink.
#include "Engine/Core/x/xFont.h"
#include "Engine/Core/x/xTextAsset.h"
#include "Engine/Game/zGameLoop.h"

#include <cmath>

namespace {

constexpr float kBlinkSeconds = 1.55f;
constexpr float kShownSeconds = 1.5f;

/// The notice's opacity from 0 to 1 at t seconds into its blink.
float Fade(float t) {
    if (t < 0.5f) return 2.0f * t;
    if (t <= 1.0f) return 1.0f;
    return 3.0f - 2.0f * t;
}

xtextbox MakeBox() {
    xtextbox box;
    box.font.width = 0.03125f;
    box.font.height = 1.0f / 24.0f;
    box.flags = 1;
    box.bounds = basic_rect{0.0f, 0.875f, 0.953125f, 0.0625f};
    return box;
}

} // namespace

void PrintWIPText() {
    static const char* const wip = xTextFindString("TXT_WIP", nullptr);
    static float t = 0.0f;
    static xtextbox box = MakeBox();
    t += gRealTimeElapsed;
    if (!(t >= 0.0f)) t = 0.0f;
    if (t > kBlinkSeconds) t = std::fmod(t, kBlinkSeconds);
    if (t >= kShownSeconds) return;
    const auto alpha = static_cast<uint8_t>(128.0f * Fade(t));
    box.set_text(wip);
    box.font.color = xColor{255, 255, 255, alpha};
    box.font.shadowColor = xColor{0, 0, 0, alpha};
    box.font.shadowOffsetX = 2.0f;
    box.font.shadowOffsetY = 2.0f;
    box.temp_layout(true).render(box, false, 0, -1);
}
