#pragma once
// Entities the game makes at run time on behalf of another object: what their effect holder asks
// of them. Their one kind, the runtime laser, is known only by what its neighbours say of it: no
// object of the game makes one.

#include "Engine/Core/x/xMat.h"

class xBase;
class zRuntimeEntityFX;

namespace Zozu {
struct RuntimeEntityAsset;
}

/// What a runtime entity is made from: its asset and the object it exists for.
struct zRuntimeEntityCreateInfo {
    const Zozu::RuntimeEntityAsset* reAsset = nullptr;
    xBase* owner = nullptr;
};

class zRuntimeEntity {
public:
    virtual ~zRuntimeEntity() = default;
    /// The entity's velocity, or null when it has none.
    virtual xVec3* GetDPos() { return nullptr; }
    /// Fills in the entity's current world matrix.
    virtual void GetCurMatrix(xMat4x3* outMat) = 0;
    /// The entity's current world matrix, or null.
    virtual xMat4x3* GetCurMatrixPtr() = 0;

    xBase* owner = nullptr;          ///< the game object on whose behalf the entity exists
    zRuntimeEntityFX* FX = nullptr;  ///< the effect holder the entity embeds
};
