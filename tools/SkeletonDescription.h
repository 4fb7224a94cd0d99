#pragma once
// The readable description of a skeleton that vyrn-tool turns into a skeleton blob: what it writes
// is pack-description text, to be put in a parcel of a pack description.
//
// Skeleton description, one instruction per line, '#' starts a comment:
//   skeleton UID                 the blob's id
//   evaluator COUNT TRAN QUAT SCALE  transforms driven and the channels read
//   group EVAL PARENT            a rigid group of evaluated transform EVAL; PARENT is -1 (none), an
//                                earlier group, or `joint K` (skin joint K of all clusters)
//   map GROUP...                 per model child transform, the group that drives it (-1: none)
//   morphs N                     morph weights of the skinned geometries together
//   cluster                      starts a skin cluster; its lines follow
//   joint PARENT M...            a joint of the cluster: its parent in the cluster (-1: a root; an
//                                earlier joint) and its inverse bind matrix, 12 numbers, row by row
//   section START SIZE           SIZE joints posed from evaluated transform START on
//   geometry INDEX               a model geometry the cluster skins

#include <string>

namespace SkeletonTool {

/// Turns a skeleton description into pack-description text; false with "NAME:LINE: message" (or
/// "NAME: message") in `error`.
bool BuildSkeletonBlob(const std::string& text, const std::string& name, std::string& blob, std::string& error);

} // namespace SkeletonTool
