#pragma once
// The engine's render records: shader code, generic shaders, geometry (static, skinned, immediate),
// effects, materials, skeletons and collision meshes. Several are a header followed by tables that no
// stored offset points to; the header's counts give their places.

#include "Source/Engine/World/MaterialParam.h"

/// One entry of a parameter format table: the parameter's name and shape.
struct MaterialParamFormat {
    Pointer32<char> id;
    uint8_t type;
    uint8_t rows;
    uint8_t cols;
    uint8_t count;
    BE<uint16_t> size;
    BE<uint16_t> offset;

    /// Relocates `id`.
    static bool Fix(World::Fixup& fixup, uint32_t at);
};
static_assert(sizeof(MaterialParamFormat) == 12 && offsetof(MaterialParamFormat, type) == 4 && offsetof(MaterialParamFormat, size) == 8 &&
              offsetof(MaterialParamFormat, offset) == 10);

struct MaterialParamFormatTableAsset {
    Pointer32<MaterialParamFormat> entries;
    uint8_t count;
    uint8_t pad;
    BE<uint16_t> dataSize;

    /// Relocates `entries`, then the `id` of each of the `count` formats.
    static bool Fix(World::Fixup& fixup, uint32_t at);
};
static_assert(sizeof(MaterialParamFormatTableAsset) == 8 && offsetof(MaterialParamFormatTableAsset, count) == 4 &&
              offsetof(MaterialParamFormatTableAsset, dataSize) == 6);

/// A list of render state operations; each operation holds its own length in bytes at its offset 2.
struct StateOpTableAsset {
    Pointer32<unsigned char> states;
    BE<int32_t> stateSize; ///< bytes of the list
};
static_assert(sizeof(StateOpTableAsset) == 8 && offsetof(StateOpTableAsset, stateSize) == 4);

namespace World {

/// The fix of the render records that hold no stored offsets (vertex declarations, textures, render
/// modes, model and immediate prototypes).
inline bool FixNoOffsets(World::Fixup&, uint32_t) { return true; }

/// Compiled shader code; its one stored offset is the word at +4.
struct ShaderCodeBlobAsset {
    uint8_t header[4];
    Pointer32<unsigned char> code;

    static bool Fix(World::Fixup& fixup, uint32_t at);
};
static_assert(sizeof(ShaderCodeBlobAsset) == 8 && offsetof(ShaderCodeBlobAsset, code) == 4);

/// A shader: its code, its state operation lists and its parameter formats. The shader's default
/// parameter values, `shaderParamFormats.count` `MaterialParam` records, follow the record at +72.
struct GenericShaderAsset {
    World::uid vertexCodeID;
    World::uid pixelCodeID;
    World::uid vertexDeclID;
    StateOpTableAsset shaderOps;
    StateOpTableAsset materialOps;
    StateOpTableAsset geomOps;
    StateOpTableAsset rendOps;
    MaterialParamFormatTableAsset shaderParamFormats;
    BE<int32_t> featureFlags;
    BE<uint32_t> flags;

    static bool Fix(World::Fixup& fixup, uint32_t at);
};
static_assert(sizeof(GenericShaderAsset) == 72 && offsetof(GenericShaderAsset, shaderOps) == 24 &&
              offsetof(GenericShaderAsset, materialOps) == 32 && offsetof(GenericShaderAsset, geomOps) == 40 &&
              offsetof(GenericShaderAsset, rendOps) == 48 && offsetof(GenericShaderAsset, shaderParamFormats) == 56 &&
              offsetof(GenericShaderAsset, featureFlags) == 64 && offsetof(GenericShaderAsset, flags) == 68);

/// The base of static and skinned geometry.
struct GeometryAsset {
    BE<float> boundSphere[4];
    BE<float> boundAABB[6];
    World::uid materialID;
    uint8_t viewAttrib;
    uint8_t flags;
    uint8_t pad[2];
    BE<uint16_t> vertexCount;
    uint8_t prim;
    uint8_t geomParamCount;
    uint8_t rendParamCount;
    uint8_t streamCount;
    BE<uint16_t> streamMapBufferCount;
    Pointer32<MaterialParam> geomParams;
    Pointer32<MaterialParam> rendParams;
    Pointer32<unsigned char> streams; ///< `streamCount` vertex streams of 16 bytes
    Pointer32<unsigned char> streamMapBuffer;
    BE<uint32_t> sectorLight;
    Pointer32<unsigned char> collKDTree; ///< the collision k-d tree's header, or 0
    BE<uint16_t> lodCount;
    BE<uint16_t> batchCount;
    Pointer32<unsigned char> lods;    ///< `lodCount` index levels of 24 bytes
    Pointer32<unsigned char> batches; ///< `batchCount` batches of 16 bytes, or 0

