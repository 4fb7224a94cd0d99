/*
 * Turns elapsed seconds into an eased weight.
 */
#include "Engine/Core/x/xCamTimeBias.h"

#include <algorithm>

void xCamTimeBias::Start(int) {
    time = 0.0f;
    bias = 0.0f;
}

void xCamTimeBias::Update(float dt) {
    time += dt;
    Ease();
}

void xCamTimeBias::Reverse() {
    // At 0.5 of 2 seconds, time becomes 1.5: weight 0.125 turns into 0.875.
    time = std::max(blendTime - time, 0.0f);
    Ease();
}

void xCamTimeBias::Ease() {
    const float t = std::min(time / blendTime, 1.0f);
    bias = t <= 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
}
