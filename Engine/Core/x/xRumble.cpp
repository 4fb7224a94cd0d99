// The rumble manager keeps the effects it is handed and starts the camera shake an effect carries;
// no pad motor runs them yet, so a frame step has nothing to do.
#include "Engine/Core/x/xRumble.h"

#include "Engine/Game/zCamera.h"
#include "Engine/Game/zViewport.h"

#include <cassert>

namespace xRumble {

Manager* Manager::Get() {
    static Manager manager;
    return &manager;
}

void Manager::Reset() { added_ = 0; }
void Manager::StopRumbling() {}
void Manager::Update(zPlayerInput*, const float*, float, bool) {}

void Manager::Add(int viewportIndex, zPlayerInput* pad, const compositeEffect* effect) {
    kept_[added_ % kKeptEffects] = {viewportIndex, pad, effect};
    ++added_;
    if (effect) ShakeCamera(viewportIndex, effect->asset);
}

void Manager::ShakeCamera(int viewportIndex, const effectAsset& effect) {
    if (effect.shakeMagnitude == 0.0f && effect.shakeRotationalMagnitude == 0.0f) return;
    zCam* cam = viewportIndex >= 0 && viewportIndex < kViewportCount ? zViewportGetCamera(viewportIndex) : nullptr;
    if (!cam) return;
    xCamShake& shake = cam->camGroup.shake;
    // An effect without a duration rumbles until stopped; its shake would have nothing to fade over.
    if (effect.time == 0.0f) shake.isActive = false;
    else shake.Start(effect.time, effect.shakeMagnitude, effect.shakeCycleMax, effect.shakeRotationalMagnitude, 0.0f, nullptr, nullptr, false);
}

const AddedEffect& Manager::Kept(int i) const {
    assert(i >= 0 && i < KeptCount());
    const uint32_t oldest = added_ < kKeptEffects ? 0 : added_ % kKeptEffects;
    return kept_[(oldest + static_cast<uint32_t>(i)) % kKeptEffects];
}

} // namespace xRumble
