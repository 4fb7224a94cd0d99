#pragma once
// Rumble, as the game frame, the game's scene steps and the players drive it. No pad motor runs
// yet: the manager keeps the effects it was given, in order, for whoever looks at them, and starts
// the camera shakes they carry.

#include <cstdint>

class zPlayerInput;

namespace xRumble {

/// A rumble effect's asset fields.
struct effectAsset {
    float time;      ///< seconds
    float intensity; ///< 0 to 1
    uint32_t id;
    uint32_t type;
    float param1;
    float shakeMagnitude;
    float shakeCycleMax;
    float shakeRotationalMagnitude;
};

/// An effect put together from its asset fields.
struct compositeEffect {
    effectAsset asset;
};

/// One effect handed to the manager.
struct AddedEffect {
    int viewportIndex;
    zPlayerInput* pad;
    const compositeEffect* effect;
};

/// Effects the manager keeps before it forgets the oldest.
constexpr uint32_t kKeptEffects = 32;

class Manager {
public:
    static Manager* Get();
    /// Back to no rumble, all emitters and kept effects forgotten.
    void Reset();
    /// Stops all rumble.
    void StopRumbling();
    /// One input's frame step at a position; `paused` holds the rumble.
    void Update(zPlayerInput* input, const float position[3], float dt, bool paused);
    /// Plays an effect on a pad for a viewport. An effect with a camera shake starts the shake of
    /// that viewport's camera for the effect's time, or ends it when the effect has no time.
    void Add(int viewportIndex, zPlayerInput* pad, const compositeEffect* effect);

    /// Effects added since the reset, and the last of them (`KeptCount` at most kKeptEffects).
    uint32_t AddedCount() const { return added_; }
    int KeptCount() const { return static_cast<int>(added_ < kKeptEffects ? added_ : kKeptEffects); }
    /// Kept effect i, 0 the oldest kept.
    const AddedEffect& Kept(int i) const;

private:
    void ShakeCamera(int viewportIndex, const effectAsset& effect);

    AddedEffect kept_[kKeptEffects] = {};
    uint32_t added_ = 0;
};

} // namespace xRumble
