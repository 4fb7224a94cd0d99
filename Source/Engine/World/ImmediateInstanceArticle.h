#pragma once
// The per-instance parameters of an immediate prototype: for each renderable (which draws the
// prototype's geometry of the same index) its own renderable parameter block and the textures it
// samples, all in one block with the article.

#include "Source/Engine/World/ImmediateInstanceAsset.h"
#include "Source/Engine/World/ShaderEntity.h"

namespace Graphics {
class Renderable;
}

namespace World {

class EntityHandleBase;
class ImmediatePrototypeEntity;

class ImmediateInstanceArticle {
public:
    struct CreateInfo {
        int memSize = 0;
        int memAlign = 1;
        ImmediatePrototypeEntity* protoEnt = nullptr;
        int allParamCargoBufferSize = 0;
        int allParamDataBufferSize = 0;
    };

    /// The article of an asset lying in `parent`'s blob, in one block of the main heap; null, with a
    /// report and nothing held, when its tables run past the blob, its prototype is not loaded or
    /// has fewer geometries than it has renderables, a texture is not loaded, or memory runs out.
    static ImmediateInstanceArticle* BufferCreate(EntityHandleBase* parent, const ImmediateInstanceAsset& asset);
    /// Gives back the textures and the prototype and frees the block; null does nothing.
    static void BufferDestroy(ImmediateInstanceArticle* article);

    /// Activates the prototype and sizes the article's memory, the asset's tables checked against
    /// `parent`'s blob (none without a parent). An asset naming no prototype needs none, and gives true.
    static bool GetCreateInfo(CreateInfo& info, const ImmediateInstanceAsset& asset, const EntityHandleBase* parent);
    /// Lays the article out in `mem` (info.memSize bytes aligned to info.memAlign) and loads every
    /// renderable's parameters. False, with the prototype and every texture given back, when a
    /// texture is not loaded.
    bool Create(void* mem, const CreateInfo& info, const ImmediateInstanceAsset& asset);
    /// Copies renderable `i`'s parameter block over the renderable's parameters.
    void ApplyToRenderable(Graphics::Renderable* renderable, int i) const;

    int rendCount = 0;
    int memSize = 0;
    ImmediatePrototypeEntity* protoEnt = nullptr;
    ShaderEntity::ParamCargo* paramCargos = nullptr;
    unsigned char** paramDatas = nullptr;
    int* paramSizes = nullptr;

private:
    /// Gives back every cargo's textures and the prototype.
    void Release();
};

} // namespace World
