#pragma once
// A model placed in the level without game logic: one model instance article, shown in the primary
// scene, whose render customizers run every frame. Clip and global-effect entities only keep their
// records for the code that reads them.

#include "Source/Engine/Math/Matrix.h"
#include "Source/Engine/World/ModelInstanceArticle.h"

namespace Graphics {
class Scene;
}

namespace World {

/// The layout of the game's Basic3D record as the engine reads it.
struct Basic3DAsset {
    uint8_t translator[32];
    BE<float> transform[12];
    ModelInstanceAsset model;
    BE<uint32_t> hackVisible;
    uint8_t pad[12];
};
static_assert(sizeof(Basic3DAsset) == 160 && offsetof(Basic3DAsset, transform) == 32 && offsetof(Basic3DAsset, model) == 80 &&
              offsetof(Basic3DAsset, hackVisible) == 144);

class Basic3DEntity : public Entity {
public:
    /// The create callback of type Basic3D; null, with a report, when its model cannot be made.
    static Entity* Create(EntityHandleBase* handle, void* blobData);
    void Deactivate() override;
    bool PollActivate() override { return true; }
    void UpdateRender() override;

    Graphics::Scene* scene = nullptr;
    Math::Matrix43 startMat;
    Math::Vector hackScale;
    int memSize = 0;
    uint32_t movingColor = 0;
    bool hackVisible = false;
    ModelInstanceArticle modelArt;
};

/// Keeps its record: a clip for the cinematics, the global effects' models for the renderer.
class RecordEntity : public Entity {
public:
    static Entity* Create(EntityHandleBase* handle, void* blobData);
    void Deactivate() override;
    const void* mAsset = nullptr;
};

} // namespace World
