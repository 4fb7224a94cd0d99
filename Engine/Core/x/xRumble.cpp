// The rumble manager keeps the effects it is handed; no pad motor runs them yet, so a frame step has
// nothing to do.
#include "Engine/Core/x/xRumble.h"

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
}

const AddedEffect& Manager::Kept(int i) const {
    assert(i >= 0 && i < KeptCount());
    const uint32_t oldest = added_ < kKeptEffects ? 0 : added_ % kKeptEffects;
    return kept_[(oldest + static_cast<uint32_t>(i)) % kKeptEffects];
}

} // namespace xRumble
