#pragma once
// The readable description of a mesh that vyrn-tool turns into the blobs of a static or a skinned
// geometry: the geometry record, one raw blob per vertex stream and a raw blob holding the display
// list that draws it. What it writes is pack-description text, to be put in a parcel of a pack
// description.
//
// Mesh description, one instruction per line, '#' starts a comment:
//   geometry UID                   the geometry's id; its streams and display list take the ids
//                                  after it, in the order position, normal, colour, UV, list
//   material UID                   the material it is drawn with
//   space BITS                     the spaces it is drawn in, 0 to 255 (1: the world's camera
//                                  space); default 0
//   primitive NAME                 points, lines, linestrip, triangles (default), trianglestrip or
//                                  trianglefan
//   position X Y Z                 one vertex; every vertex has a position
//   normal X Y Z                   a normal, colour or UV of the vertex of the same number: none of
//   colour R G B A                 a kind, or one for every vertex (colours 0 to 255)
//   uv U V
//   index I...                     the vertices drawn, in order; every index names a vertex
//   box X0 Y0 Z0 X1 Y1 Z1 R G B A  a closed box between two opposite corners in one colour: four
//                                  vertices a face, each with the face's normal, and two triangles a
//                                  face wound as the ground's triangles are seen from above (their
//                                  corners turn counter-clockwise seen from outside); the mesh's
//                                  primitive is triangles
//   skin JOINTS                    a skinned geometry for a skeleton cluster of JOINTS joints (1 to
//                                  255): its positions are skinned on the processor, each vertex
//                                  following one joint, and held in 16 bits with 8 fraction bits
//                                  (-128 to 127.99); it has an even number of vertices
//   joint J                        the joint the vertices and boxes after it follow (default 0)
//
// A skinned geometry's position stream is its skinning input (16 bytes a pair of vertices: x, y
// and z of both, their joints, two zero bytes), drawn into vertex buffer 0; its other streams are
// drawn as they are from buffers 1 on. It has one bound sphere for each joint its vertices follow,
// around that joint's vertices as described (the rest pose).

#include <string>

namespace MeshTool {

/// Turns a mesh description into pack-description text; false with "NAME:LINE: message" (or
/// "NAME: message" for the whole mesh) in `error`.
bool BuildMeshBlobs(const std::string& text, const std::string& name, std::string& blobs, std::string& error);

} // namespace MeshTool
