/*
 * Builds a renderer texture over the image file held by a raw blob entity, and takes it down
 * again. Create checks the record, allocates both blocks, activates the image blob and joins its
 * owner list before handing the file bytes to the texture, then copies tiling and alpha scale from
 * the record. Deactivate takes the texture down first, so it is gone before the image blob is
 * released.
 */
#include "Source/Engine/World/TextureResourceEntity.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/RawBlobEntity.h"
#include "Source/Engine/World/ResourceRecords.h"

#include <new>

namespace World {

namespace {

RawBlobEntity* ImageOf(EntityHandleBase* image) { return static_cast<RawBlobEntity*>(image->entity); }
} // namespace

Entity* TextureResourceEntity::Create(EntityHandleBase* h, void* data) {
    const BlobSpan blob = BlobSpan::Of(h);
    if (!data || !blob.Holds(blob.Begin(), sizeof(TextureResourceAsset))) {
        return static_cast<Entity*>(RefuseCreate(h, "the blob is too short for its record"));
    }
    const auto* record = reinterpret_cast<const TextureResourceAsset*>(blob.Begin());
    void* block = AllocEntityBlock(h, sizeof(TextureResourceEntity), eMemMgrTag_TextureEnt);
    if (!block) return nullptr;
    // Both blocks are obtained before the dependency is activated, so a failed allocation leaves
    // no image reference to give back.
    void* container = AllocEntityBlock(h, sizeof(TextureContainer), eMemMgrTag_TextureEnt);
    EntityHandleBase* image = container ? ActivateDependency(h, record->imageBlobID, kRawBlobTid, "image blob") : nullptr;
    if (!image) {
        FreeEntityBlock(container);
        FreeEntityBlock(block);
        return nullptr;
    }
    auto* e = new (block) TextureResourceEntity;
    e->handle = h;
    e->typeID = kTextureTid;
    e->imageBlob = image;
    RawBlobEntity* raw = ImageOf(image);
    e->imageOwner.res = h;
    raw->AddOwner(&e->imageOwner);

    e->texMem = new (container) TextureContainer;
    Graphics::Texture& texture = e->texMem->texture;
    texture.Create(nullptr);
    texture.AttachForRendering();
    texture.AmendImageFromFileInMemory(raw->asset, raw->assetSize);
    // An unusable image does not fail the creation: the entity lives on with an empty texture and
    // still holds its blob, so Deactivate needs no special case.
    if (texture.numTextures == 0) {
        OSReport("entity 0x%016llX %s goes without its image 0x%016llX, which is no texture file: it draws untextured\n",
                 static_cast<unsigned long long>(h->blobUID), h->TypeName(), static_cast<unsigned long long>(record->imageBlobID));
    }
    texture.tileX = record->tileX;
    texture.tileY = record->tileY;
    texture.tileZ = record->tileZ;
    texture.alphaScale = record->alphaScale;
    return e;
}

void TextureResourceEntity::Deactivate() {
    texMem->texture.DetachFromRendering();
    // Placement new built the container, so its destructor runs by hand before the block is freed.
    texMem->~TextureContainer();
    FreeEntityBlock(texMem);
    texMem = nullptr;
    ImageOf(imageBlob)->RemoveOwner(&imageOwner);
    ReleaseDependency(imageBlob);
    DestroyEntity(this);
}

} // namespace World
