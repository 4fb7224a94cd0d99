#pragma once
// The ribbon widget of effect spawn points: the instance that borrows a pool ribbon for a ribbon
// entity and trails it behind the spawn point's frame while the widget runs.

#include "Engine/Core/x/xMat.h"

class xFXRibbon;
class zRibbon;

namespace FX::Ribbons {

class SystemInstance {
public:
    /// The emitter's frame, and the driver's velocity (null when none) taken at `dPosScale`.
    struct xBaseTransform {
        xMat4x3 transform;
        const xVec3* dPos;
        float dPosScale;
    };

    explicit SystemInstance(zRibbon* system);

    /// Borrows a ribbon if it has none (it may stay without), then adds a joint at the frame.
    void emit();
    /// Running: a fresh, fully opaque ribbon; stopped: the ribbon fades out.
    void SetRunning(bool run);
    /// Whether its ribbon holds at least one joint.
    bool IsRunning() const;
    /// Empties its ribbon and gives it back to the pool.
    void UnregisterSelf();
    xBaseTransform& GetBaseTransform() { return mBaseTransform; }

    zRibbon* mSystem;
    xFXRibbon* mRibbon;
    xVec3 mVelocity;
    xVec3 mOffset;
    xBaseTransform mBaseTransform;
};

} // namespace FX::Ribbons
