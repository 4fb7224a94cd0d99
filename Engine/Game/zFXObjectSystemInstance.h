#pragma once
// An object system as one effect spawn point's widget plays it: where it stands, whether it runs
// and emits, its culling and its instance number.

#include "Engine/Core/x/xMat.h"

#include <cstdint>

namespace FX {
namespace Objects {

class zFXObjectSystem;

/// A culling distance and the priority it was merged with.
struct CullingData {
    float cullDistance;
    int32_t cullPriority;
};

/// The emitter's frame and the parent movement its live objects follow.
struct xBaseTransform {
    xMat4x3 transform;
    const xVec3* dPos; ///< the parent's movement this frame, or null
    float dPosScale;
};

struct SystemInstance {
    /// Distance that a negative culling distance stands for (doubled during a camera fly).
    static constexpr float kUnlimitedCullDistance = 10000000.0f;

    /// Removes every live object of this instance (their models destroyed); a no-op unregistered.
    void KillAll();
    void SetParentCulled(bool culled) { mIsParentCulled = culled; }
    /// Stops running once nothing emits and nothing lives; culls by distance; emits.
    void Update(float dt);
    /// Whether the instance is culled now (the cinematic exception is the caller's).
    bool IsCulled() const;

    zFXObjectSystem* mSystem;
    CullingData mUseCulling;
    xBaseTransform mBaseTransform;
    bool mIsRunning;
    bool mIsEmitting;
    bool mIsParentCulled;
    bool mIsRegistered;
    uint32_t mPoolIdx; ///< instance number 1 to 128; 0 = none
    float mEmitAccumulator;
};

} // namespace Objects
} // namespace FX
