#pragma once
// The base of shader entities, and the parameter cargo that shaders and materials share: the
// texture entities their sampler parameters hold, and the writing of parameter values into a
// parameter block.

#include "Source/Engine/Graphics/Effect.h"
#include "Source/Engine/World/Entity.h"

#include <cstdint>

namespace Graphics {
class Shader;
}

namespace World {

class BlobSpan;
class EntityHandleBase;
class TextureResourceEntity;
struct MaterialParam;

class ShaderEntity : public Entity {
public:
    /// The texture entities of a parameter list's samplers, in parameter order.
    struct ParamCargo {
        /// Bytes a parameter's value takes in a parameter block: floats and integers 4 per element,
        /// booleans 1, a sampler one Graphics::Sampler; 0 for a type that is none of these.
        static uint32_t BlockBytes(const MaterialParam& param);
        /// Whether every parameter has a known type and its value lies inside the blob.
        static bool ValuesFit(const EntityHandleBase* owner, const BlobSpan& blob, const MaterialParam* params, int count);
        /// Whether the list of `count` parameters itself lies inside the blob, and then ValuesFit.
        static bool ListFits(const EntityHandleBase* owner, const BlobSpan& blob, const MaterialParam* params, int count, const char* what);
        /// Sampler parameters whose texture id is not 0 (their values must fit).
        static int CountTextures(const MaterialParam* params, int count);

        /// Activates the texture of every sampler parameter with an id other than 0, in order, into
        /// `textureEnts` (room for CountTextures). False, with what was taken given back, when one
        /// cannot be had.
        bool Activate(EntityHandleBase* owner, const MaterialParam* params, int count);
        /// Writes a parameter's value at `offset` of `data`: floats and integers element by
        /// element, booleans as bytes, a sampler as a Graphics::Sampler whose texture is that of the
        /// next texture entity (advancing `textureIndex`) when its id is not 0, null otherwise; a
        /// texture replaces the tiling bits of the context word by its own. The caller has checked
        /// that BlockBytes(param) fits `size` and the block.
        void LoadParam(void* data, int* textureIndex, const MaterialParam& param, int offset, int size) const;
        /// Writes parameter i where format i of `table` says, for the parameters the table has. A
        /// parameter whose value is larger than its format, or a format that runs past the table's
        /// block, is the effect's fault: it is left out rather than written past its place, its
        /// texture (if any) still counted so that the next sampler gets its own.
        void LoadParams(void* data, const MaterialParam* params, int count, const Graphics::Effect::ParamTable& table) const;
        /// Gives back the reference of every texture.
        void Release();

        int textureCount = 0;
        TextureResourceEntity** textureEnts = nullptr;
    };

    virtual Graphics::Shader* GetShader() = 0;
    /// Detaches the shader and gives back what it holds.
    virtual void Detach() = 0;
    /// Runs the destructor and frees the entity.
    virtual void Destroy() = 0;
    void Deactivate() override {
        Detach();
        Destroy();
    }

    EntityHandleBase* vertexCode = nullptr;
    EntityHandleBase* pixelCode = nullptr;
    EntityHandleBase* vertexDecl = nullptr;
};

} // namespace World