    static bool Fix(World::Fixup& fixup, uint32_t at);
};
static_assert(sizeof(GeometryAsset) == 96 && offsetof(GeometryAsset, boundAABB) == 16 && offsetof(GeometryAsset, materialID) == 40 &&
              offsetof(GeometryAsset, viewAttrib) == 48 && offsetof(GeometryAsset, vertexCount) == 52 && offsetof(GeometryAsset, prim) == 54 &&
              offsetof(GeometryAsset, geomParamCount) == 55 && offsetof(GeometryAsset, rendParamCount) == 56 &&
              offsetof(GeometryAsset, streamCount) == 57 && offsetof(GeometryAsset, streamMapBufferCount) == 58 &&
              offsetof(GeometryAsset, geomParams) == 60 && offsetof(GeometryAsset, rendParams) == 64 && offsetof(GeometryAsset, streams) == 68 &&
              offsetof(GeometryAsset, streamMapBuffer) == 72 && offsetof(GeometryAsset, sectorLight) == 76 &&
              offsetof(GeometryAsset, collKDTree) == 80 && offsetof(GeometryAsset, lodCount) == 84 && offsetof(GeometryAsset, batchCount) == 86 &&
              offsetof(GeometryAsset, lods) == 88 && offsetof(GeometryAsset, batches) == 92);

/// Static geometry adds nothing to its base.
using StaticGeometryAsset = GeometryAsset;

struct SkinGeometryAsset {
    struct WiiSkinPalette {
        uint8_t header[4];
        Pointer32<unsigned char> matList;

        static bool Fix(World::Fixup& fixup, uint32_t at);
    };
    struct MorphData {
        uint8_t header[4];
        Pointer32<unsigned char> runList;
        Pointer32<unsigned char> data;
        uint8_t tail[4];

        static bool Fix(World::Fixup& fixup, uint32_t at);
    };

    GeometryAsset geometry;
    uint8_t skinFlags;
    uint8_t jointCount;
    uint8_t influenceSectionCount;
    uint8_t staticStreamCount;
    Pointer32<unsigned char> influenceSections; ///< `influenceSectionCount` skin sections of 4 bytes
    Pointer32<unsigned char> staticStreamMap;
    Pointer32<unsigned char> skinBufferMap;
    Pointer32<unsigned char> animBoundBoneIndexData;
    Pointer32<unsigned char> animBoundSphereData;
    int8_t dynStreamMap[4];
    int8_t dynConfig;
    uint8_t animBoundDataCount;
    BE<uint16_t> wiiPaletteCount;
    Pointer32<WiiSkinPalette> wiiPaletteList;
    BE<uint32_t> morphCount;
    Pointer32<MorphData> morphList;
    uint8_t pad[4];

