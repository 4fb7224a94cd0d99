#pragma once
// The render part of a projectile: its model instance, its current and previous transforms and
// its bound radius.

#include "Engine/Core/x/xMat.h"

#include <cstdint>

class xEnt;
class zProjectile;
namespace World {
struct ModelInstanceAsset;
class xOGModel;
class EntityHandleBase;
} // namespace World

class zProjectileEntity {
public:
    /// Bound radius of a model without a collision mesh.
    static constexpr float kDefaultBoundRadius = 0.25f;

    /// Keeps the asset, makes and shows its model instance (none, with a message, when no heap has
    /// room) and takes the bound radius from its prototype's collision mesh.
    void LoadModel(const World::ModelInstanceAsset* asset, const World::EntityHandleBase* owner);
    /// Hidden for good: the model leaves the scene.
    void Hide();
    void SetMatAndSavePrev(const xMat4x3* m);
    /// Brings the model instance to `matrix` (the argument is not read).
    void Render(bool unused);
    /// Releases the model instance.
    void ReleaseModel();

    xMat4x3 matrix{};
    xMat4x3 prevMatrix{};
    const World::ModelInstanceAsset* modelInstanceAsset = nullptr;
    World::xOGModel* modelRenderData = nullptr;
    zProjectile* ownerProjectile = nullptr;
    float boundRadius = kDefaultBoundRadius;
    xEnt* attachedEnt = nullptr;
    int32_t attachedEntBone = -1;
    bool visible = false;
};
