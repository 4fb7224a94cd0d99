// The curves of a rumble effect's strength over its time.
#include "Engine/Schema/Rumble.h"

#include <cmath>
#include <numbers>

namespace xRumble {

float effectAsset::GetIntensity(float currentTime, float duration) const {
    const float p1 = param1.Get();
    switch (type) {
    case kRumbleConstant: return 1.0f;
    case kRumblePulse: {
        const float period = p1 + param2.Get();
        // No period to repeat: the pulse never switches off.
        if (!(period > 0.0f)) return 1.0f;
        const float cycles = currentTime / period;
        const float whole = cycles > 0.0f ? std::trunc(cycles) : 0.0f;
        return currentTime - period * whole < p1 ? 1.0f : 0.0f;
    }
    case kRumbleOscillation: return 0.5f * (1.0f - std::cos(2.0f * std::numbers::pi_v<float> * p1 * currentTime));
    case kRumbleFadeOut: {
        // No fade length: full strength to the end, never 0/0.
        if (!(p1 > 0.0f)) return 1.0f;
        const float remaining = duration - currentTime;
        return remaining <= p1 ? remaining / p1 : 1.0f;
    }
    case kRumbleFadeIn:
        if (!(p1 > 0.0f)) return 1.0f;
        return currentTime < p1 ? currentTime / p1 : 1.0f;
    default: return 0.0f;
    }
}

} // namespace xRumble
