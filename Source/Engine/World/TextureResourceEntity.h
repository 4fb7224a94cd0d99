#pragma once
// The entity of a texture record: the renderer's texture, in a block of its own, over the console
// texture file of a raw blob that the entity holds for its whole life.

#include "Source/Engine/Graphics/Texture.h"
#include "Source/Engine/World/BlobEntity.h"
#include "Source/Engine/World/Entity.h"

namespace World {

class EntityHandleBase;

class TextureResourceEntity : public Entity {
public:
    /// The block that holds the renderer's texture.
    struct TextureContainer {
        Graphics::Texture texture;
    };
    /// The texture's place in its image blob's owner list.
    struct BlobOwner : BlobEntity::Owner {
        EntityHandleBase* res = nullptr; ///< the texture's own handle
    };

    /// The create callback. Refuses a record that does not fit its blob and an image id that names
    /// no loaded raw blob.
    static Entity* Create(EntityHandleBase* h, void* data);
    /// Detaches and frees the texture, gives the image blob back and frees the entity.
    void Deactivate() override;
    /// The texture; null only while the entity is being made or taken down.
    Graphics::Texture* GetTexture() const { return texMem ? &texMem->texture : nullptr; }

    TextureContainer* texMem = nullptr;
    EntityHandleBase* imageBlob = nullptr;
    BlobOwner imageOwner;
};

} // namespace World
