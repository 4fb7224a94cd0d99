#pragma once
// The shrapnel widget of effect spawn points: the instance that throws a shrapnel definition's
// fragments from the widget's frame when the widget starts.

#include "Engine/Core/x/xMat.h"

#include <cstdint>

namespace Zozu {
struct ShrapnelAssetDef;
}

namespace FX {
struct zFXSpawn;
}

namespace FX::Shrapnel {

class SystemInstance {
public:
    /// The frame fragments are thrown from, and the driver's velocity (null when none) at `dPosScale`.
    struct xBaseTransform {
        xMat4x3 transform;
        const xVec3* dPos;
        float dPosScale;
    };

    /// Finds the definition of the id (it may be missing); identity frame, no velocity.
    explicit SystemInstance(unsigned long long inAssetID);

    /// Throws the definition's fragments with the spawn point as their owner.
    void Launch(zFXSpawn* owner);

    uint64_t mAssetID;
    const Zozu::ShrapnelAssetDef* mAsset;
    xBaseTransform mBaseTransform;
};

} // namespace FX::Shrapnel
