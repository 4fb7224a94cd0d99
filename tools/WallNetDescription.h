#pragma once
// The readable description of a wall net that vyrn-tool turns into its record: what it writes is
// pack-description text, to be put in a parcel of a pack description.
//
// Wall-net description, one instruction per line, '#' starts a comment:
//   wallnet UID          the record's id
//   flags N              1: on at start, 2: NPC only (default 1)
//   tolerance UP DOWN    the height band above and below the surface (default 0.5 0.5)
//   vertex X Y Z         the next vertex (at most 256)
//   bound FIRST COUNT    a bound polygon over COUNT consecutive vertices from FIRST; the first bound
//                        is the outline, the others are holes
//   triangle A B C       a triangle over three vertices (at most 255)
// The edges come from the triangles: an edge of one triangle is a wall and goes first, an edge of two
// joins them; each triangle's edges are A-B, B-C, C-A, its side bits and neighbours follow.

#include <string>

namespace WallNetTool {

/// Turns a wall-net description into pack-description text; false with "NAME:LINE: message" (or
/// "NAME: message") in `error`.
bool BuildWallNetBlob(const std::string& text, const std::string& name, std::string& blob, std::string& error);

} // namespace WallNetTool
