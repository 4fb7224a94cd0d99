#pragma once
// What effects attach to: an object's model, matrix, movement this frame, sound position and surface.

#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xOGEntity.h"

struct SurfaceGamePlay;

namespace World {
class xOGModel;
}

class xEffectAttachIntf : public World::xOGEntity {
public:
    virtual World::xOGModel* GetAttachModel() = 0;
    virtual const xMat4x3* GetAttachMat() = 0;
    virtual const xVec3* GetAttachDPos() = 0;
    virtual const xVec3* GetSoundPosition() const = 0;
    virtual const SurfaceGamePlay* GetSurface() const = 0;
};