    static bool Fix(World::Fixup& fixup, uint32_t at);
};
static_assert(sizeof(SkinGeometryAsset::WiiSkinPalette) == 8 && offsetof(SkinGeometryAsset::WiiSkinPalette, matList) == 4);
static_assert(sizeof(SkinGeometryAsset::MorphData) == 16 && offsetof(SkinGeometryAsset::MorphData, runList) == 4 &&
              offsetof(SkinGeometryAsset::MorphData, data) == 8);
static_assert(sizeof(SkinGeometryAsset) == 144 && offsetof(SkinGeometryAsset, skinFlags) == 96 &&
              offsetof(SkinGeometryAsset, staticStreamCount) == 99 && offsetof(SkinGeometryAsset, influenceSections) == 100 &&
              offsetof(SkinGeometryAsset, staticStreamMap) == 104 && offsetof(SkinGeometryAsset, skinBufferMap) == 108 &&
              offsetof(SkinGeometryAsset, animBoundBoneIndexData) == 112 && offsetof(SkinGeometryAsset, animBoundSphereData) == 116 &&
              offsetof(SkinGeometryAsset, dynStreamMap) == 120 && offsetof(SkinGeometryAsset, dynConfig) == 124 &&
              offsetof(SkinGeometryAsset, animBoundDataCount) == 125 && offsetof(SkinGeometryAsset, wiiPaletteCount) == 126 &&
              offsetof(SkinGeometryAsset, wiiPaletteList) == 128 && offsetof(SkinGeometryAsset, morphCount) == 132 &&
              offsetof(SkinGeometryAsset, morphList) == 136);

struct ImmediateGeometryAsset {
    World::uid materialID;
    uint8_t geomParamCount;
    uint8_t rendParamCount;
    BE<uint16_t> streamMapBufferCount;
    BE<uint32_t> vertexDeclHash;
    BE<uint32_t> pad2;
    Pointer32<MaterialParam> geomParams;
    Pointer32<MaterialParam> rendParams;
    Pointer32<unsigned char> streamMapBuffer;

    static bool Fix(World::Fixup& fixup, uint32_t at);
};
static_assert(sizeof(ImmediateGeometryAsset) == 32 && offsetof(ImmediateGeometryAsset, geomParamCount) == 8 &&
              offsetof(ImmediateGeometryAsset, streamMapBufferCount) == 10 && offsetof(ImmediateGeometryAsset, vertexDeclHash) == 12 &&
              offsetof(ImmediateGeometryAsset, geomParams) == 20 && offsetof(ImmediateGeometryAsset, rendParams) == 24 &&
              offsetof(ImmediateGeometryAsset, streamMapBuffer) == 28);

/// An effect: parameter formats and counts. Behind the header, at its first 8-aligned address, lie
/// `shaderCount` shader entries and then `techCount` techniques; the level-of-detail, feature and
/// pass tables follow.
struct EffectAsset {
    /// One shader of the effect; its words at +16, +20 and +24 are stored offsets.
    struct ShaderEntry {
        uint8_t header[16];
        Pointer32<unsigned char> data[3];
        uint8_t tail[4];

        static bool Fix(World::Fixup& fixup, uint32_t at);
    };
    struct Technique {
        Pointer32<char> name;
        uint8_t stages[4];
        uint8_t lodMax;
        uint8_t renderStageFlags;
        uint8_t pad[2];

        static bool Fix(World::Fixup& fixup, uint32_t at);
    };

    MaterialParamFormatTableAsset paramFormats[3];
    uint8_t techCount;
    uint8_t lodCount;
    BE<uint16_t> featureCount;
    BE<uint16_t> passCount;
    BE<uint16_t> shaderCount;
    BE<uint16_t> effectFlags;
    uint8_t pad[2];

    static bool Fix(World::Fixup& fixup, uint32_t at);
};
static_assert(sizeof(EffectAsset::ShaderEntry) == 32 && offsetof(EffectAsset::ShaderEntry, data) == 16);
static_assert(sizeof(EffectAsset::Technique) == 12 && offsetof(EffectAsset::Technique, stages) == 4 &&
              offsetof(EffectAsset::Technique, lodMax) == 8 && offsetof(EffectAsset::Technique, renderStageFlags) == 9);
static_assert(sizeof(EffectAsset) == 36 && offsetof(EffectAsset, techCount) == 24 && offsetof(EffectAsset, lodCount) == 25 &&
              offsetof(EffectAsset, featureCount) == 26 && offsetof(EffectAsset, passCount) == 28 && offsetof(EffectAsset, shaderCount) == 30 &&
              offsetof(EffectAsset, effectFlags) == 32);

/// A material; its `materialParamCount` `MaterialParam` records follow at +24.
struct MaterialAsset {
    World::uid effectID;
    World::uid renderModeID;
    BE<float> depthBias;
    uint8_t materialParamCount;
    uint8_t pad;
    BE<uint16_t> materialFlags;

