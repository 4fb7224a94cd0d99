#pragma once
// The readable description of a mesh that vyrn-tool turns into the blobs of a static geometry: the
// geometry record, one raw blob per vertex stream and a raw blob holding the display list that
// draws it. What it writes is pack-description text, to be put in a parcel of a pack description.
//
// Mesh description, one instruction per line, '#' starts a comment:
//   geometry UID                   the static geometry's id; its streams and display list take the
//                                  ids after it, in the order position, normal, colour, UV, list
//   material UID                   the material it is drawn with
//   primitive NAME                 points, lines, linestrip, triangles (default), trianglestrip or
//                                  trianglefan
//   position X Y Z                 one vertex; every vertex has a position
//   normal X Y Z                   a normal, colour or UV of the vertex of the same number: none of
//   colour R G B A                 a kind, or one for every vertex (colours 0 to 255)
//   uv U V
//   index I...                     the vertices drawn, in order; every index names a vertex

#include <string>

namespace MeshTool {

/// Turns a mesh description into pack-description text; false with "NAME:LINE: message" (or
/// "NAME: message" for the whole mesh) in `error`.
bool BuildMeshBlobs(const std::string& text, const std::string& name, std::string& blobs, std::string& error);

} // namespace MeshTool
