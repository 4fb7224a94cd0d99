#pragma once
// The pack-description text of a mesh's blobs: the geometry record (static, or skinned on the
// processor), one raw blob per vertex stream and a raw blob holding the display list that draws it.
// tools/MeshDescription.h reads the description these are made from and checks it first.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace MeshTool {

/// A primitive's name in descriptions and its display-list command; its place in the table is the
/// number the geometry record keeps.
struct MeshPrimitive {
    const char* name;
    uint8_t command;
};
inline constexpr MeshPrimitive kMeshPrimitives[] = {{"points", 0xB8},    {"lines", 0xA8},         {"linestrip", 0xB0},
                                                    {"triangles", 0x90}, {"trianglestrip", 0x98}, {"trianglefan", 0xA0}};
inline constexpr int kMeshTriangles = 3, kMeshTriangleStrip = 4;

/// The vertex streams, in the order their blobs take ids after the geometry's.
enum MeshStream { kMeshPosition, kMeshNormal, kMeshColour, kMeshUV, kMeshStreamKinds };

/// Positions of a skinned mesh are held in 16 bits with this many fraction bits.
inline constexpr int kSkinFractionBits = 8;

/// A checked mesh: every index names a vertex and makes whole primitives, every stream but the
/// positions is empty or has a value per vertex; a skinned mesh has an even number of vertices, each
/// with its joint, and positions that fit its 16 bits.
struct MeshData {
    uint64_t geometry = 0, material = 0;
    int primitive = kMeshTriangles;
    int space = 0;      ///< the spaces the geometry is drawn in (its view attribute byte)
    int skinJoints = 0; ///< the skinned mesh's joint count; 0 for a static geometry
    std::array<std::vector<double>, kMeshStreamKinds> streams;
    std::vector<long> joints; ///< per vertex, the joint a skinned mesh's vertex follows
    std::vector<long> indices;
};

/// The mesh's blobs as pack-description text; `primitives` is what its indices draw.
std::string WriteMeshBlobs(const MeshData& m, long primitives);

} // namespace MeshTool