    static bool Fix(World::Fixup& fixup, uint32_t at);
};
static_assert(sizeof(MaterialAsset) == 24 && offsetof(MaterialAsset, depthBias) == 16 && offsetof(MaterialAsset, materialParamCount) == 20 &&
              offsetof(MaterialAsset, materialFlags) == 22);

/// A skeleton: behind the header lie two tables of 4-byte entries (`evalCount` and `groupCount` of
/// them), then `skinCount` skin clusters.
struct SkeletonBlobAsset {
    struct SkinCluster {
        Pointer32<unsigned char> parentIndices;
        Pointer32<unsigned char> sections; ///< `sectionCount` skin sections of 4 bytes
        Pointer32<unsigned char> invBindMat;
        Pointer32<unsigned char> descaleInvBindMat;
        Pointer32<unsigned char> geomIndices;
        Pointer32<unsigned char> wiiVBoneList;
        BE<uint16_t> geomCount;
        uint8_t sectionCount;
        uint8_t jointCount;
        BE<uint16_t> jointStart;
        BE<uint16_t> wiiVBoneCount;

        static bool Fix(World::Fixup& fixup, uint32_t at);
    };

    uint8_t evalCount;
    uint8_t groupCount;
    uint8_t skinCount;
    uint8_t pad;
    BE<uint16_t> skinJointTotal;
    BE<uint16_t> totalTransformCount;
    BE<uint32_t> morphWeightTotal;

    static bool Fix(World::Fixup& fixup, uint32_t at);
};
static_assert(sizeof(SkeletonBlobAsset::SkinCluster) == 32 && offsetof(SkeletonBlobAsset::SkinCluster, wiiVBoneList) == 20 &&
              offsetof(SkeletonBlobAsset::SkinCluster, geomCount) == 24 && offsetof(SkeletonBlobAsset::SkinCluster, sectionCount) == 26 &&
              offsetof(SkeletonBlobAsset::SkinCluster, jointStart) == 28 && offsetof(SkeletonBlobAsset::SkinCluster, wiiVBoneCount) == 30);
static_assert(sizeof(SkeletonBlobAsset) == 12 && offsetof(SkeletonBlobAsset, skinCount) == 2 &&
              offsetof(SkeletonBlobAsset, skinJointTotal) == 4 && offsetof(SkeletonBlobAsset, morphWeightTotal) == 8);

/// A collision mesh: its bounds and the surfaces of its triangles. Its one stored offset is the word
/// at +36; the triangle infos follow the record.
struct CollisionMeshBlobAsset {
    /// The surface and the direction (three 2.14 fixed-point numbers) of one triangle.
    struct TriangleInfo {
        BE<int16_t> surfaceID;
        BE<int16_t> vDirection[3];
    };

    uint8_t unread[8];
    BE<float> aabbCenter[3];
    BE<float> aabbExtents[3];
    BE<uint32_t> surfaceCount;
    Pointer32<World::uid> surfaceIDs; ///< `surfaceCount` ids of surface assets

    static bool Fix(World::Fixup& fixup, uint32_t at);
};
static_assert(sizeof(CollisionMeshBlobAsset::TriangleInfo) == 8);
static_assert(sizeof(CollisionMeshBlobAsset) == 40 && offsetof(CollisionMeshBlobAsset, aabbCenter) == 8 &&
              offsetof(CollisionMeshBlobAsset, aabbExtents) == 20 && offsetof(CollisionMeshBlobAsset, surfaceCount) == 32 &&
              offsetof(CollisionMeshBlobAsset, surfaceIDs) == 36);

} // namespace World
