#pragma once
// What every geometry entity (static and skinned) prepares for its builder from its record: the
// material, the raw blobs that hold its vertex streams and index lists, and its geometry and
// renderable parameter blocks with the textures they sample.

#include "Source/Engine/Graphics/Builder.h"
#include "Source/Engine/Memory/StackAllocator.h"
#include "Source/Engine/World/BlobEntity.h"
#include "Source/Engine/World/Entity.h"
#include "Source/Engine/World/ShaderEntity.h"
#include "Source/Engine/World/RenderRecords.h"

namespace World {

class MaterialEntity;

class GeometryEntity : public Entity {
public:
    /// A geometry's place among the owners of a raw blob it reads in place.
    struct BlobOwner : BlobEntity::Owner {
        EntityHandleBase* res = nullptr; ///< the geometry's own handle
    };
    struct BlobRef {
        EntityHandleBase* blob = nullptr;
        BlobOwner owner;
    };
    /// Bytes of a vertex stream record (its stride at +8) and of an index level record.
    static constexpr uint32_t kStreamBytes = 16, kLodBytes = 24;

    struct ParamCreateInfo {
        int bufferSize = 0;
        int textureCount = 0;
    };
    /// The sizes the reservation found, and the material it activated.
    struct BuilderInfo {
        int size = 0;
        MaterialEntity* materialEnt = nullptr;
        ParamCreateInfo geomParamCreateInfo;
        ParamCreateInfo rendParamCreateInfo;
    };
    struct BuilderData {
        int streamCount = 0;
        int indexLODCount = 0;
        MaterialEntity* materialEnt = nullptr;
        BlobRef* streamBlobs = nullptr;
        BlobRef* indexLODBlobs = nullptr;
        ShaderEntity::ParamCargo geomParamCargo;
        ShaderEntity::ParamCargo rendParamCargo;
        unsigned char* geomParamData = nullptr;
        unsigned char* rendParamData = nullptr;
        Graphics::PrimitiveType primType = Graphics::PRIM_Triangles;
        Graphics::ViewAttrib viewAttrib;
    };

    /// Checks the record's tables against its blob, activates the material and sizes the builder
    /// data. False, with a report and nothing held, when a table runs past the blob, the primitive
    /// is unknown or the material is not loaded.
    static bool ReserveBuilderData(BuilderInfo& info, const GeometryAsset& asset, const EntityHandleBase* handle);
    /// Lays the builder data out from `alloc` (info.size bytes), activates the stream and index
    /// blobs (becoming an owner of each) and the textures and loads both parameter blocks. False, with a report and everything
    /// given back (the material too), when a blob or texture is not loaded or a stream blob is
    /// shorter than its vertices.
    static bool CreateBuilderData(Memory::StackAllocator& alloc, BuilderData& data, const BuilderInfo& info, const GeometryAsset& asset,
                                  EntityHandleBase* handle);
    /// Gives back the textures, the stream and index blobs (no longer their owner) and the material.
    static void DeactivateBuilderData(BuilderData& data);
    /// The two level-of-detail distances of a record: the first level's, and the second's when
    /// there is one and it is not 0, else 1.0e19.
    static void LodDistances(const GeometryAsset& asset, float (&out)[2]);
    /// The common part of a builder made from the builder data.
    static Graphics::Builder::Common BuilderCommon(const BuilderData& data, const GeometryAsset& asset, const float (&lodDist)[2]);

    int memSize = 0;
    BuilderData builderData;
};

} // namespace World
